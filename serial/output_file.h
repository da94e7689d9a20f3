/*
 * The loggers' output file, the record of a run.
 */
#ifndef SERIAL_OUTPUT_FILE_H
#define SERIAL_OUTPUT_FILE_H

#include <cstdio>

/*
 * Opens the output file for writing, creating it if need be, and claims it
 * for the run: a regular file gets an exclusive lock, so that a second
 * logger on the same file is refused instead of writing over this one's
 * records.  Only once the claim holds is the file emptied, unless append
 * is set, when every line goes after what the file holds already.  So a
 * start that is refused leaves an existing file as it was; the caller opens
 * the file after every other start-up step that can fail.
 * Failure: "Cannot open output file %s for write.\n" with name, then the
 * name and the reason.
 */
std::FILE *openOutputFile(const char *name, bool append);

/*
 * Writes line and a newline to file and flushes it at once, so the file
 * is complete whenever the run is stopped.
 * Failure: "Cannot write output file %s.\n" with name, then the name and
 * the reason.
 */
void writeOutputLine(std::FILE *file, const char *name, const char *line);

#endif

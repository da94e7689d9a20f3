/*
 * The loggers' output file, the record of a run.  It holds whole lines
 * only: a line whose write fails is cut off again, so that a full disk
 * leaves the lines before it and nothing of the one that failed.
 */
#ifndef SERIAL_OUTPUT_FILE_H
#define SERIAL_OUTPUT_FILE_H

#include <sys/types.h>

struct OutputFile {
	int fd;
	const char *name;
	off_t size;  // a regular file's length after its last whole line; -1 for others
};

/*
 * Opens the output file for writing, creating it if need be, and claims it
 * for the run: a regular file gets an exclusive lock, so that a second
 * logger on the same file is refused instead of writing over this one's
 * lines.  Only once the claim holds is the file emptied, unless append is
 * set, when every line goes after what the file holds already; a file that
 * does not end in a line feed (its last line torn, say by a power cut) gets
 * one first, so that the first new line stands on its own.  So a start that
 * is refused leaves an existing file as it was; the caller opens the file
 * after every other start-up step that can fail.
 * A FIFO that no program reads yet is waited for, after "NAME: waiting for
 * a reader" on standard error; a stop signal ends the wait, and then the
 * result is false (the file is not open).  Otherwise the result is true.
 * Failure: "Cannot open output file %s for write.\n" with name, then the
 * name and the reason.
 */
bool openOutputFile(OutputFile *file, const char *name, bool append);

/*
 * Writes line and a newline to file, at once: the file is complete
 * whenever the run is stopped.  False when a stop signal interrupted a
 * write that waited (a FIFO whose reader does not read): the line is not
 * in the file.
 * Failure: the line is cut off a regular file again, then "Cannot write
 * output file %s.\n" with the name, then the name and the reason.
 */
bool writeOutputLine(OutputFile *file, const char *line);

/* Closes the file.  Failure: as for writeOutputLine. */
void closeOutputFile(OutputFile *file);

#endif

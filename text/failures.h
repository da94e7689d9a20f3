/*
 * The programs' way of giving up: one fixed line, where a call failed on a
 * name (a file, a port) a second line with the name and the reason, such as
 *
 *	cannot open job.dc for read.
 *	job.dc: No such file or directory
 *
 * and exit status 1.  The text and the name come from the command line or
 * a file, so both are shown with their control characters as '?'
 * (printable_text.h); the text's own line end is kept.
 */
#ifndef TEXT_FAILURES_H
#define TEXT_FAILURES_H

#include <cstdio>

/*
 * Writes the message made from format and its arguments to to, then a
 * second line "name: reason" (reason is usually strerror(errno)).
 */
void reportFailure(std::FILE *to, const char *name, const char *reason,
                   const char *format, ...) __attribute__((format(printf, 4, 5)));

/*
 * Flushes standard output, writes the two lines of reportFailure to
 * standard error and ends the process with exit status 1.
 */
[[noreturn]] void failWith(const char *name, const char *reason,
                           const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/*
 * Opens /dev/null on any of the descriptors 0, 1 and 2 that is closed, so
 * that a file opened later never takes their place and receives messages
 * meant for the screen.
 */
void openStandardDescriptors();

#endif

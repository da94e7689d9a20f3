/*
 * The end of a program's output: the one check, at the end or at a write
 * that came up short, that what was written reached its file.
 */
#ifndef CLI_STANDARD_OUTPUT_H
#define CLI_STANDARD_OUTPUT_H

#include <cstdio>

/*
 * The one rule of every program for output whose reader has gone (head(1)
 * with its lines, SIGPIPE ignored): no message, exit status 1.  Whether
 * the reader of the descriptor fd has gone, from the errno of the failed
 * write (EPIPE) or, when that was lost, from the pipe or socket itself.
 */
bool readerHasGone(int fd, int error);

/*
 * Flushes out and returns 0 when all that was written to it has reached
 * it; otherwise writes "PROGRAM: standard output: REASON" to err, REASON
 * as strerror(3) gives the failure ("No space left on device"), unless
 * the reader has gone (readerHasGone), and returns 1, the exit status of a
 * program whose output was lost.  For a filter whose streams are given to
 * it (the tests give their own).
 */
int finishOutput(std::FILE *out, std::FILE *err);

// finishOutput(stdout, stderr): the last call of every program's main.
int finishStandardOutput();

/*
 * For a write to standard output that came up short: ends the program
 * with status 1, with finishOutput's message on the same terms.
 */
[[noreturn]] void failStandardOutput();

#endif

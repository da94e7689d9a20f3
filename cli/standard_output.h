/*
 * The end of a program's output: the one check, at the end or at a write
 * that came up short, that what was written reached its file.
 */
#ifndef CLI_STANDARD_OUTPUT_H
#define CLI_STANDARD_OUTPUT_H

#include <cstdio>

/*
 * Flushes out and returns 0 when all that was written to it has reached
 * it; otherwise writes "Cannot write standard output.\n" to err (unless
 * the reader has gone: EPIPE, as when head(1) has its lines) and returns
 * 1, the exit status of a program whose output was lost.  For a filter
 * whose streams are given to it (the tests give their own).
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

/*
 * The end of a program's output on standard output.
 */
#ifndef COMMON_STANDARD_OUTPUT_H
#define COMMON_STANDARD_OUTPUT_H

/*
 * Flushes standard output and returns 0 when all that was written to it
 * has reached it; otherwise writes "Cannot write standard output.\n" to
 * standard error and returns 1, the exit status of a program whose output
 * was lost.
 */
int finishStandardOutput();

#endif

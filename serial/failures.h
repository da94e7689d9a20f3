/*
 * The loggers' way of giving up: one fixed line on standard error, exit
 * status 1.
 */
#ifndef SERIAL_FAILURES_H
#define SERIAL_FAILURES_H

/*
 * Flushes standard output (so that the screen shows what came before),
 * writes the message made from format and its arguments to standard error
 * and ends the process with exit status 1.
 */
[[noreturn]] void fail(const char *format, ...)
    __attribute__((format(printf, 1, 2)));

/*
 * Flushes standard output; on a write error fails with
 * "Cannot write standard output.\n".
 */
void flushStandardOutput();

#endif

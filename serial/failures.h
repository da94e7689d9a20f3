/*
 * The loggers' way of giving up: one fixed line on standard error, where a
 * system call failed a second line with the name it failed on and the
 * reason, then exit status 1.
 */
#ifndef SERIAL_FAILURES_H
#define SERIAL_FAILURES_H

/*
 * Writes the message made from format and its arguments to standard error,
 * then a second line "name: reason", such as "/dev/ttyUSB0: Permission
 * denied" (reason is usually strerror(errno)), and ends the process with
 * exit status 1.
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

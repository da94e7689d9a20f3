/*
 * The signals that end a logger from outside: SIGINT (the interrupt key),
 * SIGTERM (kill) and SIGHUP (the terminal or the session went away).  They
 * are caught, so that the run ends as at its normal end, the port given up
 * and the file complete, and the program then ends by the same signal, as
 * the shell that started it expects.
 *
 * Every wait of the loggers goes through waitForEvents, which a stop
 * signal interrupts.  Once they are caught the signals are held off
 * outside those waits, which let them in, so a wait never begins after
 * one came unseen; the loggers' writes never wait (their files, screen and
 * standard error are written without blocking), so nothing holds up the
 * end for long.
 */
#ifndef SERIAL_STOP_SIGNALS_H
#define SERIAL_STOP_SIGNALS_H

#include <poll.h>

/*
 * Installs the handler for the three signals, and one for SIGCONT, which
 * notes that the process was stopped (Ctrl-Z, SIGSTOP) and goes on: what
 * the port sent meanwhile is read late.
 */
void catchStopSignals();

/* Whether a SIGCONT has come since the last call. */
bool continuedSinceAsked();

/* The stop signal caught, or 0 while none has come. */
int stopSignal();

/*
 * poll(2) over fds with a timeout in milliseconds (-1: none) that returns
 * -1 with errno EINTR as soon as a stop signal has been caught, before or
 * during the wait; there is no moment in which a signal can come unseen
 * and the wait still begin.
 */
int waitForEvents(pollfd *fds, nfds_t count, int timeoutMs);

/* Ends the process by signal, as if it had never been caught. */
[[noreturn]] void endBySignal(int signal);

#endif

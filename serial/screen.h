/*
 * The loggers' screen: standard output, which shows what the output file
 * receives.  The file is the record and the screen only a view of it, so
 * the screen never holds up or ends a run:
 *
 * - A line that standard output cannot take at once (a pager that is not
 *   read, a stalled pipe, a terminal stopped with Ctrl-S) is skipped.  When
 *   output flows again, one line says how many were skipped:
 *   "(%d lines not shown)\n".  A line that was taken in part is finished
 *   first.
 * - A line that would stop the program if written (a background job on a
 *   terminal set to "stty tostop", where the write would raise SIGTTOU)
 *   is skipped the same way, and told once the job is in the foreground.
 *   SIGTTOU is ignored, so that messages on standard error still reach
 *   the terminal.
 * - A write that fails (a closed pipe, a full disk) is reported once on
 *   standard error, "PROGRAM: standard output: REASON", and nothing more
 *   is shown.  SIGPIPE is ignored, so a closed
 *   pipe cannot end the process.
 */
#ifndef SERIAL_SCREEN_H
#define SERIAL_SCREEN_H

#include <cstddef>
#include <string>

constexpr std::size_t screenLineSize = 2048;  // the longest line shown, and more

struct Screen {
	char waiting[screenLineSize];  // text taken in part: the rest is waiting
	std::size_t start, end;        // the waiting text, from start to end
	int skipped;                   // lines skipped, not yet told
	bool failed;                   // a write failed: the screen is given up
	bool held;                     // the run is over: writes wait for the screen
	int fd;                        // standard output, or its file opened again non-blocking
	bool setEachWrite;             // O_NONBLOCK must be set for each write on fd
	bool terminal;                 // fd is a terminal, which may stop a background job
	bool background;               // the last write was held back for that reason
	bool sharedWithErrors;         // standard error goes to the same place
	bool deferring;                // lines shown are kept back (deferScreen)
	std::string deferred;          // those lines, in order
};

/* A screen with nothing waiting; ignores SIGPIPE and SIGTTOU from then on. */
void openScreen(Screen *screen);

/*
 * Says a notice on the screen and, as "program: text", on standard error:
 * once only where both are the same terminal or file.  screen may be
 * nullptr (standard error alone).
 */
void tellOperator(Screen *screen, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

/*
 * Shows one line made from format and its arguments (ended by its own
 * newline; cut to screenLineSize - 1 bytes), or skips it when standard
 * output cannot take it at once.
 */
void showLine(Screen *screen, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

/*
 * The lines of a read are shown once they are in the file: deferScreen
 * keeps the lines shown from then on back (up to deferredScreenSize bytes;
 * more are skipped, and counted as skipped lines are), releaseScreen shows
 * them.
 */
constexpr std::size_t deferredScreenSize = 64 * 1024;
void deferScreen(Screen *screen);
void releaseScreen(Screen *screen);

/*
 * Standard error, written without blocking from openScreen on: stdio's
 * stderr writes to a queue (64 KiB; beyond that messages are counted and
 * the count said), written out as standard error takes it.  The fd to
 * wait for (POLLOUT) while it holds anything, else -1; flushErrors writes
 * what it takes at once; finishErrors, at the end (and at exit), waits up
 * to a second for the rest.
 */
int errorsWaitingFd();
void flushErrors();
void finishErrors();

/* True while text or a count of skipped lines waits for standard output. */
bool screenWaiting(const Screen *screen);

/* Writes what waits, as far as standard output takes it at once. */
void flushScreen(Screen *screen);

/*
 * At the end of a run, when nothing can be held up any more: writes what
 * waits, waiting for standard output as long as it takes (until a stop
 * signal), and so do the lines shown after it.  A background job whose
 * terminal would stop it drops them instead.
 */
void closeScreen(Screen *screen);

#endif

#include "screen.h"

#include "standard_output.h"
#include "stop_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

static void queueText(Screen *screen, int length);
static void queueSkippedCount(Screen *screen);
static void writeWaiting(Screen *screen, bool hold);
static bool wouldStopThisJob(int fd);

void openScreen(Screen *screen)
{
	std::signal(SIGPIPE, SIG_IGN);
	std::signal(SIGTTOU, SIG_IGN);
	screen->start = screen->end = 0;
	screen->skipped = 0;
	screen->failed = false;
	screen->held = false;
	screen->fd = STDOUT_FILENO;
	screen->setEachWrite = false;
	screen->terminal = isatty(STDOUT_FILENO) != 0;
	screen->background = false;
	// A file on disk, /dev/null or /dev/full takes every write at once.  A
	// pipe or a terminal is opened again, non-blocking: the open file of
	// standard output is shared with the shell and the programs run after
	// this one, which must not find it non-blocking.  Anything else (a
	// socket, the master side of a pseudo-terminal, which opened again
	// would be a new one) gets O_NONBLOCK for each write alone.
	constexpr unsigned memoryDevices = 1, ptmxMajor = 5, ptmxMinor = 2;
	struct stat st;
	if (fstat(STDOUT_FILENO, &st) < 0 || S_ISREG(st.st_mode) ||
	    (S_ISCHR(st.st_mode) && major(st.st_rdev) == memoryDevices))
		return;
	bool ptmx = S_ISCHR(st.st_mode) && major(st.st_rdev) == ptmxMajor &&
	    minor(st.st_rdev) == ptmxMinor;
	int fd = -1;
	if (S_ISFIFO(st.st_mode) || (isatty(STDOUT_FILENO) && !ptmx))
		fd = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd >= 0)
		screen->fd = fd;
	else
		screen->setEachWrite = true;
}

void showLine(Screen *screen, const char *format, ...)
{
	if (screen->failed)
		return;
	flushScreen(screen);
	if (screenWaiting(screen)) {
		screen->skipped++;
		return;
	}
	std::va_list arguments;
	va_start(arguments, format);
	queueText(screen, std::vsnprintf(screen->waiting, sizeof screen->waiting,
	    format, arguments));
	va_end(arguments);
	writeWaiting(screen, screen->held);
}

bool screenWaiting(const Screen *screen)
{
	return !screen->failed && (screen->start < screen->end || screen->skipped > 0);
}

void flushScreen(Screen *screen)
{
	writeWaiting(screen, screen->held);
	if (screen->start == screen->end && screen->skipped > 0 && !screen->failed) {
		queueSkippedCount(screen);
		writeWaiting(screen, screen->held);
	}
}

void closeScreen(Screen *screen)
{
	screen->held = true;
	flushScreen(screen);
}

// The text just formatted into the waiting area, length as snprintf gave it.
static void queueText(Screen *screen, int length)
{
	screen->start = 0;
	screen->end = length < 0 ? 0 :
	    static_cast<std::size_t>(length) < sizeof screen->waiting ?
	    static_cast<std::size_t>(length) : sizeof screen->waiting - 1;
}

static void queueSkippedCount(Screen *screen)
{
	queueText(screen, std::snprintf(screen->waiting, sizeof screen->waiting,
	    "(%d lines not shown)\n", screen->skipped));
	screen->skipped = 0;
}

// Writes the waiting text; unless hold is set, only as much as standard
// output takes without blocking.
static void writeWaiting(Screen *screen, bool hold)
{
	while (!screen->failed && screen->start < screen->end) {
		screen->background = screen->terminal && wouldStopThisJob(screen->fd);
		if (screen->background) {
			if (hold)
				break;  // dropped: it would wait for the foreground
			return;
		}
		int flags = screen->setEachWrite ? fcntl(screen->fd, F_GETFL) : -1;
		if (flags >= 0)
			fcntl(screen->fd, F_SETFL, flags | O_NONBLOCK);
		ssize_t n = write(screen->fd, screen->waiting + screen->start,
		    screen->end - screen->start);
		int error = errno;
		if (flags >= 0)
			fcntl(screen->fd, F_SETFL, flags);
		if (n > 0) {
			screen->start += static_cast<std::size_t>(n);
		} else if (n < 0 && error == EINTR) {
			continue;
		} else if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
			if (!hold)
				return;
			pollfd ready = {screen->fd, POLLOUT, 0};
			if (waitForEvents(&ready, 1, -1) < 0 && stopSignal() != 0)
				break;
		} else {
			screen->failed = true;
			if (!readerHasGone(screen->fd, n < 0 ? error : 0))
				std::fprintf(stderr, "%s: standard output: %s\n",
				    program_invocation_short_name,
				    n < 0 ? std::strerror(error) : "nothing written");
		}
	}
	screen->start = screen->end = 0;
}

// With SIGTTOU ignored the write would go through; what the user asked
// for with tostop is that a background job leaves the terminal alone.
static bool wouldStopThisJob(int fd)
{
	termios settings;
	if (tcgetattr(fd, &settings) < 0 || !(settings.c_lflag & TOSTOP))
		return false;
	pid_t foreground = tcgetpgrp(fd);  // fails unless it is our terminal
	return foreground > 0 && foreground != getpgrp();
}

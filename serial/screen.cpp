#include "serial/screen.h"

#include "serial/stop_signals.h"
#include "cli/standard_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <err.h>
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
static int nonBlockingCopy(int fd, bool *setEachWrite);
static void openErrorQueue();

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
	screen->deferring = false;
	screen->deferred.clear();
	struct stat out, errors;
	screen->sharedWithErrors = fstat(STDOUT_FILENO, &out) == 0 &&
	    fstat(STDERR_FILENO, &errors) == 0 && out.st_dev == errors.st_dev &&
	    out.st_ino == errors.st_ino && out.st_rdev == errors.st_rdev;
	screen->fd = nonBlockingCopy(STDOUT_FILENO, &screen->setEachWrite);
	openErrorQueue();
}

// A file on disk, /dev/null or /dev/full takes every write at once.  A
// pipe or a terminal is opened again, non-blocking: the open file of a
// standard descriptor is shared with the shell and the programs run after
// this one, which must not find it non-blocking.  Anything else (a socket,
// the master side of a pseudo-terminal, which opened again would be a new
// one) gets O_NONBLOCK for each write alone (*setEachWrite).
static int nonBlockingCopy(int fd, bool *setEachWrite)
{
	*setEachWrite = false;
	constexpr unsigned memoryDevices = 1, ptmxMajor = 5, ptmxMinor = 2;
	struct stat st;
	if (fstat(fd, &st) < 0 || S_ISREG(st.st_mode) ||
	    (S_ISCHR(st.st_mode) && major(st.st_rdev) == memoryDevices))
		return fd;
	bool ptmx = S_ISCHR(st.st_mode) && major(st.st_rdev) == ptmxMajor &&
	    minor(st.st_rdev) == ptmxMinor;
	int copy = -1;
	if (S_ISFIFO(st.st_mode) || (isatty(fd) && !ptmx)) {
		char path[32];
		std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
		copy = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	}
	if (copy >= 0)
		return copy;
	*setEachWrite = true;
	return fd;
}

// Standard error, written without blocking (a terminal stopped with
// Ctrl-S, a pipe nobody reads must not hold up the reading of the port):
// what it does not take at once waits here, in order, and goes out as it
// takes it again.  Every message of the run reaches it through stdio's
// stderr, which is replaced by a stream that writes here.
namespace {
struct ErrorQueue {
	bool open = false;
	int fd = STDERR_FILENO;
	bool setEachWrite = false;
	std::string waiting;
	long lost = 0;  // bytes beyond errorQueueSize, said when there is room
	bool failed = false;
};
ErrorQueue errorQueue;
constexpr std::size_t errorQueueSize = 64 * 1024;
constexpr int errorsAtExitMs = 1000;  // the longest the end waits for them
}  // namespace

static ssize_t queueErrors(void *, const char *bytes, std::size_t size)
{
	if (errorQueue.failed)
		return static_cast<ssize_t>(size);
	if (errorQueue.waiting.size() + size > errorQueueSize)
		errorQueue.lost += static_cast<long>(size);
	else
		errorQueue.waiting.append(bytes, size);
	flushErrors();
	return static_cast<ssize_t>(size);
}

static void openErrorQueue()
{
	if (errorQueue.open)
		return;
	errorQueue.fd = nonBlockingCopy(STDERR_FILENO, &errorQueue.setEachWrite);
	if (errorQueue.fd == STDERR_FILENO && !errorQueue.setEachWrite)
		return;  // a file or /dev/null: takes every write at once
	cookie_io_functions_t queue = {nullptr, queueErrors, nullptr, nullptr};
	std::FILE *stream = fopencookie(nullptr, "w", queue);
	if (stream == nullptr)
		return;
	std::fflush(stderr);
	setvbuf(stream, nullptr, _IONBF, 0);
	stderr = stream;
	errorQueue.open = true;
	std::atexit([] { finishErrors(); });
}

int errorsWaitingFd()
{
	return errorQueue.open && !errorQueue.failed && !errorQueue.waiting.empty() ?
	    errorQueue.fd : -1;
}

void flushErrors()
{
	ErrorQueue &q = errorQueue;
	while (!q.failed && !q.waiting.empty()) {
		int flags = q.setEachWrite ? fcntl(q.fd, F_GETFL) : -1;
		if (flags >= 0)
			fcntl(q.fd, F_SETFL, flags | O_NONBLOCK);
		ssize_t n = write(q.fd, q.waiting.data(), q.waiting.size());
		int error = errno;
		if (flags >= 0)
			fcntl(q.fd, F_SETFL, flags);
		if (n > 0) {
			q.waiting.erase(0, static_cast<std::size_t>(n));
		} else if (n < 0 && error == EINTR) {
			continue;
		} else if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
			return;
		} else {
			q.failed = true;  // nowhere left to say it
		}
	}
	if (q.waiting.empty() && q.lost > 0) {
		char note[96];
		std::snprintf(note, sizeof note, "(%ld bytes of messages lost: standard error "
		    "did not take them)\n", q.lost);
		q.lost = 0;
		q.waiting = note;
		flushErrors();
	}
}

void finishErrors()
{
	if (!errorQueue.open)
		return;
	std::int64_t end = -1;
	while (!errorQueue.failed && !errorQueue.waiting.empty()) {
		timespec now;
		clock_gettime(CLOCK_MONOTONIC, &now);
		std::int64_t ms = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
		if (end < 0)
			end = ms + errorsAtExitMs;
		if (ms >= end)
			break;
		pollfd ready = {errorQueue.fd, POLLOUT, 0};
		poll(&ready, 1, static_cast<int>(end - ms));
		flushErrors();
	}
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
	if (screen->deferring) {
		if (screen->deferred.size() + screen->end > deferredScreenSize)
			screen->skipped++;
		else
			screen->deferred.append(screen->waiting, screen->end);
		screen->start = screen->end = 0;
		return;
	}
	writeWaiting(screen, screen->held);
}

void deferScreen(Screen *screen)
{
	screen->deferring = true;
}

void releaseScreen(Screen *screen)
{
	screen->deferring = false;
	std::string lines;
	lines.swap(screen->deferred);
	std::size_t at = 0;
	flushScreen(screen);
	// At one write where standard output is no terminal (which may stop
	// a background job) and nothing waits; what it does not take is
	// finished or skipped as showLine would.
	if (!screen->terminal && !screen->failed && !screenWaiting(screen) && !lines.empty()) {
		int flags = screen->setEachWrite ? fcntl(screen->fd, F_GETFL) : -1;
		if (flags >= 0)
			fcntl(screen->fd, F_SETFL, flags | O_NONBLOCK);
		ssize_t n = write(screen->fd, lines.data(), lines.size());
		if (flags >= 0)
			fcntl(screen->fd, F_SETFL, flags);
		if (n > 0) {
			at = static_cast<std::size_t>(n);
			if (at < lines.size() && lines[at - 1] != '\n') {
				std::size_t lineEnd = lines.find('\n', at);
				lineEnd = lineEnd == std::string::npos ? lines.size() : lineEnd + 1;
				std::size_t rest = std::min(lineEnd - at, sizeof screen->waiting);
				std::memcpy(screen->waiting, lines.data() + at, rest);
				screen->start = 0;
				screen->end = rest;
				at = lineEnd;
			}
		}
	}
	while (at < lines.size()) {
		std::size_t end = lines.find('\n', at);
		end = end == std::string::npos ? lines.size() : end + 1;
		showLine(screen, "%.*s", static_cast<int>(end - at), lines.data() + at);
		at = end;
	}
	lines.clear();
	lines.swap(screen->deferred);  // its room kept for the next read
}

void tellOperator(Screen *screen, const char *format, ...)
{
	char text[1024];
	std::va_list arguments;
	va_start(arguments, format);
	std::vsnprintf(text, sizeof text, format, arguments);
	va_end(arguments);
	if (screen != nullptr && !screen->sharedWithErrors)
		showLine(screen, "%s\n", text);
	warnx("%s", text);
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

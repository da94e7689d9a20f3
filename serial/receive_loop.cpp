#include "serial/receive_loop.h"

#include "serial/output_file.h"
#include "serial/screen.h"
#include "serial/stop_signals.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <linux/magic.h>
#include <poll.h>
#include <sys/vfs.h>

using Clock = std::chrono::steady_clock;

constexpr int reopenRetryMs = 500;
constexpr int idleReadPauseMs = 100;
constexpr int backgroundRetryMs = 1000;  // a terminal shows no sign of fg
constexpr auto waitedAtOnce = std::chrono::milliseconds(1);  // a wait that did not wait

// What the loop knows of when it listened, for the lateness of a read.
struct Listening {
	Clock::time_point lastReadEnd;  // the lines of the read before handled
	Clock::time_point lastWaitEnd;  // the loop's last wait for the port ended
	Clock::time_point stoppedSince; // the last moment known before a stop
	bool stopped;                   // a SIGCONT not yet accounted for
	bool stretch;                   // the reads are late (told to the program)
	double bytesPerSecond;          // what the line carries; 0 for a pseudo-terminal
};

static int msUntil(Clock::time_point when);
static double lineBytesPerSecond(const SerialPort *port);
static const LateRead *lateness(Listening *listening, Clock::time_point waitStart,
                                Clock::time_point readyAt, int received, LateRead *late);

ReceiveEnd receiveLines(SerialPort *port, RecordBuffer *buffer, ReceiveMode mode,
                        LineHandler handle, void *context, Screen *screen,
                        OutputFile *file)
{
	LineArea line;
	static ReadAhead ahead;  // 16 KiB: not on the stack
	ahead.start = ahead.end = 0;
	const auto checkInterval = std::chrono::seconds(holderCheckSeconds);
	Clock::time_point nextCheck = Clock::now() + checkInterval;
	Listening listening = {Clock::now(), Clock::now(), {}, false, false,
	    lineBytesPerSecond(port)};
	Clock::time_point readyAt = Clock::now();

	for (;;) {
		if (stopSignal() != 0)
			return ReceiveEnd::stopped;
		bool screenWaits = screen != nullptr && screenWaiting(screen);
		pollfd ready[4] = {{port->fd, POLLIN, 0}, {-1, POLLOUT, 0},
		    {errorsWaitingFd(), POLLOUT, 0}, {port->opensWatch, POLLIN, 0}};
		// Where the device's opens cannot be watched, the holders are
		// looked for every holderCheckSeconds.
		bool scanByClock = port->watched && port->opensWatch < 0;
		int timeout = heartbeatMs;
		if (port->fd < 0)
			timeout = reopenRetryMs;
		else if (scanByClock)
			timeout = std::min(timeout, msUntil(nextCheck));
		int fileDue = file != nullptr ? outputFileDueInMs(file) : -1;
		if (fileDue >= 0 && fileDue < timeout)
			timeout = fileDue;
		if (screenWaits && screen->background)
			timeout = std::min(timeout, backgroundRetryMs);
		else if (screenWaits)
			ready[1].fd = screen->fd;

		// A stop that came while the lines before were handled began
		// after they were read.
		if (continuedSinceAsked() && !listening.stopped) {
			listening.stopped = true;
			listening.stoppedSince = readyAt;
		}
		Clock::time_point waitStart = Clock::now();
		listening.lastWaitEnd = readyAt;
		int events = waitForEvents(ready, 4, timeout);
		readyAt = Clock::now();
		if (continuedSinceAsked() && !listening.stopped) {
			listening.stopped = true;
			listening.stoppedSince = waitStart;
		}
		if (events < 0) {
			if (errno != EINTR)  // not expected; never spin on it
				waitForEvents(nullptr, 0, idleReadPauseMs);
			continue;
		}
		if (ready[2].revents != 0)
			flushErrors();
		if (screenWaits && (ready[1].revents != 0 || screen->background))
			flushScreen(screen);
		if (file != nullptr)
			tendOutputFile(file);
		if (port->fd < 0) {
			if (events == 0 && reopenSerialPort(port))
				nextCheck = Clock::now() + checkInterval;
			continue;
		}
		if ((ready[3].revents != 0 && openedSinceAsked(port)) ||
		    (scanByClock && Clock::now() >= nextCheck)) {
			reportNewHolders(port);
			nextCheck = Clock::now() + checkInterval;
		}
		if (ready[0].revents == 0)
			continue;
		// A hung-up line holds nothing more to read, and a read would fail
		// or not depending on how far the hang-up has got.
		if (port->watched && (ready[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
			losePort(port, dropUnfinishedLine(buffer));
			continue;
		}

		int readSize;
		int received = receiveAhead(port->fd, &ahead, buffer, &readSize);
		if (received > 0) {
			LateRead late;
			const LateRead *told = lateness(&listening, waitStart, readyAt, readSize, &late);
			if (mode.lateness != nullptr && (told != nullptr || listening.stretch)) {
				mode.lateness(told, context);
				listening.stretch = told != nullptr;
			}
			// The lines of one read go to the file at one write, and
			// are shown once they are there.
			if (screen != nullptr)
				deferScreen(screen);
			do {
				while (!buffer->finished && takeLine(buffer, line, mode.watchEot))
					handle(line.data(), buffer->continued, context);
			} while (!buffer->finished && ahead.start < ahead.end &&
			    receiveAhead(port->fd, &ahead, buffer, &readSize) > 0);
			if (file != nullptr)
				writeOutputLines(file);
			if (screen != nullptr)
				releaseScreen(screen);
			listening.lastReadEnd = Clock::now();
			if (buffer->finished)
				return ReceiveEnd::transmission;
			continue;
		}
		if (received == 0 && mode.stopAtEndOfFile) {
			if (finishLine(buffer, line))
				handle(line.data(), buffer->continued, context);
			if (file != nullptr)
				writeOutputLines(file);
			return ReceiveEnd::endOfFile;
		}
		waitForEvents(nullptr, 0, idleReadPauseMs);
	}
}

void watchStart(SerialPort *port, RecordBuffer *buffer, bool firstLineQuiet)
{
	buffer->skippingLine = port->staleTorn;
	buffer->startCut = firstLineQuiet && !port->staleTorn &&
	    (port->staleBytes == 0) && bytesComeAtOnce(port, 2);
	buffer->skippingLine = buffer->skippingLine || buffer->startCut;
}

void sayStart(const SerialPort *port, const RecordBuffer *buffer, bool firstLineQuiet,
              Screen *screen)
{
	if (port->staleBytes > 0)
		showLine(screen, "(%ld bytes that waited in the port dropped%s)\n",
		    port->staleBytes, port->staleTorn ? ", with the rest of their line" : "");
	if (buffer->startCut)
		showLine(screen, "(the line that was coming at the start dropped: it began "
		    "before it)\n");
	long kept = firstLineQuiet ? 0 : bytesWaiting(port);
	if (kept > 0)
		showLine(screen, "(%ld bytes that came during the start kept)\n", kept);
}

void dropLineAtStop(RecordBuffer *buffer, Screen *screen)
{
	int dropped = dropUnfinishedLine(buffer);
	if (dropped > 0)
		showLine(screen, "(stopped in the middle of a line: its %d bytes not "
		    "written)\n", dropped);
}

static int msUntil(Clock::time_point when)
{
	// Rounded up, so 0.3 ms left gives 1; a 0 would make the loop spin until the time came. A past
	// time gives 0, as a negative timeout would wait without limit.
	auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
	return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Characters a second at the port's speed, a start and a stop bit around
// each; 0 where the speed means nothing (a pseudo-terminal, a pipe).
static double lineBytesPerSecond(const SerialPort *port)
{
	struct statfs fs;
	if (!port->watched || port->fd < 0 ||
	    (fstatfs(port->fd, &fs) == 0 && fs.f_type == DEVPTS_SUPER_MAGIC))
		return 0;
	static constexpr struct { speed_t speed; double baud; } speeds[] = {
	    {B300, 300}, {B1200, 1200}, {B2400, 2400}, {B4800, 4800},
	    {B9600, 9600}, {B19200, 19200}, {B38400, 38400}};
	for (const auto &entry : speeds)
		if (entry.speed == port->speed)
			return entry.baud / (port->byteSize + 2);
	return 0;
}

// How late the stamps of a read's lines may be, or nullptr when they are
// on time: since a stop, the most it lasted; when the wait found the bytes
// there at once, the time the loop was not listening; on a line of known
// speed, the time that more bytes than it carries took.  A read right
// after a late one, its bytes waiting already, is as late.
static const LateRead *lateness(Listening *listening, Clock::time_point waitStart,
                                Clock::time_point readyAt, int received, LateRead *late)
{
	auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
	bool atOnce = readyAt - waitStart < waitedAtOnce;
	*late = {0, nullptr};
	if (listening->stopped) {
		listening->stopped = false;
		*late = {seconds(readyAt - listening->stoppedSince), "the logger was stopped"};
	} else if (atOnce && seconds(waitStart - listening->lastWaitEnd) >= latenessSaidSeconds) {
		*late = {seconds(waitStart - listening->lastWaitEnd), "the logger was held up"};
	} else if (listening->bytesPerSecond > 0) {
		double listened = seconds(readyAt - listening->lastReadEnd);
		double carried = received / listening->bytesPerSecond;
		if (carried - listened >= latenessSaidSeconds)
			*late = {carried - listened, "more bytes came than the line carries meanwhile"};
	}
	if (late->cause != nullptr && late->seconds >= latenessSaidSeconds)
		return late;
	if (listening->stretch && atOnce) {
		*late = {0, "the bytes waited already"};
		return late;
	}
	return nullptr;
}

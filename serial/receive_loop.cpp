#include "receive_loop.h"

#include "output_file.h"
#include "screen.h"
#include "stop_signals.h"

#include <cerrno>
#include <chrono>
#include <poll.h>

using Clock = std::chrono::steady_clock;

constexpr int reopenRetryMs = 500;
constexpr int idleReadPauseMs = 100;
constexpr int backgroundRetryMs = 1000;  // a terminal shows no sign of fg

static int msUntil(Clock::time_point when);

ReceiveEnd receiveLines(SerialPort *port, RecordBuffer *buffer, ReceiveMode mode,
                        LineHandler handle, void *context, Screen *screen,
                        OutputFile *file)
{
	LineArea line;
	const auto checkInterval = std::chrono::seconds(holderCheckSeconds);
	Clock::time_point nextCheck = Clock::now() + checkInterval;

	for (;;) {
		if (stopSignal() != 0)
			return ReceiveEnd::stopped;
		bool screenWaits = screen != nullptr && screenWaiting(screen);
		pollfd ready[2] = {{port->fd, POLLIN, 0}, {-1, POLLOUT, 0}};
		int timeout = -1;
		if (port->fd < 0)
			timeout = reopenRetryMs;
		else if (port->watched)
			timeout = msUntil(nextCheck);
		int fileDue = file != nullptr ? outputFileDueInMs(file) : -1;
		if (fileDue >= 0 && (timeout < 0 || fileDue < timeout))
			timeout = fileDue;
		if (screenWaits && screen->background)
			timeout = timeout < 0 || timeout > backgroundRetryMs ?
			    backgroundRetryMs : timeout;
		else if (screenWaits)
			ready[1].fd = screen->fd;

		int events = waitForEvents(ready, 2, timeout);
		if (events < 0) {
			if (errno != EINTR)  // not expected; never spin on it
				waitForEvents(nullptr, 0, idleReadPauseMs);
			continue;
		}
		if (screenWaits && (ready[1].revents != 0 || screen->background))
			flushScreen(screen);
		if (file != nullptr)
			tendOutputFile(file);
		if (port->fd < 0) {
			if (events == 0 && reopenSerialPort(port))
				nextCheck = Clock::now() + checkInterval;
			continue;
		}
		if (port->watched && Clock::now() >= nextCheck) {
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

		int received = receiveBytes(port->fd, buffer);
		if (received > 0) {
			// The lines of one read go to the file at one write, and
			// are shown once they are there.
			if (screen != nullptr)
				deferScreen(screen);
			while (!buffer->finished && takeLine(buffer, line, mode.watchEot))
				handle(line.data(), buffer->continued, context);
			if (file != nullptr)
				writeOutputLines(file);
			if (screen != nullptr)
				releaseScreen(screen);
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

void dropWaitingInput(SerialPort *port, RecordBuffer *buffer, Screen *screen)
{
	long dropped = discardWaitingInput(port, &buffer->skippingLine);
	if (dropped > 0)
		showLine(screen, "(%ld bytes that waited in the port dropped%s)\n",
		    dropped, buffer->skippingLine ? ", with the rest of their line" : "");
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
	auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
	return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

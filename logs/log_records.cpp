// The loop over a feedwatch log's lines (log_records.h).
#include "logs/log_records.h"

#include "text/line_reader.h"
#include "text/printable_text.h"
#include "stamp/record_stamp.h"
#include "cli/standard_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <err.h>
#include <string>
#include <unistd.h>

void writeOutput(std::string_view text)
{
	if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
		failStandardOutput();
}

void writeOutputBlock(std::string_view block)
{
	if (std::fflush(stdout) != 0)
		failStandardOutput();
	while (!block.empty()) {
		ssize_t n = write(STDOUT_FILENO, block.data(), block.size());
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			failStandardOutput();
		block.remove_prefix(static_cast<std::size_t>(n));
	}
}

namespace {

// Room for the longest record and a block of input behind it.
constexpr std::size_t bufferSize = longestLogRecord + 65536;
// Every record of one fill of the buffer: each takes a stamp and a line
// feed of it at least.
constexpr std::size_t mostPendingRecords = bufferSize / (recordStampLength + 1) + 1;

struct Loop {
	const LogRecordHandler &handler;
	std::string name;  // shown printable
	LogRecord *pending;  // the records not yet handed on
	std::size_t pendingCount;
};

// Standard output flushed, so that what went before a message is there
// before it.
void flushOutput()
{
	if (std::fflush(stdout) != 0)
		failStandardOutput();
}

void handPending(Loop &loop, bool beforeMessage)
{
	loop.handler.records(loop.handler.context, {loop.pending, loop.pendingCount},
	    beforeMessage);
	loop.pendingCount = 0;
}

void beforeRead(void *context)
{
	Loop &loop = *static_cast<Loop *>(context);
	handPending(loop, false);
	flushOutput();
}

void beforeMessage(Loop &loop)
{
	handPending(loop, true);
	flushOutput();
}

}  // namespace

int readLogRecords(int fd, std::string_view name, const LogRecordHandler &handler)
{
	static char buffer[bufferSize];
	static LogRecord pending[mostPendingRecords];
	Loop loop{handler, printable(name), pending, 0};
	LineReader reader{.fd = fd, .buffer = buffer, .longest = longestLogRecord,
	    .beforeRead = beforeRead, .context = &loop};
	int status = 0;
	long lineNumber = 0;
	bool inOverlong = false;  // the pieces of a line too long for a record
	long lastRecordLine = 0;  // the record before, and its stamp
	std::int64_t lastStampUs = 0;
	constexpr std::int64_t backwardsWarningUs = 1000000;
	RecordStampReader stamps;

	for (;;) {
		// The record is the piece itself, built where it is held: the
		// reader's view read straight into it, not copied in one wide
		// load behind its two narrow stores (a stall that cost a tenth of
		// the loop).  A read before it hands on what is held, and the
		// piece moves to the first place.
		if (loop.pendingCount == mostPendingRecords)
			handPending(loop, false);  // not met: a read comes first
		LogRecord *slot = pending + loop.pendingCount;
		LinePiece kind = nextLinePiece(&reader, &slot->text);
		LogRecord &record = pending[loop.pendingCount];
		if (&record != slot)
			record.text = slot->text;
		std::string_view &text = record.text;
		if (kind == LinePiece::end)
			break;
		if (kind == LinePiece::failed) {
			beforeMessage(loop);
			if (finishStandardOutput() != 0)
				std::exit(1);
			errno = reader.readError;
			warn("%s", loop.name.c_str());
			return 2;
		}
		if (inOverlong) {
			writeOutput(text);
			inOverlong = kind == LinePiece::overlong;
			if (!inOverlong && !text.ends_with('\n'))
				writeOutput("\n");
			continue;
		}
		lineNumber++;

		// The line end is written back as it came: "\r\n" in a log that
		// went through another system, and "\n" for a last line without.
		std::string_view end = "\n";
		bool torn = kind == LinePiece::line && !text.ends_with('\n');
		if (kind == LinePiece::line && text.ends_with('\n')) {
			text.remove_suffix(1);
			if (text.ends_with('\r')) {
				text.remove_suffix(1);
				end = "\r\n";
			}
		}
		if (kind == LinePiece::line && text.empty()) {
			handPending(loop, false);
			writeOutput(end);
			continue;
		}

		record.end = end;
		record.line = lineNumber;
		RecordStamp &stamp = record.stamp;
		if (torn || kind == LinePiece::overlong || !readNextRecordStamp(&stamps, text, &stamp)) {
			// Copied, so that nothing of the log is lost, and named.
			beforeMessage(loop);
			writeOutput(text);
			if (kind == LinePiece::overlong)
				inOverlong = true;
			else
				writeOutput(end);
			flushOutput();
			warnx("%s:%ld: %s", loop.name.c_str(), lineNumber,
			    torn ? "torn: no line feed at its end" : "not a record");
			status = 1;
			continue;
		}
		// From the start of the stamp's minute, which the reader works out
		// once a minute: the calendar costs as much as the rest of a
		// record's reading.
		std::int64_t stampUs = stamps.minuteMicroseconds + stamp.microsecond +
		    std::int64_t{1000000} * stamp.second;
		if (lastRecordLine > 0 && stampUs < lastStampUs - backwardsWarningUs) {
			// The records before it written first; it is held after them.
			const LogRecord current = record;
			beforeMessage(loop);
			warnx("%s:%ld: stamp %.6f s before that of line %ld", loop.name.c_str(),
			    lineNumber, static_cast<double>(lastStampUs - stampUs) / 1e6,
			    lastRecordLine);
			pending[loop.pendingCount] = current;
		}
		lastRecordLine = lineNumber;
		lastStampUs = stampUs;
		loop.pendingCount++;
	}
	handPending(loop, true);
	if (inOverlong)
		writeOutput("\n");  // the log ended inside the line
	return status;
}

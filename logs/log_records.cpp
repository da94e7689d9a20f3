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

void writeOutput(std::string_view text)
{
	if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
		failStandardOutput();
}

namespace {

struct Loop {
	const LogRecordHandler &handler;
	std::string name;  // shown printable
};

// Standard output flushed, so that what went before a message is there
// before it.
void flushOutput()
{
	if (std::fflush(stdout) != 0)
		failStandardOutput();
}

void beforeRead(void *context)
{
	const Loop &loop = *static_cast<const Loop *>(context);
	loop.handler.flush(loop.handler.context, false);
	flushOutput();
}

void beforeMessage(const Loop &loop)
{
	loop.handler.flush(loop.handler.context, true);
	flushOutput();
}

}  // namespace

int readLogRecords(int fd, std::string_view name, const LogRecordHandler &handler)
{
	// Room for the longest record and a block of input behind it.
	static char buffer[longestLogRecord + 65536];
	Loop loop{handler, printable(name)};
	LineReader reader{.fd = fd, .buffer = buffer, .longest = longestLogRecord,
	    .beforeRead = beforeRead, .context = &loop};
	int status = 0;
	long lineNumber = 0;
	bool inOverlong = false;  // the pieces of a line too long for a record
	long lastRecordLine = 0;  // the record before, and its stamp
	std::int64_t lastStampUs = 0;
	constexpr std::int64_t backwardsWarningUs = 1000000;
	RecordStamp dayOfStamps{};  // the date of the stamps before, at 0 h
	std::int64_t dayStartUs = 0;

	// The record is the piece itself: the reader's view read straight
	// into it, not copied in one wide load behind its two narrow stores
	// (a stall that cost a tenth of the loop).
	LogRecord record{};
	std::string_view &text = record.text;
	for (;;) {
		LinePiece kind = nextLinePiece(&reader, &text);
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
			handler.flush(handler.context, false);
			writeOutput(end);
			continue;
		}

		record.end = end;
		record.line = lineNumber;
		RecordStamp &stamp = record.stamp;
		if (torn || kind == LinePiece::overlong || !readRecordStamp(text, &stamp)) {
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
		// The day's microseconds once a day: the calendar costs as much
		// as the rest of a record's reading.
		if (stamp.day != dayOfStamps.day || stamp.month != dayOfStamps.month ||
		    stamp.year != dayOfStamps.year) {
			dayOfStamps = {stamp.year, stamp.month, stamp.day, 0, 0, 0, 0};
			dayStartUs = stampMicroseconds(dayOfStamps);
		}
		std::int64_t stampUs = dayStartUs + stamp.microsecond +
		    std::int64_t{1000000} * ((stamp.hour * 60 + stamp.minute) * 60 + stamp.second);
		if (lastRecordLine > 0 && stampUs < lastStampUs - backwardsWarningUs) {
			beforeMessage(loop);
			warnx("%s:%ld: stamp %.6f s before that of line %ld", loop.name.c_str(),
			    lineNumber, static_cast<double>(lastStampUs - stampUs) / 1e6,
			    lastRecordLine);
		}
		lastRecordLine = lineNumber;
		lastStampUs = stampUs;
		handler.record(handler.context, record);
	}
	handler.flush(handler.context, true);
	if (inOverlong)
		writeOutput("\n");  // the log ended inside the line
	return status;
}

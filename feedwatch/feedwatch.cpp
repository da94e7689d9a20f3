/*
 * feedwatch: logs the text lines that an Aliod unit sends over a serial
 * line.  Every line that holds a letter or digit goes to the output file
 * with the UTC date and time (to the microsecond) in front and the
 * operator's counter value behind, and to the screen with a running record
 * number.  Runs until it is stopped from outside (SIGINT, SIGTERM or
 * SIGHUP), then gives up the port and ends by that signal; every record is
 * written at once, so the file is complete whenever that happens.
 */
#include "logger_cli/logger_options.h"
#include "text/printable_text.h"
#include "stamp/record_stamp.h"
#include "serial/output_file.h"
#include "serial/receive_loop.h"
#include "serial/record_buffer.h"
#include "serial/screen.h"
#include "serial/serial_port.h"
#include "serial/stop_signals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <err.h>
#include <span>
#include <unistd.h>

static const char *version = "1.0special";

static constexpr std::span<const LineSpeed> speeds = speedsUpTo(19200);
static constexpr LineSpeed unlistedSpeed = {0, B2400, "2400"};
static constexpr LineSpeed defaultSpeed = lineSpeed(4800);

static const LoggerCommandLine commandLine = {
	.name = "feedwatch",
	.title = "Feedwatch Program",
	.version = version,
	.shortOptions = LOGGER_OPTIONS "h?",
	.operands = "counterValue outputfile",
	.operandCount = 2,
	.notes = "Aliod is always 8 bits, no parity\n",
	.speeds = speeds,
	.defaultSpeed = defaultSpeed,
	.unlistedSpeed = unlistedSpeed,
	.byteSize = 8,
};

constexpr std::size_t counterValueSize = 25;  // 24 characters kept
// The stamp with its comma, the line (a later piece of a long line is
// written whole), a comma, the counter value and the terminator: the
// record is never cut.
constexpr std::size_t recordTextSize = recordStampLength + maxLineLength + 1 +
    (counterValueSize - 1) + 1;
static_assert(recordTextSize + 16 < screenLineSize);

// The system clock against one that only runs forward: a step of the
// system clock (set from GPS or NTP in the middle of a run) shows as a
// change of their difference.  The boot-time clock counts a suspend too,
// which the system clock goes through without a step.
struct ClockWatch {
	bool started;
	long long offsetUs;  // system clock less boot-time clock, microseconds
};

constexpr long long clockStepUs = 1000000;  // what is said: over a second

// Records whose stamps may be late (receive_loop.h's LateRead), said
// once the stretch of late reads is over.
struct LateRecords {
	bool active;
	int first;       // the first record of the stretch
	double seconds;  // the most they may be late
	const char *cause;
};

struct FeedLog {
	OutputFile file;
	LateRecords late;
	char counterValue[counterValueSize];
	int records;
	bool droppingLine;  // the line's pieces so far held no letter or digit
	ClockWatch clock;
	Screen *screen;
};

static void logRecord(const char *line, bool continued, void *context);
static void noteLateness(const LateRead *late, void *context);
static bool formatRecord(FeedLog *log, char *record, std::size_t size,
                         const char *text, const char **why);
static bool holdsControlCharacter(const char *text);
static void keepCounterValue(char (&kept)[counterValueSize], const char *text);

int main(int argc, char *argv[])
{
	Screen screen;
	LoggerSettings settings;
	char **operands = readLoggerCommandLine(argc, argv, commandLine, &screen,
	    &settings);
	const char *counterValue = operands[0], *outputFile = operands[1];

	showLine(&screen, "Using port %s at baud %s.\n", settings.portName,
	    settings.speed.text);

	// A line feed in it would split every record in two, a comma make
	// the record's last field two.
	if (holdsControlCharacter(counterValue) || std::strchr(counterValue, ',') != nullptr) {
		std::fflush(stdout);
		std::fputs(std::strchr(counterValue, ',') != nullptr ?
		    "The counter value may not hold a comma.\n" :
		    "The counter value may not hold control characters.\n", stderr);
		return 1;
	}
	FeedLog log = {};
	keepCounterValue(log.counterValue, counterValue);
	log.screen = &screen;

	catchStopSignals();
	SerialPort port;
	openSerialPort(&port, settings.portName);
	initSerialPort(&port, settings.speed.speed, settings.byteSize);

	RecordBuffer buffer = {};
	watchStart(&port, &buffer, true);

	// Last of the steps that can fail: it sets an earlier log aside.
	openLoggerOutput(&log.file, outputFile, settings, &port, &screen);
	sayStart(&port, &buffer, true, &screen);

	showLine(&screen, "LINE   RECORD \n");
	showLine(&screen, "---- ----------\n");

	// Only a signal ends the run.  A line begun and not ended is no
	// record: its reading may be cut short.
	receiveLines(&port, &buffer, ReceiveMode{false, false, noteLateness}, logRecord, &log,
	    &screen, &log.file);
	noteLateness(nullptr, &log);
	dropLineAtStop(&buffer, &screen);
	closeOutputFile(&log.file);  // what it could not write is said
	closeSerialPort(&port);
	flushScreen(&screen);
	finishErrors();
	endBySignal(stopSignal());
}

// A line with a letter or digit becomes a record: time stamp, the line
// less its first three characters, counter value.  The later pieces of an
// overlong line are the rest of its text, written whole, and follow its
// first piece.  The record begins at the first piece with a letter or
// digit: those before it hold blanks and punctuation only (noise cleaned
// to blanks, say) and are dropped as a line without one is.
static void logRecord(const char *line, bool continued, void *context)
{
	FeedLog *log = static_cast<FeedLog *>(context);

	if (!continued || log->droppingLine)
		log->droppingLine = !isRecord(line);
	if (log->droppingLine)
		return;

	const char *text = continued ? line : std::strlen(line) > 3 ? line + 3 : "";
	char record[recordTextSize];
	const char *why;
	if (!formatRecord(log, record, sizeof record, text, &why)) {
		tellOperator(log->screen, "no time stamp can be made (%s): a record not "
		    "written: %s", why, printable(text).c_str());
		return;
	}
	queueOutputLine(&log->file, record);
	log->records++;
	showLine(log->screen, "%4d:%s\n", log->records, record);
}

// The stamps of the records of late reads are said late, with their
// numbers and how late they may be at most, so that those who correct the
// readings by their times know.
static void noteLateness(const LateRead *late, void *context)
{
	FeedLog *log = static_cast<FeedLog *>(context);
	if (late != nullptr) {
		if (!log->late.active)
			log->late = {true, log->records + 1, late->seconds, late->cause};
		else if (late->seconds > log->late.seconds)
			log->late.seconds = late->seconds;
		return;
	}
	if (!log->late.active)
		return;
	log->late.active = false;
	// Rounded up to the millisecond shown, so that the figure stays a
	// bound.
	if (log->records >= log->late.first)
		tellOperator(log->screen, "records %d to %d may be stamped up to %.3f s late: %s",
		    log->late.first, log->records, std::ceil(log->late.seconds * 1000) / 1000,
		    log->late.cause);
}

// The record's line: the UTC date and time of now to the microsecond, the
// text and the counter value, separated by commas.  False, with the
// reason in *why, when no stamp can be made (the clock cannot be read, or
// gives a year the stamp cannot hold): no record goes out without one.  A
// step of the system clock since the record before is said on the screen
// and standard error; the stamp is the system clock's all the same.
static bool formatRecord(FeedLog *log, char *record, std::size_t size,
                         const char *text, const char **why)
{
	timespec now, sinceBoot;
	if (clock_gettime(CLOCK_REALTIME, &now) < 0) {
		*why = std::strerror(errno);
		return false;
	}
	char stamp[recordStampLength + 1];
	if (!writeRecordStamp(stamp, now)) {
		*why = "the clock gives a year outside 1000-9999";
		return false;
	}
	if (clock_gettime(CLOCK_BOOTTIME, &sinceBoot) == 0) {
		long long offsetUs = (static_cast<long long>(now.tv_sec) - sinceBoot.tv_sec) *
		    1000000 + (now.tv_nsec - sinceBoot.tv_nsec) / 1000;
		long long stepUs = offsetUs - log->clock.offsetUs;
		if (log->clock.started && (stepUs > clockStepUs || stepUs < -clockStepUs)) {
			double step = static_cast<double>(stepUs) / 1e6;
			if (!log->screen->sharedWithErrors)
				showLine(log->screen, "(the system clock stepped by %+.3f s; the "
				    "stamps follow it)\n", step);
			warnx("the system clock stepped by %+.3f s; the stamps follow it", step);
		}
		log->clock = {true, offsetUs};
	}
	// The record is never cut (recordTextSize holds the longest).
	std::size_t textLength = std::strlen(text), counterLength = std::strlen(log->counterValue);
	if (recordStampLength + textLength + 1 + counterLength >= size) {
		*why = "the record is too long";
		return false;
	}
	char *at = std::copy_n(stamp, recordStampLength, record);
	at = std::copy_n(text, textLength, at);
	*at++ = ',';
	at = std::copy_n(log->counterValue, counterLength, at);
	*at = '\0';
	return true;
}

// The first counterValueSize - 1 bytes of text, cut before a UTF-8
// character that would not fit whole.
static void keepCounterValue(char (&kept)[counterValueSize], const char *text)
{
	std::size_t length = strnlen(text, counterValueSize);
	std::size_t n = length < counterValueSize - 1 ? length : counterValueSize - 1;
	auto continuation = [](char c) {
		return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
	};
	while (n > 0 && n < length && continuation(text[n]))
		n--;
	std::memcpy(kept, text, n);
	kept[n] = '\0';
}

// Control characters of ASCII: below the blank, and DEL.
static bool holdsControlCharacter(const char *text)
{
	for (; *text != '\0'; text++)
		if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7f)
			return true;
	return false;
}

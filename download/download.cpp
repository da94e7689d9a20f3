/*
 * download: receives the dump that a G856 instrument sends over a serial
 * line and stores it line by line in the output file, showing each line on
 * the screen as it arrives.  The dump ends with the end-of-transmission
 * byte; then the number of records (lines with a letter or digit) and of
 * lines is reported.  Stopped from outside (SIGINT, SIGTERM or SIGHUP), it
 * drops the line it had begun, of which only the beginning came, says so,
 * gives up the port and ends by that signal.
 */
#include "logger_cli/logger_options.h"
#include "serial/output_file.h"
#include "serial/receive_loop.h"
#include "serial/record_buffer.h"
#include "serial/screen.h"
#include "serial/serial_port.h"
#include "serial/stop_signals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <unistd.h>

static const char *version = "1.1";

static constexpr std::span<const LineSpeed> speeds = speedsUpTo(38400);
static constexpr LineSpeed defaultSpeed = lineSpeed(9600);

static const LoggerCommandLine commandLine = {
	.name = "download",
	.title = "G856 Download Program",
	.version = version,
	.shortOptions = LOGGER_OPTIONS "B:h?",
	.operands = "outputfile",
	.operandCount = 1,
	.notes = "Parity bits are ignored!\n"
	    "Transmission should end with 0x04 (ASCII EOT)\n",
	.speeds = speeds,
	.defaultSpeed = defaultSpeed,
	.unlistedSpeed = defaultSpeed,
	.byteSize = 7,
};

struct Dump {
	OutputFile file;
	int lines;
	int records;
	Screen *screen;
};

static void storeLine(const char *line, bool continued, void *context);

int main(int argc, char *argv[])
{
	Screen screen;
	LoggerSettings settings;
	const char *outputFile = readLoggerCommandLine(argc, argv, commandLine,
	    &screen, &settings)[0];

	showLine(&screen, "Using port %s at baud %s, byte size is %d bits.\n",
	    settings.portName, settings.speed.text, settings.byteSize);

	catchStopSignals();
	SerialPort port;
	openSerialPort(&port, settings.portName);
	initSerialPort(&port, settings.speed.speed, settings.byteSize);

	RecordBuffer buffer = {};
	watchStart(&port, &buffer, false);

	// Last of the steps that can fail: it sets an earlier file aside.
	Dump dump = {};
	dump.screen = &screen;
	openLoggerOutput(&dump.file, outputFile, settings, &port, &screen);
	sayStart(&port, &buffer, false, &screen);

	showLine(&screen, "LINE    DATA\n");
	showLine(&screen, "---- ----------\n");

	ReceiveEnd end = receiveLines(&port, &buffer, ReceiveMode{true, false, nullptr},
	    storeLine, &dump, &screen, &dump.file);
	if (end == ReceiveEnd::stopped)
		dropLineAtStop(&buffer, &screen);

	bool whole = closeOutputFile(&dump.file);
	closeSerialPort(&port);
	if (end == ReceiveEnd::stopped) {
		flushScreen(&screen);
		finishErrors();
		endBySignal(stopSignal());
	}
	closeScreen(&screen);
	showLine(&screen, "Downloaded %d records in %d lines.\n", dump.records,
	    dump.lines);
	// A file that did not get every line, or a screen that failed on the
	// way, makes the run a failure.
	return whole && !screen.failed ? 0 : 1;
}

// Every line is stored and shown (its first 74 characters); those with a
// letter or digit are also counted as records.
static void storeLine(const char *line, bool, void *context)
{
	Dump *dump = static_cast<Dump *>(context);

	queueOutputLine(&dump->file, line);
	dump->lines++;
	if (isRecord(line))
		dump->records++;
	showLine(dump->screen, "%4d:%.74s\n", dump->lines, line);
}

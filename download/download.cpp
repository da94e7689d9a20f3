/*
 * download: receives the dump that a G856 instrument sends over a serial
 * line and stores it line by line in the output file, showing each line on
 * the screen as it arrives.  The dump ends with the end-of-transmission
 * byte; then the number of records (lines with a letter or digit) and of
 * lines is reported.  Stopped from outside (SIGINT, SIGTERM or SIGHUP), it
 * drops the line it had begun, of which only the beginning came, says so,
 * gives up the port and ends by that signal.
 */
#include "bad_option.h"
#include "failures.h"
#include "logger_options.h"
#include "number_argument.h"
#include "output_file.h"
#include "receive_loop.h"
#include "record_buffer.h"
#include "screen.h"
#include "serial_port.h"
#include "standard_output.h"
#include "stop_signals.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <unistd.h>

static const char *version = "1.1";

static constexpr std::array<LineSpeed, 7> speeds = {{
	{300, B300, "300"},
	{1200, B1200, "1200"},
	{2400, B2400, "2400"},
	{4800, B4800, "4800"},
	{9600, B9600, "9600"},
	{19200, B19200, "19200"},
	{38400, B38400, "38400"},
}};
static constexpr LineSpeed defaultSpeed = {9600, B9600, "9600"};

static const char *const shortOptions = "p:b:B:ah?";

struct Dump {
	OutputFile file;
	int lines;
	int records;
	Screen *screen;
};

[[noreturn]] static void usage(std::FILE *to, int status);
static void printUsage(std::FILE *out);
static void storeLine(const char *line, bool continued, void *context);

int main(int argc, char *argv[])
{
	openStandardDescriptors();
	answerLongOptions(argc, argv, shortOptions, "download", version, printUsage);
	if (argc < 2)
		usage(stderr, 1);

	Screen screen;
	openScreen(&screen);
	showLine(&screen, "G856 Download Program\n");
	showLine(&screen, " Version %s\n", version);

	const char *portName = "/dev/ttyS0";
	LineSpeed speed = defaultSpeed;
	int byteSize = 7;
	bool append = false;
	int ch;
	opterr = 0;  // warnBadOption shows the option printable
	while ((ch = getopt_long(argc, argv, shortOptions, loggerLongOptions,
	    nullptr)) != -1) {
		switch (ch) {
		case 'p':
			portName = optarg;
			break;
		case 'b':
			speed = findSpeed(speeds, decimalArgument(optarg),
			    defaultSpeed);
			break;
		case 'B':
			byteSize = decimalArgument(optarg);
			break;
		case 'a':
			append = true;
			break;
		default:
			if (ch == '?')
				warnBadOption(argv, shortOptions);
			usage(stderr, 1);
		}
	}
	argc -= optind;
	argv += optind;
	if (argc < 1)
		usage(stderr, 1);

	showLine(&screen, "Using port %s at baud %s, byte size is %d bits.\n",
	    portName, speed.text, byteSize);

	catchStopSignals();
	SerialPort port;
	openSerialPort(&port, portName);
	initSerialPort(&port, speed.speed, byteSize);

	RecordBuffer buffer = {};

	// Last of the steps that can fail: it sets an earlier file aside.
	Dump dump = {};
	dump.screen = &screen;
	if (!openOutputFile(&dump.file, argv[0], append, &screen)) {
		closeSerialPort(&port);
		endBySignal(stopSignal());
	}
	dropWaitingInput(&port, &buffer, &screen);

	showLine(&screen, "LINE    DATA\n");
	showLine(&screen, "---- ----------\n");

	ReceiveEnd end = receiveLines(&port, &buffer, ReceiveMode{true, false},
	    storeLine, &dump, &screen, &dump.file);
	if (end == ReceiveEnd::stopped)
		dropLineAtStop(&buffer, &screen);

	closeOutputFile(&dump.file);
	closeSerialPort(&port);
	if (end == ReceiveEnd::stopped) {
		flushScreen(&screen);
		endBySignal(stopSignal());
	}
	closeScreen(&screen);
	showLine(&screen, "Downloaded %d records in %d lines.\n", dump.records,
	    dump.lines);
	// The file is complete; a screen that failed on the way still makes
	// the run a failure.
	return screen.failed ? 1 : 0;
}

[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fflush(stdout);
	printUsage(to);
	std::exit(to == stdout ? finishStandardOutput() : status);
}

static void printUsage(std::FILE *out)
{
	std::fputs("usage:\n  download [options] outputfile\n", out);
	std::fputs("options:\n", out);
	std::fputs("  -p PORT\tSet the serial port to device PORT; full path\n", out);
	std::fputs("  -b BAUD\tSet the serial port baud rate\n", out);
	std::fputs("  -B BITS\tSet the serial port byte size (7 or 8 bits)\n", out);
	std::fputs("  -a\t\tAppend to outputfile instead of starting a new one\n", out);
	std::fputs("\n", out);
	std::fputs("Parity bits are ignored!\n", out);
	std::fputs("Transmission should end with 0x04 (ASCII EOT)\n", out);
}

// Every line is stored and shown (its first 74 characters); those with a
// letter or digit are also counted as records.
static void storeLine(const char *line, bool, void *context)
{
	Dump *dump = static_cast<Dump *>(context);

	if (!writeOutputLine(&dump->file, line))
		return;
	dump->lines++;
	if (isRecord(line))
		dump->records++;
	showLine(dump->screen, "%4d:%.74s\n", dump->lines, line);
}

/*
 * The loggers' command line: the options they share, their usage text,
 * and the output file it names.
 *
 * Each logger describes itself once, in a LoggerCommandLine: its name and
 * version, its getopt string, its operands and the notes of its usage
 * text, its speed table and byte size.  Its getopt string is
 * LOGGER_OPTIONS, the options of both, with "h?" and the letters of those
 * that only it takes (download's -B BITS).  The options are read here,
 * and the usage text lists the ones the string names, in the order of one
 * table.  -h and -? ask for the usage text (on standard error, status 1);
 * the long options --help and --version are answered before anything
 * else happens, wherever they stand among the arguments, so that every
 * short option keeps its meaning.
 */
#ifndef LOGGER_CLI_LOGGER_OPTIONS_H
#define LOGGER_CLI_LOGGER_OPTIONS_H

#include "serial/output_file.h"
#include "serial/serial_port.h"

#include <cstdio>
#include <getopt.h>
#include <span>

struct Screen;

// The getopt letters of the options both loggers take.
#define LOGGER_OPTIONS "p:b:a"

struct LoggerCommandLine {
	const char *name;          // "feedwatch"
	const char *version;       // the program's own version, "1.0special"
	const char *shortOptions;  // for getopt: LOGGER_OPTIONS "h?"
	const char *operands;      // after [options] in the usage text
	const char *notes;         // the usage text's lines after its options
	std::span<const LineSpeed> speeds;  // what -b may choose
	LineSpeed defaultSpeed;    // without -b
	LineSpeed unlistedSpeed;   // for a -b number the table does not list
	int byteSize;              // without -B: 7 or 8
};

/* What the options chose. */
struct LoggerSettings {
	const char *portName;  // -p: the device; /dev/ttyS0 without
	LineSpeed speed;       // -b through the speed table
	int byteSize;          // -B: 5, 6, 7 or 8
	bool append;           // -a: add to the output file, never set it aside
};

/*
 * Reads the command line once with getopt_long and the program's short
 * options, silently, and answers the first --help (the usage text on
 * standard output) or --version ("feedwatch SUITE_VERSION (version 1.0special)":
 * the name, the suite's version and the program's own) with exit status 0
 * (1 when standard output cannot be written).  Otherwise returns with
 * getopt reset, so the program reads its options as if nothing had
 * happened.
 */
void answerLongOptions(int argc, char *argv[], const LoggerCommandLine &command);

/*
 * Reads the options into *settings, leaving optind at the first operand as
 * getopt does.  A bad option (getopt's complaint, written by
 * warnBadOption), a byte size other than 5, 6, 7 or 8 ("byte size 9: 5, 6,
 * 7 or 8 bits"), -h or -? ends the run with the usage text.  A -b number
 * that the speed table does not list runs at its fallback speed, with a
 * warning naming both ("38400 baud is not a speed feedwatch takes; it runs
 * at 2400 baud").
 */
void readLoggerOptions(int argc, char *argv[], const LoggerCommandLine &command,
                       LoggerSettings *settings);

/*
 * Writes the usage text to standard error, after what standard output
 * holds, and ends with exit status 1.
 */
[[noreturn]] void loggerUsage(const LoggerCommandLine &command);

/*
 * Opens the output file named on the command line, as the last step of
 * the start (openOutputFile, with -a).  A stop signal that came while it
 * waited for the reader of a FIFO gives up the port and ends the run by
 * that signal.
 */
void openLoggerOutput(OutputFile *file, const char *name,
                      const LoggerSettings &settings, SerialPort *port,
                      Screen *screen);

#endif

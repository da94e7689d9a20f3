/*
 * The loggers' command line: the start of a run as both begin it, the
 * options they share, their usage text, and the output file it names.
 *
 * Each logger describes itself once, in a LoggerCommandLine: its name,
 * title and version, its getopt string, its operands and the notes of its
 * usage text, its speed table and byte size.  Its getopt string is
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
	const char *title;         // the banner's first line: "Feedwatch Program"
	const char *version;       // the program's own version, "1.0special"
	const char *shortOptions;  // for getopt: LOGGER_OPTIONS "h?"
	const char *operands;      // after [options] in the usage text
	int operandCount;          // how many of them must be given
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
 * The start of a run, in this order:
 *  - The first --help (the usage text on standard output) or --version
 *    ("feedwatch SUITE_VERSION (version 1.0special)": the name, the
 *    suite's version and the program's own), wherever it stands, is
 *    answered with exit status 0 (1 when standard output cannot be
 *    written: this comes before the closed standard descriptors get
 *    /dev/null, so that an answer lost is a failure).
 *  - Fewer arguments than operandCount end the run with the usage text.
 *  - The screen is opened (*screen) and shows the banner: the title, then
 *    " Version 1.0special".
 *  - The options are read into *settings.  A bad option (getopt's
 *    complaint, written by warnBadOption), a byte size other than 5, 6, 7
 *    or 8 ("byte size 9: 5, 6, 7 or 8 bits"), -h or -? ends the run with
 *    the usage text, after the banner; so do fewer operands than
 *    operandCount after the options.  A -b number that the speed table
 *    does not list runs at its fallback speed, with a warning naming both
 *    ("38400 baud is not a speed feedwatch takes; it runs at 2400 baud").
 * The usage text goes to standard error, after what standard output
 * holds, with exit status 1.  Returns the operands: argv from the first
 * one on, at least operandCount of them.
 */
char **readLoggerCommandLine(int argc, char *argv[], const LoggerCommandLine &command,
                             Screen *screen, LoggerSettings *settings);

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

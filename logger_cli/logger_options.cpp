#include "logger_cli/logger_options.h"

#include "cli/bad_option.h"
#include "text/failures.h"
#include "cli/number_argument.h"
#include "text/printable_text.h"
#include "serial/screen.h"
#include "serial/stop_signals.h"
#include "cli/standard_output.h"
#include "cli/suite_version.h"

#include <cstdlib>
#include <cstring>
#include <err.h>
#include <vector>

namespace {

// Values that no short option has.
enum LongOption { helpOption = 0x100, versionOption };

// The options of the table, each with its line of the usage text, in the
// order the text lists them.
struct OptionRow {
	char letter;
	const char *usage;
};
constexpr OptionRow optionRows[] = {
	{'p', "  -p PORT\tSet the serial port to device PORT; full path\n"},
	{'b', "  -b BAUD\tSet the serial port baud rate\n"},
	{'B', "  -B BITS\tSet the serial port byte size (7 or 8 bits)\n"},
	{'a', "  -a\t\tAppend to outputfile instead of starting a new one\n"},
};

// 5 to 8 for the texts "5" to "8", 0 for any other: a size the line cannot
// have would run another one than the port line shows.
int byteSizeArgument(const char *text)
{
	return text[0] >= '5' && text[0] <= '8' && text[1] == '\0' ? text[0] - '0' : 0;
}

[[noreturn]] void answered()
{
	std::exit(finishStandardOutput());
}

// The long options, for getopt_long with the program's short ones.
const option loggerLongOptions[] = {
	{"help", no_argument, nullptr, helpOption},
	{"version", no_argument, nullptr, versionOption},
	{nullptr, 0, nullptr, 0},
};

// Writes the usage text to out.
void printLoggerUsage(std::FILE *out, const LoggerCommandLine &command)
{
	std::fprintf(out, "usage:\n  %s [options] %s\n", command.name,
	    command.operands);
	std::fputs("options:\n", out);
	for (const OptionRow &row : optionRows)
		if (std::strchr(command.shortOptions, row.letter) != nullptr)
			std::fputs(row.usage, out);
	std::fputs("\n", out);
	std::fputs(command.notes, out);
}

// The usage text on standard error, after what standard output holds, and
// exit status 1.
[[noreturn]] void loggerUsage(const LoggerCommandLine &command)
{
	std::fflush(stdout);
	printLoggerUsage(stderr, command);
	std::exit(1);
}

// Answers the first --help or --version, reading the whole command line
// silently; otherwise returns with getopt reset, so that the options are
// then read as if nothing had happened.
void answerLongOptions(int argc, char *argv[], const LoggerCommandLine &command)
{
	// getopt_long reorders what it reads: read a copy, so that the
	// program's own reading sees the command line as it was given.
	std::vector<char *> copy(argv, argv + argc + 1);
	opterr = 0;
	int ch;
	while ((ch = getopt_long(argc, copy.data(), command.shortOptions,
	    loggerLongOptions, nullptr)) != -1) {
		if (ch == helpOption) {
			printLoggerUsage(stdout, command);
			answered();
		}
		if (ch == versionOption) {
			std::printf("%s %s (version %s)\n", command.name, SUITE_VERSION,
			    command.version);
			answered();
		}
	}
	opterr = 1;
	optind = 0;  // glibc: start afresh, as for a new command line
}

// Reads the options into *settings, leaving optind at the first operand
// as getopt does.
void readLoggerOptions(int argc, char *argv[], const LoggerCommandLine &command,
                       LoggerSettings *settings)
{
	*settings = {"/dev/ttyS0", command.defaultSpeed, command.byteSize, false};
	int ch;
	opterr = 0;  // warnBadOption shows the option printable
	while ((ch = getopt_long(argc, argv, command.shortOptions,
	    loggerLongOptions, nullptr)) != -1) {
		switch (ch) {
		case 'p':
			settings->portName = optarg;
			break;
		case 'b': {
			bool listed;
			settings->speed = findSpeed(command.speeds,
			    decimalArgument(optarg), command.unlistedSpeed, &listed);
			// The port line shows the speed used; this says it is not
			// the one asked for.
			if (!listed)
				warnx("%s baud is not a speed %s takes; it runs at %s baud",
				    printable(optarg).c_str(), command.name,
				    command.unlistedSpeed.text);
			break;
		}
		case 'B':
			settings->byteSize = byteSizeArgument(optarg);
			if (settings->byteSize == 0) {
				warnx("byte size %s: 5, 6, 7 or 8 bits", printable(optarg).c_str());
				loggerUsage(command);
			}
			break;
		case 'a':
			settings->append = true;
			break;
		default:
			if (ch == '?')
				warnBadOption(argv, command.shortOptions);
			loggerUsage(command);
		}
	}
}

}  // namespace

char **readLoggerCommandLine(int argc, char *argv[], const LoggerCommandLine &command,
                             Screen *screen, LoggerSettings *settings)
{
	answerLongOptions(argc, argv, command);
	openStandardDescriptors();
	if (argc - 1 < command.operandCount)
		loggerUsage(command);

	openScreen(screen);
	showLine(screen, "%s\n", command.title);
	showLine(screen, " Version %s\n", command.version);

	readLoggerOptions(argc, argv, command, settings);
	if (argc - optind < command.operandCount)
		loggerUsage(command);
	return argv + optind;
}

void openLoggerOutput(OutputFile *file, const char *name,
                      const LoggerSettings &settings, SerialPort *port,
                      Screen *screen)
{
	if (!openOutputFile(file, name, settings.append, screen)) {
		closeSerialPort(port);
		finishErrors();
		endBySignal(stopSignal());
	}
}

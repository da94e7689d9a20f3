/*
 * tidetable: earth-tide gravity for every minute of one UT day at one
 * station, as three blocks of eight hours.
 */
#include "tidetable/day_request.h"
#include "cli/model_options.h"
#include "cli/number_argument.h"
#include "text/printable_text.h"
#include "cli/standard_output.h"
#include "cli/tide_command_line.h"
#include "tide_station.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <err.h>

[[noreturn]] static void usage(std::FILE *to, int status);
static void options(void);
static void warnIgnored(std::size_t count, const char *const extra[]);

int main(int argc, char *argv[])
{
	static const char *const operandNames[] = {"LAT", "LON", "ELEVATION",
	    "YEAR", "MONTH", "DAY"};
	const TideCommandLine line = readTideCommandLine(argc, argv,
	    {.name = "tidetable", .ownOptions = {}, .operandNames = operandNames,
	    .usage = usage});
	const ModelChoice &model = line.model;
	// The subtraction is unsigned, so it relies on readTideCommandLine returning at least the six
	// operands named above; with exactly six the count is 0 and nothing is warned.
	warnIgnored(line.operands.size() - 6, line.operands.data() + 6);

	DayRequest r;
	if (!readDayRequest(line.operands.data(), &r))
		return 1;

	TidePreparedStation *station = prepareChosenStation(model, r.longitude,
	    r.latitude, r.elevation);
	if (station == nullptr)
		return 1;
	// One value for each minute, indexed by hour * 60 + minute; static keeps its 1440 doubles off
	// the stack.
	static double day[24 * 60];
	// The span runs from the first instant to the last, not to the next midnight: 1439 steps of 60
	// s, 86340 s, end at 23:59. It is checked before any printing, so a refusal leaves no partial
	// table.
	if (!chosenSpanServed(station, r.year, r.month, r.day, 0, 0, 0,
	    (24 * 60 - 1) * 60, nullptr)) {
		tideStationFree(station);
		return 1;
	}
	tideStationSeries(station, r.year, r.month, r.day, 0, 0, 0, 60, 24 * 60, day);
	tideStationFree(station);

	// Blocks start at hours 0, 8 and 16. Output goes line by line, so each row holds one minute
	// across eight hours, and time runs down the columns.
	for (int blockStart = 0; blockStart < 24; blockStart += 8) {
		for (int k = 0; k < 7; k++)
			std::fputs("HR:MN  KEL| ", stdout);
		std::fputs("HR:MN  KEL\n", stdout);
		for (int k = 0; k < 7; k++)
			std::fputs("-----  ---| ", stdout);
		std::fputs("-----  ---\n", stdout);

		for (int minute = 0; minute < 60; minute++) {
			for (int hour = blockStart; hour < blockStart + 8; hour++) {
				// For 09:40 this takes day[580], printed in the second column of the second block,
				// rounded to a whole number.
				std::printf("%02d:%02d %4.0f", hour, minute,
				    day[hour * 60 + minute]);
				std::fputs(hour < blockStart + 7 ? "| " : "\n", stdout);
			}
		}
		std::putchar('\n');
	}

	return finishStandardOutput();
}

// Named as the program was run (argv[0]); --help adds the options.
[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fprintf(to, "usage: %s <lat> <lon> <elevation> <year> <month> <day>\n",
	    printable(program_invocation_name).c_str());
	std::fputs("where lat/lon are in decimal degrees, positive north/east;\n", to);
	std::fputs("      elevation in meters;\n", to);
	std::fputs("      year is 4 digits, month is 1-12, and day is 1-31 in month\n", to);
	std::fputs("      output is GMT time and correction.\n", to);
	if (to == stdout)
		options();
	// On stdout the exit status comes from finishStandardOutput and the status argument is not
	// used; on stderr the caller's status stands.
	std::exit(to == stdout ? finishStandardOutput() : status);
}

static void options(void)
{
	writeModelOptionRows(stdout);
	std::fputs("         --help     this text\n", stdout);
	std::fputs("         --version  the version\n", stdout);
}

// What follows the day has always been ignored; it is named, since it
// may be a slip.  An option after "--" is an operand too.
static void warnIgnored(std::size_t count, const char *const extra[])
{
	for (std::size_t i = 0; i < count; i++) {
		// A lone "-" and a negative number are not taken for options, so they get the plain
		// warning without the hint about "--".
		if (extra[i][0] == '-' && extra[i][1] != '\0' && !isNegativeNumber(extra[i]))
			warnx("ignoring \"%s\" after the day: options come before \"--\"",
			    printable(extra[i]).c_str());
		else
			warnx("ignoring \"%s\" after the day", printable(extra[i]).c_str());
	}
}

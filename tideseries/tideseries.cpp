/*
 * tideseries: the earth-tide gravity at one station from a start to an end
 * at a fixed interval, as CSV of time and value for spreadsheets, plotting
 * programs and scripts; by default from TamEarthTide, with -e from the
 * elastic-Earth model, with -l and the station's ocean loading besides,
 * with -p and the pole tide and length-of-day term of an Earth-orientation
 * file besides.
 */
#include "civil/civil_time.h"
#include "tideseries/csv_rows.h"
#include "cli/interval_argument.h"
#include "civil/local_time.h"
#include "cli/model_options.h"
#include "cli/number_argument.h"
#include "text/printable_text.h"
#include "cli/standard_output.h"
#include "cli/station_argument.h"
#include "cli/tide_command_line.h"
#include "tide_bounds.h"
#include "tide_station.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <err.h>
#include <string_view>

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Past this a run takes hours and its file gigabytes: a slip in the span
// or the interval, more likely than a wish.
constexpr int64_t maximumRows = 100'000'000;

// Instants of one UTC day at the finest interval, 1 s: the most the model
// is asked for at once, so that memory stays the same for any span.
static std::array<double, secondsPerDay> values;

[[noreturn]] static void usage(std::FILE *to, int status);
static void writeRows(RowWriter *writer, const Zone &zone, sys_seconds first,
    int32_t step, int64_t count, const double *values);

int main(int argc, char *argv[])
{
	static const OwnOption ownOptions[] = {
		{'i', "a time step such as 10min"},
		{'z', "a zone such as +02:00 or Europe/Paris"},
	};
	static const char *const operandNames[] = {"LAT", "LON", "ELEVATION",
	    "START", "END"};
	const TideCommandLine line = readTideCommandLine(argc, argv,
	    {.name = "tideseries", .ownOptions = ownOptions,
	    .operandNames = operandNames, .usage = usage});
	const ModelChoice &model = line.model;
	int32_t interval = 60;            // seconds
	Zone zone;                        // UTC unless -z
	const char *problem;
	char message[128];
	for (const TakenOption &option : line.ownOptions) {
		if (option.letter == 'i' && !intervalArgument(option.argument, &interval))
			return 1;
		if (option.letter == 'z' && (problem = readZone(option.argument, &zone)) != nullptr)
			errx(1, "zone \"%s\" is %s", printable(option.argument).c_str(), problem);
	}
	if (line.operands.size() > 5) {
		warnx("unexpected \"%s\" after END", printable(line.operands[5]).c_str());
		usage(stderr, 1);
	}
	const char *const *args = line.operands.data();

	StationArgument place;
	sys_seconds start, end;
	if (!stationArgument(args[0], args[1], args[2], &place))
		return 1;
	const double latitude = place.latitude, longitude = place.longitude,
	    elevation = place.elevation;
	if ((problem = readInstant(args[3], zone, &start, message,
	    sizeof message)) != nullptr)
		errx(1, "start \"%s\" is %s", printable(args[3]).c_str(), problem);
	if ((problem = readInstant(args[4], zone, &end, message,
	    sizeof message)) != nullptr)
		errx(1, "end \"%s\" is %s", printable(args[4]).c_str(), problem);
	if (end < start)
		errx(1, "end \"%s\" is before the start", printable(args[4]).c_str());
	const int64_t rows = (end - start).count() / interval + 1;
	if (rows > maximumRows)
		errx(1, "%lld rows, more than %lld: take a longer interval or a "
		    "shorter span", static_cast<long long>(rows),
		    static_cast<long long>(maximumRows));

	// The files are read, and the span checked against them, before
	// anything is written, so that a bad one leaves no output.
	// Only the rows of an Earth-orientation file that the span needs are
	// read: the whole C04 series cost more than a year's rows at 1 min.
	const CivilTime startFields = civilTime(start);
	const StationSpan span{startFields.year, startFields.month, startFields.day,
	    startFields.hour, startFields.minute, static_cast<double>(startFields.second),
	    (rows - 1) * interval};
	TidePreparedStation *station = prepareChosenStation(model, longitude,
	    latitude, elevation, &span);
	if (station == nullptr)
		return 1;
	if (!chosenSpanServed(station, startFields.year, startFields.month,
	    startFields.day, startFields.hour, startFields.minute,
	    startFields.second, (rows - 1) * interval, nullptr)) {
		tideStationFree(station);
		return 1;
	}

	// The rows go out in large blocks of their own.
	static RowWriter writer;
	writer.out = stdout;
	if (std::fputs("time,tide_ugal\n", stdout) == EOF)
		failStandardOutput();

	// A UTC day at a time: the elastic model steps its arguments through a
	// day from the day's first instant, as for tidetable's table.
	const std::chrono::seconds step(interval);
	int64_t done = 0;
	while (done < rows) {
		const sys_seconds at = start + done * step;
		const sys_days day = std::chrono::floor<days>(at);
		const int64_t inDay = ((day + days(1) - at).count() - 1) / interval + 1;
		const int64_t count = std::min(rows - done, inDay);
		const CivilTime fields = civilTime(at);
		tideStationSeries(station, fields.year, fields.month, fields.day,
		    fields.hour, fields.minute, fields.second, interval,
		    static_cast<std::size_t>(count), values.data());
		writeRows(&writer, zone, at, interval, count, values.data());
		done += count;
	}
	if (!flushRows(&writer))
		failStandardOutput();

	tideStationFree(station);
	return finishStandardOutput();
}

[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fputs("usage: tideseries " MODEL_SYNOPSIS "\n"
	    "                  [-i interval] [-z zone] lat lon elevation start end\n"
	    STATION_USAGE
	    "      start and end are 2026-06-15, 2026-06-15T09:40 or 2026-06-15T09:40:30\n"
	    "      in the zone of -z (UTC without), or with Z or an offset such as +02:00;\n"
	    "      -i: the step, as 30s, 10min, 1h or 1d (default 60s);\n"
	    "      -z +02:00, -0600 or Europe/Paris: times read and written in that zone;\n",
	    to);
	writeModelUsage(to);
	std::fputs(";\n"
	    "      output is CSV: time and tide in microgal, start through end.\n", to);
	std::exit(to == stdout ? finishStandardOutput() : status);
}

// The rows of values, first + k * step for k below count, each time as
// the clock of zone shows it then: the run cut where the zone's offset
// changes, each piece written with its own.
static void writeRows(RowWriter *writer, const Zone &zone, sys_seconds first,
    int32_t step, int64_t count, const double *values)
{
	int64_t done = 0;
	while (done < count) {
		const sys_seconds at = first + done * std::chrono::seconds(step);
		const int32_t offset = zoneOffset(zone, at);
		const int64_t same = nextOffsetChange(zone, at, step, count - 1 - done);
		char text[10];
		const std::string_view written = zone.name == nullptr ?
		    std::string_view(zone.fixedText) :
		    std::string_view(text, static_cast<std::size_t>(offsetText(offset, text)));
		if (!putRows(writer, at, step, static_cast<std::size_t>(same),
		    values + done, offset, written))
			failStandardOutput();
		done += same;
	}
}

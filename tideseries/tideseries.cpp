/*
 * tideseries: the earth-tide gravity at one station from a start to an end
 * at a fixed interval, as CSV of time and value for spreadsheets, plotting
 * programs and scripts; by default from TamEarthTide, with -e from the
 * elastic-Earth model, with -l and the station's ocean loading besides.
 */
#include "bad_option.h"
#include "model_options.h"
#include "number_argument.h"
#include "printable_text.h"
#include "standard_output.h"
#include "station_argument.h"
#include "suite_version.h"
#include "tide_bounds.h"
#include "tide_station.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <err.h>
#include <getopt.h>
#include <stdio_ext.h>
#include <string_view>

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Past this a run takes hours and its file gigabytes: a slip in the span
// or the interval, more likely than a wish.
constexpr int64_t maximumRows = 100'000'000;

// The span both models serve with right dates (tide_bounds.h): the
// default model counts every fourth year as a leap year, 1900 and 2100 too.
constexpr sys_days firstDay = std::chrono::year(tideFirstYear) / tideFirstMonth / tideFirstDay;
constexpr sys_days lastDay = std::chrono::year(tideLastYear) / tideLastMonth / tideLastDay;

// Instants of one UTC day at the finest interval, 1 s: the most the model
// is asked for at once, so that memory stays the same for any span.
constexpr int64_t secondsPerDay = 86400;
static std::array<double, secondsPerDay> values;

[[noreturn]] static void usage(std::FILE *to, int status);
static const char *readInstant(const char *text, sys_seconds *at);
static const char *readInterval(const char *text, int32_t *seconds);
static const char *readOffset(const char *text, int32_t *minutes);
static void writeRow(sys_seconds local, std::string_view zone, double value);

int main(int argc, char *argv[])
{
	static const option longOptions[] = {
		{"help", no_argument, nullptr, 'h'},
		{"version", no_argument, nullptr, 'V'},
		{nullptr, 0, nullptr, 0},
	};
	ModelChoice model;
	int32_t interval = 60;            // seconds
	int32_t offset = 0;               // minutes east of UTC
	std::string_view zone = "Z";      // written after each time
	const char *problem;
	int ch;
	opterr = 0;  // warnBadOption shows the option printable

	// A southern latitude such as -33.9 is the first operand, not an
	// option; "+" ends the options at the first operand.
	while (optind < argc && !isNegativeNumber(argv[optind]) &&
	    (ch = getopt_long(argc, argv, "+" MODEL_OPTIONS "i:z:", longOptions, nullptr)) != -1) {
		if (takeModelOption(ch, optarg, &model))
			continue;
		switch (ch) {
		case 'i':
			if ((problem = readInterval(optarg, &interval)) != nullptr)
				errx(1, "interval \"%s\" is %s", printable(optarg).c_str(), problem);
			break;
		case 'z':
			if ((problem = readOffset(optarg, &offset)) != nullptr)
				errx(1, "offset \"%s\" is %s", printable(optarg).c_str(), problem);
			zone = optarg;
			break;
		case 'h':
			usage(stdout, 0);
		case 'V':
			std::printf("%s %s\n", "tideseries", SUITE_VERSION);
			return finishStandardOutput();
		default:
			warnBadOption(argv, "+" MODEL_OPTIONS "i:z:");
			usage(stderr, 1);
		}
	}
	argc -= optind;
	argv += optind;
	if (argc != 5)
		usage(stderr, 1);

	StationArgument place;
	sys_seconds start, end;
	if (!stationArgument(argv[0], argv[1], argv[2], &place))
		return 1;
	const double latitude = place.latitude, longitude = place.longitude,
	    elevation = place.elevation;
	if ((problem = readInstant(argv[3], &start)) != nullptr)
		errx(1, "start \"%s\" is %s", printable(argv[3]).c_str(), problem);
	if ((problem = readInstant(argv[4], &end)) != nullptr)
		errx(1, "end \"%s\" is %s", printable(argv[4]).c_str(), problem);
	if (end < start)
		errx(1, "end \"%s\" is before the start", printable(argv[4]).c_str());
	const int64_t rows = (end - start).count() / interval + 1;
	if (rows > maximumRows)
		errx(1, "%lld rows, more than %lld: take a longer interval or a "
		    "shorter span", static_cast<long long>(rows),
		    static_cast<long long>(maximumRows));

	// The loading file is read before anything is written, so that a bad
	// one leaves no output.
	TideStation station;
	if (!prepareChosenStation(&station, model, longitude, latitude, elevation))
		return 1;

	// One thread only: the stream need not lock at every row.
	__fsetlocking(stdout, FSETLOCKING_BYCALLER);
	if (std::fputs("time,tide_ugal\n", stdout) == EOF)
		failStandardOutput();

	// A UTC day at a time: the elastic model steps its arguments through a
	// day from the day's first instant, as for tidetable's table.
	const std::chrono::seconds step(interval);
	const std::chrono::minutes toLocal(offset);
	int64_t done = 0;
	while (done < rows) {
		const sys_seconds at = start + done * step;
		const sys_days day = std::chrono::floor<days>(at);
		const int64_t inDay = ((day + days(1) - at).count() - 1) / interval + 1;
		const int64_t count = std::min(rows - done, inDay);
		const std::chrono::year_month_day date(day);
		const std::chrono::hh_mm_ss clock(at - day);
		stationTideSeries(&station, static_cast<int>(date.year()),
		    static_cast<int32_t>(static_cast<unsigned>(date.month())),
		    static_cast<int32_t>(static_cast<unsigned>(date.day())),
		    static_cast<int32_t>(clock.hours().count()),
		    static_cast<int32_t>(clock.minutes().count()),
		    static_cast<int32_t>(clock.seconds().count()), interval,
		    static_cast<std::size_t>(count), values.data());
		for (int64_t k = 0; k < count; k++)
			writeRow(at + k * step + toLocal, zone,
			    values[static_cast<std::size_t>(k)]);
		done += count;
	}

	return finishStandardOutput();
}

[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fputs("usage: tideseries [-e] [-l file.blq] [-i interval] [-z offset]\n"
	    "                  lat lon elevation start end\n"
	    "where lat (-90 to 90) and lon (-360 to 360) are in decimal degrees,\n"
	    "      positive north/east, and elevation is in meters;\n"
	    "      start and end are UTC: 2026-06-15, 2026-06-15T09:40 or 2026-06-15T09:40:30;\n"
	    "      -i: the step, as 30s, 10m or 1h (default 60s);\n"
	    "      -z +02:00: times written in that offset from UTC;\n"
	    "      -e: elastic-Earth model; -l: ocean loading from file.blq, implies -e;\n"
	    "      output is CSV: time and tide in microgal, start through end.\n",
	    to);
	std::exit(to == stdout ? finishStandardOutput() : status);
}

// The readers of the times and the options (the station's numbers are
// the suite's, number_argument.h).  Each takes the whole argument or
// refuses it, and returns nullptr or what is wrong, for the message
// "NAME "TEXT" is PROBLEM" in the manner of the suite's readers: a slip such as 45,5 or 2026-02-30 must not become a series of
// some other station or day.

// The number of the decimal digits text[at] to text[at + n - 1], or -1
// when one is not a digit (from_chars alone would take a sign or fewer
// digits).
static int fixedDigits(std::string_view text, std::size_t at, std::size_t n)
{
	int value = 0;
	for (std::size_t i = at; i < at + n; i++) {
		if (text[i] < '0' || text[i] > '9')
			return -1;
		value = value * 10 + (text[i] - '0');
	}
	return value;
}

// YYYY-MM-DD, YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss, each with or
// without a trailing Z; UTC.  A date alone is its 00:00.
static const char *readInstant(const char *text, sys_seconds *at)
{
	constexpr const char *form = "not a date or date-time (2026-06-15T09:40:30)";
	std::string_view s(text);
	if (s.ends_with('Z'))
		s.remove_suffix(1);
	if ((s.size() != 10 && s.size() != 16 && s.size() != 19) ||
	    s[4] != '-' || s[7] != '-' ||
	    (s.size() > 10 && (s[10] != 'T' || s[13] != ':')) ||
	    (s.size() > 16 && s[16] != ':'))
		return form;
	const int year = fixedDigits(s, 0, 4);
	const int month = fixedDigits(s, 5, 2);
	const int day = fixedDigits(s, 8, 2);
	const int hour = s.size() > 10 ? fixedDigits(s, 11, 2) : 0;
	const int minute = s.size() > 10 ? fixedDigits(s, 14, 2) : 0;
	const int second = s.size() > 16 ? fixedDigits(s, 17, 2) : 0;
	if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 ||
	    second < 0)
		return form;
	const std::chrono::year_month_day date{std::chrono::year(year),
	    std::chrono::month(static_cast<unsigned>(month)),
	    std::chrono::day(static_cast<unsigned>(day))};
	if (!date.ok())
		return "not a day of the calendar";
	// A leap second has no place on a grid of whole seconds from the
	// start, and 24:00 is the next day's 00:00.
	if (hour > 23 || minute > 59 || second > 59)
		return "not a time of day";
	if (sys_days(date) < firstDay || sys_days(date) > lastDay)
		return "not within 1900-03-01 to 2100-02-28";
	*at = sys_days(date) + std::chrono::hours(hour) +
	    std::chrono::minutes(minute) + std::chrono::seconds(second);
	return nullptr;
}

// A positive whole number of seconds, or of minutes or hours with the unit
// m or h (s for seconds may be given).
static const char *readInterval(const char *text, int32_t *seconds)
{
	std::string_view s(text);
	int64_t unit = 1;
	if (s.ends_with('s') || s.ends_with('m') || s.ends_with('h')) {
		unit = s.back() == 'h' ? 3600 : s.back() == 'm' ? 60 : 1;
		s.remove_suffix(1);
	}
	constexpr const char *form = "not a positive whole number, with s, m or h";
	if (s.empty() || s[0] < '0' || s[0] > '9')
		return form;
	int64_t count;
	auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), count);
	if (ec == std::errc::result_out_of_range)
		return "more than 2147483647 seconds";
	if (ec != std::errc() || end != s.data() + s.size() || count == 0)
		return form;
	if (count > INT32_MAX / unit)
		return "more than 2147483647 seconds";
	*seconds = static_cast<int32_t>(count * unit);
	return nullptr;
}

// +hh:mm or -hh:mm, up to 23:59 either way; minutes east of UTC.
static const char *readOffset(const char *text, int32_t *minutes)
{
	std::string_view s(text);
	if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':')
		return "not +hh:mm or -hh:mm";
	const int hour = fixedDigits(s, 1, 2);
	const int minute = fixedDigits(s, 4, 2);
	if (hour < 0 || minute < 0 || hour > 23 || minute > 59)
		return "not +hh:mm or -hh:mm";
	*minutes = (s[0] == '-' ? -1 : 1) * (hour * 60 + minute);
	return nullptr;
}

static char *twoDigits(char *p, unsigned value)
{
	*p++ = static_cast<char>('0' + value / 10);
	*p++ = static_cast<char>('0' + value % 10);
	return p;
}

// One row, "2026-06-15T09:40:00Z,-41.237\n", the time as the clock of the
// offset shows it.  By hand, not with printf, whose parsing of the format
// would cost a third of a value of the elastic day series.
static void writeRow(sys_seconds local, std::string_view zone, double value)
{
	char row[512];  // a time, a zone and the widest double in fixed notation
	const sys_days day = std::chrono::floor<days>(local);
	const std::chrono::year_month_day date(day);
	const std::chrono::hh_mm_ss clock(local - day);
	const unsigned year = static_cast<unsigned>(static_cast<int>(date.year()));
	char *p = twoDigits(row, year / 100);
	p = twoDigits(p, year % 100);
	*p++ = '-';
	p = twoDigits(p, static_cast<unsigned>(date.month()));
	*p++ = '-';
	p = twoDigits(p, static_cast<unsigned>(date.day()));
	*p++ = 'T';
	p = twoDigits(p, static_cast<unsigned>(clock.hours().count()));
	*p++ = ':';
	p = twoDigits(p, static_cast<unsigned>(clock.minutes().count()));
	*p++ = ':';
	p = twoDigits(p, static_cast<unsigned>(clock.seconds().count()));
	p += zone.copy(p, zone.size());
	*p++ = ',';
	// ",%.3f", as printf writes it.
	p = std::to_chars(p, row + sizeof row - 1, value, std::chars_format::fixed,
	    3).ptr;
	*p++ = '\n';
	const std::size_t length = static_cast<std::size_t>(p - row);
	if (std::fwrite(row, 1, length, stdout) != length)
		failStandardOutput();
}

// The bounds of every station and moment the models are asked for.
#include "bounds/bounds.h"

#include "civil/civil_time.h"
#include "tide_bounds.h"
#include "time/calendar.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Modified Julian Days of the first day of the dates and of the day after
// the last.
constexpr int64_t firstDayOfDates =
    modifiedJulianDay(tideFirstYear, tideFirstMonth, tideFirstDay);
constexpr int64_t dayAfterDates =
    modifiedJulianDay(tideLastYear, tideLastMonth, tideLastDay) + 1;
// The dates in seconds from MJD 0, the second end excluded.
constexpr int64_t low = firstDayOfDates * secondsPerDay, high = dayAfterDates * secondsPerDay;

// The whole seconds from MJD 0 of a clock time (month 1-12, the fields
// counting on), exact in integers however far they count; the fraction
// of the second, left out, never moves a moment across the start of a
// day.  A second of 2^53 or more, far beyond the dates, saturates.
int64_t wholeSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                     double second)
{
	if (!(std::fabs(second) < 0x1p53))
		return second > 0 ? INT64_MAX : INT64_MIN;
	return modifiedJulianDay(year, month, day) * secondsPerDay + int64_t{hour} * 3600 +
	       int64_t{minute} * 60 + static_cast<int64_t>(std::floor(second));
}


// A double as the shortest text that reads back as it, for the messages;
// whole numbers of a few digits in full (100000, not 1e+05).
struct Shown {
	// The longest text, 17 digits with sign, point and an exponent such as e-308, takes 24
	// characters and the NUL.
	char text[32];
	explicit Shown(double x)
	{
		// printf may write "-nan" when the sign bit is set.
		if (std::isnan(x)) {  // whatever its sign bit
			std::snprintf(text, sizeof text, "nan");
			return;
		}
		// Infinities fail the first test and go on to the loop, which writes them as "inf" or
		// "-inf".
		if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
			std::snprintf(text, sizeof text, "%.0f", x);
			return;
		}
		// The fewest digits that read back, in printf's %g form (an
		// exponent of two digits at least, as "1e+20"), the form of every
		// number in the library's messages.
		for (int digits = 1; digits <= 17; digits++) {
			// 0.1 is done after one digit and 23.45 after four. 17 significant digits bring back
			// any finite double, so the loop does not run out without a match; an infinity leaves
			// on the first pass, having no digits to try.
			std::snprintf(text, sizeof text, "%.*g", digits, x);
			if (!std::isfinite(x) || std::strtod(text, nullptr) == x)
				return;
		}
	}
};

[[gnu::format(printf, 3, 4)]] int refuse(char *message, size_t size, const char *format, ...)
{
	if (message != nullptr && size > 0) {
		std::va_list arguments;
		va_start(arguments, format);
		std::vsnprintf(message, size, format, arguments);
		va_end(arguments);
	}
	return -1;
}

// The refusal of a number outside [low, high] or not finite.
bool withinOrRefused(const char *name, double x, double low, double high,
                     char *message, size_t size)
{
	// Tested ahead of the range, so that an infinity is called not finite instead of merely out of
	// range.
	if (!std::isfinite(x)) {
		refuse(message, size, "%s %s is not a finite number", name, Shown(x).text);
		return false;
	}
	// Both limits belong to the range: a latitude equal to the limit passes.
	if (!(x >= low && x <= high)) {
		refuse(message, size, "%s %s is not within %s to %s", name, Shown(x).text,
		       Shown(low).text, Shown(high).text);
		return false;
	}
	return true;
}

// "date 2100-03-01 is not within 1900-03-01 to 2100-02-28".
int refuseDate(int64_t mjd, const char *scale, char *message, size_t size)
{
	std::chrono::year_month_day date = dateOfMjd(mjd);
	return refuse(message, size, "date %04d-%02u-%02u%s is not within %04d-%02d-%02d to %04d-%02d-%02d",
	              static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
	              static_cast<unsigned>(date.day()), scale, tideFirstYear, tideFirstMonth,
	              tideFirstDay, tideLastYear, tideLastMonth, tideLastDay);
}

// The clock fields one by one, nothing counted on; 0 or -1 with the message.
int checkClock(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
               double second, char *message, size_t size)
{
	// Beyond these years every moment is beyond the dates, whatever its
	// zone; the year alone is named.
	if (year < tideFirstYear || year > tideLastYear)
		return refuse(message, size, "year %d is not within %d to %d", static_cast<int>(year),
		              tideFirstYear, tideLastYear);
	if (month < 1 || month > 12)
		return refuse(message, size, "month %d is not within 1 to 12", static_cast<int>(month));
	if (day < 1 || day > daysInMonth(year, month))
		return refuse(message, size, "day %d is not a day of %04d-%02d", static_cast<int>(day),
		              static_cast<int>(year), static_cast<int>(month));
	if (hour < 0 || hour > 23)
		return refuse(message, size, "hour %d is not within 0 to 23", static_cast<int>(hour));
	if (minute < 0 || minute > 59)
		return refuse(message, size, "minute %d is not within 0 to 59", static_cast<int>(minute));
	if (!(second >= 0 && second < 60))
		return refuse(message, size, "second %s is not within 0 to 60, 60 excluded",
		              Shown(second).text);
	return 0;
}

}  // namespace

bool tide::stationWithinBounds(double longitude, double latitude, double elevation)
{
	// No separate test for finite values is needed: a NaN fails each comparison and an infinity
	// exceeds a limit.
	return std::fabs(longitude) <= tideLongitudeLimit &&
	       std::fabs(latitude) <= tideLatitudeLimit &&
	       elevation >= tideLowestElevation && elevation <= tideHighestElevation;
}

bool tide::instantWithinDates(int32_t year, int32_t month, int32_t day, double ut)
{
	if (month < 1 || month > 12 || !std::isfinite(ut))
		return false;
	// The day number decides clear of the ends; within a day of one,
	// where ut / 24 may round across it, the whole hours from 0 h of the
	// date to each end, exact integers, do.
	const int64_t date = modifiedJulianDay(year, month, day);
	const double dayNumber = static_cast<double>(date) + ut / 24;
	if (dayNumber > static_cast<double>(firstDayOfDates + 1) &&
	    dayNumber < static_cast<double>(dayAfterDates - 1))
		return true;
	return ut >= static_cast<double>((firstDayOfDates - date) * 24) &&
	       ut < static_cast<double>((dayAfterDates - date) * 24);
}

bool tide::clockWithinBounds(double zoneOffset, double timeScaleDiff)
{
	// The limits themselves are accepted, and a NaN fails the comparison.
	return std::fabs(zoneOffset) <= tideZoneOffsetLimit &&
	       std::fabs(timeScaleDiff) <= tideTimeScaleDiffLimit;
}

bool tide::momentWithinDates(int32_t year, int32_t month, int32_t day, int32_t hour,
                             int32_t minute, double second)
{
	if (month < 1 || month > 12 || std::isnan(second))
		return false;
	const int64_t at = wholeSeconds(year, month, day, hour, minute, second);
	return at >= low && at < high;
}

bool tide::centuryWithinBounds(double t)
{
	return t >= tideFirstCentury && t <= tideLastCentury;
}

int tide::checkSpanWithinDates(int32_t year, int32_t month, int32_t day, int32_t hour,
                               int32_t minute, double second, int64_t seconds,
                               char *message, size_t size)
{
	if (month < 1 || month > 12)
		return refuse(message, size, "month %d is not within 1 to 12", static_cast<int>(month));
	if (!std::isfinite(second))
		return refuse(message, size, "second %s is not a finite number", Shown(second).text);
	if (seconds < 0)
		return refuse(message, size, "seconds %lld is not 0 or more",
		              static_cast<long long>(seconds));
	constexpr double nearby = 36525 * secondsPerDay;  // a century
	const int64_t at = wholeSeconds(year, month, day, hour, minute, second);
	if (at < low || at >= high) {
		// A day of a century or so beyond the dates is named; a moment
		// counted on farther has no date worth showing.
		if (static_cast<double>(at) >= static_cast<double>(low) - nearby &&
		    static_cast<double>(at) < static_cast<double>(high) + nearby)
			return refuseDate(std::chrono::floor<std::chrono::days>(std::chrono::seconds{at}).count(), "",
			                  message, size);
		return refuse(message, size, "the moment is not within %04d-%02d-%02d to %04d-%02d-%02d",
		              tideFirstYear, tideFirstMonth, tideFirstDay, tideLastYear, tideLastMonth,
		              tideLastDay);
	}
	if (seconds > high - 1 - at)
		return refuse(message, size, "seconds %lld runs past %04d-%02d-%02d",
		              static_cast<long long>(seconds), tideLastYear, tideLastMonth, tideLastDay);
	return 0;
}

void tide::seriesWithinDates(int32_t year, int32_t month, int32_t day, int32_t hour,
                             int32_t minute, int32_t second, int32_t stepSeconds,
                             std::size_t count, std::size_t *first, std::size_t *end,
                             CivilMoment *start)
{
	*first = *end = 0;
	if (month < 1 || month > 12 || stepSeconds <= 0 || count == 0)
		return;
	// Seconds from MJD 0; every int32_t field keeps this far within int64_t.
	const int64_t at = modifiedJulianDay(year, month, day) * secondsPerDay +
	                   int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
	if (at >= high)
		return;
	const int64_t step = stepSeconds;
	const uint64_t from = at >= low ? 0 : static_cast<uint64_t>((low - at + step - 1) / step);
	const uint64_t to = static_cast<uint64_t>((high - 1 - at) / step) + 1;
	*end = to < count ? static_cast<std::size_t>(to) : count;
	*first = from < *end ? static_cast<std::size_t>(from) : *end;
	const int64_t t = at + static_cast<int64_t>(*first) * step;
	*start = civilTime(std::chrono::sys_seconds{
	    std::chrono::seconds{t - mjdOfUnixEpoch * secondsPerDay}});
}

extern "C" int tideCheckStation(double longitude, double latitude, double elevation,
                                char *message, size_t size)
{
	// The checks stop at the first refusal, so the message names one value even when several are
	// out of bounds. It is left untouched when all pass.
	if (!withinOrRefused("latitude", latitude, -tideLatitudeLimit, tideLatitudeLimit,
	                     message, size) ||
	    !withinOrRefused("longitude", longitude, -tideLongitudeLimit, tideLongitudeLimit,
	                     message, size) ||
	    !withinOrRefused("elevation", elevation, tideLowestElevation, tideHighestElevation,
	                     message, size))
		return -1;
	return 0;
}

extern "C" int tideCheckMoment(int32_t year, int32_t month, int32_t day, int32_t hour,
                               int32_t minute, double second, double zoneOffset,
                               double timeScaleDiff, char *message, size_t size)
{
	if (checkClock(year, month, day, hour, minute, second, message, size) != 0)
		return -1;
	if (!withinOrRefused("zoneOffset", zoneOffset, -tideZoneOffsetLimit,
	                     tideZoneOffsetLimit, message, size) ||
	    !withinOrRefused("timeScaleDiff", timeScaleDiff, -tideTimeScaleDiffLimit,
	                     tideTimeScaleDiffLimit, message, size))
		return -1;
	// In UT, the elastic model's time, the moment is held in whole
	// seconds as the model holds it: hours composed in floating point
	// would put 23:59:59.99999999999999 at 24 h, the next day.
	if (zoneOffset == 0) {
		if (tide::momentWithinDates(year, month, day, hour, minute, second))
			return 0;
		return refuseDate(modifiedJulianDay(year, month, day), "", message, size);
	}
	double ut = hour + minute / 60.0 + second / 3600.0 - zoneOffset;
	if (tide::instantWithinDates(year, month, day, ut))
		return 0;
	return refuseDate(modifiedJulianDay(year, month, day) + static_cast<int64_t>(std::floor(ut / 24)),
	                  zoneOffset != 0 ? " in UT" : "", message, size);
}

extern "C" int tideCheckSeries(int32_t year, int32_t month, int32_t day, int32_t hour,
                               int32_t minute, int32_t second, int64_t stepSeconds,
                               int64_t count, char *message, size_t size)
{
	// Besides refusing a bad start, this ensures that the start lies before dayAfterDates, so that
	// most below is at least 1.
	if (tideCheckMoment(year, month, day, hour, minute, second, 0.0, 0.0, message, size) != 0)
		return -1;
	// Must precede the division by stepSeconds.
	if (stepSeconds < 1)
		return refuse(message, size, "interval %lld is not a positive number of seconds",
		              static_cast<long long>(stepSeconds));
	if (count < 0)
		return refuse(message, size, "count %lld is not 0 or more",
		              static_cast<long long>(count));
	const int64_t at = modifiedJulianDay(year, month, day) * secondsPerDay +
	                   int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
	// From 0 h of the last day at 3600 s, 86399 / 3600 + 1 = 24 values fit. Dividing the time left
	// avoids the product of count and stepSeconds, which could overflow. A count of 0 is accepted.
	const int64_t most = (dayAfterDates * secondsPerDay - 1 - at) / stepSeconds + 1;
	if (count > most)
		return refuse(message, size,
		              "count %lld runs past %04d-%02d-%02d: at most %lld values at %lld s from the first",
		              static_cast<long long>(count), tideLastYear, tideLastMonth, tideLastDay,
		              static_cast<long long>(most), static_cast<long long>(stepSeconds));
	return 0;
}

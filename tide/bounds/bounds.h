/*
 * The bounds of tide_bounds.h as the models' entry points test them: a
 * station, and a moment counted on from its date (hour 25 is the next
 * day's 1 h), against the dates.  Internal to the library.
 */
#ifndef TIDE_BOUNDS_BOUNDS_H
#define TIDE_BOUNDS_BOUNDS_H

#include "civil/civil_time.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tide {

// Whether the station is finite and within the bounds.
bool stationWithinBounds(double longitude, double latitude, double elevation);

// Whether ut hours of Universal Time from 0 h of the date (month 1-12,
// the day and the hours counting on) fall on a day of the dates.
bool instantWithinDates(int32_t year, int32_t month, int32_t day, double ut);

// Whether a UTC clock time (month 1-12, the day, hour, minute and second
// counting on, the second with any fraction) is on a day of the dates,
// judged in whole seconds and the fraction, so that no rounding of the
// fraction moves it across an end.
bool momentWithinDates(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                       double second);

// Whether the time-zone offset (hours) and the time-scale difference
// (seconds) are finite and within the bounds.
bool clockWithinBounds(double zoneOffset, double timeScaleDiff);

// Whether T (Julian centuries from 2000 January 1, 12 h) is within the
// bounds of the functions of T.
bool centuryWithinBounds(double t);

/*
 * Whether the moments from the UTC clock time given (counted on) to
 * seconds later are all on a day of the dates: 0, or -1 with a message
 * that names the argument at fault ("second nan is not a finite number",
 * "seconds -1 is not 0 or more", "date 2100-03-01 is not within
 * 1900-03-01 to 2100-02-28", "seconds 1000000000000 runs past
 * 2100-02-28") and never a date the calendar cannot name.
 */
int checkSpanWithinDates(int32_t year, int32_t month, int32_t day, int32_t hour,
                         int32_t minute, double second, int64_t seconds, char *message,
                         std::size_t size);

// Where a public function writes its refusal: message, or when the caller
// gives no room (NULL, or size 0) the byte none, so that every writer
// below it may write.
inline char *messageRoom(char *message, std::size_t &size, char (&none)[1])
{
	if (message != nullptr && size > 0)
		return message;
	size = sizeof none;
	return none;
}

// A moment of UTC, its fields in their ranges.
using CivilMoment = CivilTime;

/*
 * The values of a series (count values, stepSeconds > 0 apart, from the
 * UTC moment given, counting on) that fall within the dates: those from
 * *first up to, not including, *end, with the moment of value *first in
 * *start; *first == *end when none does.
 */
void seriesWithinDates(int32_t year, int32_t month, int32_t day, int32_t hour,
                       int32_t minute, int32_t second, int32_t stepSeconds,
                       std::size_t count, std::size_t *first, std::size_t *end,
                       CivilMoment *start);

/*
 * Fills values outside the dates with NaN and hands the part within them
 * to series(moment, count, values), a model's series; the way every
 * series entry point keeps to the dates.
 */
template <typename Series>
void seriesInDates(int32_t year, int32_t month, int32_t day, int32_t hour,
                   int32_t minute, int32_t second, int32_t stepSeconds,
                   std::size_t count, double *values, Series series)
{
	std::size_t first, end;
	CivilMoment start;
	seriesWithinDates(year, month, day, hour, minute, second, stepSeconds,
	                  count, &first, &end, &start);
	for (std::size_t n = 0; n < first; n++)
		values[n] = std::numeric_limits<double>::quiet_NaN();
	if (first < end)
		series(start, end - first, values + first);
	for (std::size_t n = end; n < count; n++)
		values[n] = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace tide

#endif

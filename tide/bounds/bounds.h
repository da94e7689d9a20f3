/*
 * The bounds of tide_bounds.h as the models' entry points test them: a
 * station, and a moment counted on from its date (hour 25 is the next
 * day's 1 h), against the dates.  Internal to the library.
 */
#ifndef TIDE_BOUNDS_BOUNDS_H
#define TIDE_BOUNDS_BOUNDS_H

#include "civil_time.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tide {

// Whether the station is finite and within the bounds.
bool stationWithinBounds(double longitude, double latitude, double elevation);

// Whether ut hours of Universal Time from 0 h of the date (month 1-12,
// the day and the hours counting on) fall on a day of the dates.
bool instantWithinDates(int32_t year, int32_t month, int32_t day, double ut);

// Whether the time-zone offset (hours) and the time-scale difference
// (seconds) are finite and within the bounds.
bool clockWithinBounds(double zoneOffset, double timeScaleDiff);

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

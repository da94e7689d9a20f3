// Day numbers of the Gregorian calendar, for the time scale and the
// elastic-Earth synthesis.
#ifndef TIDE_TIME_CALENDAR_H
#define TIDE_TIME_CALENDAR_H

#include "civil/civil_time.h"

#include <cstdint>

// Modified Julian Day (days from 1858 November 17, 0 h) of a Gregorian
// date, month 1-12; the day counts on beyond the month's end, and day 0 is
// the last of the month before.  The days-from-civil method of
// H. Hinnant (chrono-compatible low-level date algorithms), by hand
// because std::chrono's year stops at 32767 and this holds for every year
// an int32_t can name.
constexpr int64_t modifiedJulianDay(int32_t year, int32_t month, int32_t day)
{
	int64_t y = static_cast<int64_t>(year) - (month <= 2);
	int64_t era = (y >= 0 ? y : y - 399) / 400;
	int64_t yearOfEra = y - era * 400;
	int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
	int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
	// 719468 days from 0000 March 1 to 1970 January 1.
	return era * 146097 + dayOfEra - 719468 + mjdOfUnixEpoch + (static_cast<int64_t>(day) - 1);
}

static_assert(modifiedJulianDay(2000, 1, 1) == 51544);
static_assert(modifiedJulianDay(1858, 11, 17) == 0);
static_assert(modifiedJulianDay(2004, 3, 0) == modifiedJulianDay(2004, 2, 29));

#endif

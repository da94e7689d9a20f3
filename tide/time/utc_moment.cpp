// A moment of the UTC clock on the time scale of the synthesis.
#include "time/time_scale.h"

#include "time/calendar.h"
#include "model_constants.h"

#include <chrono>
#include <cmath>

namespace tide {

Moment utcMoment(int32_t year, int32_t month, int32_t day, int32_t hour,
                 int32_t minute, double second, int64_t later)
{
	// Whole seconds in integers, so that the day and the second of the day
	// are exact however far the clock counts on; the fraction joins last.
	double wholeSecond = std::floor(second);
	const std::chrono::seconds seconds{static_cast<int64_t>(hour) * 3600 +
	                                   static_cast<int64_t>(minute) * 60 +
	                                   static_cast<int64_t>(wholeSecond) + later};
	const std::chrono::days days = std::chrono::floor<std::chrono::days>(seconds);
	Moment m;
	m.mjd = modifiedJulianDay(year, month, day) + days.count();
	m.secondOfDay = static_cast<double>((seconds - days).count()) + (second - wholeSecond);
	m.ttMinusUtc = ttMinusUtcOfDay(m.mjd, m.secondOfDay / secondsPerDay);
	m.t = (static_cast<double>(m.mjd) - j2000Mjd + (m.secondOfDay + m.ttMinusUtc) / secondsPerDay) /
	      daysPerCentury;
	return m;
}

}  // namespace tide

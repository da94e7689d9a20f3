// The time scale of the elastic-Earth synthesis: a moment of the UTC clock
// as its UTC day and second, and as TT in Julian centuries from J2000.
#ifndef TIDE_TIME_TIME_SCALE_H
#define TIDE_TIME_TIME_SCALE_H

#include <cstdint>

namespace tide {

struct Moment {
	int64_t mjd;         // UTC day, Modified Julian Day
	double secondOfDay;  // UTC, from 0 to below 86400
	double ttMinusUtc;   // seconds
	double t;            // TT, Julian centuries from J2000
	// UT1 - UTC (seconds) and its rate (seconds per second) through the
	// moment's day, from an Earth-orientation file; 0 leaves the Earth
	// turning with UTC.  The Earth's rotation angle follows UT1, the Moon
	// and the Sun stay at TT.
	double ut1MinusUtc = 0;
	double ut1Rate = 0;
};

// The moment `later` seconds after a UTC clock time: Gregorian date,
// month 1-12, day, hour, minute and second counting on beyond their ranges
// (minute 75 is 1 h 15 min).  second may carry a fraction; its magnitude
// must stay below 2^53.
Moment utcMoment(int32_t year, int32_t month, int32_t day, int32_t hour,
                 int32_t minute, double second, int64_t later = 0);

// TT - UTC in seconds on a UTC day given as its MJD, at a fraction of it
// (ttMinusUtc of tide_elastic.h).
double ttMinusUtcOfDay(int64_t mjd, double dayFraction);

}  // namespace tide

#endif

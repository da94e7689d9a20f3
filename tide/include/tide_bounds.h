/*
 * The stations and moments the models answer for: one set of bounds for
 * every front end (the programs, the Python module, a C program), checked
 * by the functions below before a model is asked, so that a slip (a
 * latitude of 1000, an elevation of 1e308, June 31, the year 2100 in the
 * classical model's leap-year rule) is refused with a message that names
 * it instead of answered with a number that is wrong or not a number.
 *
 * The bounds:
 *  - latitude -90 to 90 degrees, geodetic, positive north;
 *  - longitude -360 to 360 degrees, positive east: east longitudes
 *    counted 0 to 360 and west ones -360 to 0 are both taken;
 *  - elevation -12,000 to 100,000 metres above the ellipsoid: from below
 *    the deepest ocean floor (10,994 m) to the edge of space, past which
 *    the station is no station of a gravity survey;
 *  - dates 1900 March 1 to 2100 February 28, in Universal Time, where the
 *    classical model's calendar (every fourth year a leap year) is the
 *    Gregorian calendar; the elastic model is held to the same dates;
 *  - for a clock time: month 1-12, a day the month has, hour 0-23, minute
 *    0-59 and second 0 to less than 60;
 *  - a time-zone offset of -24 to 24 hours and a time-scale difference of
 *    -86,400 to 86,400 seconds (TT - UT is about -3 to 200 s over the
 *    dates);
 *  - for the functions of T, the models' time argument (Julian centuries
 *    from 2000 January 1, 12 h): T of the dates widened by a day at each
 *    end, the time-scale difference's bound, 1900 February 28 0 h to
 *    2100 March 2 0 h;
 *  - for a gravimetric factor, a wave's frequency of 0 to 90 degrees per
 *    hour (the catalogue's waves, long-period to quarter-diurnal, lie
 *    within 0 to 60).
 *
 * Every public function of the library answers only what it can
 * compute: the models' entry points (TamEarthTide, stationTide,
 * elasticTide, the station handle's tides and the series) and the parts
 * they are made of (etstart, gast, the solar and lunar series,
 * gravimetricFactor) return NaN for a station, a moment or an argument
 * outside these bounds or not finite, after their moment is counted on
 * (minute 75 is 1 h 15 min there), and for a NULL station; the functions
 * that refuse with a message return -1 for a NULL pointer and take a NULL
 * message (or size 0) as no room for one.  The check functions below are
 * stricter and name what is wrong.
 *
 * Each check returns 0 when its arguments are within the bounds.  Else it
 * returns -1 and writes a one-line message without a newline to message
 * (size bytes, cut to fit) that names the argument and the bounds, as in
 *     latitude 95 is not within -90 to 90
 *     day 31 is not a day of 2005-06
 *     date 2100-03-01 is not within 1900-03-01 to 2100-02-28
 * Numbers are shown as the shortest text that reads back as the same
 * double.  C linkage, for C programs and ctypes; no state.
 */
#ifndef TIDE_TIDE_BOUNDS_H
#define TIDE_TIDE_BOUNDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
/* The functions libtide.so exports; it hides everything else. */
#pragma GCC visibility push(default)

static const double tideLatitudeLimit = 90.0;        /* degrees, north and south */
static const double tideLongitudeLimit = 360.0;      /* degrees, east and west */
static const double tideLowestElevation = -12000.0;  /* metres */
static const double tideHighestElevation = 100000.0; /* metres */
static const double tideZoneOffsetLimit = 24.0;      /* hours, east and west */
static const double tideTimeScaleDiffLimit = 86400.0; /* seconds */

/* T of 1900 February 28 0 h and of 2100 March 2 0 h, Julian centuries:
 * days from 2000 January 1, 12 h over the days of a Julian century. */
static const double tideFirstCentury = -36466.5 / 36525;
static const double tideLastCentury = 36584.5 / 36525;
static const double tideHighestWaveFrequency = 90.0;  /* degrees per hour */

/* The first and the last day of the models' dates. */
enum {
	tideFirstYear = 1900, tideFirstMonth = 3, tideFirstDay = 1,
	tideLastYear = 2100, tideLastMonth = 2, tideLastDay = 28
};

/*
 * A station: longitude and latitude in decimal degrees, positive east and
 * north, elevation in metres; each finite and within its bounds.
 */
int tideCheckStation(double longitude, double latitude, double elevation,
                     char *message, size_t size);

/*
 * A moment: a clock time (year, month, day, hour, minute, second, the
 * second with any fraction) in a zone zoneOffset hours east of Universal
 * Time, for a model whose time scale is UT plus timeScaleDiff seconds
 * (0.0 and 0.0 for UTC, as stationTide takes it).  Each field within its
 * range, nothing counted on, and the moment in UT on a day of the dates.
 */
int tideCheckMoment(int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, double second, double zoneOffset,
                    double timeScaleDiff, char *message, size_t size);

/*
 * A series in UTC: its first moment as tideCheckMoment takes it, a step of
 * 1 second or more, a count of 0 or more, and its last moment, count - 1
 * steps after the first, on a day of the dates.
 */
int tideCheckSeries(int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, int32_t second, int64_t stepSeconds,
                    int64_t count, char *message, size_t size);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif

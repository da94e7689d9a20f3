/*
 * Earth-tide gravity: the tidal acceleration of gravity that the Moon and
 * the Sun cause at a station on the Earth, in microgal.
 *
 * Conventions used throughout:
 *  - Stations are geodetic latitude and longitude in decimal degrees
 *    (positive north and east) and elevation in metres above the
 *    ellipsoid (equatorial radius 6378137 m).
 *  - Clock time is hour, minute and second of a time zone whose offset
 *    from Universal Time is given in hours; UT = clock time - offset.
 *  - The model's time scale is UT plus a time-scale difference given in
 *    seconds (TT - UT for the dynamical time of the series; 0 ignores it).
 *  - T is Julian centuries of 36525 days from 2000 January 1, 12 h, in the
 *    model's time scale.
 *  - Angles are radians and are never reduced to one turn.
 *
 * Every function is pure: no state, no allocation, safe from any thread.
 * The functions have C linkage so that C programs and ctypes can call the
 * installed library.
 */
#ifndef TIDE_TIDE_H
#define TIDE_TIDE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Tidal acceleration of gravity along the geodetic vertical, positive
 * upward, multiplied by the elastic-Earth factor 1.16; microgal
 * (1e-8 m s^-2).  Moon to degree 4, Sun to degree 2.
 *
 * year (four digits), month (1-12), day, hour, minute, second: clock time.
 * Day, hour, minute and second are not range-checked and count on
 * (minute 75 is 1 h 15 min).
 * longitude, latitude: decimal degrees (note: longitude first).
 * elevation: metres.
 * timeScaleDiff: seconds added to UT for the series and the obliquity.
 * zoneOffset: hours subtracted from the clock time to give UT.
 *
 * A month outside 1-12 gives NaN; callers are expected to refuse it.
 */
double TamEarthTide(int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, int32_t second, double longitude,
                    double latitude, double elevation, double timeScaleDiff,
                    double zoneOffset);

/* Universal Time in hours (not reduced to 0-24) of a clock time in a zone
 * whose offset from UT is zoneOffset hours. */
double utstart(int32_t hour, int32_t minute, int32_t second, double zoneOffset);

/*
 * T, Julian centuries from 2000 January 1, 12 h, of a date at ut hours UT
 * plus timeScaleDiff seconds.  Every fourth year is a leap year (no century
 * rule), so dates agree with the Gregorian calendar from 1900 March 1 to
 * 2100 February 28.  The day count is held in single precision, which
 * quantises T (about 42 s in 2011-2022, 84 s in 2022-2044).  NaN for a
 * month outside 1-12.
 */
double etstart(int32_t year, int32_t month, int32_t day, double ut,
               double timeScaleDiff);

/*
 * Greenwich sidereal angle, radians, not reduced to one turn.
 * utAngle: UT as an angle, ut * pi / 12 radians; t: T of etstart;
 * timeScaleDiff: the seconds that t includes beyond UT.
 */
double gast(double utAngle, double t, double timeScaleDiff);

/*
 * Cosine and sine of the obliquity of the ecliptic at T = t, advanced by
 * step Julian centuries to first order.  Always returns 0.
 */
int32_t epsiln(double *cosObliquity, double *sinObliquity, double t,
               double step);

/* Ecliptic longitude of the Sun, radians, not reduced to one turn. */
double sunlon(double t);
/* Distance of the Sun from the Earth's centre, metres. */
double sundis(double t);
/* Ecliptic longitude of the Moon, radians, not reduced to one turn. */
double fmoonl(double t);
/* Ecliptic latitude of the Moon, radians. */
double fmoonb(double t);
/* Distance of the Moon from the Earth's centre, metres. */
double fmoond(double t);

#ifdef __cplusplus
}
#endif

#endif

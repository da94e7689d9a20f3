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
 * Range: the calendar of etstart, 1900 March 1 to 2100 February 28
 * (every fourth year a leap year); TamEarthTide gives NaN outside it
 * (tide_bounds.h).  Each accuracy below is measured over the years it
 * names.
 *
 * Every function is pure: no state, no allocation, safe from any thread.
 * (On x86-64 the sines and cosines are computed several at a time with the
 * widest vector instructions of the CPU, chosen once; that changes no
 * result beyond 1e-9 relative.)  The functions have C linkage so that C
 * programs and ctypes can call the installed library.
 */
#ifndef TIDE_TIDE_H
#define TIDE_TIDE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
/* The functions libtide.so exports; it hides everything else. */
#pragma GCC visibility push(default)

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
 * NaN for a month outside 1-12 and beyond the bounds of tide_bounds.h: a
 * station off the Earth or beyond -12 to 100 km of elevation, a zone
 * offset beyond 24 h, a time-scale difference beyond a day, and a moment
 * (counted on, in UT) outside 1900-03-01 to 2100-02-28, where the day
 * count is not the calendar's.  Front ends refuse these with
 * tideCheckStation and tideCheckMoment.
 *
 * Accuracy: within 0.08 microgal (RMS 0.017) of the same rigid-Earth tide
 * from ERFA's Moon, Sun and Earth rotation, 1990-2040, time-scale
 * difference 0 (README, section Accuracy).
 */
double TamEarthTide(int32_t year, int32_t month, int32_t day, int32_t hour,
                    int32_t minute, int32_t second, double longitude,
                    double latitude, double elevation, double timeScaleDiff,
                    double zoneOffset);

/* Universal Time in hours (not reduced to 0-24) of a clock time in a zone
 * whose offset from UT is zoneOffset hours.  Exact to rounding, any range;
 * NaN for an offset that is not finite. */
double utstart(int32_t hour, int32_t minute, int32_t second, double zoneOffset);

/*
 * T, Julian centuries from 2000 January 1, 12 h, of a date at ut hours UT
 * plus timeScaleDiff seconds.  Every fourth year is a leap year (no century
 * rule), so dates agree with the Gregorian calendar from 1900 March 1 to
 * 2100 February 28.  The day count is held in single precision, which
 * quantises T (about 42 s in 2011-2022, 84 s in 2022-2044).  NaN for a
 * month outside 1-12, for a moment (the date counted on by ut hours) off
 * 1900 March 1 to 2100 February 28, where the rule is a day off for each
 * century year that is not a leap year, and for a time-scale difference
 * beyond a day (tide_bounds.h).
 */
double etstart(int32_t year, int32_t month, int32_t day, double ut,
               double timeScaleDiff);

/*
 * Greenwich apparent sidereal angle, radians, not reduced to one turn:
 * mean sidereal time and the node term of the equation of the equinoxes.
 * utAngle: UT as an angle, ut * pi / 12 radians; t: T of etstart;
 * timeScaleDiff: the seconds that t includes beyond UT.
 * NaN for a utAngle that is not finite, a t outside tideFirstCentury to
 * tideLastCentury and a time-scale difference beyond a day (tide_bounds.h).
 * Accuracy: within 0.5 s of time (4e-5 rad) of ERFA's IAU 1994 apparent
 * sidereal time, 1950-2090 (tests/accuracy).
 */
double gast(double utAngle, double t, double timeScaleDiff);

/*
 * Cosine and sine of the true obliquity of the ecliptic (mean obliquity and
 * the node term of the nutation) at T = t, advanced by step Julian
 * centuries to first order.  Returns 0; -1, with NaN where the pointers
 * point, for a NULL pointer, a t outside tideFirstCentury to
 * tideLastCentury (tide_bounds.h) and a step that is not within -1 to 1.
 * Accuracy: the obliquity within 1" of ERFA's IAU 1980 mean obliquity plus
 * nutation in obliquity, 1950-2090 (tests/accuracy).
 */
int32_t epsiln(double *cosObliquity, double *sinObliquity, double t,
               double step);

/*
 * The solar and lunar series: geocentric, ecliptic of date, from T = t of
 * etstart.  Truncated series, for the range above; their accuracy is that
 * of the tide they give (README, section Accuracy).  NaN for a t outside
 * tideFirstCentury to tideLastCentury (tide_bounds.h).
 */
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

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif

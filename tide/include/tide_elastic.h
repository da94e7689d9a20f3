/*
 * Elastic-Earth tide: the tidal acceleration of gravity at a station from
 * a harmonic development of the tide-generating potential, each wave
 * multiplied by the gravimetric factor of an elastic Earth, with the
 * loading of the ocean tide when its coefficients are given; microgal.
 *
 * What the values include:
 *  - The body tide: the 1,200 waves of degrees 2 to 4 of the catalogue of
 *    Tamura (1987) in the normalisation of Hartmann and Wenzel (1995), Moon
 *    and Sun (and the few planetary waves the catalogue holds), the
 *    permanent tide included, along the ellipsoidal vertical (GRS80).
 *  - Gravimetric factors of the Wahr-Dehant-Zschau model (Dehant 1987,
 *    Dehant et al. 1989) by degree, order and latitude, with the resonance
 *    of the nearly-diurnal free wobble (Wahr 1981) for the degree-2 order-1
 *    waves; at 52.4 N: O1 1.1527, P1 1.1472, K1 1.1317, M2 1.1571,
 *    long-period waves 1.1644.
 *  - Ocean loading, when given: the eleven waves of the station's record
 *    in a BLQ file of the ocean-loading service (gravity, nm/s2, read into
 *    microgal by readOceanLoading), each with its nodal modulation (the
 *    18.6-year swell of the lunar waves, up to a fifth for O1 and K1)
 *    taken from its sidelines in the catalogue.
 * What they leave out: the atmosphere (tide and loading), the loading of
 * the waves besides the eleven, and here the pole tide, the length of day
 * and the difference UT1 - UTC (taken as 0; it stays below 0.9 s and costs
 * up to 0.016 microgal), which a station of tide_station.h adds from an
 * Earth-orientation file.
 *
 * Accuracy of the body tide, measured: against the check values of an
 * independent elastic-Earth predictor (ETERNA 3.4, Hannover 1990), 0.0034
 * microgal at most; with every factor 1.16 it agrees with TamEarthTide
 * (given TT - UTC) to 0.017 microgal RMS, 0.07 at most, over stations and
 * moments of 1990-2040, which is the level of TamEarthTide's own astronomy
 * and of the catalogue.  The degree-2 order-0 factor divides by
 * 3 cos^2 - 1 of the geocentric colatitude, which vanishes at +-35.3
 * degrees geocentric latitude; its magnitude is held at 0.1 or more, which
 * leaves a step of 0.008 to 0.027 microgal there (1990-2040).  Near coasts the ocean model behind a BLQ file is
 * the limit.
 *
 * Time: the clock time is UTC.  TT - UTC comes from the library's own
 * table of leap seconds (ttMinusUtc), which ends with the leap second of
 * 2017 January 1 (TAI - UTC = 37 s, TT - UTC = 69.184 s from then on).
 * Dates follow the Gregorian calendar; day, hour, minute and second count
 * on beyond their ranges (minute 75 is 1 h 15 min).  The catalogue and the
 * time scale serve 1900 to 2100.
 *
 * Stations are geodetic latitude and longitude in decimal degrees,
 * positive north and east, and the height in metres above the GRS80
 * ellipsoid.  The value is positive when the acceleration points upward,
 * as with TamEarthTide (tide.h).
 *
 * A month outside 1-12 gives NaN, and so do a station and a moment beyond
 * the bounds of tide_bounds.h (the dates 1900-03-01 to 2100-02-28 among
 * them), as for TamEarthTide.  No function keeps state; all are safe
 * from any thread.  C linkage, for C programs and ctypes.
 */
#ifndef TIDE_TIDE_ELASTIC_H
#define TIDE_TIDE_ELASTIC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
/* The functions libtide.so exports; it hides everything else. */
#pragma GCC visibility push(default)

/* The ocean-loading waves, in the column order of a BLQ file:
 * M2 S2 N2 K2 K1 O1 P1 Q1 MF MM SSA. */
enum { oceanLoadingWaves = 11 };

/*
 * A station's ocean loading of gravity: for each wave the amplitude in
 * microgal and the Greenwich phase lag in degrees (positive lag), so that
 * the wave adds f * amplitude * cos(chi + u - phase) to the tide, chi its
 * astronomical argument at Greenwich (Doodson's numbers with the usual
 * -90 degrees for O1, P1, Q1 and +90 degrees for K1) and f, u its nodal
 * factor and angle.
 */
struct OceanLoading {
	char station[64];  /* the name on the file's station line */
	double amplitude[oceanLoadingWaves];  /* microgal (the file's nm/s2 / 10) */
	double phase[oceanLoadingWaves];      /* degrees, lag positive */
};

/*
 * Reads a station's ocean loading of gravity from a BLQ file, as the
 * ocean-loading service (Onsala Space Observatory) sends it for the
 * gravity product ("gravity+tilt"): a header of lines starting with "$$",
 * then one record per station: its name on a line of its own, "$$" lines,
 * one of them giving its place ("NAME,  GRAV TILT lon/lat:  LON LAT
 * HEIGHT", east longitude and latitude in degrees, metres), then six rows
 * of eleven numbers in the column order above: the amplitudes of gravity,
 * tilt east and tilt north, then their Greenwich phase lags in degrees.
 * Gravity is positive upward, like the tide; only the gravity rows are
 * used, the other four are checked only.  Lines may end in CR LF.
 *
 * Unit: the header's "$$ AMPLITUDES (...)" line.  nm/s2, the service's,
 * or no such line: divided by 10 into microgal; microgal: as it is.  A
 * unit of length, or a header "$$ Ocean loading displacement", is the
 * displacement product, which is refused; any other unit is an error.
 *
 * Station: the record whose lon/lat line is nearest (great circle) to the
 * longitude and latitude given, in decimal degrees, positive east and
 * north; refused when that is farther than 10 km, and when two records
 * within 10 km of it hold different numbers (the file's order must not
 * choose).  Every record needs its lon/lat line.  Every record must be
 * whole and plausible: six rows of finite numbers, amplitudes from 0 to
 * 100 microgal for gravity (10,000 for the tilts), lines of at most 1,024
 * characters.  A UTF-8 byte-order mark before the first line is taken.
 * The file's text in a message (a station's name, a unit) has its control
 * characters and the bytes that are no part of well-formed UTF-8 shown as
 * '?', so that a message is always well-formed UTF-8.
 *
 * Returns 0 on success.  On failure returns -1 and writes a one-line
 * message without a newline to message (size bytes, cut to fit), naming
 * the file and, for a malformed file, the line: "FILE: No such file or
 * directory", "FILE:9: expected 11 numbers", "FILE: displacement loading,
 * not gravity (ask the service for gravity)", "FILE: nearest station MTPL
 * is 120.4 km away, more than 10 km"; an Earth-orientation file given in
 * its place, "FILE: looks like an IERS Earth-orientation file, not a BLQ
 * file", or the like for each layout.  A place beyond the bounds of
 * tide_bounds.h is refused before the file is read, with
 * tideCheckStation's message ("FILE: station asked for: longitude nan is
 * not a finite number"), and so are a NULL path ("no BLQ file named") and
 * a NULL loading.
 */
int readOceanLoading(const char *path, double longitude, double latitude,
                     struct OceanLoading *loading, char *message, size_t size);

/* Which gravimetric factors multiply the waves. */
enum TideFactors {
	wahrDehantFactors = 0,  /* by degree, order, latitude and frequency */
	uniformFactors = 1      /* 1.16 for every wave, as TamEarthTide */
};

/*
 * What the synthesis needs of a station, computed once by elasticStation
 * and then used for any number of moments.  The members are the library's
 * own; read none of them.
 */
struct ElasticStation {
	double longitude;       /* degrees, positive east */
	double vertical[3][5];  /* degree 2-4, order 0-4: microgal per catalogue unit */
	double factor[3][5];    /* gravimetric factors, resonance excluded */
	int uniform;            /* every factor 1.16 */
	int hasLoading;
	struct OceanLoading loading;
};

/*
 * Prepares a station: longitude and geodetic latitude in decimal degrees,
 * elevation in metres above the ellipsoid, the factors, and the ocean
 * loading (NULL for none; it is copied).  A place beyond the bounds of
 * tide_bounds.h and factors that name none of TideFactors give a station
 * whose tides are NaN; a NULL station is left alone.
 */
void elasticStation(struct ElasticStation *station, double longitude,
                    double latitude, double elevation, enum TideFactors factors,
                    const struct OceanLoading *loading);

/* The tide at a prepared station at a moment in UTC; microgal.  NaN for a
 * NULL station. */
double elasticTide(const struct ElasticStation *station, int32_t year,
                   int32_t month, int32_t day, int32_t hour, int32_t minute,
                   int32_t second);

/*
 * count values of the tide at a prepared station, the first at the given
 * UTC moment and each next one stepSeconds (> 0) of the clock later, into
 * values; microgal.  The same values as elasticTide (to 1e-5 microgal) at
 * a fraction of the cost: the astronomical arguments are computed once per
 * UTC day and advanced between, and each tidal band's waves are summed
 * every three hours and interpolated between.  A day table is count 1440,
 * step 60.  NaN for the moments beyond the dates, for a stepSeconds of 0
 * or less, and for a NULL station; nothing is written for NULL values.
 */
void elasticTideSeries(const struct ElasticStation *station, int32_t year,
                       int32_t month, int32_t day, int32_t hour,
                       int32_t minute, int32_t second, int32_t stepSeconds,
                       size_t count, double *values);

/*
 * The tide at one station and one moment in UTC, with the Wahr-Dehant
 * factors and the ocean loading (NULL for none); microgal, upward
 * positive.  The longitude comes before the latitude, as in TamEarthTide.
 */
double elasticEarthTide(int32_t year, int32_t month, int32_t day, int32_t hour,
                        int32_t minute, int32_t second, double longitude,
                        double latitude, double elevation,
                        const struct OceanLoading *loading);

/*
 * Wahr-Dehant gravimetric factor of a wave of the given degree (2-4) and
 * order, frequency in degrees per hour, at a geodetic latitude (degrees)
 * and elevation (metres); NaN for a degree or order outside the catalogue,
 * a frequency outside 0 to tideHighestWaveFrequency, and a place beyond
 * the bounds of tide_bounds.h.
 */
double gravimetricFactor(int degree, int order, double frequency,
                         double latitude, double elevation);

/*
 * TT - UTC in seconds at a UTC date (Gregorian; day counts on) and a
 * fraction of that day.  From 1972: 32.184 s + TAI - UTC from the table of
 * leap seconds, which ends with 2017 January 1 (37 s); later dates keep
 * 69.184 s.  1961-1971: the offsets and rates by which UTC was then
 * defined.  Before 1961, when UTC did not exist, TT - UT from the
 * polynomials of Espenak and Meeus (2006) for 1900-1961, held at its 1900
 * value (-2.79 s) before then.  NaN for a month outside 1-12 and for a
 * fraction that is not finite.
 */
double ttMinusUtc(int32_t year, int32_t month, int32_t day, double dayFraction);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif

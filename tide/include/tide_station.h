/*
 * A station prepared once for one of the models, then asked for the tide
 * at any moment or for a series of moments: what every front end (a
 * program, the Python module) needs, with the loading file read and
 * checked up front.
 *
 * Moments are UTC: year, month 1-12, day, hour, minute and second of the
 * clock, Gregorian; the values are microgal, upward positive, as from
 * TamEarthTide (tide.h) and elasticTide (tide_elastic.h).  No function
 * keeps state; a prepared station may be used from any thread.
 * C linkage, for C programs and ctypes.
 */
#ifndef TIDE_TIDE_STATION_H
#define TIDE_TIDE_STATION_H

#include <stddef.h>
#include <stdint.h>

#include "tide_elastic.h"

#ifdef __cplusplus
extern "C" {
#endif
/* The functions libtide.so exports; it hides everything else. */
#pragma GCC visibility push(default)

enum TideModel {
	classicalModel = 0,  /* TamEarthTide, every wave times 1.16 */
	elasticModel = 1     /* the elastic Earth, ocean loading when given */
};

/* A prepared station.  The members are the library's own; read none. */
struct TideStation {
	enum TideModel model;
	double longitude;  /* degrees, positive east */
	double latitude;   /* degrees, geodetic, positive north */
	double elevation;  /* metres */
	struct ElasticStation elastic;  /* the elastic model only */
};

/*
 * Prepares a station for a model: longitude and geodetic latitude in
 * decimal degrees, elevation in metres, and the path of a BLQ file of the
 * station's ocean loading (NULL for none; the elastic model only), from
 * which the record of the station within 10 km of the place is taken.
 * Returns 0 on success.  On failure returns -1 and writes a one-line
 * message without a newline to message (size bytes, cut to fit): a
 * station beyond the bounds (checkTideStation of tide_bounds.h), or,
 * naming the file, the loading file's own messages (readOceanLoading) or
 * "FILE: ocean loading needs the elastic model".
 */
int prepareTideStation(struct TideStation *station, enum TideModel model,
                       double longitude, double latitude, double elevation,
                       const char *loadingPath, char *message, size_t size);

/*
 * The tide at a prepared station at a moment in UTC; microgal.  The second
 * may carry a fraction, which both models honour; at a whole second the
 * value is TamEarthTide's or elasticTide's.  NaN beyond the bounds of
 * tide_bounds.h (which prepareTideStation refuses for the station, with
 * its message), for a month outside 1-12,
 * and for a second that is not a number or of magnitude 2^53 or more.
 */
double stationTide(const struct TideStation *station, int32_t year,
                   int32_t month, int32_t day, int32_t hour, int32_t minute,
                   double second);

/*
 * count values of the tide at a prepared station, the first at the given
 * UTC moment and each next one stepSeconds (> 0) later, into values;
 * microgal.  The values are those of stationTide at the same moments
 * (the elastic model's to 1e-5 microgal, from its day series); the span
 * may run over any number of days, months and years, and the values of
 * the moments outside 1900-03-01 to 2100-02-28 are NaN.
 */
void stationTideSeries(const struct TideStation *station, int32_t year,
                       int32_t month, int32_t day, int32_t hour,
                       int32_t minute, int32_t second, int32_t stepSeconds,
                       size_t count, double *values);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif

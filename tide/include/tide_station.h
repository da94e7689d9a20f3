/*
 * A station prepared once for one of the models, then asked for the tide
 * at any moment or for a series of moments: what every front end (a
 * program, the Python module) needs, with the loading file read and
 * checked up front.
 *
 * Moments are UTC: year, month 1-12, day, hour, minute and second of the
 * clock, Gregorian; the values are microgal, upward positive, as from
 * TamEarthTide (tide.h) and elasticTide (tide_elastic.h).  No function
 * keeps state of its own (a sequence, below, keeps it in the caller's
 * struct); a prepared station may be used from any thread.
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

/*
 * A prepared station of fixed layout, as the library first offered it:
 * the model, the place and the ocean loading.  Programs built against it
 * keep working; the corrections added since (the Earth's orientation) and
 * any added later come only through the handle below.  The members are
 * the library's own; read none.
 */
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
 * message without a newline to message (size bytes, cut to fit): "no
 * tide model 7" for a value that names no model of TideModel, a
 * station beyond the bounds (tideCheckStation of tide_bounds.h), or,
 * naming the file, the loading file's own messages (readOceanLoading) or
 * "FILE: ocean loading needs the elastic model"; the station is then left
 * at no place, where its tides are NaN.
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

/*
 * A station behind a handle, which grows by functions: one is made for a
 * model and a place, then given what the front end asks for, each by its
 * own function (the ocean loading, the Earth's orientation, the mean
 * pole), then asked for tides.  A correction added later adds a function
 * here and changes none.  The handle is the library's; free it with
 * tideStationFree.  Once prepared it may be used from any thread.
 *
 * Earth orientation (the elastic model only): with a file of the IERS or
 * of ETERNA, in one of the layouts that tidetable(1) lists, told from its
 * content, the values include
 *  - the pole tide, -1.16 Omega^2 a sin 2 phi (x cos lambda - y sin lambda)
 *    (IERS Conventions 2010, 7.1.4, in gravity), 2-7 microgal at middle
 *    latitudes, x and y as published, relative to the IERS reference pole,
 *    as gravimetry takes them, or from the secular pole of the Conventions
 *    (as of 2018) when that mean pole is chosen;
 *  - the effect of the length of day on the centrifugal acceleration,
 *    -1.16 * 2 Omega^2 a cos^2 phi * LOD / 86400 s, about 0.1 microgal;
 *  - UT1 - UTC in the Earth's rotation angle of the tide, up to 0.016
 *    microgal.
 * x and y are interpolated cubically through four days, UT1 - UTC and the
 * length of day linearly between the day and the next, UT1 - UTC after
 * taking out the leap second's jump.  A moment before 0 h UTC of the
 * file's first day or after 0 h of its last day with values has no value
 * (NaN); tideStationCovers tells a front end before it asks.
 */
struct TidePreparedStation;

/*
 * A station for a model at longitude and geodetic latitude in decimal
 * degrees (positive east and north) and elevation in metres above the
 * ellipsoid; the body tide alone.  NULL when memory is short, and for a
 * value that names no model of TideModel.  A place beyond the bounds of
 * tide_bounds.h gives a station whose tides are NaN, and which
 * tideStationSetLoading refuses with the message that names the place.
 */
struct TidePreparedStation *tideStationNew(enum TideModel model, double longitude,
                                           double latitude, double elevation);

void tideStationFree(struct TidePreparedStation *station);

/*
 * The ocean loading of the BLQ file at path (readOceanLoading), from the
 * record within 10 km of the station; the elastic model only.  Returns 0,
 * or -1 after a one-line message without a newline in message (size
 * bytes, cut to fit) that names the file: the reader's, or "FILE: ocean
 * loading needs the elastic model" (or "no BLQ file named" for a NULL
 * path).  On failure the station is unchanged.
 */
int tideStationSetLoading(struct TidePreparedStation *station, const char *path,
                          char *message, size_t size);

/*
 * The Earth's orientation from the file at path, read and checked once,
 * here; the elastic model only.  Only a regular file of at most 16 MiB is
 * read.  Returns 0, or -1 after a message as above naming the file and,
 * for a malformed row, its line: "FILE:12: expected 16 numbers in a C04
 * row", "FILE: Earth orientation needs the elastic model" (or "no
 * Earth-orientation file named" for a NULL path).  On failure the
 * station is unchanged.
 */
int tideStationSetEarthOrientation(struct TidePreparedStation *station,
                                   const char *path, char *message, size_t size);

/*
 * The same for a station that will be asked only for the moments from the
 * UTC moment given to seconds (>= 0) later: of an IERS C04 file, one row a
 * day of one length, only its first and last rows and the rows of those
 * days and of three days on either side are read and checked, each
 * against the day before (a year of the whole series costs a
 * fiftieth of its reading); any other file, and any file found faulty,
 * is read whole, as tideStationSetEarthOrientation reads it.  A moment
 * outside those days has no value (NaN), though the file holds it;
 * tideStationCovers names the file's whole span.  Returns as
 * tideStationSetEarthOrientation does.
 */
int tideStationSetEarthOrientationFor(struct TidePreparedStation *station,
                                      const char *path, int32_t year, int32_t month,
                                      int32_t day, int32_t hour, int32_t minute,
                                      double second, int64_t seconds, char *message,
                                      size_t size);

/*
 * The pole that x and y are taken from: "reference", the IERS reference
 * pole, x and y as published (the default, as gravimetry takes them), or
 * "iers2018", the secular pole of the IERS Conventions 2010 as updated in
 * 2018, x = 55.0 + 1.677 t, y = 320.5 + 3.460 t (milliarcseconds, t in
 * years from 2000.0).  Returns 0, or -1 after the message "mean pole
 * "NAME" is not iers2018 or reference" ("no mean pole named: iers2018 or
 * reference" for NULL).
 */
int tideStationSetMeanPole(struct TidePreparedStation *station, const char *name,
                           char *message, size_t size);

/*
 * Whether the station's files serve every moment from the UTC moment
 * given to seconds (>= 0) later.  Returns 0 when they do; 1 when they do
 * but predicted values of the Earth's orientation are among those used,
 * with the note "FILE: predicted values used, from YYYY-MM-DD on" in
 * message; -1 when a moment lies outside the file's span, naming the
 * first moment not served, a whole number of seconds after the one given
 * (the moment itself, or the first second after 0 h of the file's last
 * day), and where files that serve it come from: "FILE:
 * 2021-12-31T00:00:01Z is outside its span, 2020-01-01T00:00Z to
 * 2021-12-31T00:00Z; current files: ..." with the IERS's products that
 * cover the present, or for a moment before the file the series that
 * covers the past.  Without an Earth-orientation file, 0.  Moments beyond
 * the dates of tide_bounds.h, counted on from the fields, and arguments
 * no moment has give -1 with a message that names the argument: "month
 * 13 is not within 1 to 12", "second nan is not a finite number", "seconds
 * -1 is not 0 or more", "date 2100-03-01 is not within 1900-03-01 to
 * 2100-02-28", "seconds 1000000000000 runs past 2100-02-28".
 */
int tideStationCovers(const struct TidePreparedStation *station, int32_t year,
                      int32_t month, int32_t day, int32_t hour, int32_t minute,
                      double second, int64_t seconds, char *message, size_t size);

/*
 * The tide at the station at a moment in UTC, microgal; as stationTide,
 * with the corrections the station was given.  NaN as stationTide's, and
 * at a moment outside the Earth-orientation file's span.
 */
double tideStationTide(const struct TidePreparedStation *station, int32_t year,
                       int32_t month, int32_t day, int32_t hour, int32_t minute,
                       double second);

/*
 * count values of the tide, the first at the UTC moment given and each
 * next stepSeconds (> 0) later, into values; microgal.  tideStationTide's
 * values at the same moments (the elastic model's to 1e-5 microgal); NaN
 * for the moments outside the Earth-orientation file's span.
 */
void tideStationSeries(const struct TidePreparedStation *station, int32_t year,
                       int32_t month, int32_t day, int32_t hour, int32_t minute,
                       int32_t second, int32_t stepSeconds, size_t count,
                       double *values);

/*
 * The tide at a station for moments that come one after another, as the
 * records of a log do: what one moment computed is kept for the next.
 * The classical model keeps the Sun and the Moon while T stays the same
 * and gives tideStationTide's values bit for bit; the elastic model turns
 * the last moment's waves on when a moment follows the last at the step
 * between the two before (one second in a log at 1 Hz), and gives
 * tideStationTide's values to 1e-9 microgal, with the station's loading
 * and Earth orientation.  Any moment may follow any other (a gap, a
 * repeat, a step back); only the cost differs.
 *
 * A sequence belongs to one thread; its station must outlive it.  NULL
 * when memory is short.
 */
struct TideSequence;

struct TideSequence *tideSequenceNew(const struct TidePreparedStation *station);

void tideSequenceFree(struct TideSequence *sequence);

/*
 * The tide (microgal) at the sequence's station at a UTC clock time in
 * whole seconds, as tideStationTide gives it, NaN where that gives NaN.
 */
double tideSequenceTide(struct TideSequence *sequence, int32_t year, int32_t month,
                        int32_t day, int32_t hour, int32_t minute, int32_t second);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif

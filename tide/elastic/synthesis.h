/*
 * elasticTide (tide_elastic.h) at a second that may carry a fraction.
 * Internal to the library; not installed.
 */
#ifndef TIDE_ELASTIC_SYNTHESIS_H
#define TIDE_ELASTIC_SYNTHESIS_H

#include "tide_elastic.h"
#include "time/time_scale.h"

#include <cstddef>
#include <cstdint>

namespace tide {

// The tide at a prepared station at a moment in UTC, microgal; for a whole
// second, elasticTide's value bit for bit.  NaN for a month outside 1-12,
// and for a second that is not a number or of magnitude 2^53 or more.
double elasticTideAt(const ElasticStation &station, int32_t year,
                     int32_t month, int32_t day, int32_t hour, int32_t minute,
                     double second);

// The same at a moment of the time scale, which may carry UT1 - UTC.
double elasticTideAt(const ElasticStation &station, const Moment &m);

// count values from moment m on, step seconds apart, all within m's UTC
// day, as elasticTideSeries makes them; UT1 - UTC and its rate turn the
// Earth through the day.
void elasticDaySeries(const ElasticStation &station, const Moment &m,
                      int32_t step, size_t count, double *values);

}  // namespace tide

#endif

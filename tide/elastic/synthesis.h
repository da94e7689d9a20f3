/*
 * elasticTide (tide_elastic.h) at a second that may carry a fraction.
 * Internal to the library; not installed.
 */
#ifndef TIDE_ELASTIC_SYNTHESIS_H
#define TIDE_ELASTIC_SYNTHESIS_H

#include "tide_elastic.h"

#include <cstdint>

namespace tide {

// The tide at a prepared station at a moment in UTC, microgal; for a whole
// second, elasticTide's value bit for bit.  NaN for a month outside 1-12,
// and for a second that is not a number or of magnitude 2^53 or more.
double elasticTideAt(const ElasticStation &station, int32_t year,
                     int32_t month, int32_t day, int32_t hour, int32_t minute,
                     double second);

}  // namespace tide

#endif

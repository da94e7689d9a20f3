/*
 * The ocean loading's effect on gravity from a station's BLQ coefficients
 * (tide_elastic.h): the eleven waves, each with its nodal modulation taken
 * from its sidelines in Tamura's catalogue.  Internal to the library; not
 * installed.
 */
#ifndef TIDE_ELASTIC_LOADING_TIDE_H
#define TIDE_ELASTIC_LOADING_TIDE_H

#include "fundamental_arguments.h"
#include "tide_elastic.h"

namespace tide {

// The loading at the moment of the fundamental arguments (degrees, tau at
// the station's longitude in degrees); microgal, upward positive.
double loadingTide(const OceanLoading &loading,
                   const std::array<double, argumentCount> &degrees,
                   double longitude);

}  // namespace tide

#endif

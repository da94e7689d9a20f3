/*
 * The ocean loading's effect on gravity from a station's BLQ coefficients
 * (tide_elastic.h): the eleven waves, each with its nodal modulation taken
 * from its sidelines in Tamura's catalogue.  Internal to the library; not
 * installed.
 */
#ifndef TIDE_ELASTIC_LOADING_TIDE_H
#define TIDE_ELASTIC_LOADING_TIDE_H

#include "elastic/fundamental_arguments.h"
#include "elastic/phasor.h"
#include "tide_elastic.h"

namespace tide {

// The loading at the moment of the fundamental arguments (degrees, tau at
// the station's longitude in degrees); microgal, upward positive.
double loadingTide(const OceanLoading &loading,
                   const std::array<double, argumentCount> &degrees,
                   double longitude);

// The most waves of the catalogue that make up one loading wave's nodal
// modulation (the main wave and its sidelines in N').
inline constexpr int maxSidelines = 6;
inline constexpr int loadingTermLimit = oceanLoadingWaves * maxSidelines;

/*
 * The loading as terms of a series: each wave split into its main wave
 * and sidelines, so that, like the body waves, each term is a phasor now
 * (at the arguments in degrees, tau at the station's longitude in
 * degrees) that one step (stepDegrees, the arguments' change over it)
 * turns by a phasor of its own; the loading is the sum of the terms' real
 * parts.  Writes them to now and turn, loadingTermLimit at most, and
 * returns how many; with order and turnAngle, each term's order (its
 * number for tau) and the angle of its turn in radians, as it stands
 * before it is taken to a phasor.
 */
int loadingTerms(const OceanLoading &loading,
                 const std::array<double, argumentCount> &degrees,
                 const std::array<double, argumentCount> &stepDegrees,
                 double longitude, Phasor *now, Phasor *turn,
                 int *order = nullptr, double *turnAngle = nullptr);

}  // namespace tide

#endif

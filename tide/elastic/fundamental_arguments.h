/*
 * The fundamental arguments of the tide-generating potential, in the order
 * of the catalogue's argument numbers k1 to k11: Doodson's mean lunar time
 * tau at the station; the mean longitudes of the Moon s, of the Sun h, of
 * the lunar perigee p, the negative longitude of the Moon's node N' and
 * the longitude of the solar perigee ps; the mean longitudes of Mercury,
 * Venus, Mars, Jupiter and Saturn.  Internal to the library; not
 * installed.
 */
#ifndef TIDE_ELASTIC_FUNDAMENTAL_ARGUMENTS_H
#define TIDE_ELASTIC_FUNDAMENTAL_ARGUMENTS_H

#include "time/time_scale.h"

#include <array>

namespace tide {

inline constexpr int argumentCount = 11;
// Where tau, s, h, p and N' stand among them.
enum ArgumentIndex { tauArgument, sArgument, hArgument, pArgument, nodeArgument };

struct FundamentalArguments {
	std::array<double, argumentCount> degrees;  // not reduced to one turn
	std::array<double, argumentCount> rate;     // degrees per Julian century
};

// The arguments at a moment (time_scale.h), tau at the station's longitude
// in degrees, positive east.
FundamentalArguments fundamentalArguments(const Moment &m, double longitude);

}  // namespace tide

#endif

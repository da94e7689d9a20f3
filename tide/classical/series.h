/*
 * The five solar and lunar series evaluated together.  Internal to the
 * library; not installed.
 */
#ifndef TIDE_SERIES_H
#define TIDE_SERIES_H

namespace tide {

struct SunAndMoon {
	double sunLongitude;   // sunlon, radians
	double sunDistance;    // sundis, metres
	double moonLongitude;  // fmoonl, radians
	double moonLatitude;   // fmoonb, radians
	double moonDistance;   // fmoond, metres
};

// sunlon, sundis, fmoonl, fmoonb and fmoond at t, bit for bit the values
// of the five calls, with the cosines of all five tables in one vector loop
// and the five sums formed side by side.
SunAndMoon sunAndMoon(double t);

}  // namespace tide

#endif

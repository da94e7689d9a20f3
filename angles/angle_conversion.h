/*
 * Angles between decimal degrees and degrees, minutes and seconds.
 *
 * Conventions used throughout:
 *  - Decimal degrees are doubles; the sign gives the direction.
 *  - In degrees, minutes and seconds the sign belongs to the angle and is
 *    shown on the degrees alone, so an angle above -1 degree shows as
 *    -0 degrees.  Minutes and seconds are never negative.
 */
#ifndef ANGLES_ANGLE_CONVERSION_H
#define ANGLES_ANGLE_CONVERSION_H

#include <cstdint>

// The degrees value that ends a run of either filter, compared exactly.
constexpr double endMarker = -999.0;

// An angle as degsplit prints it: "\t%d %d %lf\n" (with -0 for a negative
// angle above -1 degree).
struct DegreesMinutesSeconds {
	bool negative;    // the angle is below zero
	int32_t degrees;  // whole degrees, with the angle's sign
	int32_t minutes;  // 0 to 59, truncated
	double seconds;   // 0 or more, below 60 once printed with six decimals
};

/*
 * Splits a finite angle in decimal degrees into whole degrees, whole
 * minutes and decimal seconds.  Minutes are truncated; seconds that would
 * print as 60.000000 carry into the minutes, and 60 minutes into the
 * degrees.  Returns false, leaving *dms unspecified, when the whole
 * degrees do not fit an int32_t.
 */
bool splitAngle(double angle, DegreesMinutesSeconds *dms);

/*
 * Decimal degrees of degrees, minutes and seconds, computed as
 * (seconds / 60 + minutes) / 60 + degrees on the magnitude of the degrees
 * and then given the sign the degrees are written with (-0 counts as
 * negative).  Minutes and seconds are added with whatever sign and size
 * they have.  A zero result is +0.  Not finite when the inputs are not,
 * or when the sum overflows.
 */
double joinAngle(double degrees, double minutes, double seconds);

#endif

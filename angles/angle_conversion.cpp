/*
 * Decimal degrees to degrees, minutes and seconds and back.
 */
#include "angles/angle_conversion.h"

#include <cmath>
#include <cstdint>

constexpr double minutesPerDegree = 60.0;
constexpr double secondsPerDegree = 3600.0;

/*
 * The least seconds that "%lf" prints as 60.000000.  The double nearest
 * to 59.9999995 lies above that decimal, and no double equals it, so a
 * value prints as 60.000000 exactly when it is at least this constant.
 */
constexpr double secondsThatPrintAs60 = 59.9999995;

/*
 * x rounded to a double.  The x87 of 32-bit x86 keeps intermediates in
 * 80-bit registers and rounds them only when it stores them, where the
 * compiler chooses; a test on the wider value can then disagree with the
 * double that is printed, or the result differ from every other
 * machine's in the last bit.  A store to a volatile is kept, so each
 * step is rounded as IEEE double arithmetic rounds it; elsewhere (SSE2,
 * ARM, s390x) the store changes nothing.
 */
static double stored(double x)
{
	volatile double rounded = x;
	return rounded;
}

bool splitAngle(double angle, DegreesMinutesSeconds *dms)
{
	bool negative = angle < 0;
	double x = negative ? -angle : angle;

	double degrees = std::trunc(x);
	double fraction = stored(x - degrees);
	// 60 * fraction rounds to at most 60 - 2^-47, so minutes stay below 60.
	auto minutes = static_cast<int32_t>(stored(minutesPerDegree * fraction));
	double seconds = stored(stored(fraction - stored(minutes / minutesPerDegree)) *
	    secondsPerDegree);

	// Where 60 * fraction rounds up to a whole number the seconds come out
	// a few units in the last place below zero; they are zero.
	if (seconds <= 0)
		seconds = 0.0;
	// Where it lies just below one, they print as 60.000000: carry.
	if (seconds >= secondsThatPrintAs60) {
		seconds = 0.0;
		if (++minutes == 60) {
			minutes = 0;
			degrees += 1.0;
		}
	}

	// The degrees field is an int32_t; -2^31 fits, +2^31 does not.
	if (degrees > (negative ? -static_cast<double>(INT32_MIN) : INT32_MAX))
		return false;

	dms->negative = negative;
	dms->degrees = static_cast<int32_t>(negative ? -degrees : degrees);
	dms->minutes = minutes;
	dms->seconds = seconds;
	return true;
}

double joinAngle(double degrees, double minutes, double seconds)
{
	bool negative = std::signbit(degrees);
	double d = negative ? -degrees : degrees;

	double r = stored(stored(stored(stored(seconds / minutesPerDegree) + minutes) /
	    minutesPerDegree) + d);
	if (negative)
		r = -r;
	// An angle of zero has no sign, whatever the degrees were written with.
	if (r == 0)
		r = 0.0;
	return r;
}

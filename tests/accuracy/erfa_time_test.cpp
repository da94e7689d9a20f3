/*
 * The model's sidereal time and obliquity against ERFA, the independent
 * reference for both: gast against the IAU 1994 apparent sidereal time
 * (eraGst94: the IAU 1982 mean sidereal time plus the equation of the
 * equinoxes), and the obliquity of epsiln against the IAU 1980 mean
 * obliquity plus the IAU 1980 nutation in obliquity (eraObl80, eraNut80).
 * The model's formulas keep the leading terms only (the nutation's node
 * term, rounded coefficients), so they agree to the bounds that the header
 * states, not to ERFA's precision; a wrong coefficient shows up as a
 * difference many times larger.
 *
 * Every tenth day of 1950-2090 at a time of day that moves through the day,
 * UT1 taken as UTC and TT as UT for the obliquity (a minute of time moves
 * the obliquity by 1e-8 arcsecond).
 */
#include "tide.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr double j2000 = 2451545.0;     // JD of 2000 January 1, 12 h
constexpr double firstDay = 2433282.5;  // JD of 1950 January 1, 0 h
constexpr double lastDay = 2484407.5;   // JD of 2090 January 1, 0 h
constexpr double dayStep = 10.0;
constexpr double secondsOfTimePerRadian = 86400 / ERFA_D2PI;

// The model's T of a Julian date, without its single-precision day count.
double centuries(double jd)
{
	return (jd - j2000) / ERFA_DJC;
}

TEST(ErfaTime, GastAgreesWithApparentSiderealTime)
{
	double largest = 0;
	int k = 0;
	for (double day = firstDay; day <= lastDay; day += dayStep, k++) {
		double ut = std::fmod(k * 2.7, 24.0);  // hours
		double jd = day + ut / 24;
		double model = gast(ut * ERFA_DPI / 12, centuries(jd), 0.0);
		double difference = std::remainder(model - eraGst94(day, ut / 24), ERFA_D2PI);
		largest = std::fmax(largest, std::fabs(difference));
	}
	std::printf("gast against eraGst94, 1950-2090: largest difference %.3f s of time\n",
	            largest * secondsOfTimePerRadian);
	EXPECT_LE(largest * secondsOfTimePerRadian, 0.5);
}

// At the epoch itself, 2000 January 1, 12 h UT, where T is 0: the angle of
// 12 h, pi, turns the model's sidereal time from 0 h to noon.
TEST(ErfaTime, GastAtTheEpoch)
{
	double difference = std::remainder(gast(ERFA_DPI, 0.0, 0.0) - eraGst94(j2000, 0.0),
	                                   ERFA_D2PI);
	EXPECT_LE(std::fabs(difference) * secondsOfTimePerRadian, 0.5);
}

TEST(ErfaTime, EpsilnAgreesWithTrueObliquity)
{
	double largest = 0;
	for (double day = firstDay; day <= lastDay; day += dayStep) {
		double c, s;
		epsiln(&c, &s, centuries(day), 0.0);
		double dpsi, deps;
		eraNut80(day, 0.0, &dpsi, &deps);
		double reference = eraObl80(day, 0.0) + deps;
		largest = std::fmax(largest, std::fabs(std::atan2(s, c) - reference));
	}
	std::printf("epsiln against eraObl80 + eraNut80, 1950-2090: largest "
	            "difference %.3f arcseconds\n", largest / ERFA_DAS2R);
	EXPECT_LE(largest / ERFA_DAS2R, 1.0);
}

// The model's obliquity without its nutation term is the mean obliquity;
// taken at the node's zero crossings (cos Omega = 0) the node term vanishes
// in both, which checks the mean part and its rate on their own.
TEST(ErfaTime, EpsilnMeanPartAgreesWithMeanObliquity)
{
	double largest = 0;
	int epochs = 0;
	for (double day = firstDay; day <= lastDay; day += 1.0) {
		double t = centuries(day);
		double omega = (125.04452 - 1934.136261 * t) * ERFA_DD2R;
		if (std::fabs(std::cos(omega)) > 0.003)
			continue;
		double c, s;
		epsiln(&c, &s, t, 0.0);
		largest = std::fmax(largest, std::fabs(std::atan2(s, c) - eraObl80(day, 0.0)));
		epochs++;
	}
	std::printf("epsiln at cos(node) = 0 against eraObl80, %d days: largest "
	            "difference %.3f arcseconds\n", epochs, largest / ERFA_DAS2R);
	EXPECT_GE(epochs, 20);
	EXPECT_LE(largest / ERFA_DAS2R, 0.15);
}

}  // namespace

// The conversions built for the x87's 80-bit arithmetic (32-bit x86
// without SSE2), which rounds to double only where a value is stored:
// seconds that print as 60.000000 still carry, and the results are the
// doubles that IEEE double arithmetic gives everywhere else.
#include "angles/angle_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string printed(double angle)
{
	DegreesMinutesSeconds dms;
	if (!splitAngle(angle, &dms))
		return "refused";
	char text[64];
	std::snprintf(text, sizeof text, "%s%d %d %lf", dms.negative && dms.degrees == 0 ? "-" : "",
	    dms.degrees, dms.minutes, dms.seconds);
	return text;
}

TEST(X87Conversion, SecondsJustBelowAMinuteCarry)
{
	struct {
		double angle;
		const char *text;
	} cases[] = {
	    {0.19999999986111111, "0 12 0.000000"},
	    {-0.19999999986111111, "-0 12 0.000000"},
	    {1.15, "1 9 0.000000"},
	    {0.9999999999, "1 0 0.000000"},
	    {0.9999998, "0 59 59.999280"},
	    {1.3833333333333333, "1 23 0.000000"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(printed(c.angle), c.text) << c.angle;
}

// Every whole minute up to 400 degrees, approached from below by less
// than the printed seconds' half unit and by a little more.
TEST(X87Conversion, PrintedSecondsStayBelowSixty)
{
	const double offsets[] = {1e-7, 4e-7, 4.9e-7, 5e-7, 5.1e-7, 6e-7};
	for (int minute = 1; minute <= 400 * 60; minute++)
		for (double offset : offsets) {
			double x = minute / 60.0 - offset / 3600;
			DegreesMinutesSeconds dms;
			ASSERT_TRUE(splitAngle(x, &dms)) << x;
			char text[32];
			std::snprintf(text, sizeof text, "%lf", dms.seconds);
			ASSERT_LT(std::strtod(text, nullptr), 60) << x;
			ASSERT_LT(dms.minutes, 60) << x;
		}
}

// joinAngle rounds each step to double, as SSE2 does: the sum of the
// parts, computed here one rounded step at a time through volatiles.
TEST(X87Conversion, JoinRoundsEachStepToDouble)
{
	for (int degrees = 0; degrees < 360; degrees += 7)
		for (int minutes = 0; minutes < 60; minutes += 7)
			for (double seconds : {0.0, 0.1, 12.345678, 59.999999, 33.3333333}) {
				volatile double step = seconds / 60.0;
				step = step + minutes;
				step = step / 60.0;
				step = step + degrees;
				double expected = step;
				EXPECT_EQ(joinAngle(degrees, minutes, seconds), expected)
				    << degrees << " " << minutes << " " << seconds;
			}
}

}  // namespace

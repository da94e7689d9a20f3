/*
 * The library's TT - UTC against ERFA's table of TAI - UTC (eraDat), day
 * by day from 1961, when UTC began, to 2030: the leap seconds from 1972
 * and the offsets and rates of the early UTC before.  The days come from
 * ERFA's own calendar (eraJd2cal), not the library's.
 */
#include "tide_elastic.h"

#include <erfa.h>
#include <gtest/gtest.h>

namespace {

TEST(LeapSeconds, AgreeWithErfaEveryDay)
{
	constexpr double first = 2437300.5;  // 1961 January 1
	constexpr double last = 2462502.5;   // 2030 January 1
	int days = 0;
	for (double jd = first; jd < last; jd += 1, days++) {
		int year, month, day;
		double fraction;
		ASSERT_EQ(eraJd2cal(jd, 0.25, &year, &month, &day, &fraction), 0);
		double taiMinusUtc;
		// Status 1 only warns that the year is past the table's release.
		ASSERT_LE(eraDat(year, month, day, fraction, &taiMinusUtc), 1);
		ASSERT_NEAR(ttMinusUtc(year, month, day, fraction), taiMinusUtc + 32.184, 1e-9)
		    << year << "-" << month << "-" << day;
	}
	EXPECT_EQ(days, 25202);
}

}  // namespace

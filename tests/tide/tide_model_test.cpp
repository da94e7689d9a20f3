#include "reference_tides.h"
#include "tide.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double d2r = 0.0174532925199433;

// Half a unit in the ninth significant digit of ref.
double nineDigits(double ref)
{
	return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(ref))) - 8);
}

struct Epoch {
	int32_t year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;
};

double tideAt(const Epoch &e)
{
	return TamEarthTide(e.year, e.month, e.day, e.hour, e.minute, e.second,
	    e.longitude, e.latitude, e.elevation, e.timeScaleDiff, e.zoneOffset);
}

TEST(TamEarthTide, ReferenceResults)
{
	for (const ReferenceTide &r : referenceTides) {
		Epoch epoch{r.year, r.month, r.day, r.hour, r.minute, r.second,
		            r.longitude, r.latitude, r.elevation, r.timeScaleDiff,
		            r.zoneOffset};
		EXPECT_NEAR(tideAt(epoch), r.microgal, 5e-5) << r.year;
	}
}

TEST(TamEarthTide, ZoneOffsetGivesTheSameInstant)
{
	double local = TamEarthTide(2010, 3, 20, 6, 30, 15, 10.5, -33.9, 250.0, 0.0, 2.0);
	double ut = TamEarthTide(2010, 3, 20, 4, 30, 15, 10.5, -33.9, 250.0, 0.0, 0.0);
	EXPECT_DOUBLE_EQ(local, ut);
}

TEST(TamEarthTide, DaysAndHoursCountOn)
{
	EXPECT_DOUBLE_EQ(TamEarthTide(2005, 1, 32, 9, 0, 0, 7.0, 50.0, 100.0, 0.0, 0.0),
	                 TamEarthTide(2005, 2, 1, 9, 0, 0, 7.0, 50.0, 100.0, 0.0, 0.0));
	// Hour 24 and hour 0 of the next day differ only by rounding.
	EXPECT_NEAR(TamEarthTide(2005, 6, 15, 24, 0, 0, 7.0, 50.0, 100.0, 0.0, 0.0),
	            TamEarthTide(2005, 6, 16, 0, 0, 0, 7.0, 50.0, 100.0, 0.0, 0.0), 1e-6);
}

TEST(TamEarthTide, MonthOutsideTheYearGivesNaN)
{
	for (int32_t month : {0, 13, -1, INT32_MIN, INT32_MAX})
		EXPECT_TRUE(std::isnan(TamEarthTide(2005, month, 1, 0, 0, 0, 0, 0, 0, 0, 0)))
		    << month;
}

// Years whose day count the model gets wrong give no number at all
// (tide_bounds_test holds the edges).
TEST(TamEarthTide, AbsurdYearsGiveNaN)
{
	for (int32_t year : {INT32_MIN, INT32_MAX, -4000000, 9999999, 26, 2101})
		EXPECT_TRUE(std::isnan(TamEarthTide(year, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0)))
		    << year;
}

// A day count beyond single precision (an infinity there) is far beyond
// the dates: no T, not an infinite one.
TEST(Etstart, DayCountBeyondSinglePrecisionIsNaN)
{
	EXPECT_TRUE(std::isnan(etstart(2000, 6, 1, 0.0, 1e300)));
	EXPECT_TRUE(std::isnan(etstart(2000, 6, 1, -1e300, 0.0)));
	EXPECT_TRUE(std::isnan(TamEarthTide(2000, 6, 1, 0, 0, 0, 0, 0, 0, 1e300, 0)));
}

// T is the day count from 2000 January 1, 12 h UT, over 36525.
TEST(Etstart, DayCount)
{
	struct Case {
		int32_t year, month, day;
		double ut, days;
	} cases[] = {
		{2000, 1, 1, 12.0, 0.0},
		{2000, 1, 1, 0.0, -0.5},
		{2000, 2, 29, 0.0, 58.5},
		{2000, 3, 1, 0.0, 59.5},
		{2004, 2, 30, 0.0, 4.0 * 365 + 1 + 59.5},  // 2004 March 1
		{2004, 3, 0, 0.0, 4.0 * 365 + 1 + 58.5},   // 2004 February 29
		{2100, 2, 28, 0.0, 36582.5},               // the last day of the dates
		// 7304.5 + 1/1440 rounds to 7304.5 + 2^-11 in single precision.
		{2020, 1, 1, 1.0 / 60, 7304.5 + 1.0 / 2048},
	};
	for (const Case &c : cases)
		EXPECT_EQ(etstart(c.year, c.month, c.day, c.ut, 0.0), c.days / 36525)
		    << c.year << "-" << c.month << "-" << c.day;
	EXPECT_EQ(etstart(2000, 1, 1, 12.0, 0.0), 0.0);
	EXPECT_EQ(etstart(2000, 1, 1, 0.0, 0.0), -0.5 / 36525);
	EXPECT_EQ(etstart(2005, 1, 32, 3.0, 0.0), etstart(2005, 2, 1, 3.0, 0.0));
	// Every fourth year a leap year makes 2100 one, and its March 1 a day
	// more than the calendar's 36583.5: beyond the dates, no T at all.
	EXPECT_TRUE(std::isnan(etstart(2100, 3, 1, 0.0, 0.0)));
	EXPECT_TRUE(std::isnan(etstart(2100, 2, 28, 24.0, 0.0)));
}

TEST(Utstart, ClockTimeLessZoneOffset)
{
	EXPECT_DOUBLE_EQ(utstart(6, 30, 15, 2.0), 4.5 + 15.0 / 3600);
	EXPECT_DOUBLE_EQ(utstart(0, 75, 0, 0.0), 1.25);
}

TEST(Epsiln, ObliquityAndStep)
{
	double c, s;
	EXPECT_EQ(epsiln(&c, &s, 0.0, 0.0), 0);
	double eps = (23.43928 + 0.00256 * std::cos(235 * d2r)) * d2r;
	EXPECT_EQ(c, std::cos(eps));
	EXPECT_EQ(s, std::sin(eps));

	double cs, ss;
	epsiln(&cs, &ss, 0.0, 1.1407711613050423e-7);
	EXPECT_NEAR(c - cs, 4.6e-11, 0.1e-11);
	EXPECT_GT(ss, s);
}

// The step's first-order advance is the derivative of the obliquity: it
// must land on the obliquity computed at the later time, to rounding
// (the advance itself is about 5e-11; a wrong rate shows at once).
TEST(Epsiln, StepLandsOnTheLaterObliquity)
{
	constexpr double step = 1.1407711613050423e-7;
	for (double t : {-0.5, -0.2, 0.0, 0.05, 0.37, 0.9}) {
		double c, s, cLater, sLater, c0, s0;
		epsiln(&c, &s, t, step);
		epsiln(&cLater, &sLater, t + step, 0.0);
		epsiln(&c0, &s0, t, 0.0);
		EXPECT_GT(std::fabs(c - c0), 1e-12) << t;
		EXPECT_NEAR(c, cLater, 2e-15) << t;
		EXPECT_NEAR(s, sLater, 2e-15) << t;
	}
}

TEST(Series, ValuesAtZeroAndFiveYears)
{
	struct Case {
		const char *name;
		double (*series)(double);
		double atZero, atFiveYears;
	} cases[] = {
		{"sunlon", sunlon, 4.89343950, 36.3101081},
		{"sundis", sundis, 1.47101042e11, 1.47098935e11},
		{"fmoonl", fmoonl, 3.89756329, 423.700544},
		{"fmoonb", fmoonb, 0.0902565409, 0.0699747150},
		{"fmoond", fmoond, 4.02450959e8, 4.00461105e8},
	};
	for (const Case &c : cases) {
		EXPECT_NEAR(c.series(0.0), c.atZero, nineDigits(c.atZero)) << c.name;
		EXPECT_NEAR(c.series(0.05), c.atFiveYears, nineDigits(c.atFiveYears)) << c.name;
	}
}

}  // namespace

// The elastic-Earth synthesis against values computed elsewhere: the
// check values of an independent predictor at Hannover, the published
// Wahr-Dehant factors there, and TamEarthTide, which sums the same rigid
// tide from the positions of the Moon and the Sun rather than from a
// catalogue of waves.
#include "tide.h"
#include "tide_elastic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Hannover: latitude 52.3868 N, longitude 9.7144 E, 110 m.
constexpr double hannoverLongitude = 9.7144, hannoverLatitude = 52.3868, hannoverHeight = 110;

TEST(ElasticTide, CheckValuesAtHannover)
{
	// Upward acceleration in microgal, every wave times 1.16 and with the
	// Wahr-Dehant factors: the check values computed with ETERNA 3.4
	// (Wenzel), its KSM03 catalogue, in UTC, at this station.
	struct Case {
		int hour;
		double uniform, wahrDehant;
	} cases[] = {
		{0, 52.3537, 50.7728},
		{1, 65.3344, 63.8890},
	};
	ElasticStation uniform, wahrDehant;
	elasticStation(&uniform, hannoverLongitude, hannoverLatitude, hannoverHeight, uniformFactors, nullptr);
	elasticStation(&wahrDehant, hannoverLongitude, hannoverLatitude, hannoverHeight, wahrDehantFactors, nullptr);
	double largest = 0;
	for (const Case &c : cases) {
		EXPECT_NEAR(elasticTide(&uniform, 1990, 1, 1, c.hour, 0, 0), c.uniform, 0.01) << c.hour;
		EXPECT_NEAR(elasticTide(&wahrDehant, 1990, 1, 1, c.hour, 0, 0), c.wahrDehant, 0.01) << c.hour;
		largest = std::fmax(largest, std::fabs(elasticTide(&wahrDehant, 1990, 1, 1, c.hour, 0, 0) -
		                                       c.wahrDehant));
		EXPECT_DOUBLE_EQ(elasticEarthTide(1990, 1, 1, c.hour, 0, 0, hannoverLongitude,
		                                  hannoverLatitude, hannoverHeight, nullptr),
		                 elasticTide(&wahrDehant, 1990, 1, 1, c.hour, 0, 0));
	}
	// The figure the README and the manual pages give.
	std::printf("elastic model against the check values at Hannover: %.4f microgal at most\n",
	            largest);
}

// The factors of Dehant (1987, Phys. Earth Planet. Inter. 49, 97-116,
// Tables 7-9) with the free wobble's resonance of Wahr (1981, Geophys. J.
// R. Astr. Soc. 64, 677-703), evaluated at Hannover as the usual
// predictors apply them; the waves' frequencies are Doodson's, as
// Tamura's catalogue (1987) gives them.
TEST(ElasticTide, WahrDehantFactorsAtHannover)
{
	struct Case {
		const char *wave;
		int degree, order;
		double frequency;  // degrees per hour
		double factor;
	} cases[] = {
		{"O1", 2, 1, 13.9430356, 1.1527},
		{"P1", 2, 1, 14.9589314, 1.1472},
		{"K1", 2, 1, 15.0410686, 1.1317},
		{"M2", 2, 2, 28.9841042, 1.1571},
		{"MF", 2, 0, 1.0980331, 1.1644},
		{"SSA", 2, 0, 0.0821373, 1.1644},
	};
	for (const Case &c : cases)
		EXPECT_NEAR(gravimetricFactor(c.degree, c.order, c.frequency, hannoverLatitude, hannoverHeight),
		            c.factor, 0.00005) << c.wave;
	EXPECT_TRUE(std::isnan(gravimetricFactor(5, 0, 0, 0, 0)));
	EXPECT_TRUE(std::isnan(gravimetricFactor(2, 3, 0, 0, 0)));
}

// With every factor 1.16 the synthesis is TamEarthTide's tide; they differ
// by the errors of the two astronomies and of the catalogue, about 0.02
// microgal RMS.  Random stations over the sphere, moments of 1990-2040.
TEST(ElasticTide, UniformFactorsAgreeWithTamEarthTide)
{
	std::mt19937_64 random(19);
	std::uniform_real_distribution<double> unit(0, 1);
	constexpr int samples = 2000;
	double sumSquares = 0, largest = 0, signal = 0;
	for (int i = 0; i < samples; i++) {
		double latitude = std::asin(2 * unit(random) - 1) * (180 / std::numbers::pi);
		double longitude = 360 * unit(random) - 180, elevation = 3000 * unit(random);
		int year = 1990 + static_cast<int>(51 * unit(random));
		int month = 1 + static_cast<int>(12 * unit(random)), day = 1 + static_cast<int>(28 * unit(random));
		int hour = static_cast<int>(24 * unit(random)), minute = static_cast<int>(60 * unit(random));
		int second = static_cast<int>(60 * unit(random));
		ElasticStation station;
		elasticStation(&station, longitude, latitude, elevation, uniformFactors, nullptr);
		double synthesis = elasticTide(&station, year, month, day, hour, minute, second);
		double difference = TamEarthTide(year, month, day, hour, minute, second, longitude,
		                                 latitude, elevation,
		                                 ttMinusUtc(year, month, day, (hour * 3600 + minute * 60 + second) / 86400.0),
		                                 0.0) - synthesis;
		sumSquares += difference * difference;
		largest = std::fmax(largest, std::fabs(difference));
		signal += synthesis * synthesis;
	}
	// The figures the README and the manual pages give.
	std::printf("every factor 1.16 against TamEarthTide given TT - UTC: RMS %.3f, max %.3f microgal\n",
	            std::sqrt(sumSquares / samples), largest);
	EXPECT_LT(std::sqrt(sumSquares / samples), 0.02);
	EXPECT_LT(largest, 0.1);
	EXPECT_GT(std::sqrt(signal / samples), 40.0);  // the tide itself is there
}

TEST(ElasticTide, ElasticFactorsChangeTheTideByTheirShare)
{
	// Against the uniform 1.16, the Wahr-Dehant factors move the tide by
	// up to about 2 microgal, mostly in the diurnal band.
	ElasticStation uniform, wahrDehant;
	elasticStation(&uniform, hannoverLongitude, hannoverLatitude, hannoverHeight, uniformFactors, nullptr);
	elasticStation(&wahrDehant, hannoverLongitude, hannoverLatitude, hannoverHeight, wahrDehantFactors, nullptr);
	double largest = 0;
	for (int hour = 0; hour < 24 * 30; hour++) {
		double d = elasticTide(&wahrDehant, 2020, 6, 1, hour, 0, 0) - elasticTide(&uniform, 2020, 6, 1, hour, 0, 0);
		largest = std::fmax(largest, std::fabs(d));
	}
	EXPECT_GT(largest, 0.5);
	EXPECT_LT(largest, 3.0);
}

// The degree-2 order-0 factor divides by 3 cos^2 - 1 of the geocentric
// colatitude, held at 0.1 or more in magnitude: where it changes sign, at
// 35.26 degrees geocentric latitude, the factor jumps by about 0.13, and
// the tide by that share of the (2,0) waves' northward pull along the
// vertical, mostly the permanent tide's.  The step, over 1990-2040 and
// north and south, is what the manual pages state.
TEST(ElasticTide, StepWhereTheZonalFactorChangesSign)
{
	// GRS80 (Moritz, Geodetic Reference System 1980, Bull. Géod. 54, 395),
	// as the station's geocentric latitude is computed.
	constexpr double a = 6378137, e2 = 6.69438002290e-3, height = 0;
	constexpr double degree = std::numbers::pi / 180;
	const double crossing = 90 - std::acos(1 / std::sqrt(3.0)) / degree;  // 35.26 geocentric
	auto geocentric = [&](double latitude) {
		double phi = latitude * degree;
		double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
		return std::atan((n * (1 - e2) + height) * std::sin(phi) /
		                 ((n + height) * std::cos(phi))) / degree;
	};
	double low = 35, high = 36;
	for (int i = 0; i < 60; i++)
		(geocentric((low + high) / 2) < crossing ? low : high) = (low + high) / 2;
	const double edge = (low + high) / 2;  // geodetic latitude of the crossing
	constexpr double aside = 1e-7;         // degrees, about a centimetre
	for (double sign : {1.0, -1.0}) {
		double smallest = HUGE_VAL, largest = 0;
		ElasticStation poleward, equatorward, farther;
		elasticStation(&poleward, 10, sign * (edge + aside), height, wahrDehantFactors, nullptr);
		elasticStation(&equatorward, 10, sign * (edge - aside), height, wahrDehantFactors, nullptr);
		elasticStation(&farther, 10, sign * (edge + 3 * aside), height, wahrDehantFactors, nullptr);
		for (int year = 1990; year <= 2040; year++)
			for (int hour = 0; hour < 24 * 365; hour += 37) {
				double step = elasticTide(&poleward, year, 1, 1, hour, 0, 0) -
				              elasticTide(&equatorward, year, 1, 1, hour, 0, 0);
				// Beside the step the tide changes by far less.
				ASSERT_LT(std::fabs(elasticTide(&farther, year, 1, 1, hour, 0, 0) -
				                    elasticTide(&poleward, year, 1, 1, hour, 0, 0)), 1e-5);
				smallest = std::fmin(smallest, std::fabs(step));
				largest = std::fmax(largest, std::fabs(step));
			}
		std::printf("step at the zonal factor's sign change (%.4f geodetic): %.3f to %.3f microgal\n",
		            sign * edge, smallest, largest);
		EXPECT_GT(smallest, 0.005);
		EXPECT_LT(largest, 0.035);
	}
}

TEST(ElasticTide, SeriesEqualsSingleValues)
{
	OceanLoading loading{};
	for (int j = 0; j < oceanLoadingWaves; j++) {
		loading.amplitude[j] = 0.5 + j * 0.3;
		loading.phase[j] = 33.0 * j;
	}
	ElasticStation station;
	elasticStation(&station, -70.6, -33.9, 1520, wahrDehantFactors, &loading);
	struct Case {
		int year, month, day, hour, minute, second, step, count;
	} cases[] = {
		{2010, 3, 20, 0, 0, 0, 60, 1440},  // a day table
		{2016, 12, 31, 22, 0, 7, 60, 180},  // over the leap second at the end of 2016
		{1999, 2, 27, 0, 0, 0, 3607, 100},  // over the end of February, odd steps
	};
	for (const Case &c : cases) {
		std::vector<double> values(static_cast<size_t>(c.count));
		elasticTideSeries(&station, c.year, c.month, c.day, c.hour, c.minute, c.second,
		                  c.step, values.size(), values.data());
		for (int n = 0; n < c.count; n++)
			ASSERT_NEAR(values[static_cast<size_t>(n)],
			            elasticTide(&station, c.year, c.month, c.day, c.hour, c.minute,
			                        c.second + n * c.step), 1e-5)
			    << c.year << "-" << c.month << "-" << c.day << " value " << n;
	}
}

TEST(ElasticTide, MonthOutsideTheYearGivesNaN)
{
	ElasticStation station;
	elasticStation(&station, 0, 45, 0, wahrDehantFactors, nullptr);
	for (int month : {0, 13, -1}) {
		EXPECT_TRUE(std::isnan(elasticEarthTide(2005, month, 15, 12, 0, 0, 0, 45, 0, nullptr))) << month;
		EXPECT_TRUE(std::isnan(ttMinusUtc(2005, month, 15, 0))) << month;
		double values[3] = {0, 0, 0};
		elasticTideSeries(&station, 2005, month, 15, 0, 0, 0, 60, 3, values);
		for (double v : values)
			EXPECT_TRUE(std::isnan(v)) << month;
	}
}

TEST(ElasticTide, ClockTimeCountsOn)
{
	// Day 32 of January is February 1; minute 75 is 1 h 15 min; hour 24 is
	// the next day's 0 h.
	double expected = elasticEarthTide(2005, 2, 1, 1, 15, 0, 10, 45, 0, nullptr);
	EXPECT_DOUBLE_EQ(elasticEarthTide(2005, 1, 32, 1, 15, 0, 10, 45, 0, nullptr), expected);
	EXPECT_DOUBLE_EQ(elasticEarthTide(2005, 2, 1, 0, 75, 0, 10, 45, 0, nullptr), expected);
	EXPECT_DOUBLE_EQ(elasticEarthTide(2005, 1, 31, 25, 15, 0, 10, 45, 0, nullptr), expected);
}

TEST(TimeScale, TTMinusUTC)
{
	struct Case {
		int year, month, day;
		double ttMinusUtc;
	} cases[] = {
		// TAI - UTC from the IERS's table of leap seconds (Bulletin C),
		// TT - TAI = 32.184 s.
		{1972, 1, 1, 42.184},   // the first leap-second era
		{1972, 6, 30, 42.184},
		{1972, 7, 1, 43.184},
		{1998, 12, 31, 63.184},
		{1999, 1, 1, 64.184},
		{2016, 12, 31, 68.184},
		{2017, 1, 1, 69.184},   // the last leap second of the table
		{2040, 6, 1, 69.184},
		{2016, 1, 0, 68.184},  // day 0 of January 2016 is 2015 December 31
	};
	for (const Case &c : cases)
		EXPECT_DOUBLE_EQ(ttMinusUtc(c.year, c.month, c.day, 0.5), c.ttMinusUtc)
		    << c.year << "-" << c.month << "-" << c.day;
	// Before 1972, the rates of the early UTC (USNO's tai-utc.dat, the
	// line from 1968 February 1): 1971 December 31 is
	// 4.2131700 s + (41316.5 - 39126) x 0.002592 s = 9.890946 s of TAI - UTC.
	EXPECT_NEAR(ttMinusUtc(1971, 12, 31, 0.5), 32.184 + 9.890946, 1e-9);
	// Before 1961, TT - UT: about 29.1 s in 1950 and -2.7 s in 1900 (Delta T
	// as the Astronomical Almanac tabulates it).
	EXPECT_NEAR(ttMinusUtc(1950, 1, 1, 0), 29.1, 0.5);
	EXPECT_NEAR(ttMinusUtc(1900, 1, 1, 0), -2.7, 0.5);
}

}  // namespace

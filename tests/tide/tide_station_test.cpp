// A prepared station asked for the tide at a moment whose second carries a
// fraction, as the Python module passes a float through: at whole seconds
// each model's own value to the bit, between them the fraction moves the
// tide as the clock does.
#include "tide.h"
#include "tide_elastic.h"
#include "tide_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Station {
	double longitude, latitude, elevation;
};

struct Moment {
	int32_t year, month, day, hour, minute, second;
};

constexpr Station stations[] = {
	{9.7144, 52.3868, 110},   // Hannover
	{-70.6, -33.9, 1520},     // Santiago
	{147.3, -42.9, 0},        // Hobart
};

// None within a second of a leap second, across which a UTC second of
// the clock is two of the tide's.
constexpr Moment moments[] = {
	{1990, 1, 1, 1, 0, 0},
	{2010, 3, 20, 6, 30, 15},
	{2016, 12, 31, 23, 59, 58},
	{2024, 2, 29, 23, 59, 59},  // the fraction carries into March 1
};

TideStation prepared(TideModel model, const Station &s)
{
	TideStation station;
	char message[256];
	EXPECT_EQ(prepareTideStation(&station, model, s.longitude, s.latitude, s.elevation,
	                             nullptr, message, sizeof message), 0) << message;
	return station;
}

TEST(StationTide, WholeSecondsAreTheModelsOwnValues)
{
	for (const Station &s : stations)
		for (const Moment &m : moments) {
			TideStation classical = prepared(classicalModel, s), elastic = prepared(elasticModel, s);
			ElasticStation own;
			elasticStation(&own, s.longitude, s.latitude, s.elevation, wahrDehantFactors, nullptr);
			EXPECT_EQ(stationTide(&classical, m.year, m.month, m.day, m.hour, m.minute, m.second),
			          TamEarthTide(m.year, m.month, m.day, m.hour, m.minute, m.second,
			                       s.longitude, s.latitude, s.elevation, 0.0, 0.0))
			    << m.year << " at " << s.latitude;
			EXPECT_EQ(stationTide(&elastic, m.year, m.month, m.day, m.hour, m.minute, m.second),
			          elasticTide(&own, m.year, m.month, m.day, m.hour, m.minute, m.second))
			    << m.year << " at " << s.latitude;
		}
}

// The classical model's clock time becomes UT in hours, so a fraction of a
// second is the same instant as the whole second in a zone that many
// seconds west.
TEST(StationTide, ClassicalModelTakesTheFractionIntoUniversalTime)
{
	for (const Station &s : stations)
		for (const Moment &m : moments)
			for (double fraction : {0.25, 0.5, 0.999}) {
				TideStation station = prepared(classicalModel, s);
				double expected = TamEarthTide(m.year, m.month, m.day, m.hour, m.minute, m.second,
				                               s.longitude, s.latitude, s.elevation, 0.0,
				                               -fraction / 3600);
				EXPECT_NEAR(stationTide(&station, m.year, m.month, m.day, m.hour, m.minute,
				                        m.second + fraction), expected, 1e-9)
				    << m.year << " at " << s.latitude << ", fraction " << fraction;
			}
}

// The tide changes by up to about 0.02 microgal a second and curves so
// little within one that between two whole seconds it lies within 1e-6
// microgal of the straight line: a dropped fraction misses that by far.
TEST(StationTide, ElasticModelMovesWithTheFraction)
{
	for (const Station &s : stations)
		for (const Moment &m : moments)
			for (double fraction : {0.25, 0.5, -0.25}) {
				TideStation station = prepared(elasticModel, s);
				int32_t before = m.second + static_cast<int32_t>(std::floor(fraction));
				double share = fraction - std::floor(fraction);
				double v0 = stationTide(&station, m.year, m.month, m.day, m.hour, m.minute, before);
				double v1 = stationTide(&station, m.year, m.month, m.day, m.hour, m.minute, before + 1);
				ASSERT_GT(std::fabs(v1 - v0), 1e-4) << "a moment where the tide stands still tests nothing";
				EXPECT_NEAR(stationTide(&station, m.year, m.month, m.day, m.hour, m.minute,
				                        m.second + fraction),
				            v0 + share * (v1 - v0), 1e-6)
				    << m.year << " at " << s.latitude << ", fraction " << fraction;
			}
}

TEST(StationTide, SecondWithoutAFractionToTakeGivesNaN)
{
	for (TideModel model : {classicalModel, elasticModel}) {
		TideStation station = prepared(model, stations[0]);
		for (double second : {std::numeric_limits<double>::quiet_NaN(),
		                      std::numeric_limits<double>::infinity(),
		                      -std::numeric_limits<double>::infinity(), 0x1p53, -0x1p60})
			EXPECT_TRUE(std::isnan(stationTide(&station, 2020, 6, 1, 12, 0, second)))
			    << model << ": " << second;
		EXPECT_TRUE(std::isnan(stationTide(&station, 2020, 13, 1, 12, 0, 0.5))) << model;
	}
}

}  // namespace

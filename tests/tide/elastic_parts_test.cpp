// The pieces inside the elastic model that its values rest on, each against
// what it is taken from: the gravimetric factors' latitude functions against
// Dehant's published constants, the fundamental arguments' rates against
// their values, mean lunar time against the Earth's turn in UT, and the UTC
// moment against the calendar.
#include "elastic/fundamental_arguments.h"
#include "elastic/gravimetric_factors.h"
#include "time/calendar.h"
#include "time/time_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

// Dehant (1987, Phys. Earth Planet. Inter. 49, Tables 7-9), as the
// predictors print them: the latitude functions of each degree and order
// with a latitude dependence, to six digits.
TEST(GravimetricFactors, LatitudeFunctionsAreThePublishedOnes)
{
	struct Case {
		int degree, order;
		double plus, minus;  // of the published forms at c
	};
	for (double c : {0.0, 0.3, 0.61, 0.9, 1.0}) {
		double c2 = c * c, d = 3 * c2 - 1;
		if (std::fabs(d) < 0.1)
			d = d < 0 ? -0.1 : 0.1;
		const Case cases[] = {
			{2, 0, 0.335410 * (35 * c2 * c2 - 30 * c2 + 3) / d, 0.894427 / d},
			{2, 1, 0.612372 * (7 * c2 - 3), 0},
			{2, 2, 0.866025 * (7 * c2 - 1), 0},
			{3, 3, 0.829156 * (9 * c2 - 1), 0},
			{4, 4, 0.806226 * (11 * c2 - 1), 0},
			{3, 1, 0, 0},
			{4, 2, 0, 0},
		};
		for (const Case &k : cases) {
			tide::LatitudeFunctions f = tide::latitudeFunctions(k.degree, k.order, c);
			// Half a unit of the sixth digit of 0.335410, the least of them.
			constexpr double sixDigits = 1.5e-6;
			EXPECT_NEAR(f.plus, k.plus, sixDigits * std::fabs(k.plus)) << k.degree << k.order << " at c = " << c;
			EXPECT_NEAR(f.minus, k.minus, sixDigits * std::fabs(k.minus)) << k.degree << k.order << " at c = " << c;
		}
	}
	EXPECT_TRUE(std::isnan(tide::latitudeFactor(5, 0, 0.5)));
	EXPECT_TRUE(std::isnan(tide::latitudeFactor(2, 3, 0.5)));
}

tide::Moment momentAt(double t, double ttMinusUtc)
{
	// A UTC day and second whose TT is t.
	double days = t * 36525 + 51544.5 - ttMinusUtc / 86400;
	double mjd = std::floor(days);
	return {static_cast<int64_t>(mjd), (days - mjd) * 86400, ttMinusUtc, t};
}

// Each rate is the derivative of its argument: a central difference over
// two hours, which mean lunar time passes on the turning Earth as well
// (taken within one turn, for its hours start again with each UTC day).
TEST(FundamentalArguments, RatesAreTheDerivativesOfTheArguments)
{
	for (double t : {-0.9, 0.0, 0.17, 0.95}) {
		constexpr double hour = 1.0 / (24 * 36525);  // in Julian centuries
		tide::FundamentalArguments before = tide::fundamentalArguments(momentAt(t - hour, 60), 10);
		tide::FundamentalArguments at = tide::fundamentalArguments(momentAt(t, 60), 10);
		tide::FundamentalArguments after = tide::fundamentalArguments(momentAt(t + hour, 60), 10);
		for (std::size_t j = 0; j < tide::argumentCount; j++) {
			double difference = std::remainder(after.degrees[j] - before.degrees[j], 360.0) / (2 * hour);
			EXPECT_NEAR(at.rate[j], difference, 1e-6 * std::fabs(at.rate[j]) + 1e-3)
			    << "argument " << j << " at T = " << t;
		}
	}
}

// The Earth turns with UT, the Moon and the Sun move with TT: at the same
// UTC a larger TT - UT moves mean lunar time only by the Moon's own motion
// over the difference, s's, the Sun's being taken back in full.
TEST(FundamentalArguments, MeanLunarTimeFollowsUniversalTime)
{
	for (double ttMinusUtc : {-2.79, 32.184, 69.184, 200.0}) {
		tide::Moment without = momentAt(0.2, 0);
		tide::Moment with = without;
		with.ttMinusUtc = ttMinusUtc;
		with.t = without.t + ttMinusUtc / (86400.0 * 36525);
		tide::FundamentalArguments a = tide::fundamentalArguments(without, -70.6);
		tide::FundamentalArguments b = tide::fundamentalArguments(with, -70.6);
		double moonMotion = b.degrees[tide::sArgument] - a.degrees[tide::sArgument];
		EXPECT_NEAR(b.degrees[tide::tauArgument] - a.degrees[tide::tauArgument], -moonMotion, 1e-9)
		    << ttMinusUtc;
		EXPECT_GT(std::fabs(moonMotion), 1e-4) << ttMinusUtc;
	}
}

TEST(TimeScale, UtcMomentCarriesTheFractionAcrossTheDay)
{
	struct Case {
		int32_t year, month, day, hour, minute;
		double second;
		int64_t later;
		int32_t utcYear, utcMonth, utcDay;
		double secondOfDay;
	} cases[] = {
		{2016, 12, 31, 23, 59, 59.75, 0, 2016, 12, 31, 86399.75},
		{2016, 12, 31, 23, 59, 60.25, 0, 2017, 1, 1, 0.25},
		{2017, 1, 1, 0, 0, -0.25, 0, 2016, 12, 31, 86399.75},
		{2024, 2, 28, 23, 0, 3599.5, 2 * 86400, 2024, 3, 1, 86399.5},
		{2000, 1, 1, 12, 0, 0, -86400 * 2, 1999, 12, 30, 43200},
	};
	for (const Case &c : cases) {
		tide::Moment m = tide::utcMoment(c.year, c.month, c.day, c.hour, c.minute, c.second, c.later);
		EXPECT_EQ(m.mjd, modifiedJulianDay(c.utcYear, c.utcMonth, c.utcDay)) << c.second;
		EXPECT_EQ(m.secondOfDay, c.secondOfDay) << c.second;
		EXPECT_EQ(m.ttMinusUtc, tide::ttMinusUtcOfDay(m.mjd, m.secondOfDay / 86400)) << c.second;
		double days = static_cast<double>(m.mjd) - 51544.5 + (m.secondOfDay + m.ttMinusUtc) / 86400;
		EXPECT_NEAR(m.t * 36525, days, 1e-9) << c.second;
	}
}

}  // namespace

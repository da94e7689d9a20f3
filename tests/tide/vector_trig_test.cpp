/*
 * The vector sines and cosines change nothing that the model states: over 100,000
 * random stations and moments of 1950-2090, TamEarthTide and the five
 * series on every vector path this CPU has agree with the scalar
 * evaluation (one libm cos at a time, the model as it was before the
 * vector path) to 1e-9 relative, or 1e-9 microgal where the tide is
 * small, and over 70 random day tables every "%4.0f" cell is the same.
 * The scalar evaluation is pinned to libm's sin and cos bit for bit, so it
 * is the reference; the figures printed are those the README quotes.
 * That pin holds on every architecture; the vector paths are x86-64's.
 */
#include "classical/series.h"
#include "classical/series_tables.h"
#include "model_constants.h"
#include "simd/vector_trig.h"
#include "tide.h"
#include "trig_path_scope.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using tide::TrigPath;

constexpr int randomMoments = 100000;
constexpr int dayTables = 70;
constexpr double relativeTolerance = 1e-9;
constexpr double microgalTolerance = 1e-9;

// Reproducible samples, whatever the standard library (splitmix64).
uint64_t nextRandom(uint64_t &state)
{
	uint64_t z = (state += 0x9e3779b97f4a7c15u);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
	return z ^ (z >> 31);
}

// Uniform in [low, high).
double uniform(uint64_t &state, double low, double high)
{
	return low + (high - low) * static_cast<double>(nextRandom(state) >> 11) * 0x1p-53;
}

int32_t uniformInt(uint64_t &state, int32_t low, int32_t high)
{
	uint64_t span = static_cast<uint64_t>(high - low + 1);
	return low + static_cast<int32_t>(nextRandom(state) % span);
}

struct Sample {
	int32_t year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;
};

Sample randomSample(uint64_t &state)
{
	Sample s;
	s.year = uniformInt(state, 1950, 2089);
	s.month = uniformInt(state, 1, 12);
	s.day = uniformInt(state, 1, 28);
	s.hour = uniformInt(state, 0, 23);
	s.minute = uniformInt(state, 0, 59);
	s.second = uniformInt(state, 0, 59);
	s.longitude = uniform(state, -180, 180);
	s.latitude = uniform(state, -90, 90);
	s.elevation = uniform(state, -400, 5000);
	s.timeScaleDiff = uniform(state, 0, 70);
	s.zoneOffset = uniformInt(state, -12, 14);
	return s;
}

double tideAt(const Sample &s)
{
	return TamEarthTide(s.year, s.month, s.day, s.hour, s.minute, s.second,
	    s.longitude, s.latitude, s.elevation, s.timeScaleDiff, s.zoneOffset);
}

template <typename F>
double withPath(TrigPath path, F f)
{
	PathScope scope(path);
	EXPECT_TRUE(scope.ok());
	return f();
}

// Rates and phases of the series' sizes.
template <std::size_t N>
struct Terms {
	std::array<double, N> rates, phases;
};

template <std::size_t N>
Terms<N> randomTerms(uint64_t &state)
{
	Terms<N> terms;
	for (std::size_t i = 0; i < N; i++) {
		terms.rates[i] = uniform(state, 0, 2.4e6);
		terms.phases[i] = uniform(state, 0, 360);
	}
	return terms;
}

// A term's cosine, one libm call.
double libmCosine(double rate, double phase, double t)
{
	return std::cos((rate * t + phase) * tide::d2r);
}

bool within(double value, double reference, double microgal)
{
	double d = std::fabs(value - reference);
	return d <= relativeTolerance * std::fabs(reference) || d <= microgal;
}

TEST(TrigPaths, ScalarPathIsLibmOneAtATime)
{
	PathScope scope(TrigPath::scalar);
	ASSERT_TRUE(scope.ok());
	// A count that leaves a remainder.
	constexpr std::size_t count = 21;
	uint64_t state = 11;
	Terms<count> terms = randomTerms<count>(state);
	std::array<double, count> cosines;
	for (double t : {-0.5, 0.0, 0.05, 0.9}) {
		tide::seriesCosines(terms.rates.data(), terms.phases.data(), count, t,
		                    cosines.data());
		for (std::size_t i = 0; i < count; i++)
			EXPECT_EQ(cosines[i], libmCosine(terms.rates[i], terms.phases[i], t))
			    << "t " << t << " term " << i;
	}
	double angles[4] = {-0.7, 36.3, 423.7, 1.0e4}, sines[4], cos4[4];
	tide::sinesAndCosines(angles, sines, cos4);
	for (std::size_t i = 0; i < 4; i++) {
		EXPECT_EQ(sines[i], std::sin(angles[i])) << angles[i];
		EXPECT_EQ(cos4[i], std::cos(angles[i])) << angles[i];
	}
}

TEST(TrigPaths, WidestPathIsTheDefault)
{
	EXPECT_EQ(tide::trigPath(), tide::widestTrigPath());
	std::printf("widest path of this build and CPU: %s\n",
	            tide::trigPathName(tide::widestTrigPath()));
}

TEST(TrigPaths, PathMissingFromThisCpuIsRefused)
{
	TrigPath widest = tide::widestTrigPath();
	if (widest == TrigPath::avx512)
		GTEST_SKIP() << "this CPU has every path";
	TrigPath before = tide::trigPath();
	EXPECT_FALSE(tide::useTrigPath(TrigPath::avx512));
	EXPECT_EQ(tide::trigPath(), before);
}

class VectorPath : public testing::TestWithParam<TrigPath> {
protected:
	void SetUp() override
	{
		if (!PathScope(GetParam()).ok())
			GTEST_SKIP() << tide::trigPathName(GetParam())
			             << " is not in this build or on this CPU";
	}
};

// The scalar path as well as the vector ones.
class EveryPath : public VectorPath {};

TEST_P(VectorPath, SinesAndCosinesAgreeWithLibm)
{
	// fmoonl's count: whole vectors and a remainder.
	constexpr std::size_t count = 61;
	uint64_t state = 12;
	Terms<count> terms = randomTerms<count>(state);
	std::array<double, count> vector;
	PathScope scope(GetParam());
	double largest = 0;
	for (int k = 0; k < 2000; k++) {
		double t = uniform(state, -0.5, 0.9);
		tide::seriesCosines(terms.rates.data(), terms.phases.data(), count, t,
		                    vector.data());
		for (std::size_t i = 0; i < count; i++)
			largest = std::fmax(largest, std::fabs(vector[i] -
			    libmCosine(terms.rates[i], terms.phases[i], t)));
	}
	for (int k = 0; k < 2000; k++) {
		double angles[4], sines[4], cosines[4];
		for (double &a : angles)
			a = uniform(state, -1e4, 1e4);
		tide::sinesAndCosines(angles, sines, cosines);
		for (std::size_t i = 0; i < 4; i++)
			largest = std::fmax(largest, std::fmax(std::fabs(sines[i] - std::sin(angles[i])),
			                                       std::fabs(cosines[i] - std::cos(angles[i]))));
	}
	std::printf("%s: largest sine or cosine difference from libm %.3g\n",
	            tide::trigPathName(GetParam()), largest);
	// libmvec's sin and cos are within 4 units in the last place.
	EXPECT_LE(largest, 4 * 0x1p-53);
}

// Whatever the vector width, the terms are added one at a time in table
// order: fmoonb, which has no mean part, is exactly that sum of the path's
// own cosines, in degrees, times d2r.
TEST_P(EveryPath, SeriesAddTheirTermsInTableOrder)
{
	constexpr std::size_t count = tide::fmoonbTerms.size();
	std::array<double, count> rates, phases, cosines;
	for (std::size_t i = 0; i < count; i++) {
		rates[i] = tide::fmoonbTerms[i].rate;
		phases[i] = tide::fmoonbTerms[i].phase;
	}
	PathScope scope(GetParam());
	uint64_t state = 16;
	for (int k = 0; k < 1000; k++) {
		double t = uniform(state, -0.5, 0.9);
		tide::seriesCosines(rates.data(), phases.data(), count, t, cosines.data());
		double sum = tide::fmoonbTerms[0].amplitude * cosines[0];
		for (std::size_t i = 1; i < count; i++)
			sum += tide::fmoonbTerms[i].amplitude * cosines[i];
		ASSERT_EQ(fmoonb(t), sum * tide::d2r) << t;
	}
}

// TamEarthTide takes the five series together; they are the five calls.
TEST_P(EveryPath, SeriesTogetherAreTheFiveCalls)
{
	PathScope scope(GetParam());
	uint64_t state = 17;
	for (int k = 0; k < 1000; k++) {
		double t = uniform(state, -0.5, 0.9);
		tide::SunAndMoon together = tide::sunAndMoon(t);
		ASSERT_EQ(together.sunLongitude, sunlon(t)) << t;
		ASSERT_EQ(together.sunDistance, sundis(t)) << t;
		ASSERT_EQ(together.moonLongitude, fmoonl(t)) << t;
		ASSERT_EQ(together.moonLatitude, fmoonb(t)) << t;
		ASSERT_EQ(together.moonDistance, fmoond(t)) << t;
	}
}

TEST_P(VectorPath, SeriesAgreeWithTheScalarEvaluation)
{
	struct Series {
		const char *name;
		double (*f)(double);
		double absolute;  // where the value passes through zero
	} series[] = {
		{"sunlon", sunlon, 0},
		{"sundis", sundis, 0},
		{"fmoonl", fmoonl, 0},
		{"fmoonb", fmoonb, 1e-15},
		{"fmoond", fmoond, 0},
	};
	uint64_t state = 13;
	double largest = 0;
	for (int k = 0; k < randomMoments; k++) {
		double t = uniform(state, -0.5, 0.9);
		for (const Series &s : series) {
			double reference = withPath(TrigPath::scalar, [&] { return s.f(t); });
			double value = withPath(GetParam(), [&] { return s.f(t); });
			ASSERT_TRUE(within(value, reference, s.absolute))
			    << s.name << "(" << t << ") = " << value << ", scalar " << reference;
			if (s.absolute == 0)
				largest = std::fmax(largest, std::fabs(value / reference - 1));
		}
	}
	std::printf("%s: series, largest relative difference %.3g\n",
	            tide::trigPathName(GetParam()), largest);
}

TEST_P(VectorPath, TideAgreesWithTheScalarEvaluation)
{
	uint64_t state = 14;
	double largestRelative = 0, largestMicrogal = 0;
	for (int k = 0; k < randomMoments; k++) {
		Sample s = randomSample(state);
		double reference = withPath(TrigPath::scalar, [&] { return tideAt(s); });
		double value = withPath(GetParam(), [&] { return tideAt(s); });
		ASSERT_TRUE(std::isfinite(reference));
		ASSERT_TRUE(within(value, reference, microgalTolerance))
		    << s.year << "-" << s.month << "-" << s.day << " " << s.hour << ":"
		    << s.minute << ":" << s.second << " at " << s.longitude << ", "
		    << s.latitude << ": " << value << ", scalar " << reference;
		largestMicrogal = std::fmax(largestMicrogal, std::fabs(value - reference));
		if (std::fabs(reference) > 1)
			largestRelative = std::fmax(largestRelative, std::fabs(value / reference - 1));
	}
	std::printf("%s: %d station-moments of 1950-2090, largest difference "
	            "%.3g microgal, %.3g relative (|tide| > 1 microgal)\n",
	            tide::trigPathName(GetParam()), randomMoments, largestMicrogal,
	            largestRelative);
}

TEST_P(VectorPath, DayTableCellsAreTheSame)
{
	uint64_t state = 15;
	for (int k = 0; k < dayTables; k++) {
		Sample day = randomSample(state);
		for (int32_t minute = 0; minute < 1440; minute++) {
			day.hour = minute / 60;
			day.minute = minute % 60;
			day.second = 0;
			day.timeScaleDiff = day.zoneOffset = 0;
			char reference[32], value[32];
			std::snprintf(reference, sizeof reference, "%4.0f",
			              withPath(TrigPath::scalar, [&] { return tideAt(day); }));
			std::snprintf(value, sizeof value, "%4.0f",
			              withPath(GetParam(), [&] { return tideAt(day); }));
			ASSERT_STREQ(value, reference)
			    << day.year << "-" << day.month << "-" << day.day << " "
			    << day.hour << ":" << day.minute << " at " << day.longitude
			    << ", " << day.latitude;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(, VectorPath,
    testing::Values(TrigPath::sse2, TrigPath::avx2, TrigPath::avx512),
    [](const testing::TestParamInfo<TrigPath> &info) {
	    return std::string(tide::trigPathName(info.param));
    });

INSTANTIATE_TEST_SUITE_P(, EveryPath,
    testing::Values(TrigPath::scalar, TrigPath::sse2, TrigPath::avx2,
                    TrigPath::avx512),
    [](const testing::TestParamInfo<TrigPath> &info) {
	    return std::string(tide::trigPathName(info.param));
    });

}  // namespace

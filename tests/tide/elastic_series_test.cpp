// The elastic model's series on every path against the sums that define
// it.  First against the sum taken here directly: at the n-th value of a
// day, each of the catalogue's waves with its weight and its amplitude at
// the first moment, at its argument there advanced n steps at the day's
// rates (one cosine and one sine per wave and value, nothing carried from
// the value before), and the ocean loading at the arguments so advanced.
// Then against the model's own sum of every wave at each instant
// (elasticTide), at every value of spans over the model's years, steps
// from 1 s to 1 h, across day ends and a leap second.  The series takes
// each band's waves together as an envelope interpolated between knots
// (fewer values in a day, each wave turned on by its phasor), so it may
// differ by the interpolation's error, a few 1e-6 microgal; the test
// holds it to 1e-4.  Every path gives the same bits as the scalar one, on
// every architecture (no fused multiply-add anywhere; SSE2 on i386).
#include "elastic/fundamental_arguments.h"
#include "elastic/gravimetric_factors.h"
#include "elastic/loading_tide.h"
#include "elastic/synthesis.h"
#include "elastic/tide_catalogue.h"
#include "model_constants.h"
#include "simd/vector_trig.h"
#include "tide_elastic.h"
#include "tide_station.h"
#include "time/time_scale.h"
#include "trig_path_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tide::TrigPath;

constexpr double tolerance = 1e-4;  // microgal

struct Station {
	const char *name;
	double longitude, latitude, elevation;
	TideFactors factors;
	bool loaded;
};

constexpr Station stations[] = {
	{"Hannover", 9.7144, 52.3868, 110, wahrDehantFactors, false},
	{"Santiago, loaded", -70.6483, -33.4569, 570, wahrDehantFactors, true},
	{"Alert, factors 1.16", -62.35, 82.5, 30, uniformFactors, true},
};

// Within one UTC day each, where the series turns its phasors throughout.
struct Span {
	const char *name;
	int32_t year, month, day, hour, minute, second, step;
	std::size_t count;
	std::size_t every;  // the direct sum at every such value, and the last
};

constexpr Span spans[] = {
	{"a day at 1 s", 2026, 6, 15, 0, 0, 0, 1, 86400, 97},
	{"the leap-second day at 60 s", 2016, 12, 31, 0, 0, 0, 60, 1440, 1},
	{"past T = 0 at 7 s", 2000, 1, 1, 2, 30, 5, 7, 11000, 11},
	{"a day at 1 h", 1999, 3, 1, 0, 0, 0, 3600, 24, 1},
	{"a day at 2 h, each wave turned", 2026, 6, 16, 0, 0, 0, 7200, 12, 1},
};

OceanLoading someLoading()
{
	OceanLoading loading{};
	for (int j = 0; j < oceanLoadingWaves; j++) {
		loading.amplitude[j] = 0.4 + j * 0.35;
		loading.phase[j] = 47.0 * j - 150;
	}
	return loading;
}

ElasticStation prepared(const Station &s)
{
	OceanLoading loading = someLoading();
	ElasticStation station;
	elasticStation(&station, s.longitude, s.latitude, s.elevation, s.factors,
	               s.loaded ? &loading : nullptr);
	return station;
}

// The weight of a wave: the station's vertical factor times the
// gravimetric factor, with the free wobble's resonance for order 1 of
// degree 2.
double weightOf(const ElasticStation &station, const CatalogueWave &w)
{
	int l = w.degree - 2, m = w.k[0];
	double factor = tide::elasticFactor;
	if (!station.uniform) {
		factor = station.factor[l][m];
		if (w.degree == 2 && w.k[0] == 1)
			factor += tide::resonance(w.frequency);
	}
	return station.vertical[l][m] * factor;
}

double directSum(const ElasticStation &station, const Span &span, std::size_t n)
{
	tide::Moment m = tide::utcMoment(span.year, span.month, span.day, span.hour,
	                                 span.minute, span.second);
	tide::FundamentalArguments a = tide::fundamentalArguments(m, station.longitude);
	std::array<double, tide::argumentCount> at;
	for (std::size_t j = 0; j < tide::argumentCount; j++)
		at[j] = a.degrees[j] + static_cast<double>(n) * a.rate[j] * span.step /
		                           (tide::secondsPerDay * tide::daysPerCentury);
	double sum = 0;
	for (const CatalogueWave &w : tamuraCatalogue) {
		double degrees = 0;
		for (std::size_t j = 0; j < tide::argumentCount; j++)
			degrees += w.k[j] * std::fmod(at[j], 360.0);
		double angle = std::fmod(degrees, 360.0) * std::numbers::pi / 180;
		sum += weightOf(station, w) * ((w.c0 + w.c1 * m.t) * std::cos(angle) +
		                               (w.s0 + w.s1 * m.t) * std::sin(angle));
	}
	if (station.hasLoading)
		sum += tide::loadingTide(station.loading, at, station.longitude);
	return sum;
}

std::vector<std::size_t> checkedValues(const Span &span)
{
	std::vector<std::size_t> values;
	for (std::size_t n = 0; n < span.count; n += span.every)
		values.push_back(n);
	if (values.back() != span.count - 1)
		values.push_back(span.count - 1);
	return values;
}

std::vector<double> series(const ElasticStation &station, const Span &span)
{
	std::vector<double> values(span.count);
	elasticTideSeries(&station, span.year, span.month, span.day, span.hour, span.minute,
	                  span.second, span.step, span.count, values.data());
	return values;
}

// The direct sums, computed once for all the paths: by station and span.
const std::vector<double> &directSums(std::size_t station, std::size_t span)
{
	static std::map<std::pair<std::size_t, std::size_t>, std::vector<double>> sums;
	std::vector<double> &found = sums[{station, span}];
	if (found.empty()) {
		ElasticStation ready = prepared(stations[station]);
		for (std::size_t n : checkedValues(spans[span]))
			found.push_back(directSum(ready, spans[span], n));
	}
	return found;
}

TEST(ElasticSeriesSpans, StayWithinOneUtcDay)
{
	for (const Span &span : spans) {
		tide::Moment first = tide::utcMoment(span.year, span.month, span.day, span.hour,
		                                     span.minute, span.second);
		tide::Moment last = tide::utcMoment(span.year, span.month, span.day, span.hour,
		    span.minute, span.second, static_cast<int64_t>(span.count - 1) * span.step);
		EXPECT_EQ(first.mjd, last.mjd) << span.name;
		// Long enough that the turning of phasors has room to drift.
		EXPECT_GT(last.secondOfDay - first.secondOfDay, 0.4 * tide::secondsPerDay)
		    << span.name;
	}
}

class ElasticSeriesPath : public testing::TestWithParam<TrigPath> {
protected:
	void SetUp() override
	{
		if (!PathScope(GetParam()).ok())
			GTEST_SKIP() << tide::trigPathName(GetParam())
			             << " is not in this build or on this CPU";
	}
};

TEST_P(ElasticSeriesPath, EqualsTheDirectSumOfItsWaves)
{
	PathScope scope(GetParam());
	for (std::size_t i = 0; i < std::size(stations); i++) {
		ElasticStation station = prepared(stations[i]);
		for (std::size_t j = 0; j < std::size(spans); j++) {
			const Span &span = spans[j];
			std::vector<double> values = series(station, span);
			const std::vector<double> &direct = directSums(i, j);
			std::vector<std::size_t> checked = checkedValues(span);
			double largest = 0;
			std::size_t where = 0;
			for (std::size_t c = 0; c < checked.size(); c++) {
				double d = std::fabs(values[checked[c]] - direct[c]);
				if (!(d <= largest)) {
					largest = d;
					where = checked[c];
				}
			}
			EXPECT_LE(largest, tolerance)
			    << stations[i].name << ", " << span.name << " on the "
			    << tide::trigPathName(GetParam()) << " path: value " << where;
		}
	}
}

// Spans of any length, as elasticTideSeries takes them: over days, the
// leap second, and the model's years.
constexpr Span longSpans[] = {
	{"1901 at 1 s, six hours", 1901, 3, 2, 0, 0, 0, 1, 21600, 1},
	{"1950 at 10 s, a day", 1950, 7, 1, 0, 0, 0, 10, 8640, 1},
	{"1999-2000 at 1 min, three days", 1999, 12, 30, 0, 0, 0, 60, 4320, 1},
	{"over the leap second at 1 s", 2016, 12, 31, 22, 0, 0, 1, 7200, 1},
	{"2026 at 7 s from 23:50", 2026, 6, 15, 23, 50, 0, 7, 13000, 1},
	{"2099 at 1 h, a month", 2099, 6, 1, 0, 0, 0, 3600, 720, 1},
	{"2100 at 10 min to the last day", 2100, 2, 20, 0, 0, 0, 600, 1296, 1},
};

// elasticTide at every value of a long span, computed once for all paths.
const std::vector<double> &singleValues(std::size_t station, std::size_t span)
{
	static std::map<std::pair<std::size_t, std::size_t>, std::vector<double>> sums;
	std::vector<double> &found = sums[{station, span}];
	if (found.empty()) {
		ElasticStation ready = prepared(stations[station]);
		const Span &sp = longSpans[span];
		for (std::size_t n = 0; n < sp.count; n++)
			found.push_back(tide::elasticTideAt(ready, sp.year, sp.month, sp.day, sp.hour,
			    sp.minute, sp.second + static_cast<double>(n) * sp.step));
	}
	return found;
}

TEST_P(ElasticSeriesPath, EqualsTheModelsSumAtEveryInstant)
{
	PathScope scope(GetParam());
	double worst = 0;
	for (std::size_t i = 0; i < std::size(stations); i++) {
		ElasticStation station = prepared(stations[i]);
		for (std::size_t j = 0; j < std::size(longSpans); j++) {
			const Span &span = longSpans[j];
			std::vector<double> values = series(station, span);
			const std::vector<double> &single = singleValues(i, j);
			double largest = 0;
			std::size_t where = 0;
			for (std::size_t n = 0; n < span.count; n++) {
				double d = std::fabs(values[n] - single[n]);
				if (!(d <= largest)) {
					largest = d;
					where = n;
				}
			}
			EXPECT_LE(largest, tolerance)
			    << stations[i].name << ", " << span.name << " on the "
			    << tide::trigPathName(GetParam()) << " path: value " << where;
			worst = std::max(worst, largest);
		}
	}
	std::printf("largest difference on the %s path: %.3g microgal\n",
	            tide::trigPathName(GetParam()), worst);
}

// With the Earth's orientation of a C04 file and a BLQ file's loading, the
// station's series against its single values at every instant, across
// the leap second of 2016 December 31 and over days of 2020-2021.
TEST_P(ElasticSeriesPath, WithEarthOrientationEqualsTheSingleValues)
{
	PathScope scope(GetParam());
	struct OrientedSpan {
		const char *file;
		Span span;
	};
	const OrientedSpan spans[] = {
		{"eopc04_IAU2000.2016-12-2017-01", {"over the leap second at 1 s", 2016, 12, 31, 20, 0, 0, 1, 14400, 1}},
		{"eopc04_IAU2000.2020-2021", {"2020 at 1 min, four days", 2020, 2, 27, 0, 0, 0, 60, 5760, 1}},
		{"eopc04_IAU2000.2020-2021", {"2021 at 7 s", 2021, 7, 1, 5, 0, 0, 7, 12000, 1}},
	};
	double worst = 0;
	for (const OrientedSpan &o : spans) {
		const Span &sp = o.span;
		TidePreparedStation *station = tideStationNew(elasticModel, 3.8657, 43.6289, 50);
		ASSERT_NE(station, nullptr);
		char message[512];
		const std::string file = std::string(EARTH_ORIENTATION_DIR) + "/" + o.file;
		ASSERT_EQ(tideStationSetEarthOrientation(station, file.c_str(), message, sizeof message), 0)
		    << message;
		ASSERT_EQ(tideStationSetLoading(station, SAMPLE_LOADING, message, sizeof message), 0)
		    << message;
		std::vector<double> values(sp.count);
		tideStationSeries(station, sp.year, sp.month, sp.day, sp.hour, sp.minute, sp.second,
		                  sp.step, sp.count, values.data());
		double largest = 0;
		std::size_t where = 0;
		for (std::size_t n = 0; n < sp.count; n++) {
			double single = tideStationTide(station, sp.year, sp.month, sp.day, sp.hour,
			    sp.minute, sp.second + static_cast<double>(n) * sp.step);
			double d = std::fabs(values[n] - single);
			if (!(d <= largest)) {
				largest = d;
				where = n;
			}
		}
		tideStationFree(station);
		EXPECT_LE(largest, tolerance) << sp.name << " on the " << tide::trigPathName(GetParam())
		                              << " path: value " << where;
		worst = std::max(worst, largest);
	}
	std::printf("largest difference with the Earth's orientation on the %s path: %.3g microgal\n",
	            tide::trigPathName(GetParam()), worst);
}

TEST_P(ElasticSeriesPath, GivesTheScalarPathsBits)
{
	std::vector<Span> every(std::begin(spans), std::end(spans));
	every.insert(every.end(), std::begin(longSpans), std::end(longSpans));
	for (const Station &s : stations) {
		ElasticStation station = prepared(s);
		for (const Span &span : every) {
			std::vector<double> scalar, values;
			{
				PathScope scope(TrigPath::scalar);
				scalar = series(station, span);
			}
			{
				PathScope scope(GetParam());
				values = series(station, span);
			}
			std::size_t differing = 0;
			for (std::size_t n = 0; n < span.count; n++)
				differing += std::bit_cast<uint64_t>(values[n]) !=
				             std::bit_cast<uint64_t>(scalar[n]);
			EXPECT_EQ(differing, 0u) << s.name << ", " << span.name << " on the "
			                         << tide::trigPathName(GetParam()) << " path";
		}
	}
}

INSTANTIATE_TEST_SUITE_P(, ElasticSeriesPath,
    testing::Values(TrigPath::scalar, TrigPath::sse2, TrigPath::avx2,
                    TrigPath::avx512),
    [](const testing::TestParamInfo<TrigPath> &info) {
	    return std::string(tide::trigPathName(info.param));
    });

}  // namespace

// The classical model's series at a station against TamEarthTide called
// for each of its moments: the series places the station once and keeps
// the Sun and the Moon for as long as T stays the same, and must give the
// very bits of the single call.  The moments are named here as the
// calendar names them, independently of the series, across the ends of a
// day, a month, a leap day and a year, at steps that keep one T for many
// values (1 s, 7 s), for few (60 s) and for none (3600 s), on every path of
// the model's sines and cosines.  The bits hold on every architecture the
// suite builds for: both sides are compiled alike, with no fused
// multiply-add and, on i386, SSE2's rounding rather than the x87's.
#include "simd/vector_trig.h"
#include "tide.h"
#include "tide_station.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using namespace std::chrono;

struct Station {
	const char *name;
	double longitude, latitude, elevation;
};

constexpr Station stations[] = {
	{"Hannover", 9.7144, 52.3868, 110},
	{"Santiago", -70.6483, -33.4569, 570},  // southern and western
	{"Alert", -62.35, 82.5, 30},
	{"North Pole", 0, 90, 0},
	{"near the South Pole", 139.27, -89.998, 2835},
};

// How the values of a span share T: in runs of many values, now and then
// two neighbours, or each its own.
enum class Runs { many, some, none };

struct Span {
	const char *end;  // what the series runs across
	int32_t year, month, day, hour, minute, second;
	int32_t step;  // seconds
	std::size_t count;
	Runs runs;
};

// Each span starts before the end it names and runs past it.  From 2022
// to 2044 etstart's day count is held to 2^-10 day, 84.375 s.
constexpr Span spans[] = {
	{"a day", 2026, 6, 15, 23, 50, 13, 1, 1500, Runs::many},
	{"a day", 2026, 6, 15, 23, 0, 0, 7, 1000, Runs::many},
	{"a month", 2026, 4, 30, 22, 30, 0, 60, 300, Runs::some},
	{"a month", 2026, 5, 25, 0, 0, 0, 3600, 24 * 14, Runs::none},
	{"the leap day", 2024, 2, 28, 23, 59, 0, 1, 1200, Runs::many},
	{"the leap day", 2024, 2, 29, 23, 0, 0, 7, 1200, Runs::many},
	{"the leap day", 2024, 2, 28, 12, 0, 0, 60, 2880, Runs::some},
	{"the leap day", 2024, 2, 20, 0, 0, 0, 3600, 24 * 20, Runs::none},
	{"a year", 2025, 12, 31, 23, 55, 0, 1, 900, Runs::many},
	{"a year", 2025, 12, 31, 23, 0, 0, 7, 1100, Runs::many},
	{"a year", 2025, 12, 31, 18, 0, 0, 60, 720, Runs::some},
	{"a year", 2025, 12, 1, 0, 0, 0, 3600, 24 * 45, Runs::none},
	// Into 2000 and past T = 0 at noon of its first day, where the day
	// count is finest and changes sign: a T for every second.
	{"the year 1999", 1999, 12, 31, 23, 58, 0, 1, 300, Runs::none},
	{"the year 1999", 1999, 12, 31, 23, 0, 0, 7, 7000, Runs::none},
	// 2100 is no leap year, though the model's day count makes it one:
	// the models' dates end with February 28, and the series, like
	// TamEarthTide, gives NaN from March 1 on.  From 2090 the count is
	// held to 2^-8 day, 337.5 s.
	{"February 2100", 2100, 2, 28, 23, 0, 0, 60, 180, Runs::many},
};

std::vector<Clock> momentsOf(const Span &span)
{
	sys_seconds start = sys_days(year_month_day(year(span.year),
	    month(static_cast<unsigned>(span.month)), day(static_cast<unsigned>(span.day)))) +
	    hours(span.hour) + minutes(span.minute) + seconds(span.second);
	std::vector<Clock> moments;
	for (std::size_t n = 0; n < span.count; n++)
		moments.push_back(clockOf(start + seconds(static_cast<int64_t>(n) * span.step)));
	return moments;
}

double tOf(const Clock &c)
{
	return etstart(c.year, c.month, c.day, utstart(c.hour, c.minute, c.second, 0.0), 0.0);
}

// Bit for bit: the same double, or the same NaN.
bool sameBits(double a, double b)
{
	return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

TEST(ClassicalSeries, SpansCrossTheEndsTheyName)
{
	for (const Span &span : spans) {
		std::vector<Clock> moments = momentsOf(span);
		const Clock &first = moments.front(), &last = moments.back();
		EXPECT_TRUE(first.day != last.day || first.month != last.month ||
		            first.year != last.year)
		    << span.end << " at " << span.step << " s";
		// Both ways through the series' keeping of the Sun and the Moon.
		std::set<double> ts;
		for (const Clock &c : moments)
			ts.insert(tOf(c));
		switch (span.runs) {
		case Runs::many:
			EXPECT_LT(ts.size() * 4, moments.size()) << span.end << " at " << span.step << " s";
			break;
		case Runs::some:
			EXPECT_LT(ts.size(), moments.size()) << span.end << " at " << span.step << " s";
			EXPECT_GT(ts.size() * 2, moments.size()) << span.end << " at " << span.step << " s";
			break;
		case Runs::none:
			EXPECT_EQ(ts.size(), moments.size()) << span.end << " at " << span.step << " s";
			break;
		}
	}
}

TEST(ClassicalSeries, EveryValueIsTamEarthTidesToTheBit)
{
	std::vector<tide::TrigPath> paths{tide::widestTrigPath()};
	if (paths[0] != tide::TrigPath::scalar)
		paths.push_back(tide::TrigPath::scalar);
	for (tide::TrigPath path : paths) {
		ASSERT_TRUE(tide::useTrigPath(path));
		for (const Station &s : stations) {
			TideStation station;
			char message[256];
			ASSERT_EQ(prepareTideStation(&station, classicalModel, s.longitude, s.latitude,
			                             s.elevation, nullptr, message, sizeof message), 0)
			    << message;
			for (const Span &span : spans) {
				std::vector<double> series(span.count);
				stationTideSeries(&station, span.year, span.month, span.day, span.hour,
				                  span.minute, span.second, span.step, span.count,
				                  series.data());
				std::vector<Clock> moments = momentsOf(span);
				std::size_t differing = 0, firstDiffering = 0;
				double firstSingle = 0;
				for (std::size_t n = 0; n < span.count; n++) {
					const Clock &c = moments[n];
					double single = TamEarthTide(c.year, c.month, c.day, c.hour, c.minute,
					                             c.second, s.longitude, s.latitude,
					                             s.elevation, 0.0, 0.0);
					if (!sameBits(series[n], single) && differing++ == 0) {
						firstDiffering = n;
						firstSingle = single;
					}
				}
				EXPECT_EQ(differing, 0u)
				    << s.name << ", across " << span.end << " at " << span.step << " s on the "
				    << tide::trigPathName(path) << " path: first at value " << firstDiffering
				    << ", " << series[firstDiffering] << " against " << firstSingle;
			}
		}
	}
	tide::useTrigPath(tide::widestTrigPath());
}

}  // namespace

// Cost of the elastic-Earth synthesis against TamEarthTide: one value at a
// time, and a day table of 1440 minutes at one station (what tidetable
// prints), where the synthesis computes the astronomical arguments once and
// turns them on minute by minute.
#include "ratio_reporter.h"
#include "tide.h"
#include "tide_elastic.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr double longitude = 10.5, latitude = 45.0, elevation = 250.0;
constexpr int minutesPerDay = 1440;

void BM_TamEarthTide(benchmark::State &state)
{
	int minute = 0;
	for (auto _ : state) {
		double g = TamEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, longitude,
		                        latitude, elevation, 0.0, 0.0);
		benchmark::DoNotOptimize(g);
		minute = (minute + 1) % minutesPerDay;
	}
}
BENCHMARK(BM_TamEarthTide);

// One value from nothing: the station prepared afresh for every call.
void BM_ElasticEarthTide(benchmark::State &state)
{
	int minute = 0;
	for (auto _ : state) {
		double g = elasticEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, longitude,
		                            latitude, elevation, nullptr);
		benchmark::DoNotOptimize(g);
		minute = (minute + 1) % minutesPerDay;
	}
}
BENCHMARK(BM_ElasticEarthTide);

void BM_TamDayTable(benchmark::State &state)
{
	std::vector<double> table(minutesPerDay);
	for (auto _ : state) {
		for (int minute = 0; minute < minutesPerDay; minute++)
			table[static_cast<size_t>(minute)] =
			    TamEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, longitude,
			                 latitude, elevation, 0.0, 0.0);
		benchmark::DoNotOptimize(table.data());
	}
}
BENCHMARK(BM_TamDayTable);

void BM_ElasticDayTable(benchmark::State &state)
{
	std::vector<double> table(minutesPerDay);
	for (auto _ : state) {
		ElasticStation station;
		elasticStation(&station, longitude, latitude, elevation, wahrDehantFactors, nullptr);
		elasticTideSeries(&station, 2005, 6, 15, 0, 0, 0, 60, table.size(), table.data());
		benchmark::DoNotOptimize(table.data());
	}
}
BENCHMARK(BM_ElasticDayTable);

}  // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	struct Pair {
		const char *elastic, *tam, *label;
		double goal;
	} pairs[] = {
		{"BM_ElasticEarthTide", "BM_TamEarthTide", "single value", 10},
		{"BM_ElasticDayTable", "BM_TamDayTable", "day table", 2},
	};
	for (const Pair &p : pairs) {
		double ratio;
		if (reporter.ratio(p.elastic, p.tam, &ratio))
			std::printf("elastic/TamEarthTide ratio, %s: %.2f (goal %.0f)\n", p.label,
			            ratio, p.goal);
	}
	return 0;
}

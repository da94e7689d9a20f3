// Cost of the elastic-Earth synthesis against the classical model, each
// ratio against its own baseline:
//  - the elastic series per value (a day table of 1440 minutes from one
//    prepared station, as tideseries -e computes it, on each path of its
//    loops this CPU has) against one call of TamEarthTide with its sines
//    and cosines one libm call at a time, the plain scalar model; goal: at
//    most 0.03 on every path;
//  - one elastic value from nothing (the station prepared for every call)
//    against one TamEarthTide call on the widest path; goal: at most 10;
//  - the elastic day table against the classical model's own series of
//    the same 1440 minutes, both from a prepared station.
// The benchmarks run in random interleaving, round after round (15
// repetitions unless the command line says otherwise); each ratio is taken
// within a round and printed as min, median and max over the rounds.
#include "interleaved_arguments.h"
#include "ratio_reporter.h"
#include "simd/vector_trig.h"
#include "tide.h"
#include "tide_elastic.h"
#include "tide_station.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double longitude = 10.5, latitude = 45.0, elevation = 250.0;
constexpr int minutesPerDay = 1440;

// Each benchmark chooses its path, since they run interleaved.
void TamEarthTideOn(benchmark::State &state, tide::TrigPath path)
{
	if (!tide::useTrigPath(path)) {
		state.SkipWithError("path not available");
		return;
	}
	int minute = 0;
	for (auto _ : state) {
		double g = TamEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, longitude,
		                        latitude, elevation, 0.0, 0.0);
		benchmark::DoNotOptimize(g);
		minute = (minute + 1) % minutesPerDay;
	}
}

// One value from nothing: the station prepared afresh for every call.
void ElasticEarthTide(benchmark::State &state)
{
	tide::useTrigPath(tide::widestTrigPath());
	int minute = 0;
	for (auto _ : state) {
		double g = elasticEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, longitude,
		                            latitude, elevation, nullptr);
		benchmark::DoNotOptimize(g);
		minute = (minute + 1) % minutesPerDay;
	}
}

// One iteration is a day table of 1440 values from a prepared station.
void DayTable(benchmark::State &state, TideModel model, tide::TrigPath path)
{
	if (!tide::useTrigPath(path)) {
		state.SkipWithError("path not available");
		return;
	}
	TideStation station;
	char message[256];
	if (prepareTideStation(&station, model, longitude, latitude, elevation, nullptr,
	                       message, sizeof message) != 0) {
		state.SkipWithError(message);
		return;
	}
	std::vector<double> table(minutesPerDay);
	int day = 0;
	for (auto _ : state) {
		stationTideSeries(&station, 2005, 6, 1 + day, 0, 0, 0, 60, table.size(),
		                  table.data());
		benchmark::DoNotOptimize(table.data());
		benchmark::ClobberMemory();
		day = (day + 1) % 28;
	}
}

}  // namespace

int main(int argc, char **argv)
{
	int count;
	std::vector<char *> args = interleavedArguments(argc, argv, &count);

	const char *scalarName = "TamEarthTide/scalar", *widestName = "TamEarthTide/widest";
	benchmark::RegisterBenchmark(scalarName, TamEarthTideOn, tide::TrigPath::scalar);
	benchmark::RegisterBenchmark(widestName, TamEarthTideOn, tide::widestTrigPath());
	benchmark::RegisterBenchmark("ElasticEarthTide", ElasticEarthTide);
	// The elastic day table on every path this CPU has, widest first.
	const tide::TrigPath widest = tide::widestTrigPath();
	std::vector<tide::TrigPath> paths;
	for (tide::TrigPath p : {tide::TrigPath::avx512, tide::TrigPath::avx2,
	                         tide::TrigPath::sse2, tide::TrigPath::scalar})
		if (tide::useTrigPath(p))
			paths.push_back(p);
	tide::useTrigPath(widest);
	auto elasticName = [](tide::TrigPath p) {
		return std::string("DayTable/elastic/") + tide::trigPathName(p);
	};
	for (tide::TrigPath p : paths)
		benchmark::RegisterBenchmark(elasticName(p).c_str(), DayTable, elasticModel, p);
	benchmark::RegisterBenchmark("DayTable/classical", DayTable, classicalModel, widest);

	benchmark::Initialize(&count, args.data());
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	tide::useTrigPath(tide::widestTrigPath());

	std::printf("\nratios within each round (widest path: %s)\n", tide::trigPathName(widest));
	for (tide::TrigPath p : paths)
		printRatio(std::string("elastic series per value / scalar TamEarthTide, ") +
		               tide::trigPathName(p),
		           reporter.roundRatios(elasticName(p), scalarName, 1.0 / minutesPerDay),
		           atMost(0.03));
	printRatio(std::string("elasticEarthTide / TamEarthTide, one value each, ") +
	               tide::trigPathName(widest),
	           reporter.roundRatios("ElasticEarthTide", widestName), atMost(10));
	printRatio(std::string("elastic day table / classical day table, ") +
	               tide::trigPathName(widest),
	           reporter.roundRatios(elasticName(widest), "DayTable/classical"));
	return 0;
}

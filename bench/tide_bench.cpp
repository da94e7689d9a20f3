// Cost of one TamEarthTide call beside its floor: the same number of
// libm calls (194 sin/cos, 2 atan2, 2 asin) on arguments of the same size
// as the model's, one at a time, with nothing else around them.  The model
// runs with its sines and cosines on each path this CPU has: AVX-512,
// AVX2, SSE2 and one libm call at a time (the scalar evaluation); goals
// over the floor: AVX2 at most 0.30, SSE2 at most 0.45.  Beside them, the
// cost per value of the classical model's station series over a day at
// one second and over two months at one minute, on the widest path,
// against the single call, in 2026 and in 1999, whose T the model's
// single-precision day count changes at almost every second.
//
// The benchmarks run in random interleaving, round after round; each
// ratio is taken within a round and printed as min, median and max over
// the rounds, with its goal and whether the median meets it.
#include "interleaved_arguments.h"
#include "ratio_reporter.h"
#include "simd/vector_trig.h"
#include "tide.h"
#include "tide_station.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int sinCosCalls = 194;
const char floorName[] = "TrigFloor";

void modelOnPath(benchmark::State &state, tide::TrigPath path)
{
	if (!tide::useTrigPath(path)) {
		state.SkipWithError("path not available");
		return;
	}
	int minute = 0;
	for (auto _ : state) {
		double g = TamEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, 10.5,
		                        45.0, 250.0, 0.0, 0.0);
		benchmark::DoNotOptimize(g);
		minute = (minute + 1) % 1440;
	}
	tide::useTrigPath(tide::widestTrigPath());
}

void trigFloor(benchmark::State &state)
{
	// T of 2005 in Julian centuries, stepped by a minute per call; the
	// series' rates give arguments of thousands of radians, as in the model.
	double t = 0.0545;
	for (auto _ : state) {
		double sum = 0;
		for (int i = 0; i < sinCosCalls - 2; i += 2) {
			double x = (9.5e3 * i * t + 37.0 * i) * 0.0174532925199433;
			sum += std::cos(x) + std::sin(x + 1.0);
		}
		sum += std::atan2(sum, 0.7) + std::atan2(0.3, sum);
		sum += std::asin(std::sin(sum) * 0.9) + std::asin(0.4 * std::cos(t));
		benchmark::DoNotOptimize(sum);
		t += 1.0 / 52596000;
	}
}

constexpr size_t seriesCount = 86400;

// One iteration is one series of seriesCount values.
void classicalSeries(benchmark::State &state, int32_t stepSeconds, int32_t year)
{
	TideStation station;
	char message[256];
	if (prepareTideStation(&station, classicalModel, 10.5, 45.0, 250.0, nullptr,
	                       message, sizeof message) != 0) {
		state.SkipWithError(message);
		return;
	}
	std::vector<double> values(seriesCount);
	for (auto _ : state) {
		stationTideSeries(&station, year, 6, 15, 0, 0, 0, stepSeconds, seriesCount,
		                  values.data());
		benchmark::DoNotOptimize(values.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * seriesCount));
}

std::string modelName(tide::TrigPath path)
{
	return std::string("TamEarthTide/") + tide::trigPathName(path);
}

constexpr int32_t seriesSteps[] = {1, 60};
constexpr int32_t seriesYears[] = {2026, 1999};

std::string seriesName(int32_t stepSeconds, int32_t year)
{
	return "ClassicalSeries/" + std::to_string(stepSeconds) + "s/" + std::to_string(year);
}

}  // namespace

int main(int argc, char **argv)
{
	int count;
	std::vector<char *> args = interleavedArguments(argc, argv, &count);

	std::vector<tide::TrigPath> paths;
	for (tide::TrigPath p : {tide::TrigPath::avx512, tide::TrigPath::avx2,
	                         tide::TrigPath::sse2, tide::TrigPath::scalar})
		if (tide::useTrigPath(p))
			paths.push_back(p);
	const tide::TrigPath widest = tide::widestTrigPath();
	tide::useTrigPath(widest);
	for (tide::TrigPath p : paths)
		benchmark::RegisterBenchmark(modelName(p).c_str(), modelOnPath, p);
	benchmark::RegisterBenchmark(floorName, trigFloor);
	for (int32_t year : seriesYears)
		for (int32_t step : seriesSteps)
			benchmark::RegisterBenchmark(seriesName(step, year).c_str(), classicalSeries,
			                             step, year);

	benchmark::Initialize(&count, args.data());
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();

	std::printf("\nratios within each round (widest path: %s)\n", tide::trigPathName(widest));
	for (tide::TrigPath p : paths) {
		RatioGoal goal = p == tide::TrigPath::avx2 ? atMost(0.30)
		                 : p == tide::TrigPath::sse2 ? atMost(0.45)
		                                             : RatioGoal{};
		printRatio(modelName(p) + " / floor", reporter.roundRatios(modelName(p), floorName),
		           goal);
	}
	for (tide::TrigPath p : paths)
		if (p != tide::TrigPath::scalar)
			printRatio(modelName(p) + " / " + modelName(tide::TrigPath::scalar),
			           reporter.roundRatios(modelName(p), modelName(tide::TrigPath::scalar)));
	for (int32_t year : seriesYears)
		for (int32_t step : seriesSteps)
			printRatio("series per value, " + std::to_string(step) + " s, " +
			               std::to_string(year) + " / " + modelName(widest),
			           reporter.roundRatios(seriesName(step, year), modelName(widest),
			                                1.0 / static_cast<double>(seriesCount)));
	return 0;
}

// Cost of one TamEarthTide call beside its floor: the same number of
// libm calls (194 sin/cos, 2 atan2, 2 asin) on arguments of the same size
// as the model's, with nothing else around them.
#include "ratio_reporter.h"
#include "tide.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int sinCosCalls = 194;

void BM_TamEarthTide(benchmark::State &state)
{
	int minute = 0;
	for (auto _ : state) {
		double g = TamEarthTide(2005, 6, 15, minute / 60, minute % 60, 0, 10.5,
		                        45.0, 250.0, 0.0, 0.0);
		benchmark::DoNotOptimize(g);
		minute = (minute + 1) % 1440;
	}
}
BENCHMARK(BM_TamEarthTide);

void BM_TrigFloor(benchmark::State &state)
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
BENCHMARK(BM_TrigFloor);

}  // namespace

int main(int argc, char **argv)
{
	benchmark::Initialize(&argc, argv);
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	double ratio;
	if (reporter.ratio("BM_TamEarthTide", "BM_TrigFloor", &ratio))
		std::printf("model/floor ratio: %.2f\n", ratio);
	return 0;
}

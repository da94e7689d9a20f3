// Which loop computes the series' cosines: the choice, made once, and the
// scalar loop.  The vector loops are in series_cosines_simd.cpp, the one
// file built for libmvec.
#include "series_cosines.h"

#include "model_constants.h"

#include <atomic>
#include <cmath>

namespace tide {
namespace {

using CosineLoop = void (*)(const double *, const double *, std::size_t,
                            double, double *);

void scalarCosines(const double *rates, const double *phases,
                   std::size_t count, double t, double *cosines)
{
	for (std::size_t i = 0; i < count; i++)
		cosines[i] = std::cos((rates[i] * t + phases[i]) * d2r);
}

CosineLoop loopFor(CosinePath path)
{
	switch (path) {
#ifdef TIDE_LIBMVEC
	case CosinePath::sse2:
		return sse2Cosines;
	case CosinePath::avx2:
		return avx2Cosines;
	case CosinePath::avx512:
		return avx512Cosines;
#endif
	default:
		return scalarCosines;
	}
}

bool available(CosinePath path)
{
	switch (path) {
	case CosinePath::scalar:
		return true;
#ifdef TIDE_LIBMVEC
	case CosinePath::sse2:
		return true;  // part of x86-64
	case CosinePath::avx2:
		__builtin_cpu_init();
		return __builtin_cpu_supports("avx2");
	case CosinePath::avx512:
		__builtin_cpu_init();
		return __builtin_cpu_supports("avx512f");
#endif
	default:
		return false;
	}
}

// -1 until the first call picks the widest path.  Relaxed order is enough:
// every value it can hold names a loop that gives the series' results.
std::atomic<int> chosenPath{-1};

CosinePath currentPath()
{
	int chosen = chosenPath.load(std::memory_order_relaxed);
	if (chosen < 0) {
		CosinePath widest = widestCosinePath();
		chosenPath.store(static_cast<int>(widest), std::memory_order_relaxed);
		return widest;
	}
	return static_cast<CosinePath>(chosen);
}

}  // namespace

void seriesCosines(const double *rates, const double *phases,
                   std::size_t count, double t, double *cosines)
{
	CosineLoop loop = loopFor(currentPath());
	std::size_t whole = count / cosineBlock * cosineBlock;
	if (whole > 0)
		loop(rates, phases, whole, t, cosines);
	std::size_t rest = count - whole;
	if (rest == 0)
		return;
	double blockRates[cosineBlock] = {}, blockPhases[cosineBlock] = {};
	double blockCosines[cosineBlock];
	for (std::size_t i = 0; i < rest; i++) {
		blockRates[i] = rates[whole + i];
		blockPhases[i] = phases[whole + i];
	}
	loop(blockRates, blockPhases, cosineBlock, t, blockCosines);
	for (std::size_t i = 0; i < rest; i++)
		cosines[whole + i] = blockCosines[i];
}

CosinePath widestCosinePath()
{
	for (CosinePath path : {CosinePath::avx512, CosinePath::avx2, CosinePath::sse2})
		if (available(path))
			return path;
	return CosinePath::scalar;
}

bool useCosinePath(CosinePath path)
{
	if (!available(path))
		return false;
	chosenPath.store(static_cast<int>(path), std::memory_order_relaxed);
	return true;
}

CosinePath cosinePath()
{
	return currentPath();
}

const char *cosinePathName(CosinePath path)
{
	switch (path) {
	case CosinePath::scalar:
		return "scalar";
	case CosinePath::sse2:
		return "sse2";
	case CosinePath::avx2:
		return "avx2";
	case CosinePath::avx512:
		return "avx512";
	}
	return "unknown";
}

}  // namespace tide

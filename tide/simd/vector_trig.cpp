// Which loops compute the model's sines and cosines: the choice, made
// once, and the scalar loops.  The vector loops are in vector_trig_simd.cpp,
// the one file built for libmvec.
#include "simd/vector_trig.h"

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

// Handles exactly four angles, with no count parameter, so all three arrays must hold at least
// four doubles.
void scalarSinesAndCosines(const double *angles, double *sines,
                           double *cosines)
{
	for (std::size_t i = 0; i < 4; i++) {
		sines[i] = std::sin(angles[i]);
		cosines[i] = std::cos(angles[i]);
	}
}

using SinCosLoop = void (*)(const double *, double *, double *);

// Pairs the two loops so that one path choice settles both.
struct Loops {
	CosineLoop seriesCosines;
	SinCosLoop sinesAndCosines;
};

// Without TIDE_LIBMVEC the vector cases vanish and every path falls to the scalar pair. It does
// not check the CPU; that is left to available().
Loops loopsFor(TrigPath path)
{
	switch (path) {
#ifdef TIDE_LIBMVEC
	case TrigPath::sse2:
		return {sse2Cosines, sse2SinesAndCosines};
	case TrigPath::avx2:
		return {avx2Cosines, avx2SinesAndCosines};
	case TrigPath::avx512:
		return {avx512Cosines, avx512SinesAndCosines};
#endif
	default:
		return {scalarCosines, scalarSinesAndCosines};
	}
}

bool available(TrigPath path)
{
	switch (path) {
	case TrigPath::scalar:
		return true;
#ifdef TIDE_LIBMVEC
	case TrigPath::sse2:
		return true;  // part of x86-64
	case TrigPath::avx2:
		// GCC needs this before the query if the call may come before constructors have run, as
		// from a static initialiser.
		__builtin_cpu_init();
		return __builtin_cpu_supports("avx2");
	case TrigPath::avx512:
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

// Threads that race through the first call each work out the same widest path, so no lock is
// needed for that choice.
TrigPath currentPath()
{
	int chosen = chosenPath.load(std::memory_order_relaxed);
	if (chosen < 0) {
		TrigPath widest = widestTrigPath();
		chosenPath.store(static_cast<int>(widest), std::memory_order_relaxed);
		return widest;
	}
	return static_cast<TrigPath>(chosen);
}

}  // namespace

void seriesCosines(const double *rates, const double *phases,
                   std::size_t count, double t, double *cosines)
{
	CosineLoop loop = loopsFor(currentPath()).seriesCosines;
	// Integer division rounds down to full blocks: a count of 21 gives whole = 16 and rest = 5.
	std::size_t whole = count / cosineBlock * cosineBlock;
	if (whole > 0)
		loop(rates, phases, whole, t, cosines);
	std::size_t rest = count - whole;
	if (rest == 0)
		return;
	// Zeros fill the lanes past rest, so the loop reads defined values there. With rest = 5, lanes
	// 5 to 7 are computed but never copied out, and nothing is written past cosines[count - 1].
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

void sinesAndCosines(const double *angles, double *sines, double *cosines)
{
	loopsFor(currentPath()).sinesAndCosines(angles, sines, cosines);
}

TrigPath widestTrigPath()
{
	// Widest first, since the first available path wins.
	for (TrigPath path : {TrigPath::avx512, TrigPath::avx2, TrigPath::sse2})
		if (available(path))
			return path;
	return TrigPath::scalar;
}

bool useTrigPath(TrigPath path)
{
	// Must come before the store: currentPath() uses the stored value unchecked, and a loop the
	// CPU lacks would stop on an illegal instruction.
	if (!available(path))
		return false;
	chosenPath.store(static_cast<int>(path), std::memory_order_relaxed);
	return true;
}

// Not a pure read: if no path is set yet, this call picks and stores one.
TrigPath trigPath()
{
	return currentPath();
}

const char *trigPathName(TrigPath path)
{
	switch (path) {
	case TrigPath::scalar:
		return "scalar";
	case TrigPath::sse2:
		return "sse2";
	case TrigPath::avx2:
		return "avx2";
	case TrigPath::avx512:
		return "avx512";
	}
	// Reached only by a value outside the enumerators.
	return "unknown";
}

}  // namespace tide

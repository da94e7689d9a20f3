// The model's sines and cosines in vectors, from glibc's libmvec.  Built only on
// x86-64 with GCC, with -fopenmp-simd (for the declaration below) and
// without -ffast-math: libmvec's cos is accurate to a few units in the last
// place, and nothing else in the loop may be reassociated or contracted.
#include "simd/vector_trig.h"

#include "model_constants.h"

#include <cmath>

// glibc's <math.h> declares the vector variants of sin and cos only under
// -ffast-math; these declarations name the same libmvec functions
// (_ZGVbN2v_cos, _ZGVdN4v_cos, _ZGVeN8v_cos and the same of sin) without it.
extern "C" {
#pragma omp declare simd notinbranch
double cos(double) noexcept;
#pragma omp declare simd notinbranch
double sin(double) noexcept;
}

namespace tide {
namespace {

// One loop for every instruction set: the vectoriser picks the libmvec
// variant of the target it is compiled into.
[[gnu::always_inline]] inline void vectorCosines(const double *rates,
    const double *phases, std::size_t count, double t, double *cosines)
{
#pragma omp simd
	for (std::size_t i = 0; i < count; i++)
		cosines[i] = std::cos((rates[i] * t + phases[i]) * d2r);
}

[[gnu::always_inline]] inline void vectorSinesAndCosines(const double *angles,
    double *sines, double *cosines)
{
#pragma omp simd
	for (std::size_t i = 0; i < 4; i++) {
		sines[i] = std::sin(angles[i]);
		cosines[i] = std::cos(angles[i]);
	}
}

}  // namespace

void sse2Cosines(const double *rates, const double *phases, std::size_t count,
                 double t, double *cosines)
{
	vectorCosines(rates, phases, count, t, cosines);
}

[[gnu::target("avx2")]] void avx2Cosines(const double *rates,
    const double *phases, std::size_t count, double t, double *cosines)
{
	vectorCosines(rates, phases, count, t, cosines);
}

[[gnu::target("avx512f")]] void avx512Cosines(const double *rates,
    const double *phases, std::size_t count, double t, double *cosines)
{
	vectorCosines(rates, phases, count, t, cosines);
}

void sse2SinesAndCosines(const double *angles, double *sines, double *cosines)
{
	vectorSinesAndCosines(angles, sines, cosines);
}

[[gnu::target("avx2")]] void avx2SinesAndCosines(const double *angles,
    double *sines, double *cosines)
{
	vectorSinesAndCosines(angles, sines, cosines);
}

[[gnu::target("avx512f")]] void avx512SinesAndCosines(const double *angles,
    double *sines, double *cosines)
{
	vectorSinesAndCosines(angles, sines, cosines);
}

}  // namespace tide

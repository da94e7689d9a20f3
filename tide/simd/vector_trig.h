/*
 * The model's sines and cosines, several at a time: the cosines of the
 * series' terms, and the sines and cosines of the bodies' coordinates in
 * TamEarthTide.  Internal to the library: not installed, and not exported
 * from libtide.so, so that the path switch below stays the tests' own.
 *
 * On x86-64 built with GCC they come from glibc's vector maths library
 * (libmvec) in the widest instruction set the running CPU has, AVX-512,
 * AVX2 or SSE2, chosen once at the first call; elsewhere, and when a test
 * or benchmark asks for it, one libm call at a time.  Each value is
 * computed on its own, so the choice moves it by a few units in its last
 * place at most; the series add their terms afterwards, in table order,
 * whatever the vector width.
 */
#ifndef TIDE_SIMD_VECTOR_TRIG_H
#define TIDE_SIMD_VECTOR_TRIG_H

#include <cstddef>

namespace tide {

// Lanes of the widest vector (AVX-512: eight doubles).  The vector loops
// take whole blocks of it; a remainder goes through a padded block, never
// through the scalar cosine, so a term's cosine does not depend on where
// it stands in the arrays.
inline constexpr std::size_t cosineBlock = 8;

// cosines[i] = cos((rates[i] * t + phases[i]) * d2r) for i < count.
void seriesCosines(const double *rates, const double *phases,
                   std::size_t count, double t, double *cosines);

// sines[i] = sin(angles[i]) and cosines[i] = cos(angles[i]) for i < 4.
void sinesAndCosines(const double *angles, double *sines, double *cosines);

enum class TrigPath { scalar, sse2, avx2, avx512 };

// The widest path that this build and the running CPU offer.
TrigPath widestTrigPath();

// The path that seriesCosines, sinesAndCosines and the elastic series'
// wave loop (elastic/wave_sums.h) use from now on, for every thread: for
// tests and benchmarks, which compare the paths.  Returns false, and
// changes nothing, if this build or CPU lacks the path.
bool useTrigPath(TrigPath path);

// The path in use (the widest one until useTrigPath chooses another).
TrigPath trigPath();

const char *trigPathName(TrigPath path);

#ifdef TIDE_LIBMVEC
// The vector loops of vector_trig_simd.cpp, one for each instruction
// set; as seriesCosines, for a count that is a multiple of cosineBlock.
void sse2Cosines(const double *rates, const double *phases, std::size_t count,
                 double t, double *cosines);
void avx2Cosines(const double *rates, const double *phases, std::size_t count,
                 double t, double *cosines);
void avx512Cosines(const double *rates, const double *phases,
                   std::size_t count, double t, double *cosines);
void sse2SinesAndCosines(const double *angles, double *sines, double *cosines);
void avx2SinesAndCosines(const double *angles, double *sines, double *cosines);
void avx512SinesAndCosines(const double *angles, double *sines,
                           double *cosines);
#endif

}  // namespace tide

#endif

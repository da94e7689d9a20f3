/*
 * The cosines of a series' terms, several at a time.  Internal to the
 * library; not installed.
 *
 * On x86-64 built with GCC the cosines come from glibc's vector maths
 * library (libmvec) in the widest instruction set the running CPU has,
 * AVX-512, AVX2 or SSE2, chosen once at the first call; elsewhere, and
 * when a test or benchmark asks for it, one libm cos at a time.  Each
 * cosine is computed on its own, so the choice moves a value by a few
 * units in the last place of the cosine at most; the series add their
 * terms afterwards, in table order, whatever the vector width.
 */
#ifndef TIDE_SERIES_COSINES_H
#define TIDE_SERIES_COSINES_H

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

enum class CosinePath { scalar, sse2, avx2, avx512 };

// The widest path that this build and the running CPU offer.
CosinePath widestCosinePath();

// The path that seriesCosines uses from now on, for every thread: for
// tests and benchmarks, which compare the paths.  Returns false, and
// changes nothing, if this build or CPU lacks the path.
bool useCosinePath(CosinePath path);

// The path in use (the widest one until useCosinePath chooses another).
CosinePath cosinePath();

const char *cosinePathName(CosinePath path);

#ifdef TIDE_LIBMVEC
// The vector loops of series_cosines_simd.cpp, one for each instruction
// set; as seriesCosines, for a count that is a multiple of cosineBlock.
void sse2Cosines(const double *rates, const double *phases, std::size_t count,
                 double t, double *cosines);
void avx2Cosines(const double *rates, const double *phases, std::size_t count,
                 double t, double *cosines);
void avx512Cosines(const double *rates, const double *phases,
                   std::size_t count, double t, double *cosines);
#endif

}  // namespace tide

#endif

// The series' wave loop, one copy for each instruction set, and the
// choice among them by the model's path switch.  Built with -fopenmp-simd
// (for the loop's declaration below) and without contraction.
#include "wave_sums.h"

#include "classical/vector_trig.h"

#include <cstddef>

namespace tide {
namespace {

// Waves taken together, few enough for their four columns to stay in the
// first-level cache (32 KiB) while every step runs over them.
constexpr std::size_t waveBlock = 256;

// Two values at one pass over the waves, into values[0] and values[1]:
// each wave's real part now, and that of the wave turned once, for which
// the real part of the product is enough; then the wave is turned by its
// turn squared, so that each wave is loaded, turned and stored once for
// two values.  The lane loop vectorises as it stands: its iterations touch
// separate sums and separate waves.
[[gnu::always_inline]] inline void twoSteps(double *re, double *im,
    const double *turnRe, const double *turnIm, const double *twiceRe,
    const double *twiceIm, std::size_t waveCount, double *values)
{
	double now[waveLanes] = {}, next[waveLanes] = {};
	for (std::size_t g = 0; g < waveCount; g += waveLanes) {
#pragma omp simd
		for (std::size_t k = 0; k < waveLanes; k++) {
			std::size_t b = g + k;
			double r = re[b], i = im[b];
			now[k] += r;
			next[k] += r * turnRe[b] - i * turnIm[b];
			double c = twiceRe[b], s = twiceIm[b];
			re[b] = r * c - i * s;
			im[b] = r * s + i * c;
		}
	}
	values[0] += laneSum(now);
	values[1] += laneSum(next);
}

[[gnu::always_inline]] inline void oneStep(double *re, double *im,
    const double *turnRe, const double *turnIm, std::size_t waveCount,
    double *value)
{
	double now[waveLanes] = {};
	for (std::size_t g = 0; g < waveCount; g += waveLanes) {
#pragma omp simd
		for (std::size_t k = 0; k < waveLanes; k++) {
			std::size_t b = g + k;
			double r = re[b], i = im[b], c = turnRe[b], s = turnIm[b];
			now[k] += r;
			re[b] = r * c - i * s;
			im[b] = r * s + i * c;
		}
	}
	*value += laneSum(now);
}

// A block of at most waveBlock waves.
[[gnu::always_inline]] inline void waveSums(double *re, double *im,
    const double *turnRe, const double *turnIm, std::size_t waveCount,
    std::size_t count, double *values)
{
	double twiceRe[waveBlock], twiceIm[waveBlock];
#pragma omp simd
	for (std::size_t b = 0; b < waveCount; b++) {
		double c = turnRe[b], s = turnIm[b];
		twiceRe[b] = c * c - s * s;
		twiceIm[b] = c * s + s * c;
	}
	std::size_t n = 0;
	for (; n + 2 <= count; n += 2)
		twoSteps(re, im, turnRe, turnIm, twiceRe, twiceIm, waveCount, values + n);
	if (n < count)
		oneStep(re, im, turnRe, turnIm, waveCount, values + n);
}

using WaveLoop = void (*)(double *, double *, const double *, const double *,
                          std::size_t, std::size_t, double *);

void baselineWaveSums(double *re, double *im, const double *turnRe,
                      const double *turnIm, std::size_t waveCount,
                      std::size_t count, double *values)
{
	waveSums(re, im, turnRe, turnIm, waveCount, count, values);
}

#ifdef TIDE_LIBMVEC
[[gnu::target("avx2")]] void avx2WaveSums(double *re, double *im,
    const double *turnRe, const double *turnIm, std::size_t waveCount,
    std::size_t count, double *values)
{
	waveSums(re, im, turnRe, turnIm, waveCount, count, values);
}

[[gnu::target("avx512f")]] void avx512WaveSums(double *re, double *im,
    const double *turnRe, const double *turnIm, std::size_t waveCount,
    std::size_t count, double *values)
{
	waveSums(re, im, turnRe, turnIm, waveCount, count, values);
}
#endif

// SSE2 is the x86-64 baseline, and the scalar path has no loop of its
// own: both take the baseline build, which gives the same bits.
WaveLoop loopFor(TrigPath path)
{
	switch (path) {
#ifdef TIDE_LIBMVEC
	case TrigPath::avx2:
		return avx2WaveSums;
	case TrigPath::avx512:
		return avx512WaveSums;
#endif
	default:
		return baselineWaveSums;
	}
}

}  // namespace

void addWaveSums(double *re, double *im, const double *turnRe,
                 const double *turnIm, std::size_t waveCount,
                 std::size_t count, double *values)
{
	WaveLoop loop = loopFor(trigPath());
	for (std::size_t first = 0; first < waveCount; first += waveBlock) {
		std::size_t size = waveCount - first < waveBlock ? waveCount - first : waveBlock;
		loop(re + first, im + first, turnRe + first, turnIm + first, size,
		     count, values);
	}
}

}  // namespace tide

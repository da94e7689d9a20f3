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

// The partial sums added in one order for every path.
inline double laneSum(const double *lane)
{
	static_assert(waveLanes == 8);
	return ((lane[0] + lane[1]) + (lane[2] + lane[3])) +
	       ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

// Two steps at each pass over the waves, so that each wave is loaded and
// stored once for two values.  The lane loop vectorises as it stands: its
// iterations touch separate sums and separate waves.
[[gnu::always_inline]] inline void waveSums(double *re, double *im,
    const double *turnRe, const double *turnIm, std::size_t waveCount,
    std::size_t count, double *values)
{
	std::size_t n = 0;
	for (; n + 2 <= count; n += 2) {
		double first[waveLanes] = {}, second[waveLanes] = {};
		for (std::size_t g = 0; g < waveCount; g += waveLanes) {
#pragma omp simd
			for (std::size_t k = 0; k < waveLanes; k++) {
				std::size_t b = g + k;
				double r = re[b], i = im[b], c = turnRe[b], s = turnIm[b];
				first[k] += r;
				double r1 = r * c - i * s, i1 = r * s + i * c;
				second[k] += r1;
				re[b] = r1 * c - i1 * s;
				im[b] = r1 * s + i1 * c;
			}
		}
		values[n] += laneSum(first);
		values[n + 1] += laneSum(second);
	}
	if (n < count) {
		double last[waveLanes] = {};
		for (std::size_t g = 0; g < waveCount; g += waveLanes) {
#pragma omp simd
			for (std::size_t k = 0; k < waveLanes; k++) {
				std::size_t b = g + k;
				double r = re[b], i = im[b], c = turnRe[b], s = turnIm[b];
				last[k] += r;
				re[b] = r * c - i * s;
				im[b] = r * s + i * c;
			}
		}
		values[n] += laneSum(last);
	}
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

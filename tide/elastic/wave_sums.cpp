// The series' wave loop, one copy for each instruction set, and the
// choice among them by the model's path switch.  Built with -fopenmp-simd
// (for the loop's declaration below) and without contraction.
#include "elastic/wave_sums.h"

#include "simd/vector_trig.h"

#include <cstddef>

namespace tide {
namespace {

// Waves taken together, few enough for their four columns to stay in the
// first-level cache (32 KiB) while every step runs over them.
constexpr std::size_t waveBlock = 256;

// The turns of two, three and four steps of each wave of a block.
struct Powers {
	double twiceRe[waveBlock], twiceIm[waveBlock];
	double thriceRe[waveBlock], thriceIm[waveBlock];
	double fourRe[waveBlock], fourIm[waveBlock];
};

// Four values at one pass over the waves, into values[0..3]: each wave's
// real part now and those of the wave turned once, twice and three times,
// for which the real part of each product is enough; then the wave is
// turned by its turn of four steps, so that each wave is loaded, turned
// and stored once for four values.  The lane loop vectorises as it
// stands: its iterations touch separate sums and separate waves.
[[gnu::always_inline]] inline void fourSteps(double *re, double *im,
    const double *turnRe, const double *turnIm, const Powers &p,
    std::size_t waveCount, double *values)
{
	double sums[4][waveLanes] = {};
	for (std::size_t g = 0; g < waveCount; g += waveLanes) {
#pragma omp simd
		for (std::size_t k = 0; k < waveLanes; k++) {
			std::size_t b = g + k;
			double r = re[b], i = im[b];
			sums[0][k] += r;
			sums[1][k] += r * turnRe[b] - i * turnIm[b];
			sums[2][k] += r * p.twiceRe[b] - i * p.twiceIm[b];
			sums[3][k] += r * p.thriceRe[b] - i * p.thriceIm[b];
			double c = p.fourRe[b], s = p.fourIm[b];
			re[b] = r * c - i * s;
			im[b] = r * s + i * c;
		}
	}
	for (std::size_t n = 0; n < 4; n++)
		values[n] += laneSum(sums[n]);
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
	Powers p;
#pragma omp simd
	for (std::size_t b = 0; b < waveCount; b++) {
		double c = turnRe[b], s = turnIm[b];
		double c2 = c * c - s * s, s2 = c * s + s * c;
		p.twiceRe[b] = c2;
		p.twiceIm[b] = s2;
		p.thriceRe[b] = c2 * c - s2 * s;
		p.thriceIm[b] = c2 * s + s2 * c;
		p.fourRe[b] = c2 * c2 - s2 * s2;
		p.fourIm[b] = c2 * s2 + s2 * c2;
	}
	std::size_t n = 0;
	for (; n + 4 <= count; n += 4)
		fourSteps(re, im, turnRe, turnIm, p, waveCount, values + n);
	for (; n < count; n++)
		oneStep(re, im, turnRe, turnIm, waveCount, values + n);
}

// The knots of one band, all its waves at a pass for each.
[[gnu::always_inline]] inline void knotSums(double *re, double *im,
    const double *turnRe, const double *turnIm, const double *turnAngle,
    std::size_t waveCount, std::size_t knots, EnvelopeKnot *out)
{
	for (std::size_t n = 0; n < knots; n++) {
		double sums[4][waveLanes] = {};
		for (std::size_t g = 0; g < waveCount; g += waveLanes) {
#pragma omp simd
			for (std::size_t k = 0; k < waveLanes; k++) {
				std::size_t b = g + k;
				double r = re[b], i = im[b], c = turnRe[b], s = turnIm[b],
				       a = turnAngle[b];
				sums[0][k] += r;
				sums[1][k] += i;
				sums[2][k] += a * r;
				sums[3][k] += a * i;
				re[b] = r * c - i * s;
				im[b] = r * s + i * c;
			}
		}
		out[n] = {laneSum(sums[0]), laneSum(sums[1]), laneSum(sums[2]), laneSum(sums[3])};
	}
}

using KnotLoop = void (*)(double *, double *, const double *, const double *,
                          const double *, std::size_t, std::size_t, EnvelopeKnot *);

void baselineKnotSums(double *re, double *im, const double *turnRe,
                      const double *turnIm, const double *turnAngle,
                      std::size_t waveCount, std::size_t knots, EnvelopeKnot *out)
{
	knotSums(re, im, turnRe, turnIm, turnAngle, waveCount, knots, out);
}

#ifdef TIDE_LIBMVEC
[[gnu::target("avx2")]] void avx2KnotSums(double *re, double *im,
    const double *turnRe, const double *turnIm, const double *turnAngle,
    std::size_t waveCount, std::size_t knots, EnvelopeKnot *out)
{
	knotSums(re, im, turnRe, turnIm, turnAngle, waveCount, knots, out);
}

[[gnu::target("avx512f")]] void avx512KnotSums(double *re, double *im,
    const double *turnRe, const double *turnIm, const double *turnAngle,
    std::size_t waveCount, std::size_t knots, EnvelopeKnot *out)
{
	knotSums(re, im, turnRe, turnIm, turnAngle, waveCount, knots, out);
}
#endif

KnotLoop knotLoopFor(TrigPath path)
{
	switch (path) {
#ifdef TIDE_LIBMVEC
	case TrigPath::avx2:
		return avx2KnotSums;
	case TrigPath::avx512:
		return avx512KnotSums;
#endif
	default:
		return baselineKnotSums;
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

void envelopeKnots(double *re, double *im, const double *turnRe,
                   const double *turnIm, const double *turnAngle,
                   std::size_t waveCount, std::size_t knots, EnvelopeKnot *out)
{
	knotLoopFor(trigPath())(re, im, turnRe, turnIm, turnAngle, waveCount, knots, out);
}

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

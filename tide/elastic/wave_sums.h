/*
 * The inner loop of the elastic synthesis's series: waves held as complex
 * numbers, each turned by its own phasor of one step, their real parts
 * summed at every step.  Internal to the library; not installed.
 *
 * The loop comes in the widest instruction set the running CPU has, as
 * the model's sines and cosines do (simd/vector_trig.h): the same
 * path switch chooses it, so that a test or benchmark that forces a path
 * forces both.  Every path gives the same bits: the waves are added into
 * waveLanes partial sums (wave b into sum b % waveLanes) that are then
 * added in one fixed order, whatever the vector width, and nothing is
 * contracted into a fused multiply-add.
 */
#ifndef TIDE_ELASTIC_WAVE_SUMS_H
#define TIDE_ELASTIC_WAVE_SUMS_H

#include <cstddef>

namespace tide {

// Partial sums of a step's waves, independent additions that the CPU
// overlaps, rather than one running sum that waits on each wave: eight
// doubles, one AVX-512 vector, two AVX2 ones, four of SSE2.
inline constexpr std::size_t waveLanes = 8;

// The partial sums added in one order for every path.
inline double laneSum(const double *lane)
{
	static_assert(waveLanes == 8);
	return ((lane[0] + lane[1]) + (lane[2] + lane[3])) +
	       ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

/*
 * The waves, waveCount of them (a multiple of waveLanes; pad with zero
 * waves), wave b being re[b] + i im[b] now and turned by
 * turnRe[b] + i turnIm[b] at every step: adds to values[n], n < count,
 * the sum of the waves' real parts n steps on, and leaves the waves
 * count steps on.
 */
void addWaveSums(double *re, double *im, const double *turnRe,
                 const double *turnIm, std::size_t waveCount,
                 std::size_t count, double *values);

/*
 * The sum of a band's waves at knots, and its rate.  The waves as above,
 * each turned by its phasor from one knot to the next, whose angle in
 * radians is turnAngle[b]; at each of knots knots, from the waves as they
 * stand on: the sum of the waves (re, im) and the sum of each wave times
 * its angle (rateRe, rateIm), which is i times the sum's change over one
 * knot's interval, divided by i.  Leaves the waves knots knots on.
 */
struct EnvelopeKnot {
	double re, im, rateRe, rateIm;
};
void envelopeKnots(double *re, double *im, const double *turnRe,
                   const double *turnIm, const double *turnAngle,
                   std::size_t waveCount, std::size_t knots, EnvelopeKnot *out);

}  // namespace tide

#endif

// e^(i angle) and its powers, the waves' phases in the elastic synthesis.
// Internal to the library; not installed.
#ifndef TIDE_ELASTIC_PHASOR_H
#define TIDE_ELASTIC_PHASOR_H

#include <cmath>

namespace tide {

// By hand rather than std::complex, whose product checks for infinities
// at every call (C99 Annex G) in the innermost loops.
struct Phasor {
	double re, im;
};

inline Phasor operator*(Phasor a, Phasor b)
{
	return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// e^(i angle), angle in radians.
inline Phasor phasor(double angle)
{
	return {std::cos(angle), std::sin(angle)};
}

// Powers e^(i k angle) for k = -kmax..kmax into power[0..2 kmax].
inline void powers(double angle, int kmax, Phasor *power)
{
	Phasor one = phasor(angle);
	power[kmax] = {1, 0};
	for (int k = 1; k <= kmax; k++) {
		power[kmax + k] = power[kmax + k - 1] * one;
		power[kmax - k] = {power[kmax + k].re, -power[kmax + k].im};
	}
}

}  // namespace tide

#endif

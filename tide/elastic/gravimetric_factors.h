/*
 * Body-tide gravimetric factors of the Wahr-Dehant-Zschau model, for an
 * elliptical, rotating, inelastic, oceanless Earth (PREM with Zschau's
 * inelastic mantle): by degree, order and latitude from Dehant (1987), with
 * the resonance of the nearly-diurnal free wobble from Wahr (1981).
 * Internal to the library; not installed.
 */
#ifndef TIDE_ELASTIC_GRAVIMETRIC_FACTORS_H
#define TIDE_ELASTIC_GRAVIMETRIC_FACTORS_H

namespace tide {

// The latitude functions Lp and Lm of a degree and order at geocentric
// colatitude theta, c = cos theta: the catalogue's normalised Legendre
// functions of degree l + 2 and l - 2 over that of degree l, where the
// factor of the degree and order depends on latitude; 0 elsewhere.
struct LatitudeFunctions {
	double plus, minus;
};
LatitudeFunctions latitudeFunctions(int degree, int order, double c);

// delta = G0 + Gp Lp + Gm Lm of a degree 2-4 and order 0-degree at c =
// cos theta, the resonance left out; NaN outside those.
double latitudeFactor(int degree, int order, double c);

// The resonance (Wahr 1981), added to the factors of degree 2 and order 1:
// GR (w - wO1) / (wR - w) for a wave of frequency w, degrees per hour.
inline constexpr double resonanceStrength = -0.000625;
inline constexpr double resonanceFrequency = 15.073729;  // 1.004915267 cycles per day
inline constexpr double frequencyO1 = 13.943036;
constexpr double resonance(double frequency)
{
	return resonanceStrength * (frequency - frequencyO1) / (resonanceFrequency - frequency);
}

}  // namespace tide

#endif

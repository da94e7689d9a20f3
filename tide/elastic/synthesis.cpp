// The elastic-Earth tide: Tamura's catalogue summed wave by wave, each wave
// with its gravimetric factor, plus the ocean loading when given.
#include "elastic/synthesis.h"

#include "bounds/bounds.h"
#include "elastic/fundamental_arguments.h"
#include "elastic/gravimetric_factors.h"
#include "elastic/loading_tide.h"
#include "model_constants.h"
#include "elastic/phasor.h"
#include "tide_bounds.h"
#include "elastic/tide_catalogue.h"
#include "tide_elastic.h"
#include "time/time_scale.h"
#include "elastic/wave_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using tide::argumentCount;
using tide::daysPerCentury;
using tide::elasticFactor;
using tide::equatorialRadius;
using tide::FundamentalArguments;
using tide::Moment;
using tide::Phasor;
using tide::secondsPerDay;
using tide::degree;

// GRS80 (its semi-major axis is tide::equatorialRadius).
constexpr double eccentricitySquared = 6.69438002290e-3;

// The catalogue's potential is in 1e-10 m^2 s^-2; its gradient in metres
// then comes in 1e-10 m s^-2, which is 1e-2 microgal.
constexpr double microgalPerCatalogueUnit = 1e-2;

// The arguments' numbers fall within these bounds in the catalogue (k1 is
// the order, 0-4); the products of their powers are tabulated in three pairs,
// (tau, s), (h, p) and (N', ps), and the planetary longitudes apart.
constexpr int kMax[argumentCount] = {4, 7, 6, 5, 3, 3, 2, 2, 2, 2, 2};
constexpr int span(int j) { return 2 * kMax[j] + 1; }
constexpr int pairSize[3] = {span(0) * span(1), span(2) * span(3), span(4) * span(5)};

struct WaveTerm {
	int16_t pair[3];   // indices into the three tables of products
	int8_t slot;       // (degree - 2) * 5 + order
	bool planetary;    // k7..k11 not all zero
	double resonance;  // added to the degree-2 order-1 factors
	double c0, s0, c1, s1;
};

constexpr int pairIndex(const CatalogueWave &w, int first)
{
	return (w.k[first] + kMax[first]) * span(first + 1) + w.k[first + 1] + kMax[first + 1];
}

consteval bool catalogueWithinBounds()
{
	for (const CatalogueWave &w : tamuraCatalogue) {
		if (w.degree < 2 || w.degree > 4 || w.k[0] < 0 || w.k[0] > w.degree)
			return false;
		for (int j = 0; j < argumentCount; j++)
			if (w.k[j] < -kMax[j] || w.k[j] > kMax[j])
				return false;
	}
	return true;
}
static_assert(catalogueWithinBounds());

constexpr std::array<WaveTerm, catalogueWaves> waveTerms = [] {
	std::array<WaveTerm, catalogueWaves> terms{};
	for (int i = 0; i < catalogueWaves; i++) {
		const CatalogueWave &w = tamuraCatalogue[static_cast<std::size_t>(i)];
		WaveTerm &t = terms[static_cast<std::size_t>(i)];
		t.pair[0] = static_cast<int16_t>(pairIndex(w, 0));
		t.pair[1] = static_cast<int16_t>(pairIndex(w, 2));
		t.pair[2] = static_cast<int16_t>(pairIndex(w, 4));
		t.slot = static_cast<int8_t>((w.degree - 2) * 5 + w.k[0]);
		t.planetary = false;
		for (int j = 6; j < argumentCount; j++)
			t.planetary = t.planetary || w.k[j] != 0;
		t.resonance = w.degree == 2 && w.k[0] == 1 ? tide::resonance(w.frequency) : 0.0;
		t.c0 = w.c0;
		t.s0 = w.s0;
		t.c1 = w.c1;
		t.s1 = w.s1;
	}
	return terms;
}();

// Where the drifting waves (synthesis.h) stand in the catalogue.
constexpr std::array<int16_t, tide::driftingWaves> driftingWaveIndex = [] {
	std::array<int16_t, tide::driftingWaves> index{};
	std::size_t n = 0;
	for (int i = 0; i < catalogueWaves; i++) {
		const CatalogueWave &w = tamuraCatalogue[static_cast<std::size_t>(i)];
		if (w.c1 != 0 || w.s1 != 0)
			index[n++] = static_cast<int16_t>(i);
	}
	return index;
}();

// Products of the powers of the arguments' phasors, e^(i (k_a A_a + k_b A_b)),
// for each pair of arguments, and the wave's phasor from them.
struct ArgumentTables {
	Phasor pair0[pairSize[0]], pair1[pairSize[1]], pair2[pairSize[2]];
	Phasor planet[5][2 * 2 + 1];

	Phasor wave(const WaveTerm &term, int i) const
	{
		Phasor z = pair0[term.pair[0]] * pair1[term.pair[1]] * pair2[term.pair[2]];
		if (term.planetary) {
			const CatalogueWave &w = tamuraCatalogue[static_cast<std::size_t>(i)];
			for (int j = 6; j < argumentCount; j++)
				z = z * planet[j - 6][w.k[j] + 2];
		}
		return z;
	}
};

void pairProducts(const double *angle, int first, Phasor *product)
{
	Phasor a[2 * 7 + 1], b[2 * 7 + 1];
	tide::powers(angle[first], kMax[first], a);
	tide::powers(angle[first + 1], kMax[first + 1], b);
	for (int i = 0; i < span(first); i++)
		for (int j = 0; j < span(first + 1); j++)
			product[i * span(first + 1) + j] = a[i] * b[j];
}

// The tables of angles in degrees, reduced to one turn before they become
// radians so that no precision is lost.
ArgumentTables argumentTables(const std::array<double, argumentCount> &degrees)
{
	double radians[argumentCount];
	for (int j = 0; j < argumentCount; j++)
		radians[j] = std::fmod(degrees[static_cast<std::size_t>(j)], 360.0) * degree;
	ArgumentTables tables;
	pairProducts(radians, 0, tables.pair0);
	pairProducts(radians, 2, tables.pair1);
	pairProducts(radians, 4, tables.pair2);
	for (int j = 6; j < argumentCount; j++)
		tide::powers(radians[j], 2, tables.planet[j - 6]);
	return tables;
}

struct Geocentric {
	double radius;    // m
	double latitude;  // radians
};

Geocentric geocentric(double latitude, double elevation)
{
	double phi = latitude * degree;
	double sinPhi = std::sin(phi), cosPhi = std::cos(phi);
	double n = equatorialRadius / std::sqrt(1 - eccentricitySquared * sinPhi * sinPhi);
	double z = (n * (1 - eccentricitySquared) + elevation) * sinPhi;
	double p = (n + elevation) * cosPhi;
	return {std::hypot(p, z), std::atan2(z, p)};
}

// The catalogue's fully normalised Legendre function of degree l and order
// m at colatitude theta (c = cos, s = sin) and its derivative by theta.
struct Legendre {
	double value, derivative;
};

Legendre legendre(int l, int m, double c, double s)
{
	double c2 = c * c, s2 = s * s;
	double v = 0, d = 0;
	switch (l * 10 + m) {
	case 20: v = std::sqrt(5.0 / 4) * (3 * c2 - 1); d = -std::sqrt(5.0 / 4) * 6 * c * s; break;
	case 21: v = std::sqrt(15.0) * c * s; d = std::sqrt(15.0) * (c2 - s2); break;
	case 22: v = std::sqrt(15.0 / 4) * s2; d = std::sqrt(15.0 / 4) * 2 * s * c; break;
	case 30: v = std::sqrt(7.0 / 4) * c * (5 * c2 - 3); d = -std::sqrt(7.0 / 4) * (15 * c2 - 3) * s; break;
	case 31: v = std::sqrt(21.0 / 8) * s * (5 * c2 - 1); d = std::sqrt(21.0 / 8) * c * (5 * c2 - 1 - 10 * s2); break;
	case 32: v = std::sqrt(105.0 / 4) * s2 * c; d = std::sqrt(105.0 / 4) * s * (2 * c2 - s2); break;
	case 33: v = std::sqrt(35.0 / 8) * s2 * s; d = std::sqrt(35.0 / 8) * 3 * s2 * c; break;
	case 40: v = 3.0 / 8 * (3 - 30 * c2 + 35 * c2 * c2); d = -3.0 / 8 * (140 * c2 - 60) * c * s; break;
	case 41: v = std::sqrt(45.0 / 8) * s * c * (7 * c2 - 3); d = std::sqrt(45.0 / 8) * (c2 * (7 * c2 - 3) - s2 * (21 * c2 - 3)); break;
	case 42: v = std::sqrt(45.0 / 16) * s2 * (7 * c2 - 1); d = std::sqrt(45.0 / 16) * (2 * s * c * (7 * c2 - 1) - 14 * c * s2 * s); break;
	case 43: v = std::sqrt(315.0 / 8) * s2 * s * c; d = std::sqrt(315.0 / 8) * s2 * (3 * c2 - s2); break;
	case 44: v = std::sqrt(315.0 / 64) * s2 * s2; d = std::sqrt(315.0 / 64) * 4 * s2 * s * c; break;
	}
	return {v, d};
}

double waveWeight(const ElasticStation &station, const WaveTerm &term)
{
	int l = term.slot / 5, m = term.slot % 5;
	double factor = station.uniform ? elasticFactor : station.factor[l][m] + term.resonance;
	return station.vertical[l][m] * factor;
}

double bodyTide(const ElasticStation &station, const ArgumentTables &tables, double t)
{
	double sum = 0;
	for (int i = 0; i < catalogueWaves; i++) {
		const WaveTerm &term = waveTerms[static_cast<std::size_t>(i)];
		Phasor z = tables.wave(term, i);
		sum += waveWeight(station, term) * ((term.c0 + term.c1 * t) * z.re + (term.s0 + term.s1 * t) * z.im);
	}
	return sum;
}

template <std::size_t Limit>
void padToWholeLanes(tide::WaveColumns<Limit> &waves, std::size_t w)
{
	for (; w % tide::waveLanes != 0; w++) {
		waves.re[w] = waves.im[w] = waves.turnIm[w] = 0;
		waves.turnRe[w] = 1;
	}
	waves.count = w;
}

// The waves at moment m, each with its weight and its amplitude at m
// taken into its phasor, and their turns over step seconds; with drifts,
// the same of the rates of the drifting waves' amplitudes.
void prepareWaves(const ElasticStation &station, const Moment &m, int64_t step,
                  tide::SeriesWaves &waves, tide::DriftWaves *drifts = nullptr)
{
	FundamentalArguments a = tide::fundamentalArguments(m, station.longitude);
	std::array<double, argumentCount> stepDegrees;
	for (std::size_t j = 0; j < argumentCount; j++)
		stepDegrees[j] = a.rate[j] * static_cast<double>(step) / (secondsPerDay * daysPerCentury);
	const ArgumentTables now = argumentTables(a.degrees), turn = argumentTables(stepDegrees);

	std::size_t w = 0;
	for (int i = 0; i < catalogueWaves; i++, w++) {
		const WaveTerm &term = waveTerms[static_cast<std::size_t>(i)];
		Phasor z = now.wave(term, i), e = turn.wave(term, i);
		// The wave is the real part of (C - i S) z.
		double weight = waveWeight(station, term);
		double c = weight * (term.c0 + term.c1 * m.t);
		double s = weight * (term.s0 + term.s1 * m.t);
		waves.re[w] = c * z.re + s * z.im;
		waves.im[w] = c * z.im - s * z.re;
		waves.turnRe[w] = e.re;
		waves.turnIm[w] = e.im;
	}
	if (station.hasLoading) {
		Phasor loadingNow[tide::loadingTermLimit], loadingTurn[tide::loadingTermLimit];
		int terms = tide::loadingTerms(station.loading, a.degrees, stepDegrees,
		                               station.longitude, loadingNow, loadingTurn);
		for (int i = 0; i < terms; i++, w++) {
			waves.re[w] = loadingNow[i].re;
			waves.im[w] = loadingNow[i].im;
			waves.turnRe[w] = loadingTurn[i].re;
			waves.turnIm[w] = loadingTurn[i].im;
		}
	}
	padToWholeLanes(waves, w);
	if (drifts == nullptr)
		return;
	std::size_t d = 0;
	for (int16_t i : driftingWaveIndex) {
		const WaveTerm &term = waveTerms[static_cast<std::size_t>(i)];
		Phasor z = now.wave(term, i), e = turn.wave(term, i);
		double weight = waveWeight(station, term);
		double c = weight * term.c1, s = weight * term.s1;
		drifts->re[d] = c * z.re + s * z.im;
		drifts->im[d] = c * z.im - s * z.re;
		drifts->turnRe[d] = e.re;
		drifts->turnIm[d] = e.im;
		d++;
	}
	padToWholeLanes(*drifts, d);
}

// count values from moment m on, step seconds apart, all within m's UTC
// day: the waves at m turned on step by step.
void turnedWaveSeries(const ElasticStation &station, const Moment &m, int32_t step,
                      size_t count, double *values)
{
	tide::SeriesWaves waves;  // 40 KB, on the stack like the argument tables
	prepareWaves(station, m, step, waves);
	std::fill(values, values + count, 0.0);
	tide::addWaveSums(waves.re, waves.im, waves.turnRe, waves.turnIm, waves.count,
	                  count, values);
}

/*
 * The series by band envelopes.  The waves of one order k (the long-period,
 * diurnal, semidiurnal, ter- and quarter-diurnal bands) share the factor
 * e^(i k tau) of their argument, the carrier, and the rest of their
 * arguments moves slowly, by the Moon's and the Sun's mean longitudes and
 * slower ones: the band is the real part of the carrier times its
 * envelope, the sum of the band's waves without their carrier.  The
 * envelopes are summed over every wave, the loading's terms included, at
 * knots knotSpacing apart, with their rates, which give each knot's slope,
 * and taken to every value between two knots by the cubic through their
 * values and slopes; the carrier is turned on step by step from its value
 * at the first value of each interval.  The fastest envelope with more
 * than 0.01 microgal (OO1's, 3 s, about 0.7 radian a day) moves 0.09
 * radian over an interval; the cubic's error is at most (0.09)^4 / 384 of
 * its amplitude; with the rounding, the values stay within a few 1e-6
 * microgal of the waves summed one by one at every instant.
 */
constexpr int bandCount = 5;  // orders 0 to 4
constexpr int64_t knotSpacing = 10800;  // seconds
constexpr std::size_t knotLimit = secondsPerDay / knotSpacing + 2;
// Where each band's waves stand in the columns: the catalogue's, then
// the loading's terms, padded to whole lanes band by band.
constexpr std::size_t bandColumnLimit =
    tide::wholeLanes(catalogueWaves + tide::loadingTermLimit + bandCount * tide::waveLanes);

struct BandColumns {
	double re[bandColumnLimit], im[bandColumnLimit];
	double turnRe[bandColumnLimit], turnIm[bandColumnLimit], turnAngle[bandColumnLimit];
	std::size_t first[bandCount], count[bandCount];
};

// The catalogue's waves band by band, in the catalogue's order within each.
constexpr std::array<int16_t, catalogueWaves> bandOrder = [] {
	std::array<int16_t, catalogueWaves> order{};
	std::size_t n = 0;
	for (int band = 0; band < bandCount; band++)
		for (int i = 0; i < catalogueWaves; i++)
			if (tamuraCatalogue[static_cast<std::size_t>(i)].k[0] == band)
				order[n++] = static_cast<int16_t>(i);
	return order;
}();

// A band's envelope between two knots as a cubic in the fraction u of the
// interval, a + u (b + u (c + u d)), complex.
struct EnvelopeCubic {
	Phasor a, b, c, d;

	Phasor at(double u) const
	{
		return {a.re + u * (b.re + u * (c.re + u * d.re)),
		        a.im + u * (b.im + u * (c.im + u * d.im))};
	}
};

// Hermite's cubic through the values and the slopes (i times the knots'
// rates) at the two ends.
EnvelopeCubic hermite(const tide::EnvelopeKnot &from, const tide::EnvelopeKnot &to)
{
	Phasor p0{from.re, from.im}, p1{to.re, to.im};
	Phasor m0{-from.rateIm, from.rateRe}, m1{-to.rateIm, to.rateRe};
	return {p0, m0,
	        {3 * (p1.re - p0.re) - 2 * m0.re - m1.re, 3 * (p1.im - p0.im) - 2 * m0.im - m1.im},
	        {2 * (p0.re - p1.re) + m0.re + m1.re, 2 * (p0.im - p1.im) + m0.im + m1.im}};
}

// The angles of the waves' turns in radians, tabulated in the pairs of
// arguments of their phasors (ArgumentTables), from the arguments' turns
// in degrees.
struct TurnAngles {
	double pair0[pairSize[0]], pair1[pairSize[1]], pair2[pairSize[2]];
	double planet[5][2 * 2 + 1];

	double wave(const WaveTerm &term, int i) const
	{
		double angle = pair0[term.pair[0]] + pair1[term.pair[1]] + pair2[term.pair[2]];
		if (term.planetary) {
			const CatalogueWave &w = tamuraCatalogue[static_cast<std::size_t>(i)];
			for (int j = 6; j < argumentCount; j++)
				angle += planet[j - 6][w.k[j] + 2];
		}
		return angle;
	}
};

void pairAngles(const std::array<double, argumentCount> &degrees, int first, double *angle)
{
	for (int i = 0; i < span(first); i++)
		for (int j = 0; j < span(first + 1); j++)
			angle[i * span(first + 1) + j] =
			    ((i - kMax[first]) * degrees[static_cast<std::size_t>(first)] +
			     (j - kMax[first + 1]) * degrees[static_cast<std::size_t>(first + 1)]) *
			    degree;
}

TurnAngles turnAngles(const std::array<double, argumentCount> &degrees)
{
	TurnAngles angles;
	pairAngles(degrees, 0, angles.pair0);
	pairAngles(degrees, 2, angles.pair1);
	pairAngles(degrees, 4, angles.pair2);
	for (int j = 6; j < argumentCount; j++)
		for (int k = -2; k <= 2; k++)
			angles.planet[j - 6][k + 2] = k * degrees[static_cast<std::size_t>(j)] * degree;
	return angles;
}

void addBandWave(BandColumns &bands, std::size_t w, Phasor now, Phasor turn, double angle)
{
	bands.re[w] = now.re;
	bands.im[w] = now.im;
	bands.turnRe[w] = turn.re;
	bands.turnIm[w] = turn.im;
	bands.turnAngle[w] = angle;
}

// The bands' waves at moment m without their carriers, their turns from
// knot to knot and the turns' angles.
void prepareBands(const ElasticStation &station, const FundamentalArguments &a,
                  double t, BandColumns &bands)
{
	std::array<double, argumentCount> slow = a.degrees, knotDegrees;
	for (std::size_t j = 0; j < argumentCount; j++)
		knotDegrees[j] = a.rate[j] * static_cast<double>(knotSpacing) /
		                 (secondsPerDay * daysPerCentury);
	slow[tide::tauArgument] = knotDegrees[tide::tauArgument] = 0;
	const ArgumentTables now = argumentTables(slow), turn = argumentTables(knotDegrees);
	const TurnAngles angles = turnAngles(knotDegrees);

	Phasor loadingNow[tide::loadingTermLimit], loadingTurn[tide::loadingTermLimit];
	int loadingOrder[tide::loadingTermLimit];
	double loadingAngle[tide::loadingTermLimit];
	int terms = !station.hasLoading ? 0
	            : tide::loadingTerms(station.loading, slow, knotDegrees, station.longitude,
	                                 loadingNow, loadingTurn, loadingOrder, loadingAngle);
	std::size_t w = 0, next = 0;
	for (int band = 0; band < bandCount; band++) {
		bands.first[band] = w;
		for (; next < catalogueWaves &&
		       tamuraCatalogue[static_cast<std::size_t>(bandOrder[next])].k[0] == band;
		     next++, w++) {
			int i = bandOrder[next];
			const WaveTerm &term = waveTerms[static_cast<std::size_t>(i)];
			Phasor z = now.wave(term, i);
			double weight = waveWeight(station, term);
			double c = weight * (term.c0 + term.c1 * t);
			double s = weight * (term.s0 + term.s1 * t);
			addBandWave(bands, w, {c * z.re + s * z.im, c * z.im - s * z.re},
			            turn.wave(term, i), angles.wave(term, i));
		}
		for (int k = 0; k < terms; k++)
			if (loadingOrder[k] == band)
				addBandWave(bands, w++, loadingNow[k], loadingTurn[k], loadingAngle[k]);
		for (; (w - bands.first[band]) % tide::waveLanes != 0; w++)
			addBandWave(bands, w, {0, 0}, {1, 0}, 0);
		bands.count[band] = w - bands.first[band];
	}
}

// The knots a series of count values step seconds apart takes.
std::size_t knotsOf(int32_t step, size_t count)
{
	return static_cast<std::size_t>(static_cast<int64_t>(count - 1) * step / knotSpacing + 2);
}

void envelopeSeries(const ElasticStation &station, const Moment &m, int32_t step,
                    size_t count, double *values)
{
	FundamentalArguments a = tide::fundamentalArguments(m, station.longitude);
	BandColumns bands;  // 55 KB, on the stack like the argument tables
	prepareBands(station, a, m.t, bands);

	const std::size_t knots = knotsOf(step, count);  // knotLimit at most (daySeries)
	tide::EnvelopeKnot knot[bandCount][knotLimit];
	for (int band = 0; band < bandCount; band++) {
		std::size_t first = bands.first[band];
		tide::envelopeKnots(bands.re + first, bands.im + first, bands.turnRe + first,
		                    bands.turnIm + first, bands.turnAngle + first, bands.count[band],
		                    knots, knot[band]);
	}

	const double tau = std::fmod(a.degrees[tide::tauArgument], 360.0);
	const double tauPerSecond = a.rate[tide::tauArgument] / (secondsPerDay * daysPerCentury);
	const Phasor stepTurn = tide::phasor(std::fmod(tauPerSecond * step, 360.0) * degree);
	size_t n = 0;
	for (std::size_t interval = 0; n < count; interval++) {
		EnvelopeCubic cubic[bandCount];
		for (int band = 0; band < bandCount; band++)
			cubic[band] = hermite(knot[band][interval], knot[band][interval + 1]);
		const auto start = static_cast<int64_t>(interval) * knotSpacing;
		const int64_t end = start + knotSpacing;
		int64_t x = static_cast<int64_t>(n) * step;
		Phasor carrier = tide::phasor(
		    std::fmod(tau + tauPerSecond * static_cast<double>(x), 360.0) * degree);
		for (; n < count && x < end; n++, x += step) {
			double u = static_cast<double>(x - start) / knotSpacing;
			Phasor c2 = carrier * carrier, c3 = c2 * carrier, c4 = c2 * c2;
			Phasor e1 = cubic[1].at(u), e2 = cubic[2].at(u), e3 = cubic[3].at(u),
			       e4 = cubic[4].at(u);
			values[n] = cubic[0].at(u).re +
			            ((carrier.re * e1.re - carrier.im * e1.im) +
			             (c2.re * e2.re - c2.im * e2.im)) +
			            ((c3.re * e3.re - c3.im * e3.im) + (c4.re * e4.re - c4.im * e4.im));
			carrier = carrier * stepTurn;
		}
	}
}

// Few values in a day are made by turning each wave: the envelopes cost
// about what 22 values of turned waves do, and each knot 1.6 more (as
// tideseries -e measures them at steps of 1 to 2 h), so at steps of an
// hour and more each wave is turned.
void daySeries(const ElasticStation &station, const Moment &m, int32_t step,
               size_t count, double *values)
{
	if (count == 0)
		return;
	std::size_t knots = knotsOf(step, count);
	if (knots > knotLimit || 10 * count <= 220 + 16 * knots)
		turnedWaveSeries(station, m, step, count, values);
	else
		envelopeSeries(station, m, step, count, values);
}

}  // namespace

extern "C" void elasticTideSeries(const ElasticStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second,
                                  int32_t stepSeconds, size_t count, double *values)
{
	if (values == nullptr)
		return;
	if (station == nullptr) {
		std::fill(values, values + count, NAN);
		return;
	}
	tide::seriesInDates(year, month, day, hour, minute, second, stepSeconds,
	    count, values, [&](const tide::CivilMoment &s, size_t part, double *into) {
		// The arguments start afresh with each UTC day, so that a leap
		// second or a change of the day's TT - UTC is taken up.
		size_t done = 0;
		while (done < part) {
			Moment m = tide::utcMoment(s.year, s.month, s.day, s.hour, s.minute,
			                           s.second, static_cast<int64_t>(done) * stepSeconds);
			size_t inDay = static_cast<size_t>((secondsPerDay - 1 - m.secondOfDay) / stepSeconds) + 1;
			size_t n = std::min(part - done, inDay);
			daySeries(*station, m, stepSeconds, n, into + done);
			done += n;
		}
	});
}

void tide::elasticDaySeries(const ElasticStation &station, const Moment &m,
                            int32_t step, size_t count, double *values)
{
	daySeries(station, m, step, count, values);
}

extern "C" double gravimetricFactor(int degreeOfWave, int order, double frequency,
                                    double latitude, double elevation)
{
	if (degreeOfWave < 2 || degreeOfWave > 4 || order < 0 || order > degreeOfWave ||
	    !(frequency >= 0 && frequency <= tideHighestWaveFrequency) ||
	    !tide::stationWithinBounds(0.0, latitude, elevation))
		return NAN;
	double c = std::sin(geocentric(latitude, elevation).latitude);
	double factor = tide::latitudeFactor(degreeOfWave, order, c);
	if (degreeOfWave == 2 && order == 1)
		factor += tide::resonance(frequency);
	return factor;
}

extern "C" void elasticStation(ElasticStation *station, double longitude,
                               double latitude, double elevation,
                               TideFactors factors, const OceanLoading *loading)
{
	if (station == nullptr)
		return;
	std::memset(station, 0, sizeof *station);
	station->longitude = longitude;
	station->uniform = factors == uniformFactors;
	station->hasLoading = loading != nullptr;
	if (loading)
		station->loading = *loading;

	Geocentric g = geocentric(latitude, elevation);
	double c = std::sin(g.latitude), s = std::cos(g.latitude);
	// The ellipsoidal vertical leans from the radius towards the north by
	// the difference of the geodetic and the geocentric latitude.
	double tilt = latitude * degree - g.latitude;
	for (int l = 2; l <= 4; l++) {
		double scale = std::pow(g.radius / equatorialRadius, l) / g.radius * microgalPerCatalogueUnit;
		for (int m = 0; m <= l; m++) {
			Legendre p = legendre(l, m, c, s);
			// Upward l V / r and northward -(1/r) dV/dtheta.
			station->vertical[l - 2][m] = scale * (std::cos(tilt) * l * p.value - std::sin(tilt) * p.derivative);
			station->factor[l - 2][m] = tide::latitudeFactor(l, m, c);
		}
	}
	// A station beyond the bounds, or for factors that name none, gives
	// NaN at every moment.
	if (!tide::stationWithinBounds(longitude, latitude, elevation) ||
	    (factors != wahrDehantFactors && factors != uniformFactors))
		for (auto &degree : station->vertical)
			std::fill(std::begin(degree), std::end(degree), NAN);
}

double tide::elasticTideAt(const ElasticStation &station, int32_t year,
                           int32_t month, int32_t day, int32_t hour,
                           int32_t minute, double second)
{
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53) ||
	    !tide::momentWithinDates(year, month, day, hour, minute, second))
		return NAN;
	return elasticTideAt(station, utcMoment(year, month, day, hour, minute, second));
}

double tide::elasticTideAt(const ElasticStation &station, const Moment &m)
{
	FundamentalArguments a = fundamentalArguments(m, station.longitude);
	double g = bodyTide(station, argumentTables(a.degrees), m.t);
	if (station.hasLoading)
		g += loadingTide(station.loading, a.degrees, station.longitude);
	return g;
}

extern "C" double elasticTide(const ElasticStation *station, int32_t year,
                              int32_t month, int32_t day, int32_t hour,
                              int32_t minute, int32_t second)
{
	if (station == nullptr)
		return NAN;
	return tide::elasticTideAt(*station, year, month, day, hour, minute, second);
}

extern "C" double elasticEarthTide(int32_t year, int32_t month, int32_t day,
                                   int32_t hour, int32_t minute, int32_t second,
                                   double longitude, double latitude,
                                   double elevation, const OceanLoading *loading)
{
	ElasticStation station;
	elasticStation(&station, longitude, latitude, elevation, wahrDehantFactors, loading);
	return elasticTide(&station, year, month, day, hour, minute, second);
}

namespace {

// The values of the next runBlock steps from where the waves stand.
void nextBlock(tide::ElasticRun &run)
{
	run.blockStart += run.blockCount * run.step;
	std::fill(run.blockWaves, run.blockWaves + tide::runBlock, 0.0);
	std::fill(run.blockDrifts, run.blockDrifts + tide::runBlock, 0.0);
	tide::addWaveSums(run.waves.re, run.waves.im, run.waves.turnRe, run.waves.turnIm,
	                  run.waves.count, tide::runBlock, run.blockWaves);
	tide::addWaveSums(run.drifts.re, run.drifts.im, run.drifts.turnRe,
	                  run.drifts.turnIm, run.drifts.count, tide::runBlock,
	                  run.blockDrifts);
	run.blockCount = tide::runBlock;
	run.turns += tide::runBlock;
}

}  // namespace

void tide::startElasticRun(ElasticRun &run)
{
	run.started = false;
}

double tide::elasticRunTide(ElasticRun &run, const ElasticStation &station,
                            int32_t year, int32_t month, int32_t day,
                            int32_t hour, int32_t minute, int32_t second)
{
	if (month < 1 || month > 12)
		return NAN;
	return elasticRunTide(run, station, utcMoment(year, month, day, hour, minute, second));
}

double tide::elasticRunTide(ElasticRun &run, const ElasticStation &station, const Moment &m)
{
	auto atSecond = static_cast<int64_t>(m.secondOfDay);
	bool sameDay = run.started && m.mjd == run.mjd && m.ttMinusUtc == run.ttMinusUtc;
	if (sameDay && atSecond == run.lastSecond)
		return run.lastValue;

	int64_t gap = sameDay ? atSecond - run.lastSecond : 0;
	bool newStep = gap > 0 && gap != run.step && gap == run.lastGap;
	int64_t steps = -1;  // from the first value kept
	if (sameDay && !newStep && atSecond >= run.blockStart &&
	    (atSecond - run.blockStart) % run.step == 0) {
		steps = (atSecond - run.blockStart) / run.step;
		if (steps >= run.blockCount && steps < run.blockCount + runBlock &&
		    run.turns + runBlock <= runTurnLimit) {
			steps -= run.blockCount;
			nextBlock(run);
		}
	}
	if (steps < 0 || steps >= run.blockCount) {
		run.step = gap > 0 ? gap : 1;
		prepareWaves(station, m, run.step, run.waves, &run.drifts);
		run.started = true;
		run.mjd = m.mjd;
		run.ttMinusUtc = m.ttMinusUtc;
		run.t = m.t;
		run.turns = 0;
		run.blockStart = atSecond;
		run.blockCount = 0;
		nextBlock(run);
		steps = 0;
	}
	auto i = static_cast<std::size_t>(steps);
	double value = run.blockWaves[i] + (m.t - run.t) * run.blockDrifts[i];
	run.lastSecond = atSecond;
	run.lastGap = gap;
	run.lastValue = value;
	return value;
}

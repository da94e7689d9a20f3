// The elastic-Earth tide: Tamura's catalogue summed wave by wave, each wave
// with its gravimetric factor, plus the ocean loading when given.
#include "model_constants.h"
#include "time/calendar.h"
#include "tide_catalogue.h"
#include "tide_elastic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

using tide::daysPerCentury;
using tide::elasticFactor;
using tide::equatorialRadius;
using tide::j2000Mjd;
using tide::pi;
using tide::secondsPerDay;
constexpr double degree = pi / 180;

// GRS80 (its semi-major axis is tide::equatorialRadius).
constexpr double eccentricitySquared = 6.69438002290e-3;

// The catalogue's potential is in 1e-10 m^2 s^-2; its gradient in metres
// then comes in 1e-10 m s^-2, which is 1e-2 microgal.
constexpr double microgalPerCatalogueUnit = 1e-2;

// The resonance of the nearly-diurnal free wobble in the degree-2 order-1
// factors (Wahr 1981): frequencies in degrees per hour.
constexpr double resonanceStrength = -0.000625;
constexpr double resonanceFrequency = 15.073729;  // 1.004915267 cycles per day
constexpr double frequencyO1 = 13.943036;

// e^(i angle).  By hand rather than std::complex, whose product checks
// for infinities at every call (C99 Annex G) in the innermost loops.
struct Phasor {
	double re, im;
};

inline Phasor operator*(Phasor a, Phasor b)
{
	return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

inline Phasor phasor(double angle)
{
	return {std::cos(angle), std::sin(angle)};
}

// The arguments' numbers fall within these bounds in the catalogue (k1 is
// the order, 0-4); the products of their powers are tabulated in three pairs,
// (tau, s), (h, p) and (N', ps), and the planetary longitudes apart.
constexpr int kMax[11] = {4, 7, 6, 5, 3, 3, 2, 2, 2, 2, 2};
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
		for (int j = 0; j < 11; j++)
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
		for (int j = 6; j < 11; j++)
			t.planetary = t.planetary || w.k[j] != 0;
		t.resonance = w.degree == 2 && w.k[0] == 1
		    ? resonanceStrength * (w.frequency - frequencyO1) / (resonanceFrequency - w.frequency)
		    : 0.0;
		t.c0 = w.c0;
		t.s0 = w.s0;
		t.c1 = w.c1;
		t.s1 = w.s1;
	}
	return terms;
}();

// A moment in UTC, as the synthesis needs it.
struct Moment {
	int64_t mjd;         // UTC day
	double secondOfDay;  // UTC, 0 to 86400
	double ttMinusUtc;   // seconds
	double t;            // TT, Julian centuries from J2000
};

// later: seconds of the clock after the given time.
Moment moment(int32_t year, int32_t month, int32_t day, int32_t hour,
              int32_t minute, int32_t second, int64_t later = 0)
{
	int64_t seconds = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second + later;
	int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
	Moment m;
	m.mjd = modifiedJulianDay(year, month, day) + days;
	m.secondOfDay = static_cast<double>(seconds - days * 86400);
	m.ttMinusUtc = ttMinusUtcOfDay(m.mjd, m.secondOfDay / secondsPerDay);
	m.t = (static_cast<double>(m.mjd) - j2000Mjd + (m.secondOfDay + m.ttMinusUtc) / secondsPerDay) / daysPerCentury;
	return m;
}

// The fundamental arguments in degrees: tau (Doodson's mean lunar time at
// the station), s, h, p, N' and ps, then the mean longitudes of Mercury to
// Saturn.  Polynomials of Simon et al. (1994, Astron. Astrophys. 282, 663),
// T in Julian centuries of TT from J2000, t = T / 10.  Their rates, in
// degrees per Julian century, go to rate when it is not null.
void fundamentalArguments(const Moment &m, double longitude, double argument[11], double rate[11])
{
	double T = m.t, t = T / 10;
	double s = 218.3166456300 + T * (481267.8811957500 + T * (-0.0014663889 + T * (0.0000018514 - T * 0.0000000153)));
	double h = 280.46645016 + t * (360007.6974880556 + t * (0.0303222222 + t * (0.0000200000 - t * 0.0000653611)));
	double p = 83.35324312 + t * (40690.1363525000 + t * (-1.0321722222 + t * (-0.0124916667 + t * 0.0005263333)));
	double n = 234.95544499 + t * (19341.3626197222 + t * (-0.2075611111 + t * (-0.0021394444 + t * 0.0001649722)));
	double ps = 282.93734098 + t * (17.1945766666 + t * (0.0456888889 + t * (-0.0000177778 - t * 0.0000334444)));
	double ut = m.secondOfDay / 3600;
	// Mean lunar time at the station: mean solar time, h + 15 UT and the
	// longitude, less s.  The Earth turns by UT while h is taken at TT, so
	// h's motion over TT - UT (0.0027 of 15 degrees an hour) is taken back;
	// s stays at TT, the Moon's own time.
	double tau = h - s + longitude + 15 * ut - 0.0027 * m.ttMinusUtc * 15 / 3600;
	argument[0] = tau;
	argument[1] = s;
	argument[2] = h;
	argument[3] = p;
	argument[4] = n;
	argument[5] = ps;
	// Mean longitudes of the planets, Simon et al. (1994), linear part.
	argument[6] = 252.25090552 + 149472.67486623 * T;
	argument[7] = 181.97980085 + 58517.81560260 * T;
	argument[8] = 355.43299958 + 19140.29930082 * T;
	argument[9] = 34.35151874 + 3034.90567464 * T;
	argument[10] = 50.07744430 + 1222.11494724 * T;
	if (rate) {
		rate[1] = 481267.8811957500 + T * (-2 * 0.0014663889 + T * (3 * 0.0000018514 - T * 4 * 0.0000000153));
		rate[2] = 36000.76974880556 + t * (2 * 0.00303222222 + t * (3 * 0.0000020000 - t * 4 * 0.00000653611));
		rate[3] = 4069.01363525000 + t * (-2 * 0.10321722222 + t * (-3 * 0.00124916667 + t * 4 * 0.00005263333));
		rate[4] = 1934.13626197222 + t * (-2 * 0.02075611111 + t * (-3 * 0.00021394444 + t * 4 * 0.00001649722));
		rate[5] = 1.71945766666 + t * (2 * 0.00456888889 + t * (-3 * 0.00000177778 - t * 4 * 0.00000334444));
		rate[0] = rate[2] - rate[1] + 15 * 24 * daysPerCentury;
		rate[6] = 149472.67486623;
		rate[7] = 58517.81560260;
		rate[8] = 19140.29930082;
		rate[9] = 3034.90567464;
		rate[10] = 1222.11494724;
	}
}

// Products of the powers of the arguments' phasors, e^(i (k_a A_a + k_b A_b)),
// for each pair of arguments, and the wave's phasor from them.
struct ArgumentTables {
	Phasor pair0[pairSize[0]], pair1[pairSize[1]], pair2[pairSize[2]];
	Phasor planet[5][2 * 2 + 1];
	const double *argument;  // radians, for the planetary waves

	Phasor wave(const WaveTerm &term, int i) const
	{
		Phasor z = pair0[term.pair[0]] * pair1[term.pair[1]] * pair2[term.pair[2]];
		if (term.planetary) {
			const CatalogueWave &w = tamuraCatalogue[static_cast<std::size_t>(i)];
			for (int j = 6; j < 11; j++)
				z = z * planet[j - 6][w.k[j] + 2];
		}
		return z;
	}
};

// Powers e^(i k angle) for k = -kmax..kmax into power[0..2 kmax].
void powers(double angle, int kmax, Phasor *power)
{
	Phasor one = phasor(angle);
	power[kmax] = {1, 0};
	for (int k = 1; k <= kmax; k++) {
		power[kmax + k] = power[kmax + k - 1] * one;
		power[kmax - k] = {power[kmax + k].re, -power[kmax + k].im};
	}
}

void pairProducts(const double *angle, int first, Phasor *product)
{
	Phasor a[2 * 7 + 1], b[2 * 7 + 1];
	powers(angle[first], kMax[first], a);
	powers(angle[first + 1], kMax[first + 1], b);
	for (int i = 0; i < span(first); i++)
		for (int j = 0; j < span(first + 1); j++)
			product[i * span(first + 1) + j] = a[i] * b[j];
}

// Angles in radians (from degrees, reduced to one turn first so that no
// precision is lost) into the tables.
void fillTables(const double degrees[11], double radians[11], ArgumentTables *tables)
{
	for (int j = 0; j < 11; j++)
		radians[j] = std::fmod(degrees[j], 360.0) * degree;
	pairProducts(radians, 0, tables->pair0);
	pairProducts(radians, 2, tables->pair1);
	pairProducts(radians, 4, tables->pair2);
	for (int j = 6; j < 11; j++)
		powers(radians[j], 2, tables->planet[j - 6]);
	tables->argument = radians;
}

// The eleven loading waves: Doodson's numbers for tau, s, h, p and the
// phase in degrees, in the column order of a BLQ file.
struct LoadingWave {
	int k[4];
	double phase;
};
constexpr LoadingWave loadingWaves[oceanLoadingWaves] = {
	{{2, 0, 0, 0}, 0},     // M2
	{{2, 2, -2, 0}, 0},    // S2
	{{2, -1, 0, 1}, 0},    // N2
	{{2, 2, 0, 0}, 0},     // K2
	{{1, 1, 0, 0}, 90},    // K1
	{{1, -1, 0, 0}, -90},  // O1
	{{1, 1, -2, 0}, -90},  // P1
	{{1, -2, 0, 1}, -90},  // Q1
	{{0, 2, 0, 0}, 0},     // MF
	{{0, 1, 0, -1}, 0},    // MM
	{{0, 0, 2, 0}, 0},     // SSA
};

// The nodal modulation of a loading wave: its group in the catalogue, the
// waves of degree 2 with the same numbers for tau, s, h, p and ps that
// differ only in N', as complex amplitudes relative to the main wave's, so
// that the group is the main wave times f e^(iu) = sum of ratio e^(i k5 N').
constexpr int maxSidelines = 6;
struct NodalGroup {
	int count;
	int k5[maxSidelines];
	Phasor ratio[maxSidelines];
};

constexpr bool sameGroup(const CatalogueWave &w, const LoadingWave &l)
{
	if (w.degree != 2 || w.k[5] != 0)
		return false;
	for (int j = 0; j < 4; j++)
		if (w.k[j] != l.k[j])
			return false;
	for (int j = 6; j < 11; j++)
		if (w.k[j] != 0)
			return false;
	return true;
}

constexpr std::array<NodalGroup, oceanLoadingWaves> nodalGroups = [] {
	std::array<NodalGroup, oceanLoadingWaves> groups{};
	for (int j = 0; j < oceanLoadingWaves; j++) {
		NodalGroup &g = groups[static_cast<std::size_t>(j)];
		// A wave is the real part of (C - i S) e^(i alpha).
		Phasor main{0, 0};
		for (const CatalogueWave &w : tamuraCatalogue)
			if (sameGroup(w, loadingWaves[j]) && w.k[4] == 0)
				main = {w.c0, -w.s0};
		double norm = main.re * main.re + main.im * main.im;
		for (const CatalogueWave &w : tamuraCatalogue)
			if (sameGroup(w, loadingWaves[j]) && g.count < maxSidelines) {
				Phasor z{w.c0, -w.s0};
				g.k5[g.count] = w.k[4];
				g.ratio[g.count] = {(z.re * main.re + z.im * main.im) / norm,
				                    (z.im * main.re - z.re * main.im) / norm};
				g.count++;
			}
	}
	return groups;
}();

consteval bool everyGroupHasItsMainWave()
{
	for (const NodalGroup &g : nodalGroups) {
		bool found = false;
		for (int i = 0; i < g.count; i++)
			found = found || (g.k5[i] == 0 && g.ratio[i].re == 1 && g.ratio[i].im == 0);
		if (!found || g.count >= maxSidelines)
			return false;
	}
	return true;
}
static_assert(everyGroupHasItsMainWave());

// f e^(iu) of each loading wave at the node's argument N' (degrees).
void nodalFactors(double nodeDegrees, Phasor factor[oceanLoadingWaves])
{
	Phasor power[2 * 3 + 1];
	powers(std::fmod(nodeDegrees, 360.0) * degree, 3, power);
	for (int j = 0; j < oceanLoadingWaves; j++) {
		const NodalGroup &g = nodalGroups[static_cast<std::size_t>(j)];
		Phasor f{0, 0};
		for (int i = 0; i < g.count; i++) {
			Phasor term = g.ratio[i] * power[g.k5[i] + 3];
			f.re += term.re;
			f.im += term.im;
		}
		factor[j] = f;
	}
}

// The loading at a moment, from the fundamental arguments in degrees and
// the waves' nodal factors; tau is taken at Greenwich, since the phases
// are Greenwich lags.
double oceanLoading(const OceanLoading &loading, const double argument[11],
                    double longitude, const Phasor nodal[oceanLoadingWaves])
{
	double tau = argument[0] - longitude;
	double sum = 0;
	for (int j = 0; j < oceanLoadingWaves; j++) {
		const LoadingWave &w = loadingWaves[j];
		double chi = w.k[0] * tau + w.k[1] * argument[1] + w.k[2] * argument[2] +
		             w.k[3] * argument[3] + w.phase;
		Phasor wave = phasor(std::fmod(chi - loading.phase[j], 360.0) * degree) * nodal[j];
		sum += loading.amplitude[j] * wave.re;
	}
	return sum;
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

// Wahr-Dehant factor by degree and order at geocentric colatitude theta
// (c = cos theta), without the resonance: G0 + Gp Lp + Gm Lm, for an
// elliptical, rotating, inelastic, oceanless Earth (Dehant 1987, Phys.
// Earth Planet. Inter. 49, 97-116, Tables 7-9; degree 4 from Dehant et al.
// 1989, Table 6).
double latitudeFactor(int l, int m, double c)
{
	double c2 = c * c;
	switch (l * 10 + m) {
	case 20: {
		// The latitude functions divide by 3c^2 - 1, zero at 35.26 degrees;
		// its magnitude is held at 0.1 or more.
		double d = 3 * c2 - 1;
		if (std::fabs(d) < 0.1)
			d = d < 0 ? -0.1 : 0.1;
		return 1.1576 - 0.0016 * 0.335410 * (35 * c2 * c2 - 30 * c2 + 3) / d + 0.0054 * 0.894427 / d;
	}
	case 21:
		return 1.1542 - 0.0018 * 0.612372 * (7 * c2 - 3);
	case 22:
		return 1.1600 - 0.0010 * 0.866025 * (7 * c2 - 1);
	case 30:
	case 31:
	case 32:
		return 1.0728;
	case 33:
		return 1.0728 - 0.0010 * 0.829156 * (9 * c2 - 1);
	case 40:
	case 41:
	case 42:
	case 43:
		return 1.0363;
	case 44:
		return 1.0363 - 0.000315 * 0.806226 * (11 * c2 - 1);
	}
	return NAN;
}

// The fully normalised Legendre function of degree l and order m at
// colatitude theta (c = cos, s = sin) and its derivative by theta.
void legendre(int l, int m, double c, double s, double *value, double *derivative)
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
	*value = v;
	*derivative = d;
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

// Waves summed together in the series, few enough for their state to stay
// in the first-level cache and many enough for the compiler to vectorise.
constexpr int seriesBlock = 64;

// count values from moment m on, step seconds apart, all within m's UTC
// day: the waves' phasors at m are turned on by their phasors of one step.
void daySeries(const ElasticStation &station, const Moment &m, int32_t step,
               size_t count, double *values)
{
	double degrees[11], radians[11], rate[11], stepDegrees[11], stepRadians[11];
	fundamentalArguments(m, station.longitude, degrees, rate);
	for (int j = 0; j < 11; j++)
		stepDegrees[j] = rate[j] * step / (secondsPerDay * daysPerCentury);
	ArgumentTables now, turn;
	fillTables(degrees, radians, &now);
	fillTables(stepDegrees, stepRadians, &turn);

	for (size_t n = 0; n < count; n++) {
		values[n] = 0;
		if (station.hasLoading) {
			double at[11];
			for (int j = 0; j < 11; j++)
				at[j] = degrees[j] + static_cast<double>(n) * stepDegrees[j];
			Phasor nodal[oceanLoadingWaves];
			nodalFactors(at[4], nodal);
			values[n] = oceanLoading(station.loading, at, station.longitude, nodal);
		}
	}

	for (int first = 0; first < catalogueWaves; first += seriesBlock) {
		int size = std::min(seriesBlock, catalogueWaves - first);
		double zr[seriesBlock], zi[seriesBlock], er[seriesBlock], ei[seriesBlock];
		double wc[seriesBlock], ws[seriesBlock];
		for (int b = 0; b < size; b++) {
			const WaveTerm &term = waveTerms[static_cast<std::size_t>(first + b)];
			Phasor z = now.wave(term, first + b), e = turn.wave(term, first + b);
			double w = waveWeight(station, term);
			zr[b] = z.re;
			zi[b] = z.im;
			er[b] = e.re;
			ei[b] = e.im;
			wc[b] = w * (term.c0 + term.c1 * m.t);
			ws[b] = w * (term.s0 + term.s1 * m.t);
		}
		for (size_t n = 0; n < count; n++) {
			double sum = 0;
			for (int b = 0; b < size; b++) {
				sum += wc[b] * zr[b] + ws[b] * zi[b];
				double re = zr[b] * er[b] - zi[b] * ei[b];
				zi[b] = zr[b] * ei[b] + zi[b] * er[b];
				zr[b] = re;
			}
			values[n] += sum;
		}
	}
}

}  // namespace

extern "C" void elasticTideSeries(const ElasticStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second,
                                  int32_t stepSeconds, size_t count, double *values)
{
	if (month < 1 || month > 12 || stepSeconds <= 0) {
		std::fill(values, values + count, NAN);
		return;
	}
	// The arguments start afresh with each UTC day, so that a leap second
	// or a change of the day's TT - UTC is taken up.
	size_t done = 0;
	while (done < count) {
		Moment m = moment(year, month, day, hour, minute, second,
		                  static_cast<int64_t>(done) * stepSeconds);
		size_t inDay = static_cast<size_t>((secondsPerDay - 1 - m.secondOfDay) / stepSeconds) + 1;
		size_t n = std::min(count - done, inDay);
		daySeries(*station, m, stepSeconds, n, values + done);
		done += n;
	}
}

extern "C" double gravimetricFactor(int degreeOfWave, int order, double frequency,
                                    double latitude, double elevation)
{
	if (degreeOfWave < 2 || degreeOfWave > 4 || order < 0 || order > degreeOfWave)
		return NAN;
	double c = std::sin(geocentric(latitude, elevation).latitude);
	double factor = latitudeFactor(degreeOfWave, order, c);
	if (degreeOfWave == 2 && order == 1)
		factor += resonanceStrength * (frequency - frequencyO1) / (resonanceFrequency - frequency);
	return factor;
}

extern "C" void elasticStation(ElasticStation *station, double longitude,
                               double latitude, double elevation,
                               TideFactors factors, const OceanLoading *loading)
{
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
			double value, derivative;
			legendre(l, m, c, s, &value, &derivative);
			// Upward l V / r and northward -(1/r) dV/dtheta.
			station->vertical[l - 2][m] = scale * (std::cos(tilt) * l * value - std::sin(tilt) * derivative);
			station->factor[l - 2][m] = latitudeFactor(l, m, c);
		}
	}
}

extern "C" double elasticTide(const ElasticStation *station, int32_t year,
                              int32_t month, int32_t day, int32_t hour,
                              int32_t minute, int32_t second)
{
	if (month < 1 || month > 12)
		return NAN;
	Moment m = moment(year, month, day, hour, minute, second);
	double degrees[11], radians[11];
	fundamentalArguments(m, station->longitude, degrees, nullptr);
	ArgumentTables tables;
	fillTables(degrees, radians, &tables);
	double g = bodyTide(*station, tables, m.t);
	if (station->hasLoading) {
		Phasor nodal[oceanLoadingWaves];
		nodalFactors(degrees[4], nodal);
		g += oceanLoading(station->loading, degrees, station->longitude, nodal);
	}
	return g;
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

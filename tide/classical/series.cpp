/*
 * Low-precision series for the Sun and the Moon: geocentric ecliptic
 * longitude, latitude and distance as a mean part plus a sum of cosine
 * terms.  The tables, with their source, are in series_tables.h.
 */
#include "tide.h"

#include "model_constants.h"
#include "classical/series.h"
#include "classical/series_tables.h"
#include "bounds/bounds.h"
#include "simd/vector_trig.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

using tide::d2r;
using tide::SeriesTerm;

// Sun's mean longitude: value at T = 0 (degrees) and rate (degrees per
// Julian century).
constexpr double sunMeanLongitude = 280.4659;
constexpr double sunMeanLongitudeRate = 36000.7695;
// Constant term of the Sun's distance, AU.
constexpr double sunMeanDistance = 1.00014;
constexpr double metresPerAu = 1.4959787e11;
// Moon's mean longitude: value at T = 0 (degrees) and rate (degrees per
// Julian century).
constexpr double moonMeanLongitude = 218.3162;
constexpr double moonMeanLongitudeRate = 481267.8809;
// Constant term of the Moon's horizontal parallax, degrees.
constexpr double moonMeanParallax = 0.950725;

constexpr std::size_t paddedCount(std::size_t n)
{
	return (n + tide::cosineBlock - 1) / tide::cosineBlock * tide::cosineBlock;
}

constexpr std::size_t sunlonCount = tide::sunlonTerms.size();
constexpr std::size_t sundisCount = tide::sundisTerms.size();
constexpr std::size_t fmoonlCount = tide::fmoonlTerms.size();
constexpr std::size_t fmoonbCount = tide::fmoonbTerms.size();
constexpr std::size_t fmoondCount = tide::fmoondTerms.size();

// Where each table's terms start in the columns below, one after the
// other; zero terms after the last, which the sums leave out, make whole
// vectors of the five together.
constexpr std::size_t sunlonStart = 0;
constexpr std::size_t sundisStart = sunlonStart + sunlonCount;
constexpr std::size_t fmoonlStart = sundisStart + sundisCount;
constexpr std::size_t fmoonbStart = fmoonlStart + fmoonlCount;
constexpr std::size_t fmoondStart = fmoonbStart + fmoonbCount;
constexpr std::size_t columnLength = paddedCount(fmoondStart + fmoondCount);

// The amplitudes, rates and phases of all five tables as three arrays, for
// the vector loops.
struct TermColumns {
	std::array<double, columnLength> amplitudes{};
	std::array<double, columnLength> rates{};
	std::array<double, columnLength> phases{};
};

template <std::size_t N>
constexpr void copyTerms(TermColumns &c, std::size_t start,
                         const std::array<SeriesTerm, N> &terms)
{
	for (std::size_t i = 0; i < N; i++) {
		c.amplitudes[start + i] = terms[i].amplitude;
		c.rates[start + i] = terms[i].rate;
		c.phases[start + i] = terms[i].phase;
	}
}

constexpr TermColumns makeColumns()
{
	TermColumns c;
	copyTerms(c, sunlonStart, tide::sunlonTerms);
	copyTerms(c, sundisStart, tide::sundisTerms);
	copyTerms(c, fmoonlStart, tide::fmoonlTerms);
	copyTerms(c, fmoonbStart, tide::fmoonbTerms);
	copyTerms(c, fmoondStart, tide::fmoondTerms);
	return c;
}

constexpr TermColumns columns = makeColumns();

// Amplitude times cosine for columns [start, start + count).
void termsOf(const double *cosines, std::size_t start, std::size_t count,
             double *terms)
{
	for (std::size_t i = 0; i < count; i++)
		terms[i] = columns.amplitudes[start + i] * cosines[i];
}

// A table's terms added in table order, term 1 first.
template <std::size_t N>
double tableOrderSum(const double *terms)
{
	double sum = terms[0];
	for (std::size_t i = 1; i < N; i++)
		sum += terms[i];
	return sum;
}

// Sum of amplitude * cos((rate * t + phase) * d2r) over one table, from its
// place in the columns.  The first term's amplitude is given separately
// because the Sun's series make it a function of t.
template <std::size_t N, std::size_t start>
double seriesSum(double t, double firstAmplitude)
{
	std::array<double, N> cosines, terms;
	tide::seriesCosines(&columns.rates[start], &columns.phases[start], N, t,
	                    cosines.data());
	termsOf(cosines.data(), start, N, terms.data());
	terms[0] = firstAmplitude * cosines[0];
	return tableOrderSum<N>(terms.data());
}

double sunlonAmplitude(double t)
{
	return tide::sunlonTerms[0].amplitude + tide::sunlonFirstAmplitudeRate * t;
}

double sundisAmplitude(double t)
{
	return tide::sundisTerms[0].amplitude + tide::sundisFirstAmplitudeRate * t;
}

double sunLongitude(double s, double t)
{
	return (sunMeanLongitudeRate * t + s + sunMeanLongitude) * d2r;
}

double sunDistance(double s)
{
	return (sunMeanDistance + s) * metresPerAu;
}

double moonLongitude(double s, double t)
{
	return (moonMeanLongitudeRate * t + s + moonMeanLongitude) * d2r;
}

double moonLatitude(double s)
{
	return s * d2r;
}

// The series gives the horizontal parallax p; the distance is the
// equatorial radius over sin p, with sin p taken to its cubic term.
double moonDistance(double s)
{
	double p = (s + moonMeanParallax) * d2r;
	return tide::equatorialRadius / (p * (1 - p * p / 6));
}

}  // namespace

extern "C" double sunlon(double t)
{
	if (!tide::centuryWithinBounds(t))
		return NAN;
	double s = seriesSum<sunlonCount, sunlonStart>(t, sunlonAmplitude(t));
	return sunLongitude(s, t);
}

extern "C" double sundis(double t)
{
	if (!tide::centuryWithinBounds(t))
		return NAN;
	double s = seriesSum<sundisCount, sundisStart>(t, sundisAmplitude(t));
	return sunDistance(s);
}

extern "C" double fmoonl(double t)
{
	if (!tide::centuryWithinBounds(t))
		return NAN;
	double s = seriesSum<fmoonlCount, fmoonlStart>(t, tide::fmoonlTerms[0].amplitude);
	return moonLongitude(s, t);
}

extern "C" double fmoonb(double t)
{
	if (!tide::centuryWithinBounds(t))
		return NAN;
	double s = seriesSum<fmoonbCount, fmoonbStart>(t, tide::fmoonbTerms[0].amplitude);
	return moonLatitude(s);
}

extern "C" double fmoond(double t)
{
	if (!tide::centuryWithinBounds(t))
		return NAN;
	double s = seriesSum<fmoondCount, fmoondStart>(t, tide::fmoondTerms[0].amplitude);
	return moonDistance(s);
}

namespace tide {

SunAndMoon sunAndMoon(double t)
{
	std::array<double, columnLength> cosines;
	seriesCosines(columns.rates.data(), columns.phases.data(), columnLength,
	              t, cosines.data());
	std::array<double, columnLength> terms;
	termsOf(cosines.data(), 0, columnLength, terms.data());
	terms[sunlonStart] = sunlonAmplitude(t) * cosines[sunlonStart];
	terms[sundisStart] = sundisAmplitude(t) * cosines[sundisStart];

	// Each sum adds its own terms in table order, as tableOrderSum does;
	// side by side, the five chains of additions overlap.
	double sl = terms[sunlonStart], sd = terms[sundisStart];
	double ml = terms[fmoonlStart], mb = terms[fmoonbStart];
	double md = terms[fmoondStart];
	static_assert(fmoonlCount >= sunlonCount && fmoonlCount >= sundisCount &&
	              fmoonlCount >= fmoonbCount && fmoonlCount >= fmoondCount);
	for (std::size_t i = 1; i < fmoonlCount; i++) {
		if (i < sunlonCount)
			sl += terms[sunlonStart + i];
		if (i < sundisCount)
			sd += terms[sundisStart + i];
		ml += terms[fmoonlStart + i];
		if (i < fmoonbCount)
			mb += terms[fmoonbStart + i];
		if (i < fmoondCount)
			md += terms[fmoondStart + i];
	}
	return {sunLongitude(sl, t), sunDistance(sd), moonLongitude(ml, t),
	        moonLatitude(mb), moonDistance(md)};
}

}  // namespace tide

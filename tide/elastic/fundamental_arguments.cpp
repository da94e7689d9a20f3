// The fundamental arguments from the mean elements of Simon et al. (1994).
#include "elastic/fundamental_arguments.h"

#include "model_constants.h"

#include <cstddef>

namespace tide {
namespace {

// A mean longitude as a polynomial of degree 4 in the time unit it is
// published in: Julian centuries (T) or millennia (t = T / 10) of TT from
// J2000.
struct MeanLongitude {
	double centuriesPerUnit;
	std::array<double, 5> coefficient;  // degrees per unit^k, k = 0..4
};

// Simon et al. (1994, Astron. Astrophys. 282, 663), in degrees: the
// Moon's mean longitude s in T, h, p, N' and ps in t, the planets' in T to
// their linear part.
constexpr std::array<MeanLongitude, argumentCount - 1> meanLongitudes{{
	// unit in  degrees per unit^k
	// T        k = 0           1                   2              3              4
	{1,  {218.3166456300, 481267.8811957500, -0.0014663889, 0.0000018514, -0.0000000153}},  // s
	{10, {280.46645016,   360007.6974880556,  0.0303222222, 0.0000200000, -0.0000653611}},  // h
	{10, {83.35324312,    40690.1363525000,  -1.0321722222, -0.0124916667, 0.0005263333}},  // p
	{10, {234.95544499,   19341.3626197222,  -0.2075611111, -0.0021394444, 0.0001649722}},  // N'
	{10, {282.93734098,   17.1945766666,      0.0456888889, -0.0000177778, -0.0000334444}}, // ps
	{1,  {252.25090552,   149472.67486623}},  // Mercury
	{1,  {181.97980085,   58517.81560260}},   // Venus
	{1,  {355.43299958,   19140.29930082}},   // Mars
	{1,  {34.35151874,    3034.90567464}},    // Jupiter
	{1,  {50.07744430,    1222.11494724}},    // Saturn
}};

struct ValueAndRate {
	double value;  // degrees
	double rate;   // degrees per Julian century
};

ValueAndRate evaluate(const MeanLongitude &l, double t)
{
	const std::array<double, 5> &c = l.coefficient;
	double x = t / l.centuriesPerUnit;
	double value = c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4])));
	double rate = c[1] + x * (2 * c[2] + x * (3 * c[3] + x * 4 * c[4]));
	return {value, rate / l.centuriesPerUnit};
}

}  // namespace

FundamentalArguments fundamentalArguments(const Moment &m, double longitude)
{
	FundamentalArguments a;
	for (std::size_t j = 1; j < argumentCount; j++) {
		ValueAndRate v = evaluate(meanLongitudes[j - 1], m.t);
		a.degrees[j] = v.value;
		a.rate[j] = v.rate;
	}
	// Mean lunar time at the station: mean solar time, h + 15 UT and the
	// longitude, less s.  The Earth turns by UT while h is taken at TT, so
	// h's motion over TT - UT is taken back; s stays at TT, the Moon's own
	// time.
	// With UT1 - UTC the Earth is turned on by it at the rotation rate,
	// 15 degrees an hour of UT and h's rate, as UT1 = UTC + (UT1 - UTC).
	double s = a.degrees[sArgument], h = a.degrees[hArgument];
	double ut = (m.secondOfDay + m.ut1MinusUtc) / 3600;
	a.degrees[tauArgument] = h - s + longitude + 15 * ut -
	                         a.rate[hArgument] * (m.ttMinusUtc - m.ut1MinusUtc) /
	                         (secondsPerDay * daysPerCentury);
	double rotation = 15 * 24 * daysPerCentury + a.rate[hArgument];
	a.rate[tauArgument] = a.rate[hArgument] - a.rate[sArgument] + 15 * 24 * daysPerCentury +
	                      rotation * m.ut1Rate;
	return a;
}

}  // namespace tide

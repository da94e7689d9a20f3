/*
 * Tidal acceleration of gravity from the Moon (degrees 2 to 4) and the
 * Sun (degree 2) at a station on the reference ellipsoid, in the manner of
 * Longman (1959, J. Geophys. Res. 64, 2351), with the bodies' positions
 * from the series in series.cpp, the sidereal time of the IAU 1982
 * expression and the obliquity of the IAU 1980 one, each shortened to its
 * leading terms (the nutation to the one term of the Moon's node).
 */
#include "classical/tidal_gravity.h"

#include "bounds/bounds.h"
#include "model_constants.h"
#include "classical/series.h"
#include "simd/vector_trig.h"
#include "tide.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace {

using std::numbers::pi;
using tide::d2r;
using tide::daysPerCentury;
using tide::elasticFactor;
using tide::equatorialRadius;
using tide::microgalPerMs2;
using tide::secondsPerDay;
using tide::StationPlace;
using tide::BodiesAt;
using tide::DistanceFactors;

// Geodetic minus geocentric latitude: coefficients of sin 2phi and sin 4phi
// of its series in the ellipsoid's eccentricity, radians.  Literals as
// published with the model: no closed expression of the flattening below
// gives these doubles.
constexpr double latitudeShift2 = 0.00335843066744805;
constexpr double latitudeShift4 = 5.620667448049999e-6;

// Station radius: equatorialRadius * (1 - f sin^2 phi' (1 + 1.5 f cos^2 phi')),
// f the flattening (WGS 84: 1 / 298.257223563 = 0.0033528107).
constexpr double radiusFlattening = 0.00335281;
constexpr double radiusSecondOrder = 0.005029215;
static_assert(radiusSecondOrder == 1.5 * radiusFlattening);

constexpr double moonGM = 4.902794e12;  // m^3 s^-2
constexpr double sunGM = 1.327124e20;   // m^3 s^-2 (IAU 1.32712440e20)

constexpr double secondsPerCentury = 3155760000.0;
static_assert(secondsPerCentury == secondsPerDay * daysPerCentury);

// 360 seconds in Julian centuries: the obliquity is taken that much later.
constexpr double obliquityStep = 1.1407711613050423e-7;
static_assert(obliquityStep == 360 / secondsPerCentury);

// Longitude of the Moon's ascending node, Omega = 125.04 - 1934.136 T
// degrees (Meeus, Astronomical Algorithms, 2nd ed. 1998, ch. 22), to its
// rate in whole degrees per Julian century: cos(1934 T + 145) is
// -sin(Omega), cos(1934 T + 235) is cos(Omega).
constexpr double nodeRate = 1934;           // degrees per century
constexpr double equinoxNodePhase = 145;    // degrees
constexpr double obliquityNodePhase = 235;  // degrees

// Greenwich mean sidereal time at 2000 January 1, 12 h UT, hours, and its
// rate beyond the solar day, hours per Julian century of UT.  The IAU 1982
// expression (Aoki et al. 1982, Astron. Astrophys. 105, 359) gives
// 18.697374558 h and 2400.051336 h; the model's published values are kept.
constexpr double gmstAtEpoch = 18.69735;
constexpr double gmstRate = 2400.0513;
// The equation of the equinoxes, nutation in longitude times cos(obliquity),
// to its node term: 17.2" x cos 23.44 deg / 15 = 1.05 s = 0.00029 h.
constexpr double equinoxEquation = 0.00029;  // hours

// Obliquity of the ecliptic, degrees: the mean obliquity at 2000 January
// 1, 12 h and its rate per Julian century (IAU 1980: 23 deg 26' 21.448" =
// 23.4392911 and 46.815" = 0.0130042; the model's published values are
// kept), and the node term of the nutation in obliquity, 9.20" cos(Omega).
constexpr double obliquityAtEpoch = 23.43928;
constexpr double obliquityRate = -0.013014;
constexpr double obliquityNutation = 0.00256;
// The derivative of the node term in degrees per century is
// -obliquityNutation * nodeRate * d2r * sin A.
constexpr double obliquityNutationRate = 0.08641194939794009;
static_assert(obliquityNutationRate == obliquityNutation * nodeRate * d2r);

// Days of a common year before the first of each month.
constexpr std::array<int32_t, 12> daysBeforeMonth{
	0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// 32-bit integer arithmetic with wrap-around: the day count of absurd
// years stays defined instead of overflowing.
int32_t wrapAdd(int32_t a, int32_t b)
{
	return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrapMul(int32_t a, int32_t b)
{
	return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Rounds to single precision as the hardware does; beyond the range of
// float that is an infinity (a plain conversion would be undefined).
float toSingle(double x)
{
	if (std::fabs(x) > FLT_MAX)
		return std::signbit(x) ? -INFINITY : INFINITY;
	return static_cast<float>(x);
}

// utstart's sum in its three parts, so that a series can keep the first
// for a minute and look the second up: hour + minute / 60 + second / 3600
// - zoneOffset, added in that order.
double hourAndMinute(int32_t hour, int32_t minute)
{
	return static_cast<double>(hour) + static_cast<double>(minute) / 60;
}

double secondShare(double second)
{
	return second / 3600;
}

double universalTimeOf(double hourAndMinute, double secondShare, double zoneOffset)
{
	return hourAndMinute + secondShare - zoneOffset;
}

// etstart's days from 2000 January 1, 12 h, for a month in 1-12.  The day
// count is held in single precision, as the published tables of this
// model were computed; the rounding is part of its results.
float dayCount(int32_t year, int32_t month, int32_t day, double ut,
               double timeScaleDiff)
{
	int32_t n = wrapMul(365, year);
	n = wrapAdd(n, daysBeforeMonth[static_cast<std::size_t>(month - 1)]);
	n = wrapAdd(n, day);
	n = wrapAdd(n, year / 4);
	n = wrapAdd(n, -730500);

	float x = toSingle(n - 0.5 + ut / 24 + timeScaleDiff / secondsPerDay);
	if ((year & 3) == 0 && month <= 2)
		x = toSingle(static_cast<double>(x) - 1);
	return x;
}

// T of a day count, Julian centuries.
double centuriesOf(float dayCount)
{
	return static_cast<double>(dayCount) / daysPerCentury;
}

// The part of gast that depends on T alone: the sidereal time beyond
// the Earth's rotation in UT, as an angle.
double siderealSinceEpoch(double t, double timeScaleDiff)
{
	double tu = t - timeScaleDiff / secondsPerCentury;
	double hours = tu * gmstRate + gmstAtEpoch +
	               equinoxEquation * std::cos((nodeRate * t + equinoxNodePhase) * d2r);
	return hours * pi / 12;
}

// gast from the rotation in UT and that part, added in gast's own order.
double siderealFrom(double utAngle, double sinceEpoch)
{
	return utAngle + pi + sinceEpoch;
}

StationPlace stationPlace(double longitude, double latitude, double elevation)
{
	StationPlace s;
	// Geocentric latitude and distance from the centre.
	s.v = latitudeShift2 * std::sin(2 * latitude * d2r) -
	      latitudeShift4 * std::sin(4 * latitude * d2r);
	double phi = latitude * d2r - s.v;
	s.cphi = std::cos(phi);
	s.sphi = std::sin(phi);
	s.r = (1 - radiusFlattening * s.sphi * s.sphi *
	               (1 + radiusSecondOrder * s.cphi * s.cphi)) *
	          equatorialRadius +
	      elevation;
	s.gm = s.r * moonGM * microgalPerMs2;
	s.gs = s.r * sunGM * microgalPerMs2;
	s.longitudeAngle = longitude * d2r;
	return s;
}

// epsiln's obliquity, for a t and a step within the bounds.
void obliquityAt(double *cosObliquity, double *sinObliquity, double t, double step)
{
	double a = (nodeRate * t + obliquityNodePhase) * d2r;
	double eps = (obliquityAtEpoch + obliquityRate * t +
	              obliquityNutation * std::cos(a)) * d2r;
	double c = std::cos(eps);
	double s = std::sin(eps);
	*cosObliquity = c;
	*sinObliquity = s;

	// Rate of the obliquity in degrees per century, times the step.
	double rate = obliquityRate - obliquityNutationRate * std::sin(a);
	double change = std::sin(rate * d2r * step);
	*cosObliquity = c - s * change;
	*sinObliquity = c * change + s;
}

BodiesAt bodiesAt(double t, double timeScaleDiff)
{
	BodiesAt b;
	double ce, se;
	obliquityAt(&ce, &se, t, obliquityStep);

	tide::SunAndMoon bodies = tide::sunAndMoon(t);
	b.sunDistance = bodies.sunDistance;
	b.moonDistance = bodies.moonDistance;

	// Sines and cosines of the ecliptic coordinates, computed together.
	double ecliptic[4] = {bodies.sunLongitude, bodies.moonLongitude,
	                      bodies.moonLatitude, 0.0};
	double sinEcliptic[4], cosEcliptic[4];
	tide::sinesAndCosines(ecliptic, sinEcliptic, cosEcliptic);
	double sinSunLon = sinEcliptic[0], cosSunLon = cosEcliptic[0];
	double sinMoonLon = sinEcliptic[1], cosMoonLon = cosEcliptic[1];
	double sinMoonLat = sinEcliptic[2], cosMoonLat = cosEcliptic[2];

	// Sun, on the ecliptic.
	b.sunRa = std::atan2(ce * sinSunLon, cosSunLon);
	b.sunDec = std::asin(se * sinSunLon);

	b.moonRa = std::atan2(ce * sinMoonLon * cosMoonLat - se * sinMoonLat,
	                      cosMoonLon * cosMoonLat);
	b.moonDec = std::asin(ce * sinMoonLat + se * sinMoonLon * cosMoonLat);

	b.siderealSinceEpoch = siderealSinceEpoch(t, timeScaleDiff);
	return b;
}

DistanceFactors distanceFactors(const StationPlace &s, const BodiesAt &b)
{
	double moonDist = b.moonDistance, sunDist = b.sunDistance;
	DistanceFactors f;
	f.km = s.gm / (moonDist * moonDist * moonDist);
	f.km3 = f.km * s.r / moonDist;
	f.km4 = f.km3 * s.r / moonDist;
	f.ks = s.gs / (sunDist * sunDist * sunDist);
	return f;
}

// The declinations of the Moon and the Sun and their hour angles at the
// station at ut hours UT, the four angles whose sines and cosines the
// zenith angles need, in the order sinesAndCosines takes them.
void equatorialAt(const StationPlace &s, const BodiesAt &b, double ut,
                  double *equatorial)
{
	double utAngle = ut * pi / 12;
	double theta = siderealFrom(utAngle, b.siderealSinceEpoch) + s.longitudeAngle;
	double moonHa = theta - b.moonRa;
	double sunHa = theta - b.sunRa;
	equatorial[0] = b.moonDec;
	equatorial[1] = b.sunDec;
	equatorial[2] = moonHa;
	equatorial[3] = sunHa;
}

// The tide from the sines and cosines of those four angles.
double tideFrom(const StationPlace &s, const DistanceFactors &f,
                const double *sinEquatorial, const double *cosEquatorial)
{
	// Cosines of the geocentric zenith angles.
	double sinMoonDec = sinEquatorial[0], cosMoonDec = cosEquatorial[0];
	double sinSunDec = sinEquatorial[1], cosSunDec = cosEquatorial[1];
	double cosMoonHa = cosEquatorial[2], cosSunHa = cosEquatorial[3];
	double cphi = s.cphi, sphi = s.sphi;
	double mum = sinMoonDec * sphi + cphi * cosMoonDec * cosMoonHa;
	double mus = sphi * sinSunDec + cphi * cosSunDec * cosSunHa;

	double km = f.km, km3 = f.km3, km4 = f.km4, ks = f.ks;

	// Radial: n P_n(mu) for n = 2, 3, 4 of the Moon and n = 2 of the Sun.
	double mum2 = mum * mum;
	double gr = km * (3 * mum2 - 1) + km3 * (7.5 * mum2 * mum - 4.5 * mum) +
	            ks * (3 * mus * mus - 1) +
	            km4 * (17.5 * mum2 * mum2 - 15 * mum2 + 1.5);
	// North, toward the pole along the meridian (no degree-4 part).
	double gn = (3 * km * mum + km3 * (7.5 * mum2 - 1.5)) *
	                (cphi * sinMoonDec - sphi * cosMoonDec * cosMoonHa) +
	            3 * ks * mus * (cphi * sinSunDec - sphi * cosSunDec * cosSunHa);

	// Onto the geodetic vertical, tilted by v from the geocentric radius.
	double g = gr + s.v * gn;
	return g * elasticFactor;
}

}  // namespace

double tide::universalTime(int32_t hour, int32_t minute, double second,
                           double zoneOffset)
{
	return universalTimeOf(hourAndMinute(hour, minute), secondShare(second),
	                       zoneOffset);
}

extern "C" double utstart(int32_t hour, int32_t minute, int32_t second,
                          double zoneOffset)
{
	if (!std::isfinite(zoneOffset))
		return NAN;
	return tide::universalTime(hour, minute, static_cast<double>(second), zoneOffset);
}

extern "C" double etstart(int32_t year, int32_t month, int32_t day, double ut,
                          double timeScaleDiff)
{
	if (!tide::instantWithinDates(year, month, day, ut) ||
	    !tide::clockWithinBounds(0.0, timeScaleDiff))
		return NAN;
	return centuriesOf(dayCount(year, month, day, ut, timeScaleDiff));
}

extern "C" double gast(double utAngle, double t, double timeScaleDiff)
{
	if (!std::isfinite(utAngle) || !tide::centuryWithinBounds(t) ||
	    !tide::clockWithinBounds(0.0, timeScaleDiff))
		return NAN;
	return siderealFrom(utAngle, siderealSinceEpoch(t, timeScaleDiff));
}

extern "C" int32_t epsiln(double *cosObliquity, double *sinObliquity, double t,
                          double step)
{
	if (cosObliquity == nullptr || sinObliquity == nullptr || !tide::centuryWithinBounds(t) ||
	    !(std::fabs(step) <= 1)) {
		if (cosObliquity != nullptr)
			*cosObliquity = NAN;
		if (sinObliquity != nullptr)
			*sinObliquity = NAN;
		return -1;
	}
	obliquityAt(cosObliquity, sinObliquity, t, step);
	return 0;
}

extern "C" double TamEarthTide(int32_t year, int32_t month, int32_t day,
                               int32_t hour, int32_t minute, int32_t second,
                               double longitude, double latitude,
                               double elevation, double timeScaleDiff,
                               double zoneOffset)
{
	double ut = utstart(hour, minute, second, zoneOffset);
	if (!tide::stationWithinBounds(longitude, latitude, elevation) ||
	    !tide::clockWithinBounds(zoneOffset, timeScaleDiff) ||
	    !tide::instantWithinDates(year, month, day, ut))
		return NAN;
	return tide::tamEarthTideAt(year, month, day, ut, longitude, latitude,
	                            elevation, timeScaleDiff);
}

double tide::tamEarthTideAt(int32_t year, int32_t month, int32_t day,
                            double ut, double longitude, double latitude,
                            double elevation, double timeScaleDiff)
{
	StationPlace station = stationPlace(longitude, latitude, elevation);
	double t = centuriesOf(dayCount(year, month, day, ut, timeScaleDiff));
	BodiesAt bodies = bodiesAt(t, timeScaleDiff);
	double equatorial[4], sinEquatorial[4], cosEquatorial[4];
	equatorialAt(station, bodies, ut, equatorial);
	tide::sinesAndCosines(equatorial, sinEquatorial, cosEquatorial);
	return tideFrom(station, distanceFactors(station, bodies), sinEquatorial,
	                cosEquatorial);
}

void tide::tamEarthTideSeries(int32_t year, int32_t month, int32_t day,
                              int32_t hour, int32_t minute, int32_t second,
                              int32_t stepSeconds, std::size_t count,
                              double longitude, double latitude,
                              double elevation, double *values)
{
	using namespace std::chrono;
	const sys_seconds start = sys_days(year_month_day(std::chrono::year(year),
	    std::chrono::month(static_cast<unsigned>(month)), std::chrono::day(1))) +
	    days(int64_t{day} - 1) + hours(hour) + minutes(minute) + seconds(second);
	const StationPlace station = stationPlace(longitude, latitude, elevation);
	std::array<double, 60> secondShares;
	for (std::size_t s = 0; s < secondShares.size(); s++)
		secondShares[s] = secondShare(static_cast<double>(s));
	int64_t keptMinute = 0;
	double keptHourAndMinute = 0;

	// A batch of moments at a time, each step over the whole batch: the
	// angles of every moment are in memory before their sines and cosines
	// are asked for, and the calls for one moment do not wait on the
	// last's.
	constexpr std::size_t batch = 64;
	double equatorial[batch][4], sinEquatorial[batch][4], cosEquatorial[batch][4];
	// The Sun and the Moon at each T the batch meets, and which of them
	// each moment has; the last, of lastCount, carries over into the next
	// batch.
	BodiesAt bodies[batch];
	DistanceFactors factors[batch];
	std::size_t bodiesOf[batch];
	std::size_t last = 0;
	float lastCount = 0;
	sys_days date{};
	year_month_day ymd{};
	for (std::size_t first = 0; first < count; first += batch) {
		const std::size_t size = std::min(batch, count - first);
		for (std::size_t i = 0; i < size; i++) {
			const std::size_t n = first + i;
			// Each moment as the calendar names it, so that its UT and
			// T are those TamEarthTide finds for that clock time.
			const sys_seconds at = start + seconds(static_cast<int64_t>(n) * stepSeconds);
			const sys_days today = floor<days>(at);
			if (n == 0 || today != date) {
				date = today;
				ymd = year_month_day(today);
			}
			const hh_mm_ss<seconds> clock(at - date);
			const auto minuteOfDay = clock.hours().count() * 60 + clock.minutes().count();
			if (n == 0 || minuteOfDay != keptMinute) {
				keptMinute = minuteOfDay;
				keptHourAndMinute = hourAndMinute(
				    static_cast<int32_t>(clock.hours().count()),
				    static_cast<int32_t>(clock.minutes().count()));
			}
			// utstart's UT for the clock time, bit for bit.
			double ut = universalTimeOf(keptHourAndMinute,
			    secondShares[static_cast<std::size_t>(clock.seconds().count())], 0.0);
			// etstart's T, divided out only when the day count moves:
			// the very same count, to the bit, is the very same Sun and
			// Moon.
			float x = dayCount(static_cast<int32_t>(ymd.year()),
			                   static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
			                   static_cast<int32_t>(static_cast<unsigned>(ymd.day())),
			                   ut, 0.0);
			if (n == 0 || std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(lastCount)) {
				if (i > 0)
					last++;
				lastCount = x;
				bodies[last] = bodiesAt(centuriesOf(x), 0.0);
				factors[last] = distanceFactors(station, bodies[last]);
			}
			bodiesOf[i] = last;
			equatorialAt(station, bodies[last], ut, equatorial[i]);
		}
		for (std::size_t i = 0; i < size; i++)
			tide::sinesAndCosines(equatorial[i], sinEquatorial[i], cosEquatorial[i]);
		for (std::size_t i = 0; i < size; i++)
			values[first + i] = tideFrom(station, factors[bodiesOf[i]],
			                             sinEquatorial[i], cosEquatorial[i]);
		bodies[0] = bodies[last];
		factors[0] = factors[last];
		last = 0;
	}
}

tide::ClassicalRun tide::classicalRun(double longitude, double latitude,
                                      double elevation)
{
	ClassicalRun run{};
	run.place = stationPlace(longitude, latitude, elevation);
	run.started = false;
	return run;
}

double tide::classicalRunTide(ClassicalRun &run, int32_t year, int32_t month,
                              int32_t day, int32_t hour, int32_t minute,
                              int32_t second)
{
	double ut = utstart(hour, minute, second, 0.0);
	float x = dayCount(year, month, day, ut, 0.0);
	// The very same count, to the bit, is the very same Sun and Moon.
	if (!run.started || std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(run.dayCount)) {
		run.dayCount = x;
		run.bodies = bodiesAt(centuriesOf(x), 0.0);
		run.factors = distanceFactors(run.place, run.bodies);
		run.started = true;
	}
	double equatorial[4], sinEquatorial[4], cosEquatorial[4];
	equatorialAt(run.place, run.bodies, ut, equatorial);
	tide::sinesAndCosines(equatorial, sinEquatorial, cosEquatorial);
	return tideFrom(run.place, run.factors, sinEquatorial, cosEquatorial);
}

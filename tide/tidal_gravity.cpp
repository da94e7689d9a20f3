/*
 * Tidal acceleration of gravity from the Moon (degrees 2 to 4) and the
 * Sun (degree 2) at a station on the reference ellipsoid, in the manner of
 * Longman (1959, J. Geophys. Res. 64, 2351), with the bodies' positions
 * from the series in series.cpp.
 */
#include "tide.h"

#include "series.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr double d2r = 0.0174532925199433;
constexpr double pi = 3.141592653589793;

// Geodetic minus geocentric latitude: coefficients of sin 2phi and sin 4phi,
// radians.
constexpr double latitudeShift2 = 0.00335843066744805;
constexpr double latitudeShift4 = 5.620667448049999e-6;

constexpr double equatorialRadius = 6378137.0;  // m
constexpr double radiusFlattening = 0.00335281;
constexpr double radiusSecondOrder = 0.005029215;  // 1.5 * radiusFlattening

constexpr double moonGM = 4.902794e12;  // m^3 s^-2
constexpr double sunGM = 1.327124e20;   // m^3 s^-2
constexpr double microgalPerMs2 = 1e8;
constexpr double elasticFactor = 1.16;  // elastic Earth over rigid Earth

// 360 seconds in Julian centuries: the obliquity is taken that much later.
constexpr double obliquityStep = 1.1407711613050423e-7;

constexpr double secondsPerCentury = 3155760000.0;  // 86400 * 36525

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

}  // namespace

extern "C" double utstart(int32_t hour, int32_t minute, int32_t second,
                          double zoneOffset)
{
	return static_cast<double>(hour) + static_cast<double>(minute) / 60 +
	       static_cast<double>(second) / 3600 - zoneOffset;
}

extern "C" double etstart(int32_t year, int32_t month, int32_t day, double ut,
                          double timeScaleDiff)
{
	if (month < 1 || month > 12)
		return NAN;

	int32_t n = wrapMul(365, year);
	n = wrapAdd(n, daysBeforeMonth[static_cast<std::size_t>(month - 1)]);
	n = wrapAdd(n, day);
	n = wrapAdd(n, year / 4);
	n = wrapAdd(n, -730500);

	// The day count is held in single precision, as the published tables
	// of this model were computed; the rounding is part of its results.
	float x = toSingle(n - 0.5 + ut / 24 + timeScaleDiff / 86400);
	if ((year & 3) == 0 && month <= 2)
		x = toSingle(static_cast<double>(x) - 1);
	return static_cast<double>(x) / 36525;
}

extern "C" double gast(double utAngle, double t, double timeScaleDiff)
{
	double tu = t - timeScaleDiff / secondsPerCentury;
	double hours = tu * 2400.0513 + 18.69735 +
	               0.00029 * std::cos((1934 * t + 145) * d2r);
	return utAngle + pi + hours * pi / 12;
}

extern "C" int32_t epsiln(double *cosObliquity, double *sinObliquity, double t,
                          double step)
{
	double a = (1934 * t + 235) * d2r;
	double eps = (23.43928 - 0.013014 * t + 0.00256 * std::cos(a)) * d2r;
	double c = std::cos(eps);
	double s = std::sin(eps);
	*cosObliquity = c;
	*sinObliquity = s;

	// Rate of the obliquity in degrees per century, times the step.
	double change = std::sin(-(0.013014 + 0.08641194939794009 * std::sin(a)) * d2r * step);
	*cosObliquity = c - s * change;
	*sinObliquity = c * change + s;
	return 0;
}

extern "C" double TamEarthTide(int32_t year, int32_t month, int32_t day,
                               int32_t hour, int32_t minute, int32_t second,
                               double longitude, double latitude,
                               double elevation, double timeScaleDiff,
                               double zoneOffset)
{
	// Station: geocentric latitude and distance from the centre.
	double v = latitudeShift2 * std::sin(2 * latitude * d2r) -
	           latitudeShift4 * std::sin(4 * latitude * d2r);
	double phi = latitude * d2r - v;
	double cphi = std::cos(phi);
	double sphi = std::sin(phi);
	double r = (1 - radiusFlattening * sphi * sphi *
	                    (1 + radiusSecondOrder * cphi * cphi)) *
	               equatorialRadius +
	           elevation;
	double gm = r * moonGM * microgalPerMs2;
	double gs = r * sunGM * microgalPerMs2;

	double ut = utstart(hour, minute, second, zoneOffset);
	double t = etstart(year, month, day, ut, timeScaleDiff);
	double utAngle = ut * pi / 12;

	double ce, se;
	epsiln(&ce, &se, t, obliquityStep);

	// Sun, on the ecliptic.
	tide::SunAndMoon bodies = tide::sunAndMoon(t);
	double sunLon = bodies.sunLongitude;
	double sunDist = bodies.sunDistance;
	double sunRa = std::atan2(ce * std::sin(sunLon), std::cos(sunLon));
	double sunDec = std::asin(se * std::sin(sunLon));

	double moonLon = bodies.moonLongitude;
	double moonLat = bodies.moonLatitude;
	double moonDist = bodies.moonDistance;
	double moonRa = std::atan2(ce * std::sin(moonLon) * std::cos(moonLat) -
	                               se * std::sin(moonLat),
	                           std::cos(moonLon) * std::cos(moonLat));
	double moonDec = std::asin(ce * std::sin(moonLat) +
	                           se * std::sin(moonLon) * std::cos(moonLat));

	double theta = gast(utAngle, t, timeScaleDiff) + longitude * d2r;
	double moonHa = theta - moonRa;
	double sunHa = theta - sunRa;

	// Cosines of the geocentric zenith angles.
	double sinMoonDec = std::sin(moonDec), cosMoonDec = std::cos(moonDec);
	double sinSunDec = std::sin(sunDec), cosSunDec = std::cos(sunDec);
	double cosMoonHa = std::cos(moonHa), cosSunHa = std::cos(sunHa);
	double mum = sinMoonDec * sphi + cphi * cosMoonDec * cosMoonHa;
	double mus = sphi * sinSunDec + cphi * cosSunDec * cosSunHa;

	double km = gm / (moonDist * moonDist * moonDist);
	double km3 = km * r / moonDist;
	double km4 = km3 * r / moonDist;
	double ks = gs / (sunDist * sunDist * sunDist);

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
	double g = gr + v * gn;
	return g * elasticFactor;
}

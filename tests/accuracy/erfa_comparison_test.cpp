/*
 * How far the tide model is from the tide of a rigid Earth times 1.16 with
 * the Moon, the Sun and the Earth's rotation taken from ERFA, the library
 * of fundamental astronomy routines.  The reference uses the same physics
 * as TamEarthTide (Moon to degree 4, Sun to degree 2, the same gravitational
 * parameters, ellipsoid and elastic factor), so the difference measures the
 * model's ephemeris, sidereal time and time handling.
 *
 * Reference: Moon from eraMoon98, Sun from eraEpv00 (geometric positions),
 * both rotated to the true equator and equinox of date by eraPnm06a and to
 * the Earth by Greenwich apparent sidereal time (eraGst06); UT1 is taken
 * equal to UTC and polar motion is ignored.  The station is placed on the
 * WGS84 ellipsoid by eraGd2gc and the full acceleration vector is projected
 * on the ellipsoid normal; this differs from the model's radius series and
 * first-order tilt by 0.0013 microgal at most.
 */
#include "error_figures.h"
#include "tide.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

using Vector = std::array<double, 3>;

// The physics shared with the model.
constexpr double moonGM = 4.902794e12;  // m^3 s^-2
constexpr double sunGM = 1.327124e20;   // m^3 s^-2
constexpr double microgalPerMs2 = 1e8;
constexpr double elasticFactor = 1.16;
constexpr int moonDegree = 4;
constexpr int sunDegree = 2;

// 1990 January 1 to 2040 December 31, UTC.
constexpr double firstDayJD = 2447892.5;
constexpr int64_t dayCount = 18628;
constexpr int moments = 6000;

struct Station {
	const char *name;
	double longitude, latitude, elevation;  // degrees, degrees, metres
};

constexpr std::array<Station, 4> stations{{
	{"equator", 100.0, 0.0, 0.0},
	{"45.8 N, 1500 m", 7.6, 45.8, 1500.0},
	{"43.6 S, 800 m", 170.2, -43.6, 800.0},
	{"66.5 N", 25.7, 66.5, 150.0},
}};

struct Moment {
	int year, month, day, hour, minute, second;
};

// The bodies in the Earth-fixed frame of date.
struct Sky {
	Vector moon, sun;  // geocentric positions, metres
};

double dot(const Vector &a, const Vector &b)
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double norm(const Vector &a)
{
	return std::sqrt(dot(a, a));
}

// Reproducible moments, whatever the standard library (splitmix64).
uint64_t nextRandom(uint64_t &state)
{
	uint64_t z = (state += 0x9e3779b97f4a7c15u);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
	return z ^ (z >> 31);
}

Moment randomMoment(uint64_t &state)
{
	int64_t day = static_cast<int64_t>(nextRandom(state) % dayCount);
	int second = static_cast<int>(nextRandom(state) % 86400);
	Moment m{};
	double fraction;
	if (eraJd2cal(firstDayJD, static_cast<double>(day), &m.year, &m.month,
	        &m.day, &fraction) != 0)
		ADD_FAILURE() << "eraJd2cal failed for day " << day;
	m.hour = second / 3600;
	m.minute = second / 60 % 60;
	m.second = second % 60;
	return m;
}

// Positions of the Moon and the Sun in the Earth-fixed frame of date and
// TT - UTC in seconds.
bool skyAt(const Moment &m, Sky &sky, double &ttMinusUtc)
{
	double utc1, utc2, tai1, tai2, tt1, tt2, ut11, ut12;
	// Status 1 is ERFA's warning for years past its leap-second table.
	if (eraDtf2d("UTC", m.year, m.month, m.day, m.hour, m.minute, m.second,
	        &utc1, &utc2) < 0 ||
	    eraUtctai(utc1, utc2, &tai1, &tai2) < 0 ||
	    eraTaitt(tai1, tai2, &tt1, &tt2) != 0 ||
	    eraUtcut1(utc1, utc2, 0.0, &ut11, &ut12) < 0)
		return false;
	ttMinusUtc = ((tt1 - utc1) + (tt2 - utc2)) * 86400;

	double moon[2][3], earthHelio[2][3], earthBary[2][3];
	eraMoon98(tt1, tt2, moon);
	if (eraEpv00(tt1, tt2, earthHelio, earthBary) != 0)
		return false;
	double sun[3];
	for (int i = 0; i < 3; i++)
		sun[i] = -earthHelio[0][i];

	double toEarth[3][3];
	eraPnm06a(tt1, tt2, toEarth);
	double gst = eraGst06(ut11, ut12, tt1, tt2, toEarth);
	eraRz(gst, toEarth);

	double moonFixed[3], sunFixed[3];
	eraRxp(toEarth, moon[0], moonFixed);
	eraRxp(toEarth, sun, sunFixed);
	for (int i = 0; i < 3; i++) {
		sky.moon[i] = moonFixed[i] * ERFA_DAU;
		sky.sun[i] = sunFixed[i] * ERFA_DAU;
	}
	return true;
}

/*
 * Tidal acceleration of one body, degrees 2 to maxDegree, at station
 * vector s: the gradient of GM/R sum (r/R)^n P_n(mu), which is
 * sum GM r^(n-1)/R^(n+1) [n P_n(mu) s^ + P_n'(mu) (b^ - mu s^)].
 */
Vector bodyTide(const Vector &s, const Vector &body, double gm, int maxDegree)
{
	double r = norm(s), distance = norm(body);
	Vector su, bu;
	for (int i = 0; i < 3; i++) {
		su[i] = s[i] / r;
		bu[i] = body[i] / distance;
	}
	double mu = dot(su, bu);

	double pPrev = 1, p = mu;  // P_0, P_1
	double d = 1;              // P_1'
	double scale = gm / (distance * distance);  // GM r^(n-1) / R^(n+1), n = 1
	double radial = 0, along = 0;
	for (int n = 2; n <= maxDegree; n++) {
		double pn = ((2 * n - 1) * mu * p - (n - 1) * pPrev) / n;
		double dn = n * p + mu * d;
		pPrev = p, p = pn;
		d = dn;
		scale *= r / distance;
		radial += scale * (n * p - d * mu);
		along += scale * d;
	}
	Vector a;
	for (int i = 0; i < 3; i++)
		a[i] = radial * su[i] + along * bu[i];
	return a;
}

double referenceTide(const Station &st, const Sky &sky)
{
	double lon = st.longitude * ERFA_DD2R, lat = st.latitude * ERFA_DD2R;
	double xyz[3];
	if (eraGd2gc(ERFA_WGS84, lon, lat, st.elevation, xyz) != 0)
		return NAN;
	Vector s{xyz[0], xyz[1], xyz[2]};
	Vector up{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
	          std::sin(lat)};

	Vector moon = bodyTide(s, sky.moon, moonGM, moonDegree);
	Vector sun = bodyTide(s, sky.sun, sunGM, sunDegree);
	double g = dot(moon, up) + dot(sun, up);
	return g * microgalPerMs2 * elasticFactor;
}

TEST(TideAccuracy, AgreesWithErfaEphemeris)
{
	Figures signal, plainDiff, ttDiff;
	std::array<Figures, stations.size()> stationDiff;
	uint64_t state = 20260101;

	for (int k = 0; k < moments; k++) {
		Moment m = randomMoment(state);
		Sky sky;
		double ttMinusUtc;
		ASSERT_TRUE(skyAt(m, sky, ttMinusUtc))
		    << m.year << '-' << m.month << '-' << m.day;
		for (std::size_t i = 0; i < stations.size(); i++) {
			const Station &st = stations[i];
			double ref = referenceTide(st, sky);
			double plain = TamEarthTide(m.year, m.month, m.day, m.hour,
			    m.minute, m.second, st.longitude, st.latitude,
			    st.elevation, 0.0, 0.0);
			double withTT = TamEarthTide(m.year, m.month, m.day, m.hour,
			    m.minute, m.second, st.longitude, st.latitude,
			    st.elevation, ttMinusUtc, 0.0);
			// fmax below would pass over a NaN.
			ASSERT_TRUE(std::isfinite(ref) && std::isfinite(plain) &&
			            std::isfinite(withTT))
			    << st.name << ' ' << m.year << '-' << m.month;
			signal.add(ref);
			plainDiff.add(plain - ref);
			ttDiff.add(withTT - ref);
			stationDiff[i].add(plain - ref);
		}
	}

	std::printf("TamEarthTide against ERFA, %d moments of 1990-2040 at %zu "
	            "stations (microgal)\n", moments, stations.size());
	std::printf("  signal                            RMS %8.3f\n", signal.rms());
	std::printf("  time-scale difference 0:          RMS %8.4f  max %8.4f\n",
	            plainDiff.rms(), plainDiff.largest);
	std::printf("  time-scale difference TT - UTC:   RMS %8.4f  max %8.4f\n",
	            ttDiff.rms(), ttDiff.largest);
	for (std::size_t i = 0; i < stations.size(); i++)
		std::printf("  %-16s difference 0:    RMS %8.4f  max %8.4f\n",
		            stations[i].name, stationDiff[i].rms(),
		            stationDiff[i].largest);

	EXPECT_LE(plainDiff.largest, 0.15);
	EXPECT_LT(ttDiff.rms(), plainDiff.rms());
}

}  // namespace

/*
 * TamEarthTide (tide.h) from Universal Time in hours rather than the
 * clock's whole seconds, for a moment that carries a fraction of a second,
 * and for a series of moments at a station.  Internal to the library; not
 * installed.
 */
#ifndef TIDE_CLASSICAL_TIDAL_GRAVITY_H
#define TIDE_CLASSICAL_TIDAL_GRAVITY_H

#include <cstddef>
#include <cstdint>

namespace tide {

// What the model needs of the station, which no moment changes.
struct StationPlace {
	double v;               // geodetic minus geocentric latitude, radians
	double cphi, sphi;      // of the geocentric latitude
	double r;               // distance from the centre, metres
	double gm, gs;          // r times the Moon's and the Sun's GM, microgal m^2
	double longitudeAngle;  // radians
};

// What the model needs of the Sun and the Moon at one T: all that does not
// depend on the Earth's rotation.  The day count of etstart is held in
// single precision, so a run of instants a few seconds apart shares one.
struct BodiesAt {
	double sunRa, sunDec, sunDistance;     // radians, radians, metres
	double moonRa, moonDec, moonDistance;  // radians, radians, metres
	double siderealSinceEpoch;             // radians
};

// The factors of the Legendre terms of degree n: GM r^(n - 2) / R^(n + 1)
// for the Moon (n = 2, 3, 4) and the Sun (n = 2).
struct DistanceFactors {
	double km, km3, km4, ks;
};

// What the model keeps from one moment of a station for the next: the
// station placed once, and the Sun and the Moon of the last T.
struct ClassicalRun {
	StationPlace place;
	BodiesAt bodies;
	DistanceFactors factors;
	float dayCount;  // etstart's, of the T of bodies
	bool started;    // bodies hold a T
};

// A run at the station (longitude and geodetic latitude in degrees,
// positive east and north; elevation in metres) before its first moment.
ClassicalRun classicalRun(double longitude, double latitude, double elevation);

// TamEarthTide (microgal) at the run's station at a UTC clock time, month
// 1-12, with time-scale difference and zone offset 0, bit for bit: the Sun
// and the Moon are those of the moment before while T stays the same,
// which etstart's single-precision day count makes it do for up to 84 s
// in these years.  Any moment may follow any other.
double classicalRunTide(ClassicalRun &run, int32_t year, int32_t month,
                        int32_t day, int32_t hour, int32_t minute,
                        int32_t second);

// utstart's Universal Time in hours, of a second that may carry a
// fraction; for a whole second, utstart's value bit for bit.
double universalTime(int32_t hour, int32_t minute, double second,
                     double zoneOffset);

// TamEarthTide at ut hours UT (universalTime) of the date: microgal, as
// TamEarthTide, whose value it is bit for bit at ut = utstart(...).
double tamEarthTideAt(int32_t year, int32_t month, int32_t day, double ut,
                      double longitude, double latitude, double elevation,
                      double timeScaleDiff);

// count values of TamEarthTide (microgal) at the station (longitude and
// geodetic latitude in degrees, positive east and north; elevation in
// metres), the first at the given UTC clock time, month 1-12, and each
// next stepSeconds (> 0) later, with time-scale difference and zone
// offset 0.  Each value is TamEarthTide's bit for bit at that moment as
// the Gregorian calendar names it (year, month, day, hour, minute,
// second): the station is placed once, and the Sun and the Moon are
// computed again only when T changes, which etstart's single-precision day
// count makes it do once in up to 84 s of these years.
void tamEarthTideSeries(int32_t year, int32_t month, int32_t day,
                        int32_t hour, int32_t minute, int32_t second,
                        int32_t stepSeconds, std::size_t count,
                        double longitude, double latitude, double elevation,
                        double *values);

}  // namespace tide

#endif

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

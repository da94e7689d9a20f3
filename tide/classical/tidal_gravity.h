/*
 * TamEarthTide (tide.h) from Universal Time in hours rather than the
 * clock's whole seconds, for a moment that carries a fraction of a second.
 * Internal to the library; not installed.
 */
#ifndef TIDE_CLASSICAL_TIDAL_GRAVITY_H
#define TIDE_CLASSICAL_TIDAL_GRAVITY_H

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

}  // namespace tide

#endif

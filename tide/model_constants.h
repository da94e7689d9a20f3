/*
 * Constants that more than one file of the tide model uses.  Internal to
 * the library; not installed.
 */
#ifndef TIDE_MODEL_CONSTANTS_H
#define TIDE_MODEL_CONSTANTS_H

#include "civil/civil_time.h"

#include <numbers>

namespace tide {

// Degrees to radians.  The model's results were published with pi / 180
// rounded to 15 significant digits; that double lies one unit in the last
// place above the double nearest pi / 180, so it is written out, not
// computed, to keep the published results' bits.
inline constexpr double d2r = 0.0174532925199433;
static_assert(d2r != std::numbers::pi / 180);
// The double nearest pi / 180, for the elastic model, the ocean loading and
// the pole tide, which have no published bits to keep.
inline constexpr double degree = std::numbers::pi / 180;
// A second of arc, radians: the unit of the pole's coordinates.
inline constexpr double arcsecond = std::numbers::pi / (180 * 3600);

// Gravity in microgal (1 microgal = 1e-8 m s^-2) from m s^-2.
inline constexpr double microgalPerMs2 = 1e8;

// Equatorial radius of the reference ellipsoid, metres (GRS 80 and WGS 84
// semi-major axis).  The Moon's distance is scaled from its horizontal
// parallax with it, and the station radius is measured from it.
inline constexpr double equatorialRadius = 6378137.0;

// The elastic Earth's gravimetric factor that TamEarthTide applies to every
// tide, and the elastic model to every wave when asked for uniform factors.
inline constexpr double elasticFactor = 1.16;

// Julian centuries of days of 86400 SI seconds (secondsPerDay, of
// civil_time.h), from J2000.0 (2000 January 1, 12 h), the time argument of
// both models.
using ::secondsPerDay;
inline constexpr double daysPerCentury = 36525.0;
inline constexpr double j2000Mjd = 51544.5;

}  // namespace tide

#endif

/*
 * The Earth's orientation from the files the IERS publishes, and the
 * gravity of the Earth's rotation that follows from it: the pole tide and
 * the effect of the length of day.  Internal to the library; not
 * installed.
 *
 * Files of the layouts of kinds/orientation_formats.h, recognised from
 * their content (the name is not looked at).  Lines may end in CR LF.  The
 * days must follow one another without a gap, their numbers written as
 * the files write them (a minus sign, digits, a point: no plus sign,
 * exponent, hexadecimal, inf or nan), each day a step from the day before
 * that the Earth can make: the pole by at most 0.02", UT1 - UTC by at most
 * 0.01 s once UTC's own steps are taken out (the leap seconds; before 1972
 * its rate and its steps of 0.1 s), and the length of day that step gives
 * within 2 ms of the file's own column where both days have one.
 */
#ifndef TIDE_ORIENTATION_EARTH_ORIENTATION_H
#define TIDE_ORIENTATION_EARTH_ORIENTATION_H

#include "kinds/orientation_formats.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tide {

// One day of a file at 0 h UTC.
struct OrientationDay {
	double x, y;         // pole, arcsec, as published
	double ut1MinusUtc;  // s
	double lod;          // length of day - 86400 s, s; NaN where not given
};

struct EarthOrientation {
	std::string path;       // as given, for the messages
	OrientationLayout layout;
	int64_t firstMjd;       // the day of days[0]
	std::vector<OrientationDay> days;
	// The file's first and last day, for the messages: those of days
	// unless only some of its rows were read.
	int64_t fileFirstMjd = 0, fileLastMjd = 0;
	int64_t firstPredictedMjd;  // INT64_MAX when no row says it is predicted
};

// The largest file read: the whole C04 series from 1962 is 3.5 MB, the
// whole finals2000A.all 3.6 MB.
inline constexpr std::size_t largestOrientationFile = 16 << 20;

/*
 * Reads an Earth-orientation file of one of the layouts into *eop.
 * Only a regular file is read (not a FIFO, a device or a directory), of at
 * most largestOrientationFile bytes and lines of at most 1,024 characters.
 * Returns true on success; false after writing a one-line message to
 * message (size bytes, cut to fit), naming the file and, for a malformed
 * row, its line: "FILE:12: expected 16 numbers in a C04 row", "FILE:20:
 * pole x 1.068393" is 0.998272" from the day before's; the Earth moves it
 * less than 0.02" a day"; for a BLQ file, "FILE: looks like a BLQ
 * ocean-loading file, not an Earth-orientation file".
 */
bool readEarthOrientation(const char *path, EarthOrientation *eop,
                          char *message, std::size_t size);

/*
 * The same for a run that needs the days from firstMjd to lastMjd alone
 * (MJD, 0 h UTC): of a C04 file whose rows all have the first row's
 * length, one a day, only the header and the first row, the last row,
 * and the rows of those days with three days on either side are read
 * (the interpolation's cubic takes the day before a moment and two
 * after), found where one row a day puts them.  What is read is checked
 * as the whole file's reading checks it: the header and the first row
 * line by line, the last row alone (its numbers, its date, its values
 * within what the Earth has), and each row of the span against the row
 * before it, the first of them alone; the rows between are not read.
 * days holds the rows of the span, fileFirstMjd and fileLastMjd the
 * file's whole span.  Any other file, a file whose rows are not where one
 * row a day puts them, and any fault found are read whole, so that the
 * message is the whole reading's.
 */
bool readEarthOrientationSpan(const char *path, int64_t firstMjd, int64_t lastMjd,
                              EarthOrientation *eop, char *message, std::size_t size);

// The layout of the file whose first bytes are start (at most
// fileKindPrefix of them), as the reader tells it: from the first line
// past a header, within the first lines; none when that line is not a row
// of a layout, or no row comes.
std::optional<OrientationLayout> orientationLayoutOf(std::string_view start);

// Which pole x and y are taken from.
enum class MeanPole {
	reference,  // the IERS reference pole: x and y as published (gravimetry)
	iers2018,   // the secular pole of the IERS Conventions 2010, as of 2018
};

// The orientation at a moment, interpolated from the days around it: x and
// y cubically through four days, UT1 - UTC and the length of day linearly
// between the day and the next, UT1 - UTC with its leap-second jump taken
// out.
struct Orientation {
	double x, y;         // radians, relative to the chosen pole
	double ut1MinusUtc;  // s
	double ut1Rate;      // s per s of UTC, through the day
	double lod;          // s
};

// UT1 - UTC from one day to the next with its leap-second jump taken out:
// a change of more than 0.9 s in a day is a leap second's.
inline double ut1Step(const OrientationDay &from, const OrientationDay &to)
{
	double step = to.ut1MinusUtc - from.ut1MinusUtc;
	return step > 0.9 ? step - 1 : step < -0.9 ? step + 1 : step;
}

// The first and the last moment a file serves, as days (MJD) at 0 h UTC:
// every moment of the first day up to 0 h of the last, whose next day the
// interpolation would need.
inline int64_t firstServedMjd(const EarthOrientation &eop) { return eop.firstMjd; }
inline int64_t lastServedMjd(const EarthOrientation &eop)
{
	return eop.firstMjd + static_cast<int64_t>(eop.days.size()) - 1;
}

// Whether the UTC moment (day as MJD, second of the day 0 to 86400) lies
// within the file's span.
bool servesMoment(const EarthOrientation &eop, int64_t mjd, double secondOfDay);

// The orientation at a moment the file serves (servesMoment).
Orientation orientationAt(const EarthOrientation &eop, MeanPole pole,
                          int64_t mjd, double secondOfDay);

// The gravity of the Earth's rotation at a station, microgal per unit of
// the orientation, along the ellipsoidal vertical, upward positive, with
// the gravimetric factor 1.16 of the IERS Conventions (2010, 7.1.4) and of
// gravimetry:
//  - the pole tide, -1.16 Omega^2 a sin 2 phi (x cos lambda - y sin lambda),
//    x and y in radians;
//  - the length of day, -1.16 * 2 Omega^2 a cos^2 phi * LOD / 86400 s, the
//    change of the centrifugal acceleration with the rotation rate.
// phi is the geodetic latitude, lambda the east longitude.
struct RotationFactors {
	double x, y;  // microgal per radian of the pole
	double lod;   // microgal per second of the length of day
};

// The factors at geodetic latitude and east longitude in degrees.
RotationFactors rotationFactors(double latitude, double longitude);

// The pole tide and the length-of-day term together, microgal.
inline double rotationTide(const RotationFactors &f, const Orientation &o)
{
	return f.x * o.x + f.y * o.y + f.lod * o.lod;
}

}  // namespace tide

#endif

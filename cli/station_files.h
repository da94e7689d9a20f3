/*
 * A prepared station from the files a front end was given: the one way
 * the tide programs (through prepareChosenStation) and kel make their
 * stations, so that the files are read and checked alike and in the same
 * order.  Each front end says what goes wrong in its own way: a program
 * with warnx(3), kel with a Python exception.
 */
#ifndef CLI_STATION_FILES_H
#define CLI_STATION_FILES_H

#include "tide_station.h"

#include <cstddef>
#include <cstdint>

// The UTC moments a run asks for, from one to seconds later, where it
// knows them before it starts: only the rows of an Earth-orientation file
// that they need are read (tideStationSetEarthOrientationFor).
struct StationSpan {
	int32_t year, month, day, hour, minute;
	double second;
	int64_t seconds;
};

// What a station is made from; nullptr where not given.
struct StationFiles {
	const char *loading = nullptr;      // a BLQ file of ocean loading
	const char *orientation = nullptr;  // an IERS or ETERNA Earth-orientation file
	const char *meanPole = nullptr;     // "iers2018" or "reference"
	const StationSpan *span = nullptr;  // the whole file's rows when not given
};

// The layouts the orientation file may be in, as a list: "IERS EOP 14
// C04, IERS finals2000A or ETERNA etpolut1.dat", for "an Earth-orientation
// file (...)" in a front end's usage text or documentation.
const char *orientationLayoutList();

/*
 * The station of model at longitude and latitude (decimal degrees,
 * positive east and north) and elevation (metres), with the ocean loading,
 * the Earth's orientation and the mean pole of files, taken in that order.
 * Returns nullptr on failure, with the reader's message, which names the
 * file, in message (size bytes), or message empty when there was no memory
 * for the station.  Free it with tideStationFree.
 */
TidePreparedStation *stationFromFiles(TideModel model, double longitude,
    double latitude, double elevation, const StationFiles &files,
    char *message, std::size_t size);

#endif

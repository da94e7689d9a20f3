/*
 * A station on the command line of a tide program: latitude, longitude
 * and elevation, each wholly a number (number_argument.h) and within the
 * bounds the models answer for (tide_bounds.h): latitude -90 to 90,
 * longitude -360 to 360 (degrees, positive north and east), elevation
 * -12000 to 100000 metres.
 */
#ifndef CLI_STATION_ARGUMENT_H
#define CLI_STATION_ARGUMENT_H

struct StationArgument {
	double latitude;   // decimal degrees, positive north
	double longitude;  // decimal degrees, positive east
	double elevation;  // metres above the ellipsoid
};

/*
 * Reads the three texts into *station.  Writes the refusal of the first
 * at fault with warnx(3), such as
 *     elevation "1e308" is not within -12000 to 100000
 * and returns false, leaving *station unspecified.
 */
bool stationArgument(const char *latitudeText, const char *longitudeText,
    const char *elevationText, StationArgument *station);

#endif

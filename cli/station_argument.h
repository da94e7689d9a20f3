/*
 * A station on the command line of a tide program: latitude, longitude
 * and elevation, each wholly a number (number_argument.h) and within the
 * bounds the models answer for (tide_bounds.h): latitude -90 to 90,
 * longitude -360 to 360 (degrees, positive north and east), elevation
 * -12000 to 100000 metres.
 */
#ifndef CLI_STATION_ARGUMENT_H
#define CLI_STATION_ARGUMENT_H

// The station's operands and their bounds, as the "where" lines of a usage
// text begin.
#define STATION_USAGE \
	"where lat (-90 to 90) and lon (-360 to 360) are in decimal degrees,\n" \
	"      positive north/east, and elevation is in meters;\n"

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

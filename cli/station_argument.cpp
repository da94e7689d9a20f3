/*
 * Reads a station's three texts in turn, each against its own bounds.
 */
#include "cli/station_argument.h"

#include "cli/number_argument.h"
#include "tide_bounds.h"

bool stationArgument(const char *latitudeText, const char *longitudeText,
    const char *elevationText, StationArgument *station)
{
	// Filled first, so that a refusal midway leaves the caller's *station unchanged.
	StationArgument s;
	// The first refusal ends the chain, so later texts go unread.
	if (!numberArgument("latitude", latitudeText, -tideLatitudeLimit,
	        tideLatitudeLimit, &s.latitude) ||
	    !numberArgument("longitude", longitudeText, -tideLongitudeLimit,
	        tideLongitudeLimit, &s.longitude) ||
	    !numberArgument("elevation", elevationText, tideLowestElevation,
	        tideHighestElevation, &s.elevation))
		return false;
	*station = s;
	return true;
}

/*
 * Builds a station, then applies whichever optional files were given, and returns it only if every
 * step succeeds.
 */
#include "cli/station_files.h"

#include "kinds/orientation_formats.h"

const char *orientationLayoutList()
{
	return tide::orientationFormatList;
}

TidePreparedStation *stationFromFiles(TideModel model, double longitude,
    double latitude, double elevation, const StationFiles &files,
    char *message, std::size_t size)
{
	// tideStationNew takes no message buffer, so its failure reaches the caller as this empty
	// text.
	if (size > 0)
		message[0] = '\0';
	TidePreparedStation *station = tideStationNew(model, longitude, latitude,
	    elevation);
	if (station == nullptr)
		return nullptr;
	// A nullptr member counts as success; the first setter to fail stops the chain, so no later
	// one runs.
	if ((files.loading == nullptr || tideStationSetLoading(station,
	    files.loading, message, size) == 0) &&
	    (files.orientation == nullptr || (files.span == nullptr ?
	    tideStationSetEarthOrientation(station, files.orientation, message,
	    size) : tideStationSetEarthOrientationFor(station, files.orientation,
	    files.span->year, files.span->month, files.span->day, files.span->hour,
	    files.span->minute, files.span->second, files.span->seconds, message,
	    size)) == 0) &&
	    (files.meanPole == nullptr || tideStationSetMeanPole(station,
	    files.meanPole, message, size) == 0))
		return station;
	// The caller gets only nullptr and could not free it.
	tideStationFree(station);
	return nullptr;
}

// A station prepared once for the model a front end chose.
#include "tide_station.h"

#include "bounds/bounds.h"
#include "classical/tidal_gravity.h"
#include "elastic/synthesis.h"
#include "tide.h"
#include "tide_bounds.h"

#include <cmath>
#include <cstdio>

extern "C" int prepareTideStation(TideStation *station, TideModel model,
                                  double longitude, double latitude,
                                  double elevation, const char *loadingPath,
                                  char *message, size_t size)
{
	*station = TideStation{};
	station->model = model;
	station->longitude = longitude;
	station->latitude = latitude;
	station->elevation = elevation;
	if (checkTideStation(longitude, latitude, elevation, message, size) != 0)
		return -1;
	if (model != elasticModel) {
		if (loadingPath == nullptr)
			return 0;
		std::snprintf(message, size, "%s: ocean loading needs the elastic model",
		              loadingPath);
		return -1;
	}
	OceanLoading loading;
	if (loadingPath != nullptr &&
	    readOceanLoading(loadingPath, longitude, latitude, &loading, message, size) != 0)
		return -1;
	elasticStation(&station->elastic, longitude, latitude, elevation,
	               wahrDehantFactors, loadingPath != nullptr ? &loading : nullptr);
	return 0;
}

extern "C" double stationTide(const TideStation *station, int32_t year,
                              int32_t month, int32_t day, int32_t hour,
                              int32_t minute, double second)
{
	if (station->model == elasticModel)
		return tide::elasticTideAt(station->elastic, year, month, day, hour,
		                           minute, second);
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53))
		return NAN;
	double ut = tide::universalTime(hour, minute, second, 0.0);
	if (!tide::stationWithinBounds(station->longitude, station->latitude,
	                               station->elevation) ||
	    !tide::instantWithinDates(year, month, day, ut))
		return NAN;
	return tide::tamEarthTideAt(year, month, day, ut,
	                            station->longitude, station->latitude,
	                            station->elevation, 0.0);
}

extern "C" void stationTideSeries(const TideStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second,
                                  int32_t stepSeconds, size_t count,
                                  double *values)
{
	if (station->model == elasticModel) {
		elasticTideSeries(&station->elastic, year, month, day, hour, minute,
		                  second, stepSeconds, count, values);
		return;
	}
	if (!tide::stationWithinBounds(station->longitude, station->latitude,
	                               station->elevation)) {
		for (size_t n = 0; n < count; n++)
			values[n] = NAN;
		return;
	}
	tide::seriesInDates(year, month, day, hour, minute, second, stepSeconds,
	    count, values, [&](const tide::CivilMoment &m, size_t n, double *part) {
		tide::tamEarthTideSeries(m.year, m.month, m.day, m.hour, m.minute,
		                         m.second, stepSeconds, n, station->longitude,
		                         station->latitude, station->elevation, part);
	});
}

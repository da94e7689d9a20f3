/*
 * Turns six argument texts into a checked DayRequest: station first, then date, then the models'
 * own check of the whole day. The first failure ends the reading, and the request is filled only
 * once all three have passed.
 */
#include "tidetable/day_request.h"

#include "cli/date_argument.h"
#include "cli/station_argument.h"
#include "tide_bounds.h"

#include <err.h>

bool readDayRequest(const char *const args[6], DayRequest *request)
{
	StationArgument station;
	DateArgument date;
	if (!stationArgument(args[0], args[1], args[2], &station) ||
	    !dateArgument(args[3], args[4], args[5], &date))
		return false;
	// The day's 1440 minutes, within the models' dates.
	char message[160];
	if (tideCheckSeries(date.year, date.month, date.day, 0, 0, 0, 60, 24 * 60,
	    message, sizeof message) != 0) {
		warnx("%s", message);
		return false;
	}
	request->latitude = station.latitude;
	request->longitude = station.longitude;
	request->elevation = station.elevation;
	request->year = date.year;
	request->month = date.month;
	request->day = date.day;
	return true;
}

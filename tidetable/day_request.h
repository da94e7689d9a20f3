// The station and date that tidetable's command line names.
#ifndef TIDETABLE_DAY_REQUEST_H
#define TIDETABLE_DAY_REQUEST_H

#include <cstdint>

struct DayRequest {
	double latitude;   // decimal degrees, positive north, -90 to 90
	double longitude;  // decimal degrees, positive east, -360 to 360
	double elevation;  // metres, -12000 to 100000
	int32_t year;      // a date of 1900-03-01 to 2100-02-28
	int32_t month;     // 1-12
	int32_t day;       // 1 to the length of the month
};

// Reads latitude, longitude, elevation, year, month and day from six
// argument texts, each wholly a number: a station within the models'
// bounds (station_argument.h), a day that exists in its month and lies
// within the models' dates, 1900-03-01 to 2100-02-28 (tide_bounds.h).
// Returns false, after a message on standard error that names the first
// argument at fault, leaving *request unspecified.
bool readDayRequest(const char *const args[6], DayRequest *request);

#endif

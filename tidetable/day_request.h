// The station and date that tidetable's command line names.
#ifndef TIDETABLE_DAY_REQUEST_H
#define TIDETABLE_DAY_REQUEST_H

#include <cstdint>

struct DayRequest {
	double latitude;   // decimal degrees, positive north
	double longitude;  // decimal degrees, positive east
	double elevation;  // metres
	int32_t year;
	int32_t month;  // 1-12
	int32_t day;
};

// Reads latitude, longitude, elevation, year, month and day from six
// argument texts, each by its leading number (0 when there is none).
// Returns false, with the request filled in, when the month is outside
// 1-12.
bool readDayRequest(const char *const args[6], DayRequest *request);

#endif

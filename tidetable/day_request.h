// The station and date that tidetable's command line names.
#ifndef TIDETABLE_DAY_REQUEST_H
#define TIDETABLE_DAY_REQUEST_H

#include <cstdint>

struct DayRequest {
	double latitude;   // decimal degrees, positive north, -90 to 90
	double longitude;  // decimal degrees, positive east
	double elevation;  // metres
	int32_t year;      // -32767 to 32767
	int32_t month;     // 1-12
	int32_t day;       // 1 to the length of the month
};

// Reads latitude, longitude, elevation, year, month and day from six
// argument texts, each wholly a number: finite numbers, a latitude within
// -90 to 90 and a day that exists in its month.  Returns false, after a
// message on standard error that names the first argument at fault
// (number_argument.h, date_argument.h), leaving *request unspecified.
bool readDayRequest(const char *const args[6], DayRequest *request);

#endif

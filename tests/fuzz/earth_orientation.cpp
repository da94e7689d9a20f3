// Any file as an Earth-orientation file.  The reader either refuses it
// with a message that names the file, or takes it; a file taken serves
// every moment from 0 h of its first day to 0 h of its last with finite
// values, series and single values alike, and refuses the second before.
#include "fuzz_file.h"
#include "tide_station.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// "YYYY-MM-DD" of the span's first day out of the refusal's message.
bool firstDay(const char *message, int *year, int *month, int *day)
{
	const char *span = std::strstr(message, "is outside its span, ");
	return span != nullptr &&
	       std::sscanf(span + std::strlen("is outside its span, "), "%d-%d-%d", year, month,
	                   day) == 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const std::string &path = fuzzFile("earth_orientation_fuzz", data, size);

	TidePreparedStation *station = tideStationNew(elasticModel, 9.7, 52.4, 0);
	if (station == nullptr)
		std::abort();
	char message[256];
	std::memset(message, 'x', sizeof message);
	if (tideStationSetEarthOrientation(station, path.c_str(), message, sizeof message) != 0) {
		if (std::memchr(message, '\0', sizeof message) == nullptr ||
		    std::strncmp(message, path.c_str(), path.size()) != 0)
			std::abort();
		tideStationFree(station);
		return 0;
	}
	// A moment no file serves gives the span in its refusal.
	int year, month, day;
	if (tideStationCovers(station, 1900, 3, 1, 0, 0, 0, 0, message, sizeof message) != -1 ||
	    !firstDay(message, &year, &month, &day))
		std::abort();
	if (tideStationCovers(station, year, month, day, 0, 0, 0, 3 * 86400, message,
	                      sizeof message) < 0 ||
	    tideStationCovers(station, year, month, day, 0, 0, -1, 0, message, sizeof message) != -1 ||
	    !std::isnan(tideStationTide(station, year, month, day, 0, 0, -1)))
		std::abort();
	double series[3 * 24 + 1];
	tideStationSeries(station, year, month, day, 0, 0, 0, 3600, 3 * 24 + 1, series);
	for (int k = 0; k <= 3 * 24; k += 7) {
		double single = tideStationTide(station, year, month, day, k, 0, 0);
		if (!std::isfinite(single) || !(std::fabs(series[k] - single) < 1e-4))
			std::abort();
	}
	tideStationFree(station);
	return 0;
}

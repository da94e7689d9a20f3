// tidetable's six arguments, then both models with whatever they give: the
// month reaches the model only within 1-12, and no text or number leads
// to undefined behaviour (the sanitizers abort on it).
#include "day_request.h"
#include "tide.h"
#include "tide_elastic.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	// Six NUL-separated argument texts; missing ones are empty.
	std::string args[6];
	std::size_t field = 0;
	for (std::size_t i = 0; i < size && field < 6; i++) {
		if (data[i] == '\0')
			field++;
		else
			args[field] += static_cast<char>(data[i]);
	}
	const char *argv[6];
	for (int i = 0; i < 6; i++)
		argv[i] = args[i].c_str();

	DayRequest r;
	bool monthInYear = readDayRequest(argv, &r);
	if (monthInYear != (r.month >= 1 && r.month <= 12))
		std::abort();

	for (int hour : {0, 23}) {
		double g = TamEarthTide(r.year, r.month, r.day, hour, 59, 0,
		    r.longitude, r.latitude, r.elevation, 0.0, 0.0);
		if (!monthInYear && !std::isnan(g))
			std::abort();
		double elastic = elasticEarthTide(r.year, r.month, r.day, hour, 59, 0,
		    r.longitude, r.latitude, r.elevation, nullptr);
		if (!monthInYear && !std::isnan(elastic))
			std::abort();
	}

	// The other parameters the Python module passes on unchanged.
	if (size >= 40) {
		double extra[2];
		std::memcpy(extra, data + size - sizeof extra, sizeof extra);
		(void)TamEarthTide(r.year, r.month, r.day, r.year, r.day, r.month,
		    r.longitude, r.latitude, r.elevation, extra[0], extra[1]);
	}
	return 0;
}

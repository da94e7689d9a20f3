// tidetable's six arguments, then both models with whatever they give:
// a request is taken only when every text is wholly a number that strtod
// reads to the same value, finite, the latitude on the Earth and the day
// in its month; a month outside 1-12, which never reaches the models
// from here, gives not-a-number when given to them directly; no text or
// number leads to undefined behaviour (the sanitizers abort on it).
#include "day_request.h"
#include "tide.h"
#include "tide_elastic.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// strtod's reading of the whole text, or nan when it reads less.
double wholeText(const std::string &text)
{
	char *end;
	double value = std::strtod(text.c_str(), &end);
	return text.empty() || *end != '\0' ? std::nan("") : value;
}

}  // namespace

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

	// The refusals are the program's messages; they are not looked at.
	static bool quiet = std::freopen("/dev/null", "w", stderr) != nullptr;
	(void)quiet;
	DayRequest r;
	if (!readDayRequest(argv, &r)) {
		long month = std::strtol(argv[4], nullptr, 10);
		if (month >= 1 && month <= 12)
			return 0;
		int outside = static_cast<int>(month < -1000 ? -1000 : month > 1000 ? 1000 : month);
		for (int hour : {0, 23}) {
			if (!std::isnan(TamEarthTide(2005, outside, 15, hour, 59, 0, 10.0, 45.0,
			        0.0, 0.0, 0.0)) ||
			    !std::isnan(elasticEarthTide(2005, outside, 15, hour, 59, 0, 10.0,
			        45.0, 0.0, nullptr)))
				std::abort();
		}
		return 0;
	}
	namespace cal = std::chrono;
	if (wholeText(args[0]) != r.latitude || wholeText(args[1]) != r.longitude ||
	    wholeText(args[2]) != r.elevation || wholeText(args[3]) != r.year ||
	    wholeText(args[4]) != r.month || wholeText(args[5]) != r.day ||
	    !(std::fabs(r.latitude) <= 90) || !std::isfinite(r.longitude) ||
	    !std::isfinite(r.elevation) ||
	    !cal::year_month_day{cal::year{r.year}, cal::month{static_cast<unsigned>(r.month)},
	        cal::day{static_cast<unsigned>(r.day)}}.ok())
		std::abort();

	for (int hour : {0, 23}) {
		(void)TamEarthTide(r.year, r.month, r.day, hour, 59, 0,
		    r.longitude, r.latitude, r.elevation, 0.0, 0.0);
		(void)elasticEarthTide(r.year, r.month, r.day, hour, 59, 0,
		    r.longitude, r.latitude, r.elevation, nullptr);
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

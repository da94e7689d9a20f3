#include "day_request.h"

#include <climits>
#include <cstdlib>

// Leading integer of the text, as atoi reads it, but without atoi's
// undefined behaviour for numbers beyond the range of int32_t: those
// saturate.
static int32_t intArgument(const char *text)
{
	long value = std::strtol(text, nullptr, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return static_cast<int32_t>(value);
}

bool readDayRequest(const char *const args[6], DayRequest *request)
{
	request->latitude = std::strtod(args[0], nullptr);
	request->longitude = std::strtod(args[1], nullptr);
	request->elevation = std::strtod(args[2], nullptr);
	request->year = intArgument(args[3]);
	request->month = intArgument(args[4]);
	request->day = intArgument(args[5]);
	return request->month >= 1 && request->month <= 12;
}

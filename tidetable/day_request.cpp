#include "day_request.h"

#include "number_argument.h"

#include <cstdlib>

// Years, months and days are read as int, which must hold the int32_t range
// exactly for the saturation to stay at INT32_MIN and INT32_MAX.
static_assert(sizeof(int) == sizeof(int32_t));

bool readDayRequest(const char *const args[6], DayRequest *request)
{
	request->latitude = std::strtod(args[0], nullptr);
	request->longitude = std::strtod(args[1], nullptr);
	request->elevation = std::strtod(args[2], nullptr);
	request->year = decimalArgument(args[3]);
	request->month = decimalArgument(args[4]);
	request->day = decimalArgument(args[5]);
	return request->month >= 1 && request->month <= 12;
}

#include "day_request.h"

#include "date_argument.h"
#include "number_argument.h"

#include <cmath>

bool readDayRequest(const char *const args[6], DayRequest *request)
{
	DateArgument date;
	if (!numberArgument("latitude", args[0], -90, 90, &request->latitude) ||
	    !numberArgument("longitude", args[1], -HUGE_VAL, HUGE_VAL, &request->longitude) ||
	    !numberArgument("elevation", args[2], -HUGE_VAL, HUGE_VAL, &request->elevation) ||
	    !dateArgument(args[3], args[4], args[5], &date))
		return false;
	request->year = date.year;
	request->month = date.month;
	request->day = date.day;
	return true;
}

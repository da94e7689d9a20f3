// tidecorrect's stamp reader on any line: a stamp it accepts writes back
// as the line's first 27 characters and is a date of the C library's
// calendar, and its nearest whole second is the same instant or one
// second later.
#include "record_stamp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

std::time_t utc(const RecordStamp &s)
{
	std::tm t = {};
	t.tm_year = s.year - 1900;
	t.tm_mon = s.month - 1;
	t.tm_mday = s.day;
	t.tm_hour = s.hour;
	t.tm_min = s.minute;
	t.tm_sec = s.second;
	return timegm(&t);
}

bool inRange(const RecordStamp &s)
{
	return s.year >= 0 && s.month >= 1 && s.month <= 12 && s.day >= 1 &&
	    s.day <= daysInMonth(s.year, s.month) && s.hour >= 0 && s.hour <= 23 &&
	    s.minute >= 0 && s.minute <= 59 && s.second >= 0 && s.second <= 59 &&
	    s.microsecond >= 0 && s.microsecond <= 999999;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string_view line(reinterpret_cast<const char *>(data), size);
	RecordStamp s;
	if (!readRecordStamp(line, &s))
		return 0;
	if (!inRange(s))
		std::abort();
	char text[64];
	std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d:%02d.%06d,",
	    s.year, s.month, s.day, s.hour, s.minute, s.second, s.microsecond);
	if (line.substr(0, 27) != text)
		std::abort();

	// A date that the calendar does not hold would be moved by timegm.
	std::time_t when = utc(s);
	std::tm back;
	if (gmtime_r(&when, &back) == nullptr || back.tm_mday != s.day ||
	    back.tm_mon != s.month - 1 || back.tm_year != s.year - 1900)
		std::abort();

	RecordStamp n = nearestSecond(s);
	if (!inRange(n) || n.microsecond != 0)
		std::abort();
	std::time_t step = utc(n) - utc(s);
	if (step != (s.microsecond >= 500000 ? 1 : 0))
		std::abort();
	return 0;
}

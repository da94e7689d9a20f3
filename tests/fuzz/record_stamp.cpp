// tidecorrect's stamp reader on any line: a stamp it accepts writes back
// as the line's first 27 characters and is a date and time of the C
// library's calendar, and its nearest whole second is one too, the same
// instant or one second later.
#include "record_stamp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// timegm moves a date or time that the calendar does not hold.
bool isCalendarTime(const RecordStamp &s)
{
	std::time_t when = utc(s);
	std::tm back;
	return s.microsecond >= 0 && s.microsecond <= 999999 &&
	    gmtime_r(&when, &back) != nullptr && back.tm_year == s.year - 1900 &&
	    back.tm_mon == s.month - 1 && back.tm_mday == s.day &&
	    back.tm_hour == s.hour && back.tm_min == s.minute &&
	    back.tm_sec == s.second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string_view line(reinterpret_cast<const char *>(data), size);
	RecordStamp s;
	if (!readRecordStamp(line, &s))
		return 0;
	char text[64];
	std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d:%02d.%06d,",
	    s.year, s.month, s.day, s.hour, s.minute, s.second, s.microsecond);
	if (line.substr(0, 27) != text || !isCalendarTime(s))
		std::abort();

	RecordStamp n = nearestSecond(s);
	if (n.microsecond != 0 || !isCalendarTime(n) ||
	    utc(n) - utc(s) != (s.microsecond >= 500000 ? 1 : 0))
		std::abort();
	return 0;
}

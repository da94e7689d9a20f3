// The record stamp's reader on any line: a stamp it accepts prints back
// as the line's first 27 characters, and feedwatch's writer writes those
// same characters for its instant from the year 1000 on; it is a date and
// time of the C library's calendar, and its nearest whole second is one
// too, the same instant or one second later; the reader of a log's
// stamps one after another gives the same after a stamp of the line's
// minute; and every line that starts with a well-formed stamp, its digits
// and separators in their places and a time of the calendar, is accepted,
// with the fields the digits say.
#include "stamp/record_stamp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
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

// The line's first 27 characters read by their shape alone, as
// "%4d-%2d-%2d,%2d:%2d:%2d.%6d," with exactly these digits would; false
// when a character is not a digit where a digit belongs, or not its
// separator.
bool wellFormedStamp(std::string_view line, RecordStamp *s)
{
	static const char shape[] = "dddd-dd-dd,dd:dd:dd.dddddd,";
	if (line.size() < sizeof shape - 1)
		return false;
	for (std::size_t i = 0; i < sizeof shape - 1; i++) {
		bool digit = line[i] >= '0' && line[i] <= '9';
		if (shape[i] == 'd' ? !digit : line[i] != shape[i])
			return false;
	}
	auto number = [&](std::size_t first, std::size_t count) {
		int32_t value = 0;
		for (std::size_t i = first; i < first + count; i++)
			value = value * 10 + (line[i] - '0');
		return value;
	};
	*s = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2),
	      number(17, 2), number(20, 6)};
	return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	std::string_view line(reinterpret_cast<const char *>(data), size);
	RecordStamp s, shaped;
	bool wellFormed = wellFormedStamp(line, &shaped) && isCalendarTime(shaped);
	// The reader of a log's stamps one after another gives the same, the
	// stamp before in the same minute as this line's or not.
	RecordStampReader reader;
	if (line.size() >= 16) {
		std::string before(line.substr(0, 16));
		before += ":00.000000,";
		RecordStamp ignored;
		readNextRecordStamp(&reader, before, &ignored);
	}
	RecordStamp next;
	const bool readNext = readNextRecordStamp(&reader, line, &next);
	if (!readRecordStamp(line, &s)) {
		if (readNext)
			std::abort();
		if (wellFormed)
			std::abort();  // a stamp feedwatch could have written, refused
		return 0;
	}
	if (!wellFormed || s.year != shaped.year || s.month != shaped.month ||
	    s.day != shaped.day || s.hour != shaped.hour || s.minute != shaped.minute ||
	    s.second != shaped.second || s.microsecond != shaped.microsecond)
		std::abort();
	if (!readNext || next.year != s.year || next.month != s.month || next.day != s.day ||
	    next.hour != s.hour || next.minute != s.minute || next.second != s.second ||
	    next.microsecond != s.microsecond)
		std::abort();
	char text[64];
	std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d:%02d.%06d,",
	    s.year, s.month, s.day, s.hour, s.minute, s.second, s.microsecond);
	if (line.substr(0, 27) != text || !isCalendarTime(s))
		std::abort();
	// The writer leaves out the years of fewer than four digits.
	char written[recordStampLength + 1];
	bool wrote = writeRecordStamp(written, {utc(s), s.microsecond * 1000L});
	if (wrote != (s.year >= 1000) || (wrote && line.substr(0, 27) != written))
		std::abort();

	RecordStamp n = nearestSecond(s);
	if (n.microsecond != 0 || !isCalendarTime(n) ||
	    utc(n) - utc(s) != (s.microsecond >= 500000 ? 1 : 0))
		std::abort();
	return 0;
}

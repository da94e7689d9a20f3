#include "record_stamp.h"

#include <array>
#include <cstddef>

namespace {

// "YYYY-MM-DD,HH:MM:SS.ffffff,": 9 for a digit, anything else as it stands.
constexpr std::string_view stampShape = "9999-99-99,99:99:99.999999,";

constexpr std::array<int32_t, 12> monthLengths = {
	31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The number written in the digits [first, first + count) of the line,
// whose digits the shape test has already checked.
int32_t digits(std::string_view line, std::size_t first, std::size_t count)
{
	int32_t value = 0;
	for (std::size_t i = first; i < first + count; i++)
		value = value * 10 + (line[i] - '0');
	return value;
}

}  // namespace

int32_t daysInMonth(int32_t year, int32_t month)
{
	bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
	return month == 2 && leap ? 29 : monthLengths[month - 1];
}

bool readRecordStamp(std::string_view line, RecordStamp *stamp)
{
	if (line.size() < stampShape.size())
		return false;
	for (std::size_t i = 0; i < stampShape.size(); i++) {
		bool digit = line[i] >= '0' && line[i] <= '9';
		if (stampShape[i] == '9' ? !digit : line[i] != stampShape[i])
			return false;
	}

	RecordStamp s;
	s.year = digits(line, 0, 4);
	s.month = digits(line, 5, 2);
	s.day = digits(line, 8, 2);
	s.hour = digits(line, 11, 2);
	s.minute = digits(line, 14, 2);
	s.second = digits(line, 17, 2);
	s.microsecond = digits(line, 20, 6);
	if (s.month < 1 || s.month > 12 || s.day < 1 ||
	    s.day > daysInMonth(s.year, s.month) || s.hour > 23 ||
	    s.minute > 59 || s.second > 59)
		return false;
	*stamp = s;
	return true;
}

RecordStamp nearestSecond(RecordStamp stamp)
{
	bool up = stamp.microsecond >= 500000;
	stamp.microsecond = 0;
	if (!up)
		return stamp;
	if (++stamp.second < 60)
		return stamp;
	stamp.second = 0;
	if (++stamp.minute < 60)
		return stamp;
	stamp.minute = 0;
	if (++stamp.hour < 24)
		return stamp;
	stamp.hour = 0;
	if (++stamp.day <= daysInMonth(stamp.year, stamp.month))
		return stamp;
	stamp.day = 1;
	if (++stamp.month <= 12)
		return stamp;
	stamp.month = 1;
	stamp.year++;
	return stamp;
}

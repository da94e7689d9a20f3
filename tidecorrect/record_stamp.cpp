#include "record_stamp.h"

#include <chrono>
#include <cstddef>
#include <iterator>

namespace {

namespace cal = std::chrono;

// "YYYY-MM-DD,HH:MM:SS.ffffff,": where its separators and digits stand.
constexpr std::size_t stampLength = 27;
constexpr std::string_view separators = "--,::.,";
constexpr std::size_t separatorAt[] = {4, 7, 10, 13, 16, 19, 26};
constexpr std::size_t digitAt[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17,
    18, 20, 21, 22, 23, 24, 25};

// The number written in the digits [first, first + count) of the line,
// whose digits the shape test has already checked.
int32_t digits(std::string_view line, std::size_t first, std::size_t count)
{
	int32_t value = 0;
	for (std::size_t i = first; i < first + count; i++)
		value = value * 10 + (line[i] - '0');
	return value;
}

cal::year_month_day dateOf(const RecordStamp &s)
{
	return {cal::year{s.year}, cal::month{static_cast<unsigned>(s.month)},
	    cal::day{static_cast<unsigned>(s.day)}};
}

}  // namespace

bool readRecordStamp(std::string_view line, RecordStamp *stamp)
{
	if (line.size() < stampLength)
		return false;
	// Each record passes here, so the shape is tested without a branch a
	// character: separators in their places, digits everywhere else.
	unsigned bad = 0;
	for (std::size_t i = 0; i < std::size(separatorAt); i++)
		bad |= static_cast<unsigned char>(line[separatorAt[i]] ^ separators[i]);
	for (std::size_t i : digitAt)
		bad |= static_cast<unsigned>(static_cast<unsigned char>(line[i]) - '0') > 9;
	if (bad != 0)
		return false;

	RecordStamp s;
	s.year = digits(line, 0, 4);
	s.month = digits(line, 5, 2);
	s.day = digits(line, 8, 2);
	s.hour = digits(line, 11, 2);
	s.minute = digits(line, 14, 2);
	s.second = digits(line, 17, 2);
	s.microsecond = digits(line, 20, 6);
	if (!dateOf(s).ok() || s.hour > 23 || s.minute > 59 || s.second > 59)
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
	if (stamp.second < 59) {
		stamp.second++;
		return stamp;
	}

	cal::sys_seconds next = cal::sys_days{dateOf(stamp)} +
	    cal::hours{stamp.hour} + cal::minutes{stamp.minute} +
	    cal::seconds{stamp.second + 1};
	cal::sys_days day = cal::floor<cal::days>(next);
	cal::year_month_day date{day};
	cal::hh_mm_ss time{next - day};
	return {static_cast<int32_t>(date.year()),
	    static_cast<int32_t>(static_cast<unsigned>(date.month())),
	    static_cast<int32_t>(static_cast<unsigned>(date.day())),
	    static_cast<int32_t>(time.hours().count()),
	    static_cast<int32_t>(time.minutes().count()),
	    static_cast<int32_t>(time.seconds().count()), 0};
}

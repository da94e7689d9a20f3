/*
 * Turns the fixed-width stamp at the head of a line into numbers, and those into a rounded whole
 * second or a microsecond count. The places of digits and separators are worked out at compile
 * time from the pattern, so reading is a length test, a shape test, then conversion and range
 * tests. The two later functions do calendar arithmetic without testing the date, so they need a
 * stamp that the reader accepted.
 */
#include "record_stamp.h"

#include "record_stamp_format.h"

#include <array>
#include <chrono>
#include <cstddef>

namespace {

namespace cal = std::chrono;

// The places of the stamp's separators and digits, from its pattern.
constexpr std::size_t separatorCount = [] {
	std::size_t n = 0;
	for (std::size_t i = 0; i < recordStampLength; i++)
		n += !isStampDigit(i);
	return n;
}();

// count must equal the number of matching places: a larger one would leave trailing zeros, which
// read as place 0.
template <bool digit, std::size_t count>
constexpr std::array<std::size_t, count> placesOf()
{
	std::array<std::size_t, count> places{};
	std::size_t n = 0;
	for (std::size_t i = 0; i < recordStampLength; i++)
		if (isStampDigit(i) == digit)
			places[n++] = i;
	return places;
}

constexpr auto separatorAt = placesOf<false, separatorCount>();
constexpr auto digitAt = placesOf<true, recordStampLength - separatorCount>();

// The number written in the field's digits of the line, which the shape
// test has already checked.
int32_t digits(std::string_view line, StampField field)
{
	int32_t value = 0;
	for (std::size_t i = field.first; i < field.first + field.count; i++)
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
	if (line.size() < recordStampLength)
		return false;
	// Each record passes here, so the shape is tested without a branch a
	// character: separators in their places, digits everywhere else.
	unsigned bad = 0;
	for (std::size_t i : separatorAt)
		bad |= static_cast<unsigned char>(line[i] ^ recordStampPattern[i]);
	// A character below '0' goes negative and wraps to a huge unsigned number, so one comparison
	// catches both sides: '/' gives -1, ':' gives 10.
	for (std::size_t i : digitAt)
		bad |= static_cast<unsigned>(static_cast<unsigned char>(line[i]) - '0') > 9;
	if (bad != 0)
		return false;

	RecordStamp s;
	s.year = digits(line, stampYear);
	s.month = digits(line, stampMonth);
	s.day = digits(line, stampDay);
	s.hour = digits(line, stampHour);
	s.minute = digits(line, stampMinute);
	s.second = digits(line, stampSecond);
	s.microsecond = digits(line, stampMicrosecond);
	// The calendar test depends on the year, so 2028-02-29 passes and 2026-02-29 does not. A leap
	// second, written as second 60, is refused.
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

	// The 60 seconds are added as a duration, so the carry needs no cases: 2028-02-28 23:59:59.7
	// becomes 2028-02-29 00:00:00.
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

std::int64_t stampMicroseconds(const RecordStamp &stamp)
{
	cal::sys_seconds at = cal::sys_days{dateOf(stamp)} + cal::hours{stamp.hour} +
	    cal::minutes{stamp.minute} + cal::seconds{stamp.second};
	// Before 1970 the seconds are negative but the fraction still counts forward: 1969-12-31
	// 23:59:59.250000 is -1000000 + 250000 = -750000.
	return static_cast<std::int64_t>(at.time_since_epoch().count()) * 1000000 +
	    stamp.microsecond;
}

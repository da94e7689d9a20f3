#include "stamp/record_stamp.h"

#include "civil/civil_time.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

namespace cal = std::chrono;

// The number in the count digits at first of line; a character that is
// not a digit sets *notDigit.  By hand and without a branch a character,
// since every record passes here: from_chars cost more than the model.
int32_t digits(std::string_view line, std::size_t first, std::size_t count,
    unsigned *notDigit)
{
	int32_t number = 0;
	for (std::size_t i = first; i < first + count; i++) {
		// Unsigned arithmetic folds both sides of the digit range into one test: '/' wraps to
		// 4294967295 and ':' gives 10, both above 9.
		unsigned digit = static_cast<unsigned char>(line[i]) - unsigned{'0'};
		*notDigit |= digit > 9;
		number = number * 10 + static_cast<int32_t>(digit);
	}
	return number;
}

cal::year_month_day dateOf(const RecordStamp &s)
{
	return {cal::year{s.year}, cal::month{static_cast<unsigned>(s.month)},
	    cal::day{static_cast<unsigned>(s.day)}};
}

}  // namespace

bool writeRecordStamp(char (&out)[recordStampLength + 1], const timespec &utc)
{
	// The date and time of the last second written, since a logger writes
	// many records a second: the calendar once a second, the microseconds
	// by hand.
	static thread_local std::time_t cachedSecond = -1;
	static thread_local char cached[20];
	constexpr std::size_t secondsLength = 19;  // "2026-12-22,10:15:02"
	out[0] = '\0';
	if (utc.tv_nsec < 0 || utc.tv_nsec >= 1000000000)
		return false;
	if (utc.tv_sec != cachedSecond) {
		std::tm calendar;
		if (gmtime_r(&utc.tv_sec, &calendar) == nullptr ||
		    calendar.tm_year < 1000 - 1900 || calendar.tm_year > 9999 - 1900 ||
		    std::strftime(cached, sizeof cached, "%Y-%m-%d,%H:%M:%S", &calendar) !=
		    secondsLength)
			return false;
		cachedSecond = utc.tv_sec;
	}
	std::memcpy(out, cached, secondsLength);
	out[secondsLength] = '.';
	long microseconds = utc.tv_nsec / 1000;
	for (std::size_t i = secondsLength + 6; i > secondsLength; i--) {
		out[i] = static_cast<char>('0' + microseconds % 10);
		microseconds /= 10;
	}
	out[secondsLength + 7] = ',';
	out[recordStampLength] = '\0';
	return true;
}

bool readRecordStamp(std::string_view line, RecordStamp *stamp)
{
	// The length is tested first, as it guards every index used below.
	if (line.size() < recordStampLength || line[4] != '-' || line[7] != '-' ||
	    line[10] != ',' || line[13] != ':' || line[16] != ':' || line[19] != '.' ||
	    line[26] != ',')
		return false;
	unsigned notDigit = 0;
	RecordStamp s;
	s.year = digits(line, 0, 4, &notDigit);
	s.month = digits(line, 5, 2, &notDigit);
	s.day = digits(line, 8, 2, &notDigit);
	s.hour = digits(line, 11, 2, &notDigit);
	s.minute = digits(line, 14, 2, &notDigit);
	s.second = digits(line, 17, 2, &notDigit);
	s.microsecond = digits(line, 20, 6, &notDigit);
	if (notDigit != 0)
		return false;
	if (!dateOf(s).ok() || s.hour > 23 || s.minute > 59 || s.second > 59)
		return false;
	*stamp = s;
	return true;
}

RecordStamp carriedMinute(const RecordStamp &stamp)
{
	const CivilTime t = civilTime(civilInstant({stamp.year, stamp.month,
	    stamp.day, stamp.hour, stamp.minute, stamp.second}));
	return {t.year, t.month, t.day, t.hour, t.minute, t.second, 0};
}

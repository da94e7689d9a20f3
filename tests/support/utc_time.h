// UTC calendar moments as the tests name them, independently of the code
// under test: to seconds since 1970 by the C library's timegm, and back to
// the clock's fields by std::chrono's calendar.
#ifndef TESTS_UTC_TIME_H
#define TESTS_UTC_TIME_H

#include <chrono>
#include <cstdint>
#include <ctime>

// Seconds since 1970 of a UTC calendar moment; fields beyond their ranges
// count on (second 60 is the next minute's 0).
inline time_t utc(int year, int month, int day, int hour = 0, int minute = 0,
                  int second = 0)
{
	std::tm t{};
	t.tm_year = year - 1900;
	t.tm_mon = month - 1;
	t.tm_mday = day;
	t.tm_hour = hour;
	t.tm_min = minute;
	t.tm_sec = second;
	return timegm(&t);
}

// A moment as the UTC clock and the Gregorian calendar name it.
struct Clock {
	int32_t year, month, day, hour, minute, second;
};

inline Clock clockOf(std::chrono::sys_seconds at)
{
	using namespace std::chrono;
	sys_days date = floor<days>(at);
	year_month_day ymd(date);
	hh_mm_ss<seconds> time(at - date);
	return {static_cast<int32_t>(ymd.year()),
	        static_cast<int32_t>(static_cast<unsigned>(ymd.month())),
	        static_cast<int32_t>(static_cast<unsigned>(ymd.day())),
	        static_cast<int32_t>(time.hours().count()),
	        static_cast<int32_t>(time.minutes().count()),
	        static_cast<int32_t>(time.seconds().count())};
}

#endif

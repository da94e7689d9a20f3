// UTC calendar moments as the tests name them, by the C library's timegm.
#ifndef TESTS_UTC_TIME_H
#define TESTS_UTC_TIME_H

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

#endif

// A moment as the UTC clock and the Gregorian calendar name it, for the
// tests that name their moments independently of the model.
#ifndef TESTS_TIDE_UTC_CLOCK_H
#define TESTS_TIDE_UTC_CLOCK_H

#include <chrono>
#include <cstdint>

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

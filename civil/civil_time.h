/*
 * The UTC calendar's day and clock fields of an instant and back, and the
 * day's constants, for every part of the suite that counts seconds into
 * days: the models' bounds, tideseries, the record stamp's minute carried
 * on, kel's series.  Instants are whole seconds of std::chrono::sys_seconds
 * (leap seconds not counted); a local clock counted from 1970 the same way
 * (UTC plus its offset) splits alike.  Header-only, so that the tide
 * library takes it without a library of its own.
 */
#ifndef CIVIL_CIVIL_TIME_H
#define CIVIL_CIVIL_TIME_H

#include <chrono>
#include <cstdint>

// Seconds of a day of the UTC clock, leap seconds aside (POSIX time).
inline constexpr int64_t secondsPerDay = 86400;
// Modified Julian Day of 1970 January 1, the epoch of sys_days (MJD 0 is
// 1858 November 17, 0 h).
inline constexpr int64_t mjdOfUnixEpoch = 40587;

static_assert(std::chrono::days::period::num == secondsPerDay);

struct CivilTime {
	int32_t year, month, day;     // month 1-12, day 1-31
	int32_t hour, minute, second;  // 0-23, 0-59, 0-59
};

// The fields of an instant; days before 1970 count down from it, so the
// day is the floor of the seconds, not their quotient.
constexpr CivilTime civilTime(std::chrono::sys_seconds at)
{
	const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(at);
	const std::chrono::year_month_day date{day};
	const std::chrono::hh_mm_ss clock{at - day};
	return {static_cast<int32_t>(static_cast<int>(date.year())),
	    static_cast<int32_t>(static_cast<unsigned>(date.month())),
	    static_cast<int32_t>(static_cast<unsigned>(date.day())),
	    static_cast<int32_t>(clock.hours().count()),
	    static_cast<int32_t>(clock.minutes().count()),
	    static_cast<int32_t>(clock.seconds().count())};
}

// The instant of the fields, month 1-12; the day and the clock may count
// on beyond their month and day (day 32 of January is February 1, hour 24
// the next day's 0 h).
constexpr std::chrono::sys_seconds civilInstant(const CivilTime &t)
{
	const std::chrono::year_month_day first{std::chrono::year{t.year},
	    std::chrono::month{static_cast<unsigned>(t.month)}, std::chrono::day{1}};
	return std::chrono::sys_days{first} + std::chrono::days{t.day - 1} +
	    std::chrono::hours{t.hour} + std::chrono::minutes{t.minute} +
	    std::chrono::seconds{t.second};
}

// The day of a Modified Julian Day number, and back.
constexpr std::chrono::year_month_day dateOfMjd(int64_t mjd)
{
	return std::chrono::year_month_day{std::chrono::sys_days{
	    std::chrono::days{mjd - mjdOfUnixEpoch}}};
}

// The number of days of a month of the Gregorian calendar, month 1-12.
constexpr int32_t daysInMonth(int32_t year, int32_t month)
{
	const std::chrono::year_month_day_last last{std::chrono::year{year},
	    std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
	return static_cast<int32_t>(static_cast<unsigned>(last.day()));
}

static_assert(civilInstant({1970, 1, 1, 0, 0, 0}).time_since_epoch().count() == 0);
static_assert(civilTime(std::chrono::sys_seconds{std::chrono::seconds{-1}}).day == 31);
static_assert(civilInstant({2024, 1, 60, 24, 0, 0}) ==
    civilInstant({2024, 3, 1, 0, 0, 0}));
static_assert(daysInMonth(2024, 2) == 29 && daysInMonth(2100, 2) == 28);
static_assert(dateOfMjd(51544) == std::chrono::year_month_day{
    std::chrono::year{2000}, std::chrono::January, std::chrono::day{1}});

#endif

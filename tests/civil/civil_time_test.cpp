// The calendar fields of instants against the C library's (gmtime_r),
// across 1900 to 2100 and the days before 1970, and fields that count on
// past their ranges.
#include "civil/civil_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <tuple>

namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

TEST(CivilTime, FieldsAndInstantsAgreeWithTheCLibrary)
{
	// Every 7 hours 13 minutes 17 seconds from 1900-03-01 to 2100-02-28,
	// so that each hour, minute and second and every day of the month
	// come up, before 1970 as after.
	// Where time_t has 32 bits, within its span (1901-12-13 to 2038-01-19).
	const int64_t step = 7 * 3600 + 13 * 60 + 17;
	const bool narrow = sizeof(std::time_t) < 8;
	const int64_t first = narrow ? INT32_MIN + step : -2203891200;  // 1900-03-01
	const int64_t last = narrow ? INT32_MAX - step : 4107456000;    // 2100-02-28
	for (int64_t t = first; t <= last; t += step) {
		const std::time_t clock = static_cast<std::time_t>(t);
		std::tm expected{};
		ASSERT_NE(gmtime_r(&clock, &expected), nullptr);
		const CivilTime fields = civilTime(sys_seconds{seconds{t}});
		ASSERT_EQ(fields.year, expected.tm_year + 1900) << t;
		ASSERT_EQ(fields.month, expected.tm_mon + 1) << t;
		ASSERT_EQ(fields.day, expected.tm_mday) << t;
		ASSERT_EQ(fields.hour, expected.tm_hour) << t;
		ASSERT_EQ(fields.minute, expected.tm_min) << t;
		ASSERT_EQ(fields.second, expected.tm_sec) << t;
		ASSERT_EQ(civilInstant(fields).time_since_epoch().count(), t);
	}
}

TEST(CivilTime, FieldsCountOnPastTheirRanges)
{
	// Each instant as the fields that count on give it, and as the fields
	// of the calendar name it (which the test above holds to the C
	// library's).
	struct Case {
		CivilTime counted, named;
	} cases[] = {
		{{2024, 1, 60, 0, 0, 0}, {2024, 2, 29, 0, 0, 0}},  // a leap year's Feb 29
		{{2023, 2, 29, 0, 0, 0}, {2023, 3, 1, 0, 0, 0}},   // a common year's Mar 1
		{{1999, 12, 31, 24, 0, 0}, {2000, 1, 1, 0, 0, 0}},
		{{1969, 12, 31, 23, 59, 60}, {1970, 1, 1, 0, 0, 0}},
		{{2000, 3, 0, 0, 0, 0}, {2000, 2, 29, 0, 0, 0}},   // day 0: the last of Feb
		{{1900, 3, 1, -1, 0, 0}, {1900, 2, 28, 23, 0, 0}},  // 1900 is no leap year
	};
	for (const Case &c : cases) {
		EXPECT_EQ(civilInstant(c.counted), civilInstant(c.named))
		    << c.named.year << "-" << c.named.month << "-" << c.named.day;
		const CivilTime back = civilTime(civilInstant(c.counted));
		EXPECT_EQ(std::make_tuple(back.year, back.month, back.day, back.hour, back.minute,
		    back.second), std::make_tuple(c.named.year, c.named.month, c.named.day,
		    c.named.hour, c.named.minute, c.named.second));
	}
}

TEST(CivilTime, MonthLengthsAndModifiedJulianDays)
{
	const int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	for (int32_t year : {1900, 1999, 2000, 2023, 2024, 2100})
		for (int32_t month = 1; month <= 12; month++) {
			const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
			EXPECT_EQ(daysInMonth(year, month),
			    lengths[month - 1] + (month == 2 && leap)) << year << "-" << month;
		}
	// MJD 0 is 1858-11-17; J2000.0's day, 2000-01-01, is MJD 51544.
	const std::chrono::year_month_day mjd0 = dateOfMjd(0);
	EXPECT_EQ(static_cast<int>(mjd0.year()), 1858);
	EXPECT_EQ(static_cast<unsigned>(mjd0.month()), 11u);
	EXPECT_EQ(static_cast<unsigned>(mjd0.day()), 17u);
	EXPECT_EQ(dateOfMjd(51544), std::chrono::year_month_day(std::chrono::year{2000},
	    std::chrono::January, std::chrono::day{1}));
}

}  // namespace

/*
 * The UTC stamp in front of every feedwatch record, as feedwatch writes it
 * and tidecorrect reads it back, and the whole second nearest to it, which
 * is what the tide model takes.
 *
 * The stamp is "2026-12-22,10:15:02.123456,": the date as year, month and
 * day, a comma, the time as hours, minutes and seconds, a point and six
 * digits of microseconds, each field of fixed width with leading zeros;
 * the comma at its end separates it from the record's text.
 */
#ifndef STAMP_RECORD_STAMP_H
#define STAMP_RECORD_STAMP_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string_view>

// The characters of a stamp, its comma included.
constexpr std::size_t recordStampLength = 27;

struct RecordStamp {
	int32_t year;         // 0-9999
	int32_t month;        // 1-12
	int32_t day;          // 1 to the length of the month
	int32_t hour;         // 0-23
	int32_t minute;       // 0-59
	int32_t second;       // 0-59
	int32_t microsecond;  // 0-999999
};

/*
 * Writes the stamp of the instant utc (seconds and nanoseconds since
 * 1970-01-01 00:00:00 UTC, as clock_gettime's CLOCK_REALTIME gives it,
 * the nanoseconds cut to microseconds) to out, with a NUL after its
 * recordStampLength characters.  Returns false, out holding "", for an
 * instant outside the years 1000-9999, the years of four digits.
 */
bool writeRecordStamp(char (&out)[recordStampLength + 1], const timespec &utc);

/*
 * Reads the stamp at the start of line: exactly its digits and
 * separators, a month of 1-12, a day within its month of the Gregorian
 * calendar, an hour of 0-23 and a minute and second of 0-59.  What follows
 * the stamp's comma is not looked at.  Returns false, leaving *stamp
 * unspecified, when the line does not start with such a stamp.
 */
bool readRecordStamp(std::string_view line, RecordStamp *stamp);

// Both inline, since every record of a log takes them: out of line, the
// stamp's copies in and out cost more than the arithmetic.

// For nearestSecond: the stamp at second 60 carried into the next minute.
RecordStamp carriedMinute(const RecordStamp &stamp);

// The whole second nearest to the stamp (half a second rounds up), with
// microsecond 0; rounding up carries through minute, hour, day, month and
// year, so 2026-12-31 23:59:59.5 becomes 2027-01-01 00:00:00.
inline RecordStamp nearestSecond(RecordStamp stamp)
{
	// Half the records of a log round up, at random: a sum, not a branch.
	stamp.second += stamp.microsecond >= 500000;
	stamp.microsecond = 0;
	return stamp.second < 60 ? stamp : carriedMinute(stamp);
}

// The stamp as microseconds since 1970-01-01 00:00:00 UTC.
inline std::int64_t stampMicroseconds(const RecordStamp &stamp)
{
	namespace cal = std::chrono;
	cal::year_month_day date{cal::year{stamp.year},
	    cal::month{static_cast<unsigned>(stamp.month)},
	    cal::day{static_cast<unsigned>(stamp.day)}};
	cal::sys_seconds at = cal::sys_days{date} + cal::hours{stamp.hour} +
	    cal::minutes{stamp.minute} + cal::seconds{stamp.second};
	return static_cast<std::int64_t>(at.time_since_epoch().count()) * 1000000 +
	    stamp.microsecond;
}

#endif

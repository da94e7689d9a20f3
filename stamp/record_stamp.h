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
#include <cstring>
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

/*
 * The stamps of a log's records, read one after another: most records of
 * a log share the date, hour and minute of the record before, and a stamp
 * whose first 16 characters ("2026-12-22,10:15") are those of the last
 * stamp read whole takes them from it, reading only its seconds and
 * microseconds; any other goes to readRecordStamp.  The results and the
 * refusals are readRecordStamp's.  Inline, since every record takes it:
 * the whole reader cost as much as the tide model's series.
 */
struct RecordStampReader {
	char minute[16] = {};  // the first 16 characters of the last stamp read whole
	RecordStamp last{};    // that stamp; the year 0 until one was read
	// The start of that stamp's minute, as stampMicroseconds gives it: a
	// stamp read is at this plus its second and microsecond.
	std::int64_t minuteMicroseconds = 0;
	bool primed = false;
};

[[gnu::always_inline]] inline bool readNextRecordStamp(RecordStampReader *reader,
    std::string_view line, RecordStamp *stamp)
{
	const char *c = line.data();
	if (line.size() >= recordStampLength && reader->primed &&
	    std::memcmp(c, reader->minute, sizeof reader->minute) == 0) {
		// Each digit's distance from '0', unsigned: a character that is
		// not a digit lies beyond 9.  Tested together, without a branch
		// a digit.
		auto digit = [c](std::size_t i) {
			return static_cast<unsigned>(static_cast<unsigned char>(c[i])) - unsigned{'0'};
		};
		const unsigned s0 = digit(17), s1 = digit(18), u0 = digit(20), u1 = digit(21),
		    u2 = digit(22), u3 = digit(23), u4 = digit(24), u5 = digit(25);
		const unsigned second = s0 * 10 + s1;
		if ((s0 > 9) | (s1 > 9) | (u0 > 9) | (u1 > 9) | (u2 > 9) | (u3 > 9) | (u4 > 9) |
		    (u5 > 9) | (second > 59) | (c[16] != ':') | (c[19] != '.') | (c[26] != ','))
			return false;
		// The date, hour and minute copied as one piece and the second
		// and microsecond stored after it, not over it: the record's
		// user loads the stamp back in wide pieces, and a piece that no
		// one store holds waits for the stores to reach the cache, a
		// stall that cost more than the reading.
		std::memcpy(stamp, &reader->last, offsetof(RecordStamp, second));
		stamp->second = static_cast<int32_t>(second);
		stamp->microsecond = static_cast<int32_t>(
		    (u0 * 10 + u1) * 10000 + (u2 * 10 + u3) * 100 + u4 * 10 + u5);
		return true;
	}
	if (!readRecordStamp(line, stamp))
		return false;
	std::memcpy(reader->minute, c, sizeof reader->minute);
	reader->last = *stamp;
	reader->minuteMicroseconds = stampMicroseconds({stamp->year, stamp->month, stamp->day,
	    stamp->hour, stamp->minute, 0, 0});
	reader->primed = true;
	return true;
}

#endif

// The stamp that feedwatch writes in front of every record, and its
// reader and the rounding to a whole second, which decide which instant
// each record's tide value is for.
#include "stamp/record_stamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>

namespace {

auto fields(const RecordStamp &s)
{
	return std::make_tuple(s.year, s.month, s.day, s.hour, s.minute, s.second,
	    s.microsecond);
}

struct GoodStamp {
	const char *line;
	RecordStamp stamp;
};

TEST(ReadRecordStamp, ReadsEveryField)
{
	const GoodStamp cases[] = {
	    {"2026-12-22,10:15:02.123456,  981.2345 mGal,1234", {2026, 12, 22, 10, 15, 2, 123456}},
	    {"2000-01-01,00:00:00.000000,,", {2000, 1, 1, 0, 0, 0, 0}},
	    {"2026-12-31,23:59:59.999999,x", {2026, 12, 31, 23, 59, 59, 999999}},
	    // Only the stamp and its comma are read.
	    {"2024-02-29,12:00:00.500000,", {2024, 2, 29, 12, 0, 0, 500000}},
	    {"2000-02-29,01:02:03.000004,", {2000, 2, 29, 1, 2, 3, 4}},
	    {"2026-04-30,09:08:07.060504,a", {2026, 4, 30, 9, 8, 7, 60504}},
	};
	for (const GoodStamp &c : cases) {
		RecordStamp s;
		ASSERT_TRUE(readRecordStamp(c.line, &s)) << c.line;
		EXPECT_EQ(fields(s), fields(c.stamp)) << c.line;
	}
}

TEST(ReadRecordStamp, RefusesWhatIsNotAStamp)
{
	const char *const lines[] = {
	    "",
	    "reading 981.2345",
	    "2026-12-22,10:15:02.123456",        // no comma after the stamp
	    "2026-12-22,10:15:02.12345,x,1",     // five digits of microseconds
	    "2026-12-22,10:15:02.1234567,x,1",   // seven
	    "2026-12-22 10:15:02.123456,x,1",    // blank for the comma
	    "2026-12-22,10:15:02,123456,x,1",
	    "26-12-22,10:15:02.123456,x,1",
	    " 2026-12-22,10:15:02.123456,x,1",
	    "+026-12-22,10:15:02.123456,x,1",
	    "2026-1a-22,10:15:02.123456,x,1",
	    "2026-12-22,10:15:-2.123456,x,1",
	    "2026-00-22,10:15:02.123456,x,1",    // month 0
	    "2026-13-22,10:15:02.123456,x,1",    // month 13
	    "2026-12-00,10:15:02.123456,x,1",    // day 0
	    "2026-12-32,10:15:02.123456,x,1",
	    "2026-04-31,10:15:02.123456,x,1",    // April has 30 days
	    "2026-02-29,10:15:02.123456,x,1",    // not a leap year
	    "2100-02-29,10:15:02.123456,x,1",    // a century that is not one
	    "2026-12-22,24:00:00.000000,x,1",
	    "2026-12-22,10:60:02.123456,x,1",
	    "2026-12-22,10:15:60.123456,x,1",
	};
	for (const char *line : lines) {
		RecordStamp s;
		EXPECT_FALSE(readRecordStamp(line, &s)) << '"' << line << '"';
	}
}

TEST(ReadRecordStamp, LooksOnlyAtTheLineGiven)
{
	// The view ends before the stamp's comma, though the text goes on.
	std::string text = "2026-12-22,10:15:02.123456,x,1";
	RecordStamp s;
	EXPECT_FALSE(readRecordStamp(std::string_view(text).substr(0, 26), &s));
	EXPECT_TRUE(readRecordStamp(std::string_view(text).substr(0, 27), &s));
}

// A log's stamps one after another: those that share the minute of the
// stamp before are read from their seconds on, and every line gets what
// readRecordStamp gives it, refusals included, whatever came before.
TEST(ReadNextRecordStamp, GivesWhatReadRecordStampGives)
{
	const char *const lines[] = {
	    "2026-12-22,10:15:02.123456,x,1",
	    "2026-12-22,10:15:03.000001,x,1",   // the same minute
	    "2026-12-22,10:15:59.999999,",
	    "2026-12-22,10:15:60.000000,x,1",   // second 60 in the same minute
	    "2026-12-22,10:15:6a.000000,x,1",
	    "2026-12-22,10:15:04.12345a,x,1",
	    "2026-12-22,10:15:04.1234567,x,1",
	    "2026-12-22,10:15:04.12345,x,1",
	    "2026-12-22,10:15:04 123456,x,1",
	    "2026-12-22,10:15-04.123456,x,1",
	    "2026-12-22,10:15:04.123456",       // cut before its comma
	    "2026-12-22,10:15",
	    "2026-12-22,10:15:05.500000,x,1",   // after refusals, still the minute
	    "2026-12-22,10:16:00.000000,x,1",   // the next minute
	    "2026-12-23,00:00:00.000000,x,1",   // the next day
	    "2026-02-29,10:15:02.123456,x,1",   // not a day
	    "2026-02-29,10:15:03.123456,x,1",   // nor the same minute of it
	    "2024-02-29,10:15:02.123456,x,1",
	    "2024-02-29,10:15:03.123456,x,1",
	};
	RecordStampReader reader;
	for (const char *line : lines) {
		RecordStamp alone{}, next{};
		bool read = readRecordStamp(line, &alone);
		ASSERT_EQ(readNextRecordStamp(&reader, line, &next), read) << line;
		if (read) {
			EXPECT_EQ(fields(next), fields(alone)) << line;
		}
	}
}

struct Rounding {
	RecordStamp stamp;
	RecordStamp nearest;
};

TEST(NearestSecond, RoundsHalfUpAndCarries)
{
	const Rounding cases[] = {
	    {{2026, 12, 22, 10, 15, 2, 499999}, {2026, 12, 22, 10, 15, 2, 0}},
	    {{2026, 12, 22, 10, 15, 2, 500000}, {2026, 12, 22, 10, 15, 3, 0}},
	    {{2026, 12, 22, 10, 15, 2, 0}, {2026, 12, 22, 10, 15, 2, 0}},
	    {{2026, 12, 22, 10, 15, 59, 999999}, {2026, 12, 22, 10, 16, 0, 0}},
	    {{2026, 12, 22, 10, 59, 59, 500000}, {2026, 12, 22, 11, 0, 0, 0}},
	    {{2026, 12, 22, 23, 59, 59, 500000}, {2026, 12, 23, 0, 0, 0, 0}},
	    {{2026, 4, 30, 23, 59, 59, 700000}, {2026, 5, 1, 0, 0, 0, 0}},
	    {{2024, 2, 28, 23, 59, 59, 500000}, {2024, 2, 29, 0, 0, 0, 0}},
	    {{2024, 2, 29, 23, 59, 59, 500000}, {2024, 3, 1, 0, 0, 0, 0}},
	    {{2026, 2, 28, 23, 59, 59, 500000}, {2026, 3, 1, 0, 0, 0, 0}},
	    {{2100, 2, 28, 23, 59, 59, 500000}, {2100, 3, 1, 0, 0, 0, 0}},
	    {{2026, 12, 31, 23, 59, 59, 500000}, {2027, 1, 1, 0, 0, 0, 0}},
	    {{2026, 12, 31, 23, 59, 59, 499999}, {2026, 12, 31, 23, 59, 59, 0}},
	};
	for (const Rounding &c : cases) {
		RecordStamp s = nearestSecond(c.stamp);
		EXPECT_EQ(fields(s), fields(c.nearest))
		    << c.stamp.year << '-' << c.stamp.month << '-' << c.stamp.day << ' '
		    << c.stamp.hour << ':' << c.stamp.minute << ':' << c.stamp.second
		    << '.' << c.stamp.microsecond;
	}
}

// The writer against stamps written out by hand, from the instants' dates
// as a calendar gives them, and read back by the reader.
TEST(WriteRecordStamp, WritesTheStampAndTheReaderReadsItBack)
{
	struct Case {
		timespec utc;
		const char *stamp;
	} cases[] = {
	    {{0, 0}, "1970-01-01,00:00:00.000000,"},
	    {{1766398502, 123456789}, "2025-12-22,10:15:02.123456,"},  // nanoseconds cut
	    {{951782400, 999999999}, "2000-02-29,00:00:00.999999,"},
	    {{1798761599, 500000000}, "2026-12-31,23:59:59.500000,"},
	    {{4102444800, 7000}, "2100-01-01,00:00:00.000007,"},
	    {{-1, 999}, "1969-12-31,23:59:59.000000,"},
	    {{-30610224000, 1000}, "1000-01-01,00:00:00.000001,"},
	    {{253402300799, 1000}, "9999-12-31,23:59:59.000001,"},
	};
	for (const Case &c : cases) {
		char stamp[recordStampLength + 1];
		ASSERT_TRUE(writeRecordStamp(stamp, c.utc)) << c.stamp;
		EXPECT_STREQ(stamp, c.stamp);

		RecordStamp read;
		ASSERT_TRUE(readRecordStamp(stamp, &read)) << stamp;
		EXPECT_EQ(stampMicroseconds(read),
		    static_cast<std::int64_t>(c.utc.tv_sec) * 1000000 + c.utc.tv_nsec / 1000)
		    << stamp;
	}
}

// Years of more or fewer than four digits: no stamp rather than one that
// is not a stamp.
// Records come many a second, and the date and time of a second are kept
// from one stamp to the next: each stamp still has its own microseconds,
// and the next second (a new day here) its own date.
TEST(WriteRecordStamp, StampsOfOneSecondAndTheNext)
{
	struct Case {
		timespec utc;
		const char *stamp;
	};
	const Case cases[] = {
	    {{1798761599, 1000}, "2026-12-31,23:59:59.000001,"},
	    {{1798761599, 999999999}, "2026-12-31,23:59:59.999999,"},
	    {{1798761599, 500000000}, "2026-12-31,23:59:59.500000,"},
	    {{1798761600, 0}, "2027-01-01,00:00:00.000000,"},
	    {{1798761599, 42000}, "2026-12-31,23:59:59.000042,"},
	};
	for (const Case &c : cases) {
		char stamp[recordStampLength + 1];
		ASSERT_TRUE(writeRecordStamp(stamp, c.utc)) << c.stamp;
		EXPECT_STREQ(stamp, c.stamp);
	}
	char stamp[recordStampLength + 1];
	EXPECT_FALSE(writeRecordStamp(stamp, {1798761599, 1000000000}));
	EXPECT_FALSE(writeRecordStamp(stamp, {1798761599, -1}));
	EXPECT_STREQ(stamp, "");
}

TEST(WriteRecordStamp, WritesNothingBeyondTheYear9999OrBeforeTheYear1000)
{
	const std::time_t outside[] = {
	    253402300800,  // 10000-01-01 00:00:00
	    -30610224001,  // 0999-12-31 23:59:59
	    -62167219200,  // 0000-01-01 00:00:00
	};
	for (std::time_t seconds : outside) {
		char stamp[recordStampLength + 1] = "unchanged";
		EXPECT_FALSE(writeRecordStamp(stamp, {seconds, 0})) << seconds;
		EXPECT_STREQ(stamp, "") << seconds;
	}
}

}  // namespace

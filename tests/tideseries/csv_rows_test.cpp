// tideseries' row writer against the exact conversions it stands in for:
// every value as printf's "%.3f" writes it, and every time as gmtime_r and
// strftime write the instant moved by the offset, over the ends of days,
// months, years and leap days, before 1970 and at the ends of the models'
// span, through several blocks of output.
#include "tideseries/csv_rows.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string printed(double value)
{
	char text[400];
	std::snprintf(text, sizeof text, "%.3f", value);
	return text;
}

// An instant as the writer must write it: the clock of the offset.
std::string timeText(time_t at, int32_t offset)
{
	time_t local = at + offset;
	std::tm t;
	gmtime_r(&local, &t);
	char text[32];
	std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &t);
	return text;
}

struct Span {
	const char *name;
	time_t first;
	int32_t step;
	std::size_t count;
};

// The rows of one span in one offset, gathered into a string.
std::string rowsOf(const Span &s, const std::vector<double> &values,
    int32_t offset, const std::string &zone)
{
	char *text = nullptr;
	std::size_t size = 0;
	std::FILE *out = open_memstream(&text, &size);
	EXPECT_NE(out, nullptr);
	static RowWriter writer;
	writer = RowWriter();
	writer.out = out;
	EXPECT_TRUE(putRows(&writer, std::chrono::sys_seconds(std::chrono::seconds(s.first)),
	    s.step, s.count, values.data(), offset, zone));
	EXPECT_TRUE(flushRows(&writer));
	std::fclose(out);
	std::string rows(text, size);
	std::free(text);
	return rows;
}

TEST(CsvRows, EveryTimeAndValueAsStrftimeAndPrintfWriteThem)
{
	const Span spans[] = {
	    {"OverMidnightAtOneSecond", utc(2026, 6, 15, 23, 59, 50), 1, 20},
	    {"OverTheEndOfAMonth", utc(2026, 4, 30, 21), 1800, 20},
	    {"OverTheEndOfAYear", utc(2026, 12, 31, 23, 58), 7, 60},
	    {"OverALeapDay", utc(2024, 2, 28, 12), 3600, 50},
	    {"OverACenturyWithoutLeapDay", utc(2100, 2, 27), 3 * 3600, 24},
	    {"Before1970", utc(1969, 12, 31, 23), 61, 100},
	    {"AtTheFirstDay", utc(1900, 3, 1), 600, 300},
	    {"ManyBlocks", utc(2026, 6, 15), 1, 3 * 86400},
	};
	struct Offset {
		int32_t seconds;
		std::string text;
	} offsets[] = {
	    {0, "Z"}, {7200, "+02:00"}, {-19800, "-05:30"}, {14 * 3600, "+14:00"},
	    {-(23 * 3600 + 59 * 60), "-23:59"}, {561, "+00:09:21"},
	};
	std::mt19937_64 random(34);
	std::uniform_int_distribution<int> thousandths(-300000, 300000);
	for (const Span &s : spans) {
		std::vector<double> values(s.count);
		for (std::size_t k = 0; k < s.count; k++)
			values[k] = (thousandths(random) + (k % 3 == 0 ? 0.5 : 0.37)) / 1000;
		for (const Offset &o : offsets) {
			std::string expected;
			for (std::size_t k = 0; k < s.count; k++)
				expected += timeText(s.first + static_cast<time_t>(k) * s.step, o.seconds) +
				    o.text + "," + printed(values[k]) + "\n";
			ASSERT_EQ(rowsOf(s, values, o.seconds, o.text), expected) << s.name << " " << o.text;
		}
	}
}

TEST(CsvRows, ShortWriteIsReported)
{
	struct stat st;
	if (stat("/dev/full", &st) != 0)
		GTEST_SKIP() << "no /dev/full";
	std::FILE *full = std::fopen("/dev/full", "w");
	ASSERT_NE(full, nullptr);
	static RowWriter writer;
	writer = RowWriter();
	writer.out = full;
	std::vector<double> values(86400, -41.237);
	const std::chrono::sys_seconds day(std::chrono::seconds(utc(2026, 6, 15)));
	// Less than a block is kept; a day at one second is many.
	EXPECT_TRUE(putRows(&writer, day, 60, 10, values.data(), 0, "Z"));
	EXPECT_FALSE(putRows(&writer, day, 1, values.size(), values.data(), 0, "Z"));
	std::fclose(full);
}

}  // namespace

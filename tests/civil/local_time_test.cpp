// tideseries' clocks: the zones -z takes and refuses, the start and end
// instants read in a fixed offset, in a zone of the database or with
// their own offset, and the offset changes found in a run.  The zones'
// changes expected here are their published rules: the European Union's
// at 01:00 UTC on the last Sundays of March and October, New Zealand's
// (which the Chatham Islands share, 45 minutes ahead) at 14:00 UTC on the
// Saturdays before the first Sunday of April and the last of September,
// and Kiribati's Line Islands, which left out 1994-12-31 to cross the date
// line.  They need tzdata (tools/install-deps test).
#include "civil/local_time.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using std::chrono::sys_seconds;

sys_seconds utcInstant(int year, int month, int day, int hour = 0, int minute = 0,
    int second = 0)
{
	return sys_seconds(std::chrono::seconds(utc(year, month, day, hour, minute, second)));
}

bool haveZones()
{
	return std::filesystem::exists("/usr/share/zoneinfo/Europe/Paris");
}

Zone zoneOf(const char *text)
{
	Zone zone;
	const char *problem = readZone(text, &zone);
	EXPECT_EQ(problem, nullptr) << text << ": " << problem;
	return zone;
}

TEST(Zone, OffsetsAndNamesTakenAndRefused)
{
	if (!haveZones())
		GTEST_SKIP() << "no time-zone database: install tzdata";
	const std::string notAZone = "not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris";
	const std::string notInTheDatabase = "not a time zone of the system's database (package tzdata)";
	struct Case {
		const char *text;
		std::string problem;  // empty: taken
		int32_t offset;       // of a fixed offset
		const char *written = "";  // after each time, when not text
	} cases[] = {
	    {"+02:00", "", 7200}, {"-05:30", "", -19800}, {"-00:00", "", 0},
	    {"+23:59", "", 86340}, {"-23:59", "", -86340},
	    {"+02", "", 7200, "+02:00"}, {"-06", "", -21600, "-06:00"},
	    {"-0600", "", -21600, "-06:00"}, {"+0545", "", 20700, "+05:45"},
	    {"-00", "", 0, "-00:00"}, {"+2359", "", 86340, "+23:59"},
	    {"+24", notAZone, 0}, {"+2400", notAZone, 0}, {"+0260", notAZone, 0},
	    {"+020", notAZone, 0}, {"+2", notAZone, 0}, {"+02:0", notAZone, 0},
	    {"+02-00", notAZone, 0}, {"+0a", notAZone, 0},
	    {"Europe/Paris", "", 0}, {"Pacific/Chatham", "", 0}, {"UTC", "", 0},
	    {"Etc/GMT+5", "", 0},
	    {"2", notAZone, 0}, {"02:00", notAZone, 0}, {"0200", notAZone, 0},
	    {"+2:00", notAZone, 0}, {"+24:00", notAZone, 0}, {"-02:60", notAZone, 0},
	    {"+02:00:00", notAZone, 0}, {"", notAZone, 0},
	    {"/usr/share/zoneinfo/Europe/Paris", notAZone, 0},
	    {"../zoneinfo/UTC", notAZone, 0}, {"Europe/../UTC", notAZone, 0},
	    {"Europe/", notAZone, 0}, {"Europe//Paris", notAZone, 0},
	    {"Europe/Paris\n", notAZone, 0}, {"Europe Paris", notAZone, 0},
	    {"Europe/Pariss", notInTheDatabase, 0}, {"Z", notInTheDatabase, 0},
	    {"europe/paris", notInTheDatabase, 0},
	    // In the database's folder but no zone: a table, and a folder.
	    {"zone1970.tab", notInTheDatabase, 0}, {"Europe", notInTheDatabase, 0},
	};
	for (const Case &c : cases) {
		Zone zone;
		const char *problem = readZone(c.text, &zone);
		if (c.problem.empty()) {
			ASSERT_EQ(problem, nullptr) << c.text << ": " << problem;
			if (c.text[0] == '+' || c.text[0] == '-') {
				EXPECT_EQ(zone.name, nullptr) << c.text;
				EXPECT_EQ(zone.fixedOffset, c.offset) << c.text;
				EXPECT_STREQ(zone.fixedText, c.written[0] != '\0' ? c.written : c.text);
			} else
				EXPECT_STREQ(zone.name, c.text);
		} else {
			ASSERT_NE(problem, nullptr) << c.text;
			EXPECT_EQ(problem, c.problem) << c.text;
		}
	}
}

TEST(Zone, DatabaseFolderFromTZDIR)
{
	if (!haveZones())
		GTEST_SKIP() << "no time-zone database: install tzdata";
	std::string folder = (std::filesystem::temp_directory_path() / "zonesXXXXXX").string();
	ASSERT_NE(mkdtemp(folder.data()), nullptr);
	const char *before = std::getenv("TZDIR");
	const std::string kept = before != nullptr ? before : "";
	setenv("TZDIR", folder.c_str(), 1);
	Zone zone;
	const char *problem = readZone("Europe/Paris", &zone);
	if (before != nullptr)
		setenv("TZDIR", kept.c_str(), 1);
	else
		unsetenv("TZDIR");
	std::filesystem::remove_all(folder);
	ASSERT_NE(problem, nullptr);
	EXPECT_STREQ(problem, "not a time zone of the system's database (package tzdata)");
}

TEST(Zone, OffsetInForceAndItsChanges)
{
	if (!haveZones())
		GTEST_SKIP() << "no time-zone database: install tzdata";
	struct Change {
		const char *zone;
		sys_seconds at;           // the first instant of the new offset
		int32_t before, after;    // seconds east
	} changes[] = {
	    {"Europe/Paris", utcInstant(2026, 3, 29, 1), 3600, 7200},
	    {"Europe/Paris", utcInstant(2026, 10, 25, 1), 7200, 3600},
	    {"Pacific/Chatham", utcInstant(2026, 4, 4, 14), 13 * 3600 + 2700, 12 * 3600 + 2700},
	    {"Pacific/Chatham", utcInstant(2026, 9, 26, 14), 12 * 3600 + 2700, 13 * 3600 + 2700},
	    {"Pacific/Kiritimati", utcInstant(1994, 12, 31, 10), -10 * 3600, 14 * 3600},
	};
	for (const Change &c : changes) {
		const Zone zone = zoneOf(c.zone);
		EXPECT_EQ(zoneOffset(zone, c.at - std::chrono::seconds(1)), c.before) << c.zone;
		EXPECT_EQ(zoneOffset(zone, c.at), c.after) << c.zone;
		// From a day before, at steps that do and do not meet the change,
		// the first row of the new offset.
		for (int32_t step : {1, 7, 60, 3599, 3600, 5400, 86400}) {
			const sys_seconds from = c.at - std::chrono::hours(24) - std::chrono::seconds(step / 2);
			const int64_t last = 3 * 86400 / step;
			const int64_t expected = ((c.at - from).count() + step - 1) / step;
			EXPECT_EQ(nextOffsetChange(zone, from, step, last), expected)
			    << c.zone << " step " << step;
			// A run that ends before the change, or on its first instant.
			EXPECT_EQ(nextOffsetChange(zone, from, step, expected - 1), expected)
			    << c.zone << " step " << step;
			EXPECT_EQ(nextOffsetChange(zone, from, step, expected), expected)
			    << c.zone << " step " << step;
		}
	}
	const Zone fixed = zoneOf("+05:45");
	EXPECT_EQ(zoneOffset(fixed, utcInstant(2026, 6, 15)), 5 * 3600 + 2700);
	EXPECT_EQ(nextOffsetChange(fixed, utcInstant(2026, 3, 28), 1, 200000), 200001);
}

TEST(Zone, OffsetTextAsWritten)
{
	struct Case {
		int32_t offset;
		const char *text;
	} cases[] = {
	    {0, "+00:00"}, {7200, "+02:00"}, {-34200, "-09:30"}, {49500, "+13:45"},
	    {561, "+00:09:21"}, {-37760, "-10:29:20"}, {-1, "-00:00:01"},
	    {86399, "+23:59:59"},
	};
	for (const Case &c : cases) {
		char text[10];
		EXPECT_EQ(std::string(text, static_cast<std::size_t>(offsetText(c.offset, text))), c.text);
	}
}

struct Reading {
	const char *zone;
	const char *text;
	sys_seconds at;       // when taken
	std::string problem;  // empty: taken
};

TEST(Instant, ReadInTheZoneOrWithItsOwnOffset)
{
	if (!haveZones())
		GTEST_SKIP() << "no time-zone database: install tzdata";
	const std::string form = "not a date or date-time (2026-06-15T09:40:30)";
	const std::string outside = "not within 1900-03-01 to 2100-02-28";
	const sys_seconds none{};
	const Reading cases[] = {
	    {"+00:00", "2026-06-15", utcInstant(2026, 6, 15), ""},
	    {"-05:30", "2026-06-15T09:40", utcInstant(2026, 6, 15, 15, 10), ""},
	    {"-05:30", "2026-06-15T09:40Z", utcInstant(2026, 6, 15, 9, 40), ""},
	    {"-05:30", "2026-06-15Z", utcInstant(2026, 6, 15), ""},
	    {"+00:00", "2026-06-15T09:40:30+05:45", utcInstant(2026, 6, 15, 3, 55, 30), ""},
	    {"+00:00", "2026-06-15T09:40-09:30", utcInstant(2026, 6, 15, 19, 10), ""},
	    {"+00:00", "2026-06-15T00:10:00+00:09:21", utcInstant(2026, 6, 15, 0, 0, 39), ""},
	    {"+14:00", "2027-01-01T00:00", utcInstant(2026, 12, 31, 10), ""},
	    {"+00:00", "2026-06-15+02:00", none, form},
	    {"+00:00", "2026-06-15T09:40+2:00", none, form},
	    {"+00:00", "2026-06-15T09:40+0200", none, form},
	    {"+00:00", "2026-06-15T09:40+24:00", none, form},
	    {"+00:00", "2026-06-15T09:40Z+02:00", none, form},
	    {"+00:00", "2026-06-15T09:40:30.5+02:00", none, form},
	    {"+00:00", "2026-06-15T09:40 +02:00", none, form},
	    {"+00:00", "2026-06-15T24:00+02:00", none, "not a time of day"},
	    {"+00:00", "2026-02-29T12:00+02:00", none, "not a day of the calendar"},
	    // The models' span is in UTC.
	    {"+00:00", "1900-03-01T00:30+01:00", none, outside},
	    {"+01:00", "1900-03-01T00:30", none, outside},
	    {"-01:00", "1900-02-28T23:30", utcInstant(1900, 3, 1, 0, 30), ""},
	    {"-01:00", "2100-02-28T23:30", none, outside},
	    {"+00:00", "2100-02-28T23:59:59Z", utcInstant(2100, 2, 28, 23, 59, 59), ""},
	    // Paris puts its clocks from 02:00 to 03:00 on 2026-03-29 and
	    // back from 03:00 to 02:00 on 2026-10-25.
	    {"Europe/Paris", "2026-06-15", utcInstant(2026, 6, 14, 22), ""},
	    {"Europe/Paris", "2026-01-15T12:00", utcInstant(2026, 1, 15, 11), ""},
	    {"Europe/Paris", "2026-03-29T01:59:59", utcInstant(2026, 3, 29, 0, 59, 59), ""},
	    {"Europe/Paris", "2026-03-29T02:00", none, "skipped by the clocks of Europe/Paris"},
	    {"Europe/Paris", "2026-03-29T02:59:59", none, "skipped by the clocks of Europe/Paris"},
	    {"Europe/Paris", "2026-03-29T03:00", utcInstant(2026, 3, 29, 1), ""},
	    {"Europe/Paris", "2026-03-29T02:30+01:00", utcInstant(2026, 3, 29, 1, 30), ""},
	    {"Europe/Paris", "2026-10-25T01:59:59", utcInstant(2026, 10, 24, 23, 59, 59), ""},
	    {"Europe/Paris", "2026-10-25T02:00", none,
	        "shown twice by the clocks of Europe/Paris: add +02:00 or +01:00"},
	    {"Europe/Paris", "2026-10-25T02:59:59", none,
	        "shown twice by the clocks of Europe/Paris: add +02:00 or +01:00"},
	    {"Europe/Paris", "2026-10-25T02:30+02:00", utcInstant(2026, 10, 25, 0, 30), ""},
	    {"Europe/Paris", "2026-10-25T02:30+01:00", utcInstant(2026, 10, 25, 1, 30), ""},
	    {"Europe/Paris", "2026-10-25T03:00", utcInstant(2026, 10, 25, 2), ""},
	    {"Europe/Paris", "2026-10-25T02:30Z", utcInstant(2026, 10, 25, 2, 30), ""},
	    // Paris kept its mean solar time until 1911.
	    {"Europe/Paris", "1900-03-01T00:10", utcInstant(1900, 3, 1, 0, 0, 39), ""},
	    {"Europe/Paris", "1900-03-01T00:09", none, outside},
	    // The Chatham Islands go back from 03:45 to 02:45 and forward from
	    // 02:45 to 03:45.
	    {"Pacific/Chatham", "2026-04-05T02:44:59", utcInstant(2026, 4, 4, 12, 59, 59), ""},
	    {"Pacific/Chatham", "2026-04-05T03:00", none,
	        "shown twice by the clocks of Pacific/Chatham: add +13:45 or +12:45"},
	    {"Pacific/Chatham", "2026-04-05T03:45", utcInstant(2026, 4, 4, 15), ""},
	    {"Pacific/Chatham", "2026-09-27T02:44:59", utcInstant(2026, 9, 26, 13, 59, 59), ""},
	    {"Pacific/Chatham", "2026-09-27T03:00", none, "skipped by the clocks of Pacific/Chatham"},
	    {"Pacific/Chatham", "2026-09-27T03:45", utcInstant(2026, 9, 26, 14), ""},
	    {"Pacific/Chatham", "2026-06-15", utcInstant(2026, 6, 14, 11, 15), ""},
	    // A day that was not.
	    {"Pacific/Kiritimati", "1994-12-30T23:59:59", utcInstant(1994, 12, 31, 9, 59, 59), ""},
	    {"Pacific/Kiritimati", "1994-12-31T12:00", none, "skipped by the clocks of Pacific/Kiritimati"},
	    {"Pacific/Kiritimati", "1995-01-01", utcInstant(1994, 12, 31, 10), ""},
	};
	for (const Reading &c : cases) {
		const Zone zone = zoneOf(c.zone);
		sys_seconds at = none;
		char message[128];
		const char *problem = readInstant(c.text, zone, &at, message, sizeof message);
		if (c.problem.empty()) {
			EXPECT_EQ(problem, nullptr) << c.zone << " " << c.text << ": " << problem;
			EXPECT_EQ(at, c.at) << c.zone << " " << c.text;
		} else {
			ASSERT_NE(problem, nullptr) << c.zone << " " << c.text;
			EXPECT_EQ(problem, c.problem) << c.zone << " " << c.text;
		}
	}
}

}  // namespace

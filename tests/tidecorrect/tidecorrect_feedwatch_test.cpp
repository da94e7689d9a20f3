// tidecorrect on a log that the real feedwatch writes over a
// pseudo-terminal, the test playing an Aliod unit that sends a reading
// every quarter second around a whole minute of the program's clock.
#include "pty_logger.h"
#include "run_program.h"
#include "tide.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

const std::string tidecorrect = TIDECORRECT_PATH;
const std::string tidetable = TIDETABLE_PATH;
const std::string feedwatch = FEEDWATCH_PATH;

// The stamp read with the C library's calendar, independently of the
// program: the nearest whole second as UTC calendar time.
bool nearestSecond(const std::string &line, std::tm *calendar)
{
	int year, month, day, hour, minute, second, microsecond, used = 0;
	if (std::sscanf(line.c_str(), "%4d-%2d-%2d,%2d:%2d:%2d.%6d,%n", &year,
	    &month, &day, &hour, &minute, &second, &microsecond, &used) != 7 ||
	    used != 27)
		return false;
	std::time_t when = utc(year, month, day, hour, minute, second) +
	    (microsecond >= 500000 ? 1 : 0);
	return gmtime_r(&when, calendar) != nullptr;
}

double modelAt(const std::tm &t, double latitude, double longitude, double elevation)
{
	return TamEarthTide(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
	    t.tm_min, t.tm_sec, longitude, latitude, elevation, 0.0, 0.0);
}

// The cell "HH:MM value" of tidetable's output for that minute.
std::string tableCell(const std::string &table, int hour, int minute)
{
	char label[8];
	std::snprintf(label, sizeof label, "%02d:%02d ", hour, minute);
	std::size_t at = table.find(label);
	if (at == std::string::npos)
		return "no cell " + std::string(label);
	std::size_t end = table.find_first_of("|\n", at);
	return table.substr(at, end - at);
}

TEST(TidecorrectFeedwatch, ValuesForTheRoundedStampsOfARealLog)
{
	const std::vector<std::string> station = {"-33.9", "-70.6", "1520"};
	ScratchDir dir;
	std::string logPath = dir.file("aliod.log");

	// Readings from 1.25 s before a whole minute to 1.25 s after it, so that
	// one of them rounds to the minute itself unless the machine stalls for
	// half a second just then; a stalled try is made again.  The program's
	// clock is set ahead to 1.25 s before the next whole minute at the
	// first reading (clock_shift), so no test waits for the minute.  The
	// file holds each record before the screen shows it.
	const int perMinute = 11, minutesTried = 3;
	std::vector<std::string> log;
	bool onAMinute = false;
	for (int attempt = 0; attempt < minutesTried && !onAMinute; attempt++) {
		auto first = system_clock::now() + milliseconds(300);
		auto minute = std::chrono::ceil<std::chrono::minutes>(first);
		auto shift = std::chrono::duration_cast<std::chrono::microseconds>(
		    minute - milliseconds(1250) - first);
		std::string shiftFile = dir.file("clock-shift");
		std::ofstream(shiftFile) << std::to_string(shift.count() / 1e6) << "\n";
		PtyLogger logger;
		startLogger(logger, {feedwatch, {"-p", logger.port, "17", logPath},
		                     clockShiftEnvironment(shiftFile), {}});
		ASSERT_TRUE(waitForScreen(logger, "---- ----------\n")) << whatItDid(logger);
		ASSERT_LT(system_clock::now(), first) << "the logger took long to start";
		for (int i = 0; i < perMinute; i++) {
			std::this_thread::sleep_until(first + i * milliseconds(250));
			char reading[48];
			std::snprintf(reading, sizeof reading, "%02d 4217.%03d mGal\r\n", i, 113 + i);
			sendBytes(logger, reading);
		}
		char last[16];
		std::snprintf(last, sizeof last, "%4d:", perMinute);
		ASSERT_TRUE(waitForScreen(logger, last)) << whatItDid(logger);
		terminate(logger);
		log = splitLines(readFile(logPath));
		ASSERT_EQ(log.size(), static_cast<std::size_t>(perMinute));
		for (const std::string &line : log) {
			std::tm at;
			onAMinute = onAMinute || (nearestSecond(line, &at) && at.tm_sec == 0);
		}
	}

	ProgramResult r = runProgram({tidecorrect, station[0], station[1], station[2], logPath});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.err, "");
	std::vector<std::string> corrected = splitLines(r.out);
	ASSERT_EQ(corrected.size(), log.size());

	int onTheMinute = 0;
	for (std::size_t i = 0; i < log.size(); i++) {
		std::tm at;
		ASSERT_TRUE(nearestSecond(log[i], &at)) << log[i];
		double tide = modelAt(at, -33.9, -70.6, 1520);
		char value[32];
		std::snprintf(value, sizeof value, ",%.3f", tide);
		EXPECT_EQ(corrected[i], log[i] + value);
		if (at.tm_sec != 0)
			continue;

		// The appended text is this value to three decimals; tidetable's
		// cell for the minute shows the same value to a whole microgal.
		onTheMinute++;
		ProgramResult table = runProgram({tidetable, station[0], station[1],
		    station[2], std::to_string(at.tm_year + 1900),
		    std::to_string(at.tm_mon + 1), std::to_string(at.tm_mday)});
		ASSERT_EQ(table.status, 0);
		char cell[32];
		std::snprintf(cell, sizeof cell, "%02d:%02d %4.0f", at.tm_hour, at.tm_min, tide);
		EXPECT_EQ(tableCell(table.out, at.tm_hour, at.tm_min), cell) << log[i];
	}
	EXPECT_GE(onTheMinute, 1) << "no reading was stamped within half a second of "
	    "the minute; the machine stalled";
}

}  // namespace

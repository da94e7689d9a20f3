// tidecorrect run as a user runs it: the argument checks, the value
// appended to each record, the lines that stop the run, write errors.
// Expected values come from the model itself at the whole second that
// each test names, so the tests check which instant a record is read as;
// with -e and -l, from the elastic model of the library with the same
// station and loading file.
#include "expected_usage.h"
#include "run_program.h"
#include "scratch_dir.h"
#include "tide.h"
#include "tide_elastic.h"
#include "tide_station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string tidecorrect = TIDECORRECT_PATH;
const std::string usageText = expectedUsage("tidecorrect");

ProgramResult run(std::vector<std::string> args, const std::string &input = {})
{
	args.insert(args.begin(), tidecorrect);
	return runProgram(args, input);
}

struct Station {
	double latitude, longitude, elevation;
};

// A station near Montreal, as the command line gives it.
const Station montreal = {45.5, -73.6, 40};
const std::vector<std::string> montrealArgs = {"45.5", "-73.6", "40"};

// The text tidecorrect appends for a whole second of UT at the station.
std::string appended(const Station &at, int year, int month, int day, int hour,
                     int minute, int second)
{
	char text[64];
	std::snprintf(text, sizeof text, ",%.3f", TamEarthTide(year, month, day,
	    hour, minute, second, at.longitude, at.latitude, at.elevation, 0.0, 0.0));
	return text;
}

struct TempFile {
	std::string path;
	TempFile(const std::string &name, const std::string &text)
	{
		path = processScratchDir().file(name);
		std::ofstream(path) << text;
	}
	~TempFile() { std::remove(path.c_str()); }
};

struct BadArguments {
	const char *name;
	std::vector<std::string> args;
	const char *getoptComplaint;  // part of the message before the usage, if any
};

void PrintTo(const BadArguments &c, std::ostream *os)
{
	*os << c.name;
}

class TidecorrectUsage : public testing::TestWithParam<BadArguments> {};

TEST_P(TidecorrectUsage, UsageTextOnStandardErrorAndStatus1)
{
	// A record on standard input, so that a run that went on would show.
	ProgramResult r = run(GetParam().args,
	    "2026-12-22,10:15:02.123456,x,1\n");
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	if (GetParam().getoptComplaint[0] == '\0') {
		EXPECT_EQ(r.err, usageText);
	} else {
		EXPECT_NE(r.err.find(GetParam().getoptComplaint), std::string::npos) << r.err;
		EXPECT_TRUE(r.err.ends_with("\n" + usageText)) << r.err;
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, TidecorrectUsage, testing::Values(
    BadArguments{"NoArguments", {}, ""},
    BadArguments{"NoElevation", {"45", "0"}, "tidecorrect: missing ELEVATION\n"},
    BadArguments{"UnknownLongOption", {"--elastic", "45", "0", "0"}, "unrecognized option"},
    BadArguments{"UnknownOption", {"-x", "45", "0", "0"}, "invalid option"},
    BadArguments{"LoadingWithoutFile", {"-l"}, "tidecorrect: -l needs a BLQ file\n"},
    // The latitude is no file: named, not taken for the file.
    BadArguments{"LoadingFileForgotten", {"-l", "45", "0", "0"},
        "tidecorrect: -l needs a BLQ file before the station operands\n"},
    BadArguments{"OrientationFileForgotten", {"45", "0", "0", "-p", "-5"},
        "tidecorrect: -p needs an Earth-orientation file before the station operands\n"}),
    [](const testing::TestParamInfo<BadArguments> &info) { return info.param.name; });

// The station's numbers as tidetable reads them, the longitude within a
// turn either way besides: one message naming the first at fault.
struct StationArguments {
	const char *name;
	std::vector<std::string> args;
	const char *message;  // after "tidecorrect: "
};

void PrintTo(const StationArguments &c, std::ostream *os)
{
	*os << c.name;
}

class TidecorrectArguments : public testing::TestWithParam<StationArguments> {};

TEST_P(TidecorrectArguments, RefusalNamesTheArgument)
{
	ProgramResult r = run(GetParam().args, "2026-12-22,10:15:02.123456,x,1\n");
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	EXPECT_EQ(r.err, std::string("tidecorrect: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, TidecorrectArguments, testing::Values(
    StationArguments{"LatitudeAboveNorthPole", {"90.001", "0", "0"},
        "latitude \"90.001\" is not within -90 to 90"},
    StationArguments{"LatitudeBelowSouthPole", {"-91", "0", "0"},
        "latitude \"-91\" is not within -90 to 90"},
    StationArguments{"LongitudeAbove360", {"45", "360.5", "0"},
        "longitude \"360.5\" is not within -360 to 360"},
    StationArguments{"LongitudeBelowMinus360", {"45", "-361", "0"},
        "longitude \"-361\" is not within -360 to 360"},
    StationArguments{"TrailingLetter", {"45.5N", "0", "0"}, "latitude \"45.5N\" is not a number"},
    StationArguments{"ElasticLatitudeOutOfRange", {"-e", "91", "0", "0"},
        "latitude \"91\" is not within -90 to 90"},
    StationArguments{"ElevationBeyondAnyStation", {"45", "0", "1e308"},
        "elevation \"1e308\" is not within -12000 to 100000"},
    StationArguments{"EscapeShownEscaped", {"45", "\x1b[31m0", "0"},
        "longitude \"?[31m0\" is not a number"}),
    [](const testing::TestParamInfo<StationArguments> &info) { return info.param.name; });

TEST(Tidecorrect, StationWithinRangeGivesTheModelsValue)
{
	struct Good {
		std::vector<std::string> args;
		Station station;
	};
	const Good cases[] = {
	    {{"-33.9", "-70.6", "1520"}, {-33.9, -70.6, 1520}},  // negative first
	    {{"90", "360", "0"}, {90, 360, 0}},
	    {{"-90", "-360", "-12.5"}, {-90, -360, -12.5}},
	    {{"+45.5", "1.5e1", "0.04e3"}, {45.5, 15, 40}},
	    {{"--", "-45", "10", "0"}, {-45, 10, 0}},
	};
	for (const Good &c : cases) {
		ProgramResult r = run(c.args, "2026-12-22,10:15:02.123456,x,1\n");
		EXPECT_EQ(r.status, 0) << c.args[0];
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.out, "2026-12-22,10:15:02.123456,x,1" +
		    appended(c.station, 2026, 12, 22, 10, 15, 2) + "\n") << c.args[0];
	}
}

TEST(Tidecorrect, RecordsGetTheirValueAndEmptyLinesPassThrough)
{
	const std::string log =
	    "2026-12-22,10:15:02.123456,  981.2345 mGal,1234\n"
	    "\n"
	    "2026-12-22,10:15:02.500000,,1234\n"            // half a second: up
	    "2026-12-22,10:15:03.499999, a,b,c ,1234\n"     // commas in the text
	    "2026-12-22,18:40:00.000000,\n";
	ProgramResult r = run(montrealArgs, log);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.out,
	    "2026-12-22,10:15:02.123456,  981.2345 mGal,1234" +
	    appended(montreal, 2026, 12, 22, 10, 15, 2) + "\n"
	    "\n"
	    "2026-12-22,10:15:02.500000,,1234" +
	    appended(montreal, 2026, 12, 22, 10, 15, 3) + "\n"
	    "2026-12-22,10:15:03.499999, a,b,c ,1234" +
	    appended(montreal, 2026, 12, 22, 10, 15, 3) + "\n"
	    "2026-12-22,18:40:00.000000," +
	    appended(montreal, 2026, 12, 22, 18, 40, 0) + "\n");
	// The fixture tells the two seconds apart.
	EXPECT_NE(appended(montreal, 2026, 12, 22, 10, 15, 2),
	    appended(montreal, 2026, 12, 22, 10, 15, 3));
}

// The logger killed in mid-write leaves a last line without its line
// feed, which may have lost its end: no record, though it looks like one.
TEST(Tidecorrect, LastLineWithoutNewlineIsTornAndNamed)
{
	ProgramResult r = run(montrealArgs, "2026-12-22,10:15:02.123456,x,1");
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "2026-12-22,10:15:02.123456,x,1\n");
	EXPECT_EQ(r.err, "tidecorrect: standard input:1: torn: no line feed at its end\n");
}

// The logging computer's clock set back (from GPS or NTP): each stamp more
// than a second before the one of the record before it is named, with the
// size of the step, and still gets the value of its own stamp.
TEST(Tidecorrect, StampGoingBackIsAWarning)
{
	const std::string log =
	    "2026-12-22,10:15:02.123456,01 4217.113,7\n"
	    "2026-12-22,10:15:01.500000,02 4217.114,7\n"     // 0.62 s back: jitter
	    "note\n"
	    "2026-12-22,09:15:02.000000,03 4217.115,7\n"     // an hour back
	    "2026-12-22,09:15:03.000000,04 4217.116,7\n"
	    "2026-12-21,23:59:59.000000,05 4217.117,7\n";    // over midnight
	ProgramResult r = run(montrealArgs, log);
	EXPECT_EQ(r.status, 1);  // for the note alone
	EXPECT_EQ(r.err,
	    "tidecorrect: standard input:3: not a record\n"
	    "tidecorrect: standard input:4: stamp 3599.500000 s before that of line 2\n"
	    "tidecorrect: standard input:6: stamp 33304.000000 s before that of line 5\n");
	std::vector<std::string> out = splitLines(r.out);
	ASSERT_EQ(out.size(), 6u);
	EXPECT_TRUE(out[3].ends_with(appended(montreal, 2026, 12, 22, 9, 15, 2))) << out[3];
	EXPECT_TRUE(out[5].ends_with(appended(montreal, 2026, 12, 21, 23, 59, 59))) << out[5];
}

// A log that crosses midnight into a leap day and out of it, and the turn
// of a year, each reached only by rounding up.
TEST(Tidecorrect, RoundingCarriesOverMidnightLeapDayAndNewYear)
{
	const std::string log =
	    "2024-02-28,23:59:59.499999,01 4217.113,7\n"
	    "2024-02-28,23:59:59.500000,02 4217.114,7\n"
	    "2024-02-29,00:00:00.400000,03 4217.115,7\n"
	    "2024-02-29,12:00:00.000000,04 4217.116,7\n"
	    "2024-02-29,23:59:59.900000,05 4217.117,7\n"
	    "2024-03-01,00:00:01.000000,06 4217.118,7\n"
	    "2026-12-31,23:59:59.500000,07 4217.119,7\n";
	ProgramResult r = run(montrealArgs, log);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	std::vector<std::string> in = splitLines(log);
	std::vector<std::string> expected = {
	    in[0] + appended(montreal, 2024, 2, 28, 23, 59, 59),
	    in[1] + appended(montreal, 2024, 2, 29, 0, 0, 0),
	    in[2] + appended(montreal, 2024, 2, 29, 0, 0, 0),
	    in[3] + appended(montreal, 2024, 2, 29, 12, 0, 0),
	    in[4] + appended(montreal, 2024, 3, 1, 0, 0, 0),
	    in[5] + appended(montreal, 2024, 3, 1, 0, 0, 1),
	    in[6] + appended(montreal, 2027, 1, 1, 0, 0, 0),
	};
	EXPECT_EQ(splitLines(r.out), expected);
	EXPECT_NE(appended(montreal, 2024, 2, 28, 23, 59, 59),
	    appended(montreal, 2024, 2, 29, 0, 0, 0));
}

const std::string good1 = "2026-12-22,10:15:02.123456,01 4217.113,7";
const std::string good2 = "2026-12-22,10:15:04.000001,02 4217.114,7";
const std::string corrected1 = good1 + appended(montreal, 2026, 12, 22, 10, 15, 2);
const std::string corrected2 = good2 + appended(montreal, 2026, 12, 22, 10, 15, 4);

// The longest line that can be a record, without its line end.
constexpr std::size_t longestRecord = 65535;

// Every line of a log, as it comes: records get their value before the
// line end, all else is copied, and the lines that are not records are
// named, the run going on to the end with status 1.
struct LogInput {
	const char *name;
	std::string log;
	std::string out;
	std::vector<int> notRecords;  // line numbers named on standard error
	int tornLast = 0;             // the last line's number, when it has no line feed
};

void PrintTo(const LogInput &c, std::ostream *os)
{
	*os << c.name;
}

class TidecorrectInput : public testing::TestWithParam<LogInput> {};

std::string messages(const std::string &name, const LogInput &c)
{
	std::string text;
	for (int line : c.notRecords)
		text += "tidecorrect: " + name + ":" + std::to_string(line) + ": not a record\n";
	if (c.tornLast > 0)
		text += "tidecorrect: " + name + ":" + std::to_string(c.tornLast) +
		    ": torn: no line feed at its end\n";
	return text;
}

TEST_P(TidecorrectInput, EveryLineIsWrittenAndEveryOtherLineNamed)
{
	const LogInput &c = GetParam();
	int status = c.notRecords.empty() && c.tornLast == 0 ? 0 : 1;
	ProgramResult r = run(montrealArgs, c.log);
	EXPECT_EQ(r.status, status);
	EXPECT_EQ(r.err, messages("standard input", c));
	EXPECT_TRUE(r.out == c.out) << testing::PrintToString(r.out.substr(0, 200));

	// The same from a named file, under the name as given.
	TempFile file("input.log", c.log);
	std::string given = file.path.substr(0, file.path.rfind('/')) + "/./" +
	    file.path.substr(file.path.rfind('/') + 1);
	ProgramResult named = run({"45.5", "-73.6", "40", given});
	EXPECT_EQ(named.status, status);
	EXPECT_EQ(named.err, messages(given, c));
	EXPECT_TRUE(named.out == c.out);
}

const std::string overlong(longestRecord + 1, 'x');
// A record as long as one can be, and a character longer.
const std::string longest = good1 + std::string(longestRecord - good1.size(), ' ');

INSTANTIATE_TEST_SUITE_P(Cases, TidecorrectInput, testing::Values(
    LogInput{"Records", good1 + "\n" + good2 + "\n", corrected1 + "\n" + corrected2 + "\n", {}},
    LogInput{"EmptyLines", "\n" + good1 + "\n\n\n", "\n" + corrected1 + "\n\n\n", {}},
    LogInput{"LastLineTorn", good1 + "\n" + good2, corrected1 + "\n" + good2 + "\n", {}, 2},
    LogInput{"NoteTypedIntoTheLog", good1 + "\nchanged battery\n" + good2 + "\n",
        corrected1 + "\nchanged battery\n" + corrected2 + "\n", {2}},
    LogInput{"Blanks", good1 + "\n   \n" + good2 + "\n", corrected1 + "\n   \n" + corrected2 + "\n", {2}},
    LogInput{"ScreenLine", "   1:" + good1 + "\n" + good2 + "\n",
        "   1:" + good1 + "\n" + corrected2 + "\n", {1}},
    LogInput{"StampWithBlank", "2026-12-22 10:15:02.123456,x,7\n" + good1 + "\n",
        "2026-12-22 10:15:02.123456,x,7\n" + corrected1 + "\n", {1}},
    LogInput{"MonthThirteen", good1 + "\n2026-13-01,10:15:02.123456,x,7\n" + good2 + "\n",
        corrected1 + "\n2026-13-01,10:15:02.123456,x,7\n" + corrected2 + "\n", {2}},
    LogInput{"MonthZero", "2026-00-10,10:15:02.123456,x,7\n", "2026-00-10,10:15:02.123456,x,7\n", {1}},
    LogInput{"DayBeyondMonth", "2026-04-31,10:15:02.123456,x,7\n" + good2 + "\n",
        "2026-04-31,10:15:02.123456,x,7\n" + corrected2 + "\n", {1}},
    LogInput{"NoLeapDay", "2026-02-29,10:15:02.123456,x,7\n", "2026-02-29,10:15:02.123456,x,7\n", {1}},
    LogInput{"Hour24", "2026-12-22,24:00:00.000000,x,7\n" + good1 + "\n",
        "2026-12-22,24:00:00.000000,x,7\n" + corrected1 + "\n", {1}},
    LogInput{"CutShortAtTheEnd", good1 + "\n2026-12-22,10:15:02.12", corrected1 + "\n2026-12-22,10:15:02.12\n", {}, 2},
    LogInput{"TornAfterItsCarriageReturn", good1 + "\r\n" + good2 + "\r", corrected1 + "\r\n" + good2 + "\r\n", {}, 2},
    LogInput{"SeveralNamed", "a\n" + good1 + "\nb\n\nc\n", "a\n" + corrected1 + "\nb\n\nc\n", {1, 3, 5}},
    // A log that went through another system: the value before the CR.
    LogInput{"CarriageReturnLineFeed", good1 + "\r\n" + good2 + "\r\n",
        corrected1 + "\r\n" + corrected2 + "\r\n", {}},
    LogInput{"EmptyCarriageReturnLine", good1 + "\r\n\r\n" + good2 + "\r\n",
        corrected1 + "\r\n\r\n" + corrected2 + "\r\n", {}},
    LogInput{"NoteWithCarriageReturn", "note\r\n" + good1 + "\r\n", "note\r\n" + corrected1 + "\r\n", {1}},
    LogInput{"LoneCarriageReturn", "\r\n", "\r\n", {}},
    // A line longer than a record can be is copied whole; memory stays
    // that of one record.
    LogInput{"LongestRecord", longest + "\n" + good2 + "\n",
        longest + appended(montreal, 2026, 12, 22, 10, 15, 2) + "\n" + corrected2 + "\n", {}},
    LogInput{"RecordTooLong", longest + " \n" + good2 + "\n", longest + " \n" + corrected2 + "\n", {1}},
    LogInput{"OverlongLine", good1 + "\n" + overlong + overlong + "\n" + good2 + "\n",
        corrected1 + "\n" + overlong + overlong + "\n" + corrected2 + "\n", {2}},
    LogInput{"OverlongLineAtTheEnd", good1 + "\n" + overlong, corrected1 + "\n" + overlong + "\n", {2}},
    LogInput{"OverlongLineOfAPiece", std::string(longestRecord + 1, 'y'),
        std::string(longestRecord + 1, 'y') + "\n", {1}}),
    [](const testing::TestParamInfo<LogInput> &info) { return info.param.name; });

// tidecorrect started with its standard input and output on pipes that
// the test holds, as a shell pipeline of `tail -f log | tidecorrect`.
struct Pipeline {
	pid_t pid = -1;
	int in = -1;   // the program's standard input
	int out = -1;  // its standard output
};

Pipeline startTidecorrect(const std::vector<std::string> &args)
{
	int in[2], out[2];
	if (pipe(in) != 0 || pipe(out) != 0)
		std::abort();
	Pipeline p;
	std::vector<std::string> argv = {tidecorrect};
	argv.insert(argv.end(), args.begin(), args.end());
	p.pid = spawnProgram({.argv = argv, .in = in[0], .out = out[1],
	    .closed = {in[1], out[0]}});
	close(in[0]);
	close(out[1]);
	p.in = in[1];
	p.out = out[0];
	return p;
}

// Reads from fd until text holds `lines` lines or a minute has passed
// without it (a test that fails, not one that hangs).
std::string readLines(int fd, std::string *text, std::size_t lines)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
	while (static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n')) < lines &&
	    std::chrono::steady_clock::now() < deadline) {
		pollfd p = {fd, POLLIN, 0};
		if (poll(&p, 1, 1000) <= 0)
			continue;
		char buffer[4096];
		ssize_t n = read(fd, buffer, sizeof buffer);
		if (n <= 0)
			break;
		text->append(buffer, static_cast<std::size_t>(n));
	}
	return *text;
}

TEST(Tidecorrect, LiveLogShowsEachRecordWhileTheInputStaysOpen)
{
	Pipeline p = startTidecorrect(montrealArgs);
	std::string out;
	const std::string sent[] = {good1 + "\n", "note\n" + good2 + "\n"};
	ASSERT_EQ(write(p.in, sent[0].data(), sent[0].size()), static_cast<ssize_t>(sent[0].size()));
	EXPECT_EQ(readLines(p.out, &out, 1), corrected1 + "\n");
	ASSERT_EQ(write(p.in, sent[1].data(), sent[1].size()), static_cast<ssize_t>(sent[1].size()));
	EXPECT_EQ(readLines(p.out, &out, 3), corrected1 + "\nnote\n" + corrected2 + "\n");
	close(p.in);
	EXPECT_EQ(readLines(p.out, &out, 4), corrected1 + "\nnote\n" + corrected2 + "\n");
	close(p.out);
	EXPECT_EQ(waitProgram(p.pid), 1);
}

// A line of 96 MiB without a line feed, which getline would hold whole:
// the program copies it through in pieces and its memory stays that of a
// record or two.
TEST(Tidecorrect, LineLongerThanMemoryAllowsIsCopiedInBoundedMemory)
{
	std::signal(SIGPIPE, SIG_IGN);
	Pipeline p = startTidecorrect(montrealArgs);
	// Writes that take what the pipe has room for, so that the test reads
	// the output while it writes.
	ASSERT_EQ(fcntl(p.in, F_SETFL, O_NONBLOCK), 0);
	constexpr std::size_t megabyte = 1 << 20, lineSize = 96 * megabyte;
	std::string chunk(megabyte, 'x');
	std::size_t sent = 0, received = 0;
	bool sawOther = false;
	while (p.out >= 0) {
		pollfd fds[2] = {{p.out, POLLIN, 0}, {p.in, POLLOUT, 0}};
		if (poll(fds, p.in >= 0 ? 2 : 1, 60000) <= 0)
			break;
		if (fds[0].revents != 0) {
			char buffer[65536];
			ssize_t n = read(p.out, buffer, sizeof buffer);
			if (n <= 0) {
				close(p.out);
				p.out = -1;
			} else {
				received += static_cast<std::size_t>(n);
				for (ssize_t i = 0; i < n; i++)
					sawOther |= buffer[i] != 'x' && !(buffer[i] == '\n' &&
					    received - static_cast<std::size_t>(n - i) == lineSize);
			}
		}
		if (p.in >= 0 && fds[1].revents != 0) {
			std::size_t left = std::min(chunk.size(), lineSize - sent);
			ssize_t n = write(p.in, chunk.data(), left);
			if (n > 0)
				sent += static_cast<std::size_t>(n);
			if ((n < 0 && errno != EAGAIN) || sent == lineSize) {
				close(p.in);
				p.in = -1;
			}
		}
	}
	rusage usage;
	EXPECT_EQ(waitProgram(p.pid, &usage), 1);
	EXPECT_EQ(sent, lineSize);
	EXPECT_EQ(received, lineSize + 1);  // the line, completed
	EXPECT_FALSE(sawOther);
	// ru_maxrss is in kilobytes; the line would be 98304.
	EXPECT_LT(usage.ru_maxrss, 48 * 1024);
}

// A log past 2 GiB, where a 32-bit off_t ends (armhf, i386): a record, a
// hole of 3 GiB, which reads as zero bytes, a line that is not a record
// and is copied, then a record beyond the hole.  The file is read to its
// end, and takes no room on the disk.
TEST(Tidecorrect, LogPastTwoGibibytesIsReadToItsEnd)
{
	const std::string path = processScratchDir().file("sparse.log");
	const std::string head = good1 + "\n";
	const std::string tail = "\n" + good2 + "\n";
	const long long hole = 3LL << 30;
	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	ASSERT_GE(fd, 0) << path;
	ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
	ASSERT_EQ(lseek(fd, static_cast<off_t>(head.size() + hole), SEEK_SET),
	    static_cast<off_t>(head.size() + hole)) << "off_t of " << sizeof(off_t) << " bytes";
	ASSERT_EQ(write(fd, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
	ASSERT_EQ(close(fd), 0);

	Pipeline p = startTidecorrect({"45.5", "-73.6", "40", path});
	close(p.in);
	std::string text;  // all but the zero bytes
	long long zeros = 0;
	std::vector<char> buffer(1 << 20);
	ssize_t n;
	while ((n = read(p.out, buffer.data(), buffer.size())) != 0) {
		if (n < 0 && errno == EINTR)
			continue;
		ASSERT_GT(n, 0) << std::strerror(errno);
		for (ssize_t i = 0; i < n; i++) {
			if (buffer[static_cast<std::size_t>(i)] == '\0')
				zeros++;
			else
				text += buffer[static_cast<std::size_t>(i)];
		}
	}
	close(p.out);
	int status;
	ASSERT_EQ(waitpid(p.pid, &status, 0), p.pid);
	std::remove(path.c_str());
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;  // the hole's line
	EXPECT_EQ(zeros, hole);
	EXPECT_EQ(text, corrected1 + "\n\n" + corrected2 + "\n");
}

TEST(Tidecorrect, FilesInOrderWithStandardInputAsDash)
{
	TempFile a("a.log", good1 + "\n");
	TempFile b("b.log", "\n" + good2 + "\n");
	ProgramResult r = run({"45.5", "-73.6", "40", a.path, "-", b.path}, good1 + "\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	std::string first = good1 + appended(montreal, 2026, 12, 22, 10, 15, 2) + "\n";
	EXPECT_EQ(r.out, first + first + "\n" + good2 +
	    appended(montreal, 2026, 12, 22, 10, 15, 4) + "\n");
}

// A record stamped beyond the models' dates (after rounding to the
// second) is copied as it stands, without a value, and named with the
// reason; the records around it get theirs.
TEST(Tidecorrect, RecordsBeyondTheDatesAreCopiedAndNamed)
{
	const std::string last = "2100-02-28,23:59:59.400000,4217.1 mGal ,17";
	const std::string after = "2100-02-28,23:59:59.600000,4217.1 mGal ,17";
	const std::string before = "1900-02-28,23:59:59.000000,4217.1 mGal ,17";
	ProgramResult r = run(montrealArgs,
	    last + "\n" + after + "\n" + before + "\r\n" + good1 + "\n");
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err,
	    "tidecorrect: standard input:2: date 2100-03-01 is not within 1900-03-01 to 2100-02-28\n"
	    "tidecorrect: standard input:3: stamp 6311433600.600000 s before that of line 2\n"
	    "tidecorrect: standard input:3: date 1900-02-28 is not within 1900-03-01 to 2100-02-28\n");
	std::vector<std::string> lines = splitLines(r.out);
	ASSERT_EQ(lines.size(), 4u) << r.out;
	EXPECT_TRUE(lines[0].starts_with(last + ",")) << lines[0];
	EXPECT_NE(lines[0].find_first_of("0123456789", last.size() + 1), std::string::npos);
	EXPECT_EQ(lines[1], after);
	EXPECT_EQ(lines[2], before + "\r");
	EXPECT_EQ(lines[3], corrected1);
}

// A log at 1 Hz that runs past the models' last day: one message for the
// run of records beyond it, naming its first and last line and the first
// record's reason; every record copied.
TEST(Tidecorrect, RecordsBeyondTheDatesNamedOnceForTheirRun)
{
	std::string log;
	for (int k = 0; k < 40; k++) {
		int s = 23 * 3600 + 59 * 60 + 50 + k;  // from 2100-02-28 23:59:50
		char line[80];
		std::snprintf(line, sizeof line, "2100-%s,%02d:%02d:%02d.250000,4217.1 mGal ,17\n",
		              s < 86400 ? "02-28" : "03-01", s / 3600 % 24, s / 60 % 60, s % 60);
		log += line;
	}
	ProgramResult r = run(montrealArgs, log);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "tidecorrect: standard input:11-40: date 2100-03-01 is not within "
	                 "1900-03-01 to 2100-02-28\n");
	std::vector<std::string> in = splitLines(log), out = splitLines(r.out);
	ASSERT_EQ(out.size(), in.size());
	for (std::size_t k = 0; k < out.size(); k++)
		if (k < 10)
			EXPECT_TRUE(out[k].starts_with(in[k] + ",")) << k;
		else
			EXPECT_EQ(out[k], in[k]) << k;
}

TEST(Tidecorrect, LineNumbersCountWithinEachFile)
{
	TempFile a("a.log", good1 + "\n" + good1 + "\n");
	TempFile b("b.log", good1 + "\nnot a record\n");
	ProgramResult r = run({"45.5", "-73.6", "40", b.path, a.path, b.path});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "tidecorrect: " + b.path + ":2: not a record\n"
	    "tidecorrect: " + b.path + ":2: not a record\n");
	std::string bOut = corrected1 + "\nnot a record\n";
	EXPECT_EQ(r.out, bOut + corrected1 + "\n" + corrected1 + "\n" + bOut);
}

TEST(Tidecorrect, UnreadableFileEndsTheRun)
{
	TempFile a("a.log", good1 + "\n");
	std::string missing = a.path + ".missing";
	ProgramResult r = run({"45.5", "-73.6", "40", a.path, missing, a.path});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "tidecorrect: " + missing + ": No such file or directory\n");
	EXPECT_EQ(r.out, good1 + appended(montreal, 2026, 12, 22, 10, 15, 2) + "\n");

	ProgramResult dir = run({"45.5", "-73.6", "40", "/"});
	EXPECT_EQ(dir.status, 1);
	EXPECT_EQ(dir.err, "tidecorrect: /: Is a directory\n");
}

TEST(Tidecorrect, WriteErrorIsReported)
{
	struct stat st;
	if (stat("/dev/full", &st) != 0)
		GTEST_SKIP() << "no /dev/full";
	const std::string noSpace = "tidecorrect: standard output: No space left on device\n";
	// One short record stays in the buffer until the end; many fill it.
	std::string many;
	for (int i = 0; i < 20000; i++)
		many += good1 + "\n";
	for (const std::string &input : {good1 + "\n", std::string("\n"), many}) {
		ProgramResult r = runProgram({{tidecorrect, "45.5", "-73.6", "40"},
		    input, "/dev/full"});
		EXPECT_EQ(r.status, 1) << input.size();
		EXPECT_EQ(r.err, noSpace) << input.size();
	}
}

// Logs long enough to be computed as series: near-regular stamps with a
// second skipped, one repeated, a step back, a record off the log's step,
// a gap, and midnight between.  Each record gets its own second's value:
// the default model's exactly as TamEarthTide gives it, the elastic
// model's to the rounding of its three decimals (the series is within
// 1e-4 microgal of the single value).
struct LogRecord {
	int day, hour, minute, second, microsecond;
};

std::vector<LogRecord> nearRegularLog(int step, int count)
{
	std::vector<LogRecord> records;
	int at = 23 * 3600 + 50 * 60;  // 2026-12-22 23:50
	for (int k = 0; k < count; k++) {
		int s = at + k * step;
		if (k == 40)
			s += step / 2 + 1;  // off the log's step at 10 s, a second on at 1 s
		if (k == 41)
			s -= 3;             // three seconds back at 1 s, off the step at 10 s
		if (k > 60)
			s += 1;             // a second skipped from here on
		if (k > 90)
			s += 3600;          // an hour's gap
		records.push_back({22 + s / 86400, s / 3600 % 24, s / 60 % 60, s % 60,
		                   k == 20 ? 600000 : 250000});  // record 20 rounds up
	}
	return records;
}

std::string logText(const std::vector<LogRecord> &records)
{
	std::string log;
	for (std::size_t k = 0; k < records.size(); k++) {
		const LogRecord &r = records[k];
		char line[96];
		std::snprintf(line, sizeof line, "2026-12-%02d,%02d:%02d:%02d.%06d,4217.%03zu,7\n",
		              r.day, r.hour, r.minute, r.second, r.microsecond, k % 1000);
		log += line;
	}
	return log;
}

TEST(Tidecorrect, LongLogsGetEachRecordsOwnValue)
{
	struct Case {
		bool elastic;
		int step, count;
	};
	for (const Case c : {Case{false, 1, 1500}, Case{false, 10, 400}, Case{true, 1, 1500},
	                     Case{true, 10, 400}}) {
		std::vector<LogRecord> records = nearRegularLog(c.step, c.count);
		// The repeated second: record 21 at record 20's rounded one.
		if (c.step == 1)
			records[21] = {records[20].day, records[20].hour, records[20].minute,
			               records[20].second + 1, 100000};
		std::vector<std::string> args = montrealArgs;
		if (c.elastic)
			args.insert(args.begin(), "-e");
		ProgramResult r = run(args, logText(records));
		std::vector<std::string> in = splitLines(logText(records)), out = splitLines(r.out);
		ASSERT_EQ(out.size(), in.size()) << r.err;
		ElasticStation station;
		elasticStation(&station, montreal.longitude, montreal.latitude, montreal.elevation,
		               wahrDehantFactors, nullptr);
		int wrong = 0;
		for (std::size_t k = 0; k < records.size(); k++) {
			const LogRecord &rec = records[k];
			int second = rec.second + (rec.microsecond >= 500000);
			std::tm t{};
			t.tm_year = 2026 - 1900;
			t.tm_mon = 11;
			t.tm_mday = rec.day;
			t.tm_hour = rec.hour;
			t.tm_min = rec.minute;
			t.tm_sec = second;
			timegm(&t);  // carries a rounded-up 60 on
			if (!c.elastic) {
				std::string expected = in[k] + appended(montreal, t.tm_year + 1900,
				    t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
				wrong += out[k] != expected;
				EXPECT_EQ(out[k], expected) << "record " << k;
			} else {
				double model = elasticTide(&station, t.tm_year + 1900, t.tm_mon + 1,
				    t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
				ASSERT_EQ(out[k].compare(0, in[k].size() + 1, in[k] + ","), 0) << k;
				double printed = std::strtod(out[k].c_str() + in[k].size() + 1, nullptr);
				wrong += !(std::fabs(printed - model) <= 0.0005 + 1e-4);
				EXPECT_NEAR(printed, model, 0.0005 + 1e-4) << "record " << k;
			}
			if (wrong > 3)
				FAIL() << "more records wrong";
		}
	}
}

// The elastic model's value as tidecorrect appends it, at a station
// prepared with the loading of the BLQ file at path (none when empty).
std::string appendedElastic(const Station &at, const std::string &loadingPath,
                            int year, int month, int day, int hour, int minute,
                            int second)
{
	OceanLoading loading;
	char message[512] = "";
	if (!loadingPath.empty()) {
		EXPECT_EQ(readOceanLoading(loadingPath.c_str(), at.longitude,
		    at.latitude, &loading, message, sizeof message), 0) << message;
	}
	ElasticStation station;
	elasticStation(&station, at.longitude, at.latitude, at.elevation,
	    wahrDehantFactors, loadingPath.empty() ? nullptr : &loading);
	char text[64];
	std::snprintf(text, sizeof text, ",%.3f", elasticTide(&station, year, month,
	    day, hour, minute, second));
	return text;
}

// The two stations of the loading fixture: the southern one is chosen
// only if -l leaves a negative latitude alone.
const std::string coastalLoading = LOADING_FIXTURE;
const Station coast = {45.2, -66.1, 12};
const Station southCoast = {-45.2, -66.1, 12};

// Records around midnight into a leap day, the second of each reached by
// rounding, up or down.
const std::string elasticLog =
    "2024-02-28,23:59:58.500000,01 4217.113,7\n"
    "2024-02-28,23:59:59.600000,02 4217.114,7\n"
    "\n"
    "2024-02-29,03:10:00.499999,03 4217.115,7\n";

std::string elasticExpected(const Station &at, const std::string &loadingPath)
{
	std::vector<std::string> in = splitLines(elasticLog);
	return in[0] + appendedElastic(at, loadingPath, 2024, 2, 28, 23, 59, 59) +
	    "\n" + in[1] + appendedElastic(at, loadingPath, 2024, 2, 29, 0, 0, 0) +
	    "\n\n" + in[3] + appendedElastic(at, loadingPath, 2024, 2, 29, 3, 10, 0) +
	    "\n";
}

TEST(TidecorrectElastic, ValuesAreTheElasticModelsAtTheRoundedSeconds)
{
	struct Case {
		std::vector<std::string> options;
		Station station;
		std::string loading;
	};
	const Case cases[] = {
	    {{"-e"}, coast, ""},
	    {{"-e", "--"}, coast, ""},
	    {{"-l", coastalLoading}, coast, coastalLoading},
	    {{"-e", "-l", coastalLoading}, coast, coastalLoading},
	    {{"-el", coastalLoading}, coast, coastalLoading},
	    {{"-l" + coastalLoading}, southCoast, coastalLoading},
	    {{"-l", coastalLoading}, southCoast, coastalLoading},
	};
	for (const Case &c : cases) {
		std::vector<std::string> args = c.options;
		char number[3][32];
		std::snprintf(number[0], sizeof number[0], "%g", c.station.latitude);
		std::snprintf(number[1], sizeof number[1], "%g", c.station.longitude);
		std::snprintf(number[2], sizeof number[2], "%g", c.station.elevation);
		args.insert(args.end(), {number[0], number[1], number[2]});
		ProgramResult r = run(args, elasticLog);
		std::string options = testing::PrintToString(c.options);
		EXPECT_EQ(r.status, 0) << options;
		EXPECT_EQ(r.err, "") << options;
		EXPECT_EQ(r.out, elasticExpected(c.station, c.loading)) << options;
	}

	// The fixture tells the models, the loading and the rounded seconds
	// apart.
	EXPECT_NE(appendedElastic(coast, "", 2024, 2, 29, 3, 10, 0),
	    appended(coast, 2024, 2, 29, 3, 10, 0));
	EXPECT_NE(appendedElastic(coast, "", 2024, 2, 28, 23, 59, 59),
	    appendedElastic(coast, "", 2024, 2, 28, 23, 59, 58));
	EXPECT_NE(appendedElastic(coast, "", 2024, 2, 29, 0, 0, 0),
	    appendedElastic(coast, "", 2024, 2, 28, 23, 59, 59));
	EXPECT_NE(appendedElastic(coast, "", 2024, 2, 29, 3, 10, 0),
	    appendedElastic(coast, "", 2024, 2, 29, 3, 10, 1));
}

// The loading adds what the fixture's coefficients make of it, a few
// microgal at this coast, to the elastic value of every record.
TEST(TidecorrectElastic, LoadingChangesTheValuesByTheLoading)
{
	std::vector<std::string> station = {"45.2", "-66.1", "12"};
	std::vector<std::string> withLoading = {"-l", coastalLoading};
	withLoading.insert(withLoading.end(), station.begin(), station.end());
	station.insert(station.begin(), "-e");
	std::vector<std::string> body = splitLines(run(station, elasticLog).out);
	std::vector<std::string> loaded = splitLines(run(withLoading, elasticLog).out);
	ASSERT_EQ(body.size(), 4u);
	ASSERT_EQ(loaded.size(), 4u);
	double largest = 0;
	for (std::size_t i : {0u, 1u, 3u}) {
		double added = std::stod(loaded[i].substr(loaded[i].rfind(',') + 1)) -
		    std::stod(body[i].substr(body[i].rfind(',') + 1));
		// The eleven amplitudes sum to 8.5 microgal; the nodal factors
		// swell the lunar ones by a fifth at most.
		EXPECT_LT(std::fabs(added), 10.0) << loaded[i];
		largest = std::fmax(largest, std::fabs(added));
	}
	EXPECT_GT(largest, 1.0);
}

TEST(TidecorrectElastic, BadLoadingFileEndsTheRunBeforeAnyOutput)
{
	TempFile log("good.log", good1 + "\n");
	TempFile malformed("malformed.blq", "$$ test\n  COAST\n  1 2 3\n");
	const std::string zeros = "  0 0 0 0 0 0 0 0 0 0 0\n";
	TempFile negative("negative.blq",
	    "  COAST\n  1 2 3 4 5 6 7 8 9 10 -11\n" + zeros + zeros + zeros + zeros + zeros);
	TempFile displacement("displacement.blq",
	    "$$ Ocean loading displacement\n$$ AMPLITUDES (m)\n  COAST\n");
	const std::string missing = log.path + ".missing.blq";
	struct Case {
		std::string path, message;
		std::string latitude = "45.5", longitude = "-73.6";
	} cases[] = {
	    {missing, missing + ": No such file or directory"},
	    {malformed.path, malformed.path + ":3: expected 11 numbers"},
	    {negative.path, negative.path + ":2: negative amplitude"},
	    {displacement.path, displacement.path +
	        ": displacement loading, not gravity (ask the service for gravity)"},
	    // 0.2 degrees of latitude north of the fixture's COAST.
	    {coastalLoading, coastalLoading +
	        ": nearest station COAST is 22.2 km away, more than 10 km", "45.4", "-66.1"},
	    {"/", "/: Is a directory"},
	};
	for (const Case &c : cases) {
		for (const std::vector<std::string> &args : {
		    std::vector<std::string>{"-l", c.path, c.latitude, c.longitude, "40"},
		    std::vector<std::string>{"-e", "-l", c.path, c.latitude, c.longitude,
		        "40", log.path}}) {
			ProgramResult r = run(args, good1 + "\n");
			EXPECT_EQ(r.status, 1) << c.path;
			EXPECT_EQ(r.out, "") << c.path;
			EXPECT_EQ(r.err, "tidecorrect: " + c.message + "\n");
		}
	}
}

}  // namespace

namespace {

// With -p each record gets the library's value with the Earth's
// orientation at its rounded second; a record outside the file's span is
// copied without one and named, and the other records go on.
TEST(TidecorrectEarthOrientation, RecordsOutsideTheFilesSpanAreNamedAndCopied)
{
	const std::string c04 = EARTH_ORIENTATION_DIR "/eopc04_IAU2000.2020-2021";
	const std::string log =
	    "2021-12-30,23:59:58.500000,01 4217.113,7\n"
	    "2021-12-31,00:00:00.400000,02 4217.114,7\n"
	    "2022-01-01,00:00:00.400000,03 4217.115,7\n";
	TempFile file("orientation.log", log);
	ProgramResult r = run({"-p", c04, "45.5", "-73.6", "40", file.path});
	TidePreparedStation *station = tideStationNew(elasticModel, -73.6, 45.5, 40);
	char message[512];
	ASSERT_EQ(tideStationSetEarthOrientation(station, c04.c_str(), message, sizeof message), 0);
	char first[64], last[64];
	std::snprintf(first, sizeof first, ",%.3f",
	              tideStationTide(station, 2021, 12, 30, 23, 59, 59));
	std::snprintf(last, sizeof last, ",%.3f", tideStationTide(station, 2021, 12, 31, 0, 0, 0));
	tideStationFree(station);
	std::vector<std::string> lines = splitLines(log);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, lines[0] + first + "\n" + lines[1] + last + "\n" + lines[2] + "\n");
	EXPECT_EQ(r.err, "tidecorrect: " + file.path + ":3: " + c04 +
	                     ": 2022-01-01T00:00:00Z is outside its span, 2020-01-01T00:00Z to "
	                     "2021-12-31T00:00Z; current files: the IERS's finals2000A.daily "
	                     "(updated daily) or finals2000A.all (weekly), or its 14 C04 series "
	                     "(eopc04_IAU2000.62-now)\n");
}

// Records outside the file's span are named once for each run of them,
// by its first and last line, past 9, 99 and 999 too, and anew in the
// next file; the record after each run goes back, which is named too.
TEST(TidecorrectEarthOrientation, RecordsOutsideTheSpanNamedOnceForEachRunOfLines)
{
	const std::string c04 = EARTH_ORIENTATION_DIR "/eopc04_IAU2000.2020-2021";
	const std::string inside = "2021-12-30,12:00:00.000000,4217.113,7\n";
	const std::string outside = "2022-01-01,00:00:00.400000,4217.115,7\n";
	const std::vector<int> outsideLines = {1, 9, 10, 11, 99, 100, 999, 1000, 1001};
	auto isOutside = [&](int line) {
		return std::find(outsideLines.begin(), outsideLines.end(), line) != outsideLines.end();
	};
	std::string log;
	for (int line = 1; line <= 1001; line++)
		log += isOutside(line) ? outside : inside;
	TempFile file("orientation.log", log);
	TempFile second("second.log", inside + outside);
	ProgramResult r = run({"-p", c04, "45.5", "-73.6", "40", file.path, second.path});
	std::string expected;
	auto named = [&](const std::string &path, const std::string &lines) {
		expected += "tidecorrect: " + path + ":" + lines + ": " + c04 +
		    ": 2022-01-01T00:00:00Z is outside its span, 2020-01-01T00:00Z to "
		    "2021-12-31T00:00Z; current files: the IERS's finals2000A.daily (updated daily) or "
		    "finals2000A.all (weekly), or its 14 C04 series (eopc04_IAU2000.62-now)\n";
	};
	for (int line = 1; line <= 1001; line++) {
		if (isOutside(line) && !isOutside(line - 1)) {
			int last = line;
			while (isOutside(last + 1))
				last++;
			named(file.path, last == line ? std::to_string(line)
			                              : std::to_string(line) + "-" + std::to_string(last));
		} else if (!isOutside(line) && isOutside(line - 1)) {
			expected += "tidecorrect: " + file.path + ":" + std::to_string(line) +
			    ": stamp 129600.400000 s before that of line " + std::to_string(line - 1) + "\n";
		}
	}
	named(second.path, "2");
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, expected);
}

// A day at 1 Hz that runs past the file's span: one message for the
// records it cannot serve, naming the first and the last, and every
// record copied, those inside with their values.
TEST(TidecorrectEarthOrientation, DayPastTheSpanNamedInOneMessage)
{
	const std::string c04 = EARTH_ORIENTATION_DIR "/eopc04_IAU2000.2020-2021";
	std::string log;
	const int records = 86400;
	for (int k = 0; k < records; k++) {
		// From 2021-12-30 23:59:58, the file's last 0 h two records on.
		int s = k + 86398;
		char line[80];
		std::snprintf(line, sizeof line, "2021-12-%02d,%02d:%02d:%02d.250000,4217.%03d,7\n",
		              30 + s / 86400, s / 3600 % 24, s / 60 % 60, s % 60, k % 1000);
		log += line;
	}
	TempFile file("day.log", log);
	ProgramResult r = run({"-p", c04, "45.5", "-73.6", "40", file.path});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "tidecorrect: " + file.path + ":4-86400: " + c04 +
	                     ": 2021-12-31T00:00:01Z is outside its span, 2020-01-01T00:00Z to "
	                     "2021-12-31T00:00Z; current files: the IERS's finals2000A.daily "
	                     "(updated daily) or finals2000A.all (weekly), or its 14 C04 series "
	                     "(eopc04_IAU2000.62-now)\n");
	std::vector<std::string> in = splitLines(log), out = splitLines(r.out);
	ASSERT_EQ(out.size(), in.size());
	for (std::size_t k = 0; k < out.size(); k++)
		if (k < 3)
			EXPECT_EQ(out[k].substr(0, in[k].size() + 1), in[k] + ",") << k;
		else
			EXPECT_EQ(out[k], in[k]) << k;
}

}  // namespace

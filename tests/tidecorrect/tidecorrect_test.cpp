// tidecorrect run as a user runs it: the argument checks, the value
// appended to each record, the lines that stop the run, write errors.
// Expected values come from the model itself at the whole second that
// each test names, so the tests check which instant a record is read as;
// with -e and -l, from the elastic model of the library with the same
// station and loading file.
#include "run_program.h"
#include "suite_version.h"
#include "tide.h"
#include "tide_elastic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string tidecorrect = TIDECORRECT_PATH;
const std::string usageText =
    "usage: tidecorrect [-e] [-l file.blq] lat lon elevation [file ...]\n"
    "where lat (-90 to 90) and lon (-360 to 360) are in decimal degrees,\n"
    "      positive north/east, and elevation is in meters;\n"
    "      each file is a feedwatch log (none or -: standard input);\n"
    "      -e: elastic-Earth model; -l: ocean loading from file.blq, implies -e.\n";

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
		path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
		std::ofstream(path) << text;
	}
	~TempFile() { std::remove(path.c_str()); }
};

struct BadArguments {
	const char *name;
	std::vector<std::string> args;
	const char *getoptComplaint;  // part of getopt's own message, if any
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
    BadArguments{"NoElevation", {"45", "0"}, ""},
    BadArguments{"LatitudeAboveNorthPole", {"90.001", "0", "0"}, ""},
    BadArguments{"LatitudeBelowSouthPole", {"-91", "0", "0"}, ""},
    BadArguments{"LongitudeAbove360", {"45", "360.5", "0"}, ""},
    BadArguments{"LongitudeBelowMinus360", {"45", "-361", "0"}, ""},
    BadArguments{"LatitudeNaN", {"nan", "0", "0"}, ""},
    BadArguments{"LongitudeNaN", {"45", "nan", "0"}, ""},
    BadArguments{"ElevationInfinite", {"45", "0", "inf"}, ""},
    BadArguments{"ElevationOverflows", {"45", "0", "1e999"}, ""},
    BadArguments{"ElevationNaN", {"45", "0", "nan"}, ""},
    BadArguments{"TrailingLetter", {"45.5N", "0", "0"}, ""},
    BadArguments{"DecimalComma", {"45,5", "0", "0"}, ""},
    BadArguments{"TrailingBlank", {"45", "0 ", "0"}, ""},
    BadArguments{"LeadingBlank", {"45", "0", " 0"}, ""},
    BadArguments{"Empty", {"45", "", "0"}, ""},
    BadArguments{"NotANumber", {"45", "E10", "0"}, ""},
    BadArguments{"UnknownLongOption", {"--elastic", "45", "0", "0"}, "unrecognized option"},
    BadArguments{"UnknownOption", {"-x", "45", "0", "0"}, "invalid option"},
    BadArguments{"LoadingWithoutFile", {"-l"}, "requires an argument"},
    BadArguments{"ElasticLatitudeOutOfRange", {"-e", "91", "0", "0"}, ""},
    // The loading file takes the latitude's place; too few remain.
    BadArguments{"LoadingFileForgotten", {"-l", "45", "0", "0"}, ""}),
    [](const testing::TestParamInfo<BadArguments> &info) { return info.param.name; });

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

TEST(Tidecorrect, HelpAndVersionOnStandardOutput)
{
	ProgramResult help = run({"--help"});
	EXPECT_EQ(help.status, 0);
	EXPECT_EQ(help.out, usageText);
	EXPECT_EQ(help.err, "");

	ProgramResult version = run({"--version"});
	EXPECT_EQ(version.status, 0);
	EXPECT_EQ(version.out, std::string("tidecorrect ") + SUITE_VERSION + "\n");
	EXPECT_EQ(version.err, "");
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

TEST(Tidecorrect, LastLineWithoutNewlineIsCompleted)
{
	ProgramResult r = run(montrealArgs, "2026-12-22,10:15:02.123456,x,1");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "2026-12-22,10:15:02.123456,x,1" +
	    appended(montreal, 2026, 12, 22, 10, 15, 2) + "\n");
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

struct BadLine {
	const char *name;
	std::string log;
	int goodLines;  // lines before the bad one, written out
};

void PrintTo(const BadLine &c, std::ostream *os)
{
	*os << c.name;
}

class TidecorrectBadLine : public testing::TestWithParam<BadLine> {};

const std::string good1 = "2026-12-22,10:15:02.123456,01 4217.113,7";
const std::string good2 = "2026-12-22,10:15:04.000001,02 4217.114,7";

TEST_P(TidecorrectBadLine, StopsTheRunWithFileAndLine)
{
	const BadLine &c = GetParam();
	std::string log = c.log + "\n" + good2 + "\n";  // never reached
	ProgramResult r = run(montrealArgs, log);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "tidecorrect: standard input:" +
	    std::to_string(c.goodLines + 1) + ": not a record\n");

	std::vector<std::string> in = splitLines(log);
	std::string expected;
	for (int i = 0; i < c.goodLines; i++)
		expected += in[static_cast<std::size_t>(i)] +
		    (in[static_cast<std::size_t>(i)].empty() ? "" :
		    appended(montreal, 2026, 12, 22, 10, 15, 2)) + "\n";
	EXPECT_EQ(r.out, expected);

	// The same from a named file, under the name as given.
	TempFile file("bad.log", log);
	std::string given = file.path.substr(0, file.path.rfind('/')) + "/./" +
	    file.path.substr(file.path.rfind('/') + 1);
	ProgramResult named = run({"45.5", "-73.6", "40", given});
	EXPECT_EQ(named.status, 1);
	EXPECT_EQ(named.err, "tidecorrect: " + given + ":" +
	    std::to_string(c.goodLines + 1) + ": not a record\n");
	EXPECT_EQ(named.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TidecorrectBadLine, testing::Values(
    BadLine{"Text", "reading 4217.113", 0},
    BadLine{"Blanks", good1 + "\n   ", 1},
    BadLine{"ScreenLine", "   1:" + good1, 0},
    BadLine{"AfterEmptyLine", good1 + "\n\n2026-12-22 10:15:02,x,7", 2},
    BadLine{"MonthThirteen", good1 + "\n2026-13-01,10:15:02.123456,x,7", 1},
    BadLine{"MonthZero", "2026-00-10,10:15:02.123456,x,7", 0},
    BadLine{"DayBeyondMonth", good1 + "\n2026-04-31,10:15:02.123456,x,7", 1},
    BadLine{"NoLeapDay", good1 + "\n2026-02-29,10:15:02.123456,x,7", 1},
    BadLine{"Hour24", "2026-12-22,24:00:00.000000,x,7", 0},
    BadLine{"CutShort", good1 + "\n2026-12-22,10:15:02.12", 1}),
    [](const testing::TestParamInfo<BadLine> &info) { return info.param.name; });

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

TEST(Tidecorrect, LineNumbersCountWithinEachFile)
{
	TempFile a("a.log", good1 + "\n" + good1 + "\n");
	TempFile b("b.log", good1 + "\nnot a record\n");
	ProgramResult r = run({"45.5", "-73.6", "40", a.path, b.path});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "tidecorrect: " + b.path + ":2: not a record\n");
	EXPECT_EQ(splitLines(r.out).size(), 3u);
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
	for (const char *option : {"--version", "--help"}) {
		ProgramResult r = runProgram({{tidecorrect, option}, "", "/dev/full"});
		EXPECT_EQ(r.status, 1) << option;
		EXPECT_EQ(r.err, noSpace) << option;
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

/*
 * Runs the tidetable program and checks its exit status, standard output and standard error,
 * mostly as exact text. Each test goes through table(), which puts the program's path in front of
 * the arguments and hands them to runProgram(). Good input must give a 189-line table with status
 * 0, while refused input must give status 1, an empty standard output and a message. Where no
 * absolute values are at hand, one run is compared with another, such as an option at the end of
 * the line against the same option at the front. Tests that need a loading file of their own write
 * it to the scratch directory first and pass its path with -l.
 */
#include "expected_usage.h"
#include "run_program.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Serves both as the path to run and as the name the usage text must show, so a test passes this
// same string to usageText().
const std::string tidetable = TIDETABLE_PATH;

// The vector is taken by value, so putting the program in front leaves the caller's list untouched
// and the caller can reuse it for another run.
ProgramResult table(std::vector<std::string> args)
{
	args.insert(args.begin(), tidetable);
	return runProgram(args);
}

// Joins options and operands in either order: concat({"-e"}, day) puts the option first,
// concat(day, {"-e"}) puts it last.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string> &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// The ocean loading of Montpellier as the package ships it.
const std::string loadingFixture = SAMPLE_LOADING;

// The usage text names the program as it was started.
std::string usageText(const std::string &name)
{
	return expectedUsage("tidetable", name);
}

TEST(Tidetable, TableGeometry)
{
	ProgramResult r = table({"45", "0", "0", "2005", "6", "15"});
	ASSERT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	std::vector<std::string> lines = splitLines(r.out);
	// Three blocks of eight hours, each with two heading lines, 60 minute lines and a blank one: 3
	// * 63 = 189. The assertion stops the test here because the loops below index lines without
	// further checks.
	ASSERT_EQ(lines.size(), 189u);

	// Seven columns carry the separator and the eighth does not, so no line ends in "| ".
	std::string header, rule;
	for (int k = 0; k < 7; k++) {
		header += "HR:MN  KEL| ";
		rule += "-----  ---| ";
	}
	header += "HR:MN  KEL";
	rule += "-----  ---";

	// Collects the time labels of the whole table, to show that no minute of the day is printed
	// twice or left out.
	std::set<std::string> seen;
	for (int block = 0; block < 3; block++) {
		std::size_t first = static_cast<std::size_t>(block) * 63;
		EXPECT_EQ(lines[first], header);
		EXPECT_EQ(lines[first + 1], rule);
		EXPECT_EQ(lines[first + 62], "");
		for (int minute = 0; minute < 60; minute++) {
			const std::string &line = lines[first + 2 + static_cast<std::size_t>(minute)];
			// Eight cells of 10 characters and seven separators of 2 make 94. The check must come
			// before the substr calls, which throw when the start lies beyond the end of the line.
			ASSERT_EQ(line.size(), 94u) << line;
			for (int k = 0; k < 8; k++) {
				std::string cell = line.substr(static_cast<std::size_t>(k) * 12, 10);
				char label[8];
				// Hours run across and minutes run down: block 1, column 4, minute 0 gives 1 * 8 +
				// 4 = 12, hence "12:00".
				std::snprintf(label, sizeof label, "%02d:%02d", block * 8 + k, minute);
				EXPECT_EQ(cell.substr(0, 5), label);
				// insert() reports false in second for a label already present, so a repeated time
				// fails at the cell that repeats it.
				EXPECT_TRUE(seen.insert(cell.substr(0, 5)).second) << cell;
				if (k < 7) {
					EXPECT_EQ(line.substr(static_cast<std::size_t>(k) * 12 + 10, 2), "| ");
				}
			}
		}
	}
	// 24 hours of 60 minutes.
	EXPECT_EQ(seen.size(), 1440u);
	EXPECT_EQ(lines[2].substr(0, 5), "00:00");
	EXPECT_EQ(lines[2].substr(84, 5), "07:00");
	EXPECT_EQ(lines[65].substr(0, 5), "08:00");
	EXPECT_EQ(lines[187].substr(84, 5), "23:59");
}

TEST(Tidetable, NoonCellShowsTheReferenceValue)
{
	ProgramResult r = table({"45", "0", "0", "2005", "6", "15"});
	std::vector<std::string> lines = splitLines(r.out);
	ASSERT_EQ(lines.size(), 189u);
	// Second block, first data line, fifth cell: 12:00; -13.2720 microgal,
	// the second of the reference results in reference_tides.h.
	EXPECT_EQ(lines[65].substr(48, 10), "12:00  -13");
}

TEST(Tidetable, UsageOnStandardErrorWithFewerThanSixArguments)
{
	// Nothing asked: the usage alone; some operands: the first missing
	// one named, then the usage.
	const struct {
		std::vector<std::string> args;
		std::string missing;
	} cases[] = {
	    {{}, ""},
	    {{"45", "0", "0"}, "tidetable: missing YEAR\n"},
	    {{"45", "0", "0", "2005", "6"}, "tidetable: missing DAY\n"},
	    {{"-e", "-33.9"}, "tidetable: missing LON\n"},
	};
	// The argument count differs from case to case, so it is enough to tell in a failure message
	// which one went wrong.
	for (const auto &c : cases) {
		ProgramResult r = table(c.args);
		EXPECT_EQ(r.status, 1) << c.args.size();
		EXPECT_EQ(r.out, "") << c.args.size();
		EXPECT_EQ(r.err, c.missing + usageText(tidetable)) << c.args.size();
	}
	// Redirected to a file, the usage does not take the table's place.
	ProgramResult full = runProgram(ProgramRun{{tidetable, "45", "0", "0"}, {}, "/dev/full"});
	// Every write to /dev/full fails for lack of space. A usage text sent to standard output would
	// be lost there, and the comparison of standard error below would show it.
	EXPECT_EQ(full.status, 1);
	EXPECT_EQ(full.err, "tidetable: missing YEAR\n" + usageText(tidetable));
}

// Each argument wholly a number, finite, the latitude on the Earth, the
// day in its month: otherwise one message naming the first argument at
// fault, status 1 and no table.
struct ArgumentCase {
	// Becomes the last part of the test's name, so it must be unique among the cases and hold only
	// letters, digits and underscores, as GoogleTest requires.
	const char *name;
	std::vector<std::string> args;
	const char *message;  // after "tidetable: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgumentCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const ArgumentCase &c, std::ostream *os)
{
	*os << c.name;
}

class TidetableArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(TidetableArguments, RefusalNamesTheArgument)
{
	const ArgumentCase &c = GetParam();
	ProgramResult r = table(c.args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	// The whole of standard error is compared, so a second message, or the usage text after the
	// first, would also fail.
	EXPECT_EQ(r.err, std::string("tidetable: ") + c.message + "\n");
}

// The cases tell apart text that is no number, a number out of its range, and a day or date that
// fails only in combination. June 31 passes the 1 to 31 check and is then refused for its month.
// The month of twenty digits is too large for a 64-bit integer and must still get the range
// message. 1900-02-28 and 2100-03-01 are the nearest days outside the accepted dates. In the last
// case month 13 and day 40 are wrong too, but the elevation comes first.
INSTANTIATE_TEST_SUITE_P(Cases, TidetableArguments, testing::Values(
    ArgumentCase{"LatitudeWithHemisphere", {"45N", "77W", "0", "2005", "6", "15"},
        "latitude \"45N\" is not a number"},
    ArgumentCase{"BeyondTheNorthPole", {"90.5", "0", "0", "2005", "6", "15"},
        "latitude \"90.5\" is not within -90 to 90"},
    ArgumentCase{"BeyondTheSouthPole", {"-91", "0", "0", "2005", "6", "15"},
        "latitude \"-91\" is not within -90 to 90"},
    ArgumentCase{"YearWithLetter", {"45", "0", "0", "2004x", "6", "15"},
        "year \"2004x\" is not a whole number"},
    ArgumentCase{"YearWithFraction", {"45", "0", "0", "2004.5", "6", "15"},
        "year \"2004.5\" is not a whole number"},
    ArgumentCase{"YearBeyondTheCalendar", {"45", "0", "0", "99999", "6", "15"},
        "year \"99999\" is not within -32767 to 32767"},
    ArgumentCase{"MonthZero", {"45", "0", "0", "2005", "0", "15"},
        "month \"0\" is not within 1 to 12"},
    ArgumentCase{"MonthThirteen", {"45", "0", "0", "2005", "13", "15"},
        "month \"13\" is not within 1 to 12"},
    ArgumentCase{"MonthNegative", {"45", "0", "0", "2005", "-1", "15"},
        "month \"-1\" is not within 1 to 12"},
    ArgumentCase{"MonthByName", {"45", "0", "0", "2005", "June", "15"},
        "month \"June\" is not a whole number"},
    ArgumentCase{"MonthEmpty", {"45", "0", "0", "2005", "", "15"},
        "month \"\" is not a whole number"},
    ArgumentCase{"MonthHuge", {"45", "0", "0", "2005", "99999999999999999999", "15"},
        "month \"99999999999999999999\" is not within 1 to 12"},
    ArgumentCase{"June31", {"45", "0", "0", "2005", "6", "31"},
        "day \"31\" is not a day of 2005-06"},
    ArgumentCase{"February29OfACommonYear", {"45", "0", "0", "2005", "2", "29"},
        "day \"29\" is not a day of 2005-02"},
    ArgumentCase{"February29Of1900", {"45", "0", "0", "1900", "2", "29"},
        "day \"29\" is not a day of 1900-02"},
    ArgumentCase{"DayZero", {"45", "0", "0", "2005", "6", "0"},
        "day \"0\" is not within 1 to 31"},
    ArgumentCase{"DayThirtyTwo", {"45", "0", "0", "2005", "1", "32"},
        "day \"32\" is not within 1 to 31"},
    // The bounds the models answer for.
    ArgumentCase{"LongitudeOfTwoTurns", {"45", "720", "0", "2005", "6", "15"},
        "longitude \"720\" is not within -360 to 360"},
    ArgumentCase{"ElevationBeyondAnyStation", {"45", "0", "1e308", "2005", "6", "15"},
        "elevation \"1e308\" is not within -12000 to 100000"},
    ArgumentCase{"ElevationOfAThousandEarths", {"45", "0", "6371000000", "2005", "6", "15"},
        "elevation \"6371000000\" is not within -12000 to 100000"},
    ArgumentCase{"ElevationBelowTheTrenches", {"45", "0", "-12001", "2005", "6", "15"},
        "elevation \"-12001\" is not within -12000 to 100000"},
    ArgumentCase{"DayAfterTheDates", {"48.1", "-77.8", "310", "2100", "3", "1"},
        "date 2100-03-01 is not within 1900-03-01 to 2100-02-28"},
    ArgumentCase{"DayBeforeTheDates", {"48.1", "-77.8", "310", "1900", "2", "28"},
        "date 1900-02-28 is not within 1900-03-01 to 2100-02-28"},
    ArgumentCase{"YearWithoutItsCentury", {"45", "0", "0", "26", "6", "15"},
        "year 26 is not within 1900 to 2100"},
    // What an argument holds is shown, its control characters as '?'.
    ArgumentCase{"EscapeSequenceShownEscaped", {"\x1b[31mX", "0", "0", "2005", "6", "15"},
        "latitude \"?[31mX\" is not a number"},
    ArgumentCase{"LineBreakShownEscaped", {"45", "0", "0", "2005", "6\ntidetable: fake", "15"},
        "month \"6?tidetable: fake\" is not a whole number"},
    // The first fault is the one named.
    ArgumentCase{"FirstFaultNamed", {"45", "0", "x", "2005", "13", "40"},
        "elevation \"x\" is not a number"}),
    [](const testing::TestParamInfo<ArgumentCase> &info) { return info.param.name; });

TEST(Tidetable, NumbersInEveryFormStrtodReadsWhole)
{
	// Each unusual spelling is paired with a plain one of the same value, and both must print the
	// same table. 0x1p3 is 1 * 2^3 = 8, and 015 must be read as decimal 15, since octal would give
	// 13. The last two rows also hold accepted limits (latitudes 90 and -90, longitude -360) and
	// February 29 in leap years, 2000 among them.
	struct Case {
		std::vector<std::string> given, meant;
	} cases[] = {
		{{"+45.5", "1.5e1", "0.0", "2005", "6", "15"}, {"45.5", "15", "0", "2005", "6", "15"}},
		{{"45", "0x1p3", "-0", "+2005", "06", "015"}, {"45", "8", "0", "2005", "6", "15"}},
		{{"90", "-360", "1e3", "2004", "2", "29"}, {"90", "-360", "1000", "2004", "2", "29"}},
		{{"-90", "359.5", "-12.5", "2000", "2", "29"}, {"-90", "359.5", "-12.5", "2000", "2", "29"}},
	};
	for (const Case &c : cases) {
		ProgramResult given = table(c.given), meant = table(c.meant);
		EXPECT_EQ(given.status, 0) << c.given[0] << " " << c.given[1];
		EXPECT_EQ(given.err, "") << c.given[0] << " " << c.given[1];
		EXPECT_EQ(splitLines(given.out).size(), 189u);
		EXPECT_EQ(given.out, meant.out) << c.given[0] << " " << c.given[1];
	}
}

TEST(Tidetable, ArgumentsAfterTheDayAreIgnoredWithAWarning)
{
	const std::vector<std::string> day = {"45", "10", "0", "2004", "6", "15"};
	ProgramResult plain = table(day);
	// The baseline has to succeed first, or the comparisons below could match two failed runs.
	ASSERT_EQ(plain.status, 0);
	struct Case {
		std::vector<std::string> extra;
		std::string warnings;
	} cases[] = {
		{{"extra"}, "tidetable: ignoring \"extra\" after the day\n"},
		{{"-5", "-"}, "tidetable: ignoring \"-5\" after the day\n"
		    "tidetable: ignoring \"-\" after the day\n"},
	};
	// The table goes to standard output unchanged and the warnings to standard error, one line for
	// each extra argument in the order given. "-5" and "-" count as extra operands, not as unknown
	// options.
	for (const Case &c : cases) {
		std::vector<std::string> args = day;
		args.insert(args.end(), c.extra.begin(), c.extra.end());
		ProgramResult r = table(args);
		EXPECT_EQ(r.status, 0) << c.extra[0];
		EXPECT_EQ(r.out, plain.out) << c.extra[0];
		EXPECT_EQ(r.err, c.warnings);
	}
	// After "--" an option is an operand too, ignored and named.
	std::vector<std::string> ended = concat({"--"}, day);
	// Were this still read as an option, the elastic table would come out and differ from
	// plain.out.
	ended.push_back("-e");
	ProgramResult r = table(ended);
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, plain.out);
	EXPECT_EQ(r.err, "tidetable: ignoring \"-e\" after the day: options come before \"--\"\n");
}

// An option means the same wherever it stands: the table is that of the
// model asked for, never the default one's.
TEST(Tidetable, OptionsAnywhereOnTheLine)
{
	const std::string blq = loadingFixture;
	const std::vector<std::string> day = {"43.6289", "3.8657", "50", "2021", "6", "15"};
	ProgramResult plain = table(day);
	ProgramResult elastic = table(concat({"-e"}, day));
	ProgramResult loaded = table(concat({"-l", blq}, day));
	// These assertions make the comparisons below mean something. If -e or -l had no effect, the
	// tables would be equal and an option ignored at the end of the line would go unnoticed.
	ASSERT_EQ(elastic.status, 0);
	ASSERT_EQ(loaded.status, 0) << loaded.err;
	ASSERT_NE(elastic.out, plain.out);
	ASSERT_NE(loaded.out, elastic.out);
	// The expected result is held by reference, which is valid because elastic and loaded outlive
	// the array.
	const struct {
		std::vector<std::string> args;
		const ProgramResult &meant;
	} cases[] = {
	    {concat(day, {"-e"}), elastic},
	    {{"43.6289", "3.8657", "-e", "50", "2021", "6", "15"}, elastic},
	    {concat(day, {"-l", blq}), loaded},
	    {{"43.6289", "-l", blq, "3.8657", "50", "2021", "6", "15"}, loaded},
	};
	for (const auto &c : cases) {
		ProgramResult r = table(c.args);
		EXPECT_EQ(r.status, 0) << c.args[0] << " " << c.args.back();
		EXPECT_EQ(r.err, "");
		EXPECT_EQ(r.out, c.meant.out) << c.args[0] << " " << c.args.back();
	}
}

// An option that took the operand after it, or was given none, is named
// with what it needs; nothing is computed.
TEST(Tidetable, OptionWithoutItsFileIsNamed)
{
	// In the first three cases the option takes the latitude as its file name, leaving five
	// operands; the message must blame the option, not report a missing DAY. In the last two
	// nothing follows the option, so the words about the station operands are absent.
	const struct {
		std::vector<std::string> args;
		std::string message;
	} cases[] = {
	    {{"-l", "43.6289", "3.8657", "50", "2021", "6", "15"},
	     "tidetable: -l needs a BLQ file before the station operands\n"},
	    {{"-p", "43.6", "3.8657", "50", "2021", "6", "15"},
	     "tidetable: -p needs an Earth-orientation file before the station operands\n"},
	    {{"-l", "-33.9", "-70.6", "500", "2010", "3", "20"},
	     "tidetable: -l needs a BLQ file before the station operands\n"},
	    {{"43.6289", "3.8657", "50", "2021", "6", "15", "-l"},
	     "tidetable: -l needs a BLQ file\n"},
	    {{"43.6289", "3.8657", "50", "2021", "6", "15", "--mean-pole"},
	     "tidetable: option '--mean-pole' requires an argument\n"},
	};
	for (const auto &c : cases) {
		ProgramResult r = table(c.args);
		EXPECT_EQ(r.status, 1) << c.args[0];
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, c.message + usageText(tidetable));
	}
}

TEST(Tidetable, NegativeCoordinatesAreNumbers)
{
	// A leading minus must not turn a coordinate into a group of options. The northern run differs
	// only in the two signs, so a program that dropped both would print equal tables and fail.
	ProgramResult south = table({"-33.9", "-70.6", "500", "2010", "3", "20"});
	ProgramResult north = table({"33.9", "70.6", "500", "2010", "3", "20"});
	EXPECT_EQ(south.status, 0);
	EXPECT_EQ(splitLines(south.out).size(), 189u);
	EXPECT_NE(south.out, north.out);
}

// Today's table, kept from before the elastic model came in: the default
// must not change by a byte.
TEST(Tidetable, DefaultTableIsUnchanged)
{
	// EXPECTED_DIR is joined to the file name by the compiler, so the macro must expand to a
	// string literal.
	std::ifstream file(EXPECTED_DIR "/tidetable-south-west.out");
	ASSERT_TRUE(file.good());
	std::stringstream expected;
	expected << file.rdbuf();
	ProgramResult r = table({"-33.9", "-70.6", "1520", "2010", "3", "20"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, expected.str());
	// The "--" only ends the options, so the table must be the same with it as without it.
	EXPECT_EQ(table({"--", "-33.9", "-70.6", "1520", "2010", "3", "20"}).out, expected.str());
}

// Writes text to a file in the scratch directory, replacing one of the same name, and returns its
// path. Callers use different names so that one file does not overwrite another.
std::string writeFile(const std::string &name, const std::string &text)
{
	std::string path = processScratchDir().file(name);
	// The stream is a temporary destroyed at the end of this statement, which flushes and closes
	// the file before the program under test opens it.
	std::ofstream(path) << text;
	return path;
}

TEST(Tidetable, ElasticTableAtHannover)
{
	ProgramResult r = table({"-e", "52.3868", "9.7144", "110", "1990", "1", "1"});
	ASSERT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	std::vector<std::string> lines = splitLines(r.out);
	ASSERT_EQ(lines.size(), 189u);
	ProgramResult plain = table({"52.3868", "9.7144", "110", "1990", "1", "1"});
	std::vector<std::string> plainLines = splitLines(plain.out);
	for (std::size_t i = 0; i < lines.size(); i++) {
		// Equal lengths are required first, because the loop below indexes both lines with the
		// same column.
		ASSERT_EQ(lines[i].size(), plainLines[i].size()) << i;
		// The same labels and separators, other values.
		for (std::size_t c = 0; c < lines[i].size(); c++)
			if (c % 12 < 6 || c % 12 >= 10) {
				ASSERT_EQ(lines[i][c], plainLines[i][c]) << i << ":" << c;
			}
	}
	EXPECT_NE(r.out, plain.out);
	// 50.77 and 63.89 microgal at 00:00 and 01:00 UTC.
	EXPECT_EQ(lines[2].substr(0, 22), "00:00   51| 01:00   64");
}

// The service's gravity layout, its header shortened; Hannover's record.
std::string serviceFile(const std::string &unitLine, const std::string &gravityRow)
{
	// One row of eleven zeros, a value for each tidal wave in the column order of the header.
	const std::string zeros = "   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00\n";
	// The unit line is the third line of the file, which the message for an unknown unit relies
	// on, and it must bring its own line break. The record needs six rows, three of amplitudes and
	// three of phases. Gravity is the first of them, so the five rows of zeros leave no tilt and
	// no phase lag.
	return "$$ Ocean loading gravity+tilt\n"
	       "$$ COLUMN ORDER:  M2  S2  N2  K2  K1  O1  P1  Q1  MF  MM SSA\n" + unitLine +
	       "$$ END HEADER\n"
	       "  HANNOVER\n"
	       "$$ FES2004_PP ID: test   SCF=1.0E+04,1.0E+03,1.0E+03\n"
	       "$$ HANNOVER,  GRAV TILT lon/lat:    9.7144   52.3868  110.000\n" +
	       gravityRow + zeros + zeros + zeros + zeros + zeros;
}

TEST(Tidetable, LoadingIsAddedAndImpliesElastic)
{
	// S2 alone, 100 nm/s2 (10 microgal), no lag: +10 at 00:00 UTC, -10 at 06:00.
	std::string path = writeFile("s2.blq", serviceFile("$$ AMPLITUDES (nm/s2 / nrad / nrad )\n",
	    "   0.00 100.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00\n"));
	ProgramResult loaded = table({"-l", path, "52.3868", "9.7144", "110", "1990", "1", "1"});
	ASSERT_EQ(loaded.status, 0);
	EXPECT_EQ(loaded.err, "");
	std::vector<std::string> lines = splitLines(loaded.out);
	ASSERT_EQ(lines.size(), 189u);
	// The elastic value of 50.77 at this time plus 10 gives 60.77, shown as 61. Without the
	// loading the cell would read 51.
	EXPECT_EQ(lines[2].substr(0, 10), "00:00   61");
	ProgramResult both = table({"-e", "-l", path, "52.3868", "9.7144", "110", "1990", "1", "1"});
	// Adding -e to -l must change nothing, which shows that -l alone already selects the elastic
	// model.
	EXPECT_EQ(both.out, loaded.out);
}

TEST(Tidetable, BadLoadingFileIsAFailure)
{
	// Only the path is made; the file is never written, so opening it fails.
	std::string missing = processScratchDir().file("missing.blq");
	// The third line holds three numbers where eleven are expected, hence the ":3:" in the
	// message.
	std::string malformed = writeFile("malformed.blq", "$$ test\n  STATION\n  1 2 3\n");
	const std::string s2 =
	    "   0.00 100.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00   0.00\n";
	// The displacement heading is put in front of an otherwise complete gravity file, so the
	// heading and the unit are what set it apart from a usable one.
	std::string displacement = writeFile("displacement.blq",
	    "$$ Ocean loading displacement\n" + serviceFile("$$ AMPLITUDES (m)\n", s2));
	std::string unknownUnit = writeFile("mgal.blq", serviceFile("$$ AMPLITUDES (mGal)\n", s2));
	std::string hannover = writeFile("hannover.blq",
	    serviceFile("$$ AMPLITUDES (nm/s2 / nrad / nrad )\n", s2));
	struct Case {
		std::string path, message;
		// Hannover's own latitude unless a case gives another. The last case does: 0.2 degrees at
		// about 111.2 km a degree is 22.2 km, beyond the limit of 10 km.
		const char *latitude = "52.3868";
	} cases[] = {
		{missing, "tidetable: " + missing + ": No such file or directory\n"},
		{malformed, "tidetable: " + malformed + ":3: expected 11 numbers\n"},
		{displacement, "tidetable: " + displacement +
		 ": displacement loading, not gravity (ask the service for gravity)\n"},
		{unknownUnit, "tidetable: " + unknownUnit + ":3: unknown unit of amplitude \"mGal\"\n"},
		// Hannover's record for a station 0.2 degrees of latitude north.
		{hannover, "tidetable: " + hannover + ": nearest station HANNOVER is 22.2 km away, more than 10 km\n",
		 "52.5868"},
	};
	for (const Case &c : cases) {
		ProgramResult r = table({"-l", c.path, c.latitude, "9.7144", "110", "2005", "6", "15"});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.out, "");
		// No usage text follows here, unlike a missing operand or an option without its file: the
		// command line was well formed and the file was at fault.
		EXPECT_EQ(r.err, c.message);
	}
}

// The usage, then the options (tests/cli/programs.tsv checks the usage and
// --version); an option it does not know, named before the usage.
TEST(Tidetable, HelpListsTheOptionsAndAnUnknownOneIsNamed)
{
	ProgramResult help = table({"--help"});
	EXPECT_EQ(help.status, 0);
	// Skips the usage at the start of the help, so an option mentioned there does not count as
	// listed. substr throws if the help is shorter than the usage.
	const std::string options = help.out.substr(usageText(tidetable).size());
	for (const char *option : {"-e ", "-l FILE", "-p FILE", "--mean-pole=iers2018", "--help",
	    "--version"})
		EXPECT_NE(options.find(option), std::string::npos) << option;
	ProgramResult unknown = table({"-x", "45", "0", "0", "2005", "6", "15"});
	EXPECT_EQ(unknown.status, 1);
	EXPECT_EQ(unknown.out, "");
	// Only this fragment of the message is fixed, leaving the rest of the wording free. The line
	// break required before the usage below keeps the message on a line of its own.
	EXPECT_NE(unknown.err.find("invalid option"), std::string::npos) << unknown.err;
	EXPECT_TRUE(unknown.err.ends_with("\n" + usageText(tidetable))) << unknown.err;
}

}  // namespace

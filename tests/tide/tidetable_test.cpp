/*
 * Runs the tidetable program with chosen arguments and checks its exit status, its printed text
 * and its error text. A small helper puts the program's path in front of the arguments, and each
 * test compares the captured result with a layout rebuilt here, a usage text or a second run. No
 * test depends on the outcome of another, so their order is free.
 */
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string tidetable = TIDETABLE_PATH;

ProgramResult table(std::vector<std::string> args)
{
	// The vector came by value, so the caller's list stays as it was. The path becomes the first
	// argument, the name that the usage text is expected to repeat.
	args.insert(args.begin(), tidetable);
	return runProgram(args);
}

std::string usageText(const std::string &name)
{
	return "usage: " + name + " <lat> <lon> <elevation> <year> <month> <day>\n"
	       "where lat/lon are in decimal degrees, positive north/east;\n"
	       "      elevation in meters;\n"
	       "      year is 4 digits, month is 1-12, and day is 1-31 in month\n"
	       "      output is GMT time and correction.\n";
}

TEST(Tidetable, TableGeometry)
{
	ProgramResult r = table({"45", "0", "0", "2005", "6", "15"});
	ASSERT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
	std::vector<std::string> lines = splitLines(r.out);
	// Three blocks of 63 lines: a header, a rule, 60 minutes and an empty line. It is an assertion
	// because the indexing below relies on it.
	ASSERT_EQ(lines.size(), 189u);

	std::string header, rule;
	// Seven cells carry a separator and the eighth does not, so a row is 7 * 12 + 10 = 94
	// characters.
	for (int k = 0; k < 7; k++) {
		header += "HR:MN  KEL| ";
		rule += "-----  ---| ";
	}
	header += "HR:MN  KEL";
	rule += "-----  ---";

	// With 1440 = 24 * 60 labels at the end and no insertion refused, each minute of the day
	// appears once.
	std::set<std::string> seen;
	for (int block = 0; block < 3; block++) {
		std::size_t first = static_cast<std::size_t>(block) * 63;
		EXPECT_EQ(lines[first], header);
		EXPECT_EQ(lines[first + 1], rule);
		EXPECT_EQ(lines[first + 62], "");
		for (int minute = 0; minute < 60; minute++) {
			const std::string &line = lines[first + 2 + static_cast<std::size_t>(minute)];
			ASSERT_EQ(line.size(), 94u) << line;
			for (int k = 0; k < 8; k++) {
				std::string cell = line.substr(static_cast<std::size_t>(k) * 12, 10);
				char label[8];
				std::snprintf(label, sizeof label, "%02d:%02d", block * 8 + k, minute);
				EXPECT_EQ(cell.substr(0, 5), label);
				EXPECT_TRUE(seen.insert(cell.substr(0, 5)).second) << cell;
				if (k < 7) {
					EXPECT_EQ(line.substr(static_cast<std::size_t>(k) * 12 + 10, 2), "| ");
				}
			}
		}
	}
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

TEST(Tidetable, UsageWithFewerThanSixArguments)
{
	for (std::vector<std::string> args :
	     {std::vector<std::string>{}, {"45", "0", "0", "2005", "6"}}) {
		ProgramResult r = table(args);
		EXPECT_EQ(r.status, 0);
		EXPECT_EQ(r.out, usageText(tidetable));
		EXPECT_EQ(r.err, "");
	}
}

TEST(Tidetable, MonthOutsideTheYearIsRefused)
{
	// "June" and the empty text have no leading number. Unlike too few arguments, a bad month
	// exits with 1.
	for (const char *month : {"0", "13", "-1", "June", ""}) {
		ProgramResult r = table({"45", "0", "0", "2005", month, "15"});
		EXPECT_EQ(r.status, 1) << month;
		EXPECT_EQ(r.out, usageText(tidetable)) << month;
	}
}

TEST(Tidetable, LenientArgumentsReadTheirNumericPrefix)
{
	// Both lists are run and their outputs must agree; "E10" has no numeric prefix and so counts
	// as 0.
	struct Case {
		std::vector<std::string> given, meant;
	} cases[] = {
		{{"45.5N", "10", "0", "2005", "6", "15"}, {"45.5", "10", "0", "2005", "6", "15"}},
		{{"45", "E10", "0", "2005", "6", "15"}, {"45", "0", "0", "2005", "6", "15"}},
		{{"45", "10", "0", "2004x", "6", "15"}, {"45", "10", "0", "2004", "6", "15"}},
		{{" 45", "10", "0", "2004", "6", "15"}, {"45", "10", "0", "2004", "6", "15"}},
		// A seventh argument is ignored.
		{{"45", "10", "0", "2004", "6", "15", "extra"}, {"45", "10", "0", "2004", "6", "15"}},
	};
	for (const Case &c : cases) {
		ProgramResult given = table(c.given), meant = table(c.meant);
		EXPECT_EQ(given.status, 0);
		EXPECT_EQ(given.out, meant.out) << c.given[0] << " " << c.given[1];
	}
}

TEST(Tidetable, NegativeCoordinatesAreNumbers)
{
	ProgramResult south = table({"-33.9", "-70.6", "500", "2010", "3", "20"});
	ProgramResult north = table({"33.9", "70.6", "500", "2010", "3", "20"});
	EXPECT_EQ(south.status, 0);
	// The line count tells a table from the usage text, so a leading minus was not taken for an
	// option.
	EXPECT_EQ(splitLines(south.out).size(), 189u);
	EXPECT_NE(south.out, north.out);
}

TEST(Tidetable, WriteErrorIsAFailure)
{
	// Every write to /dev/full fails for want of space, so the program meets the error when its
	// output is written out.
	ProgramResult r = runProgram(ProgramRun{
	    {tidetable, "45", "0", "0", "2005", "6", "15"}, {}, "/dev/full"});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "Cannot write standard output.\n");
}

}  // namespace

#include "run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string degjoin = DEGJOIN_PATH;

ProgramResult join(const std::string &input)
{
	return runProgram({degjoin}, input);
}

TEST(Degjoin, ConvertsEachGroup)
{
	struct Case {
		const char *group, *line;
	} cases[] = {
		{"12 30 0", "12.50000000"},
		{"-12 30 0", "-12.50000000"},
		{"45 45 45", "45.76250000"},
		{"12 20 44.4408", "12.34567800"},
		{"1 8 60", "1.15000000"},
		{"0 0 0.036", "0.00001000"},
		{"999 0 0", "999.00000000"},
		{"-999.5 0 0", "-999.50000000"},
		{"0x1p1 3e1 0", "2.50000000"},
		// Fractions and out-of-range minutes and seconds are added in,
		// with their own signs.
		{"12.5 30 0", "13.00000000"},
		{"1 90 0", "2.50000000"},
		{"1 0 -3600", "0.00000000"},
		{"10 -30 0", "9.50000000"},
		{"-12 -30 0", "-11.50000000"},
		// The sign is the sign the degrees are written with.
		{"-0 30 0", "-0.50000000"},
		{"-0.0 0 36", "-0.01000000"},
		{"0 30 0", "0.50000000"},
		// Zero has no sign.
		{"-0 0 0", "0.00000000"},
		{"-10 -600 0", "0.00000000"},
	};
	for (const Case &c : cases) {
		ProgramResult r = join(std::string(c.group) + "\n-999 0 0\n");
		EXPECT_EQ(r.status, 0) << c.group;
		EXPECT_EQ(r.out, "\t" + std::string(c.line) + "\n") << c.group;
		EXPECT_EQ(r.err, "") << c.group;
	}
}

TEST(Degjoin, EveryWrittenFormOfTheMarkerEndsTheRun)
{
	for (const char *marker : {"-999", "-999.0", "-9.99e2", "-0999"}) {
		ProgramResult r = join(std::string("12 30 0 ") + marker + " 0 0 45 45 45\n");
		EXPECT_EQ(r.status, 0) << marker;
		EXPECT_EQ(r.out, "\t12.50000000\n") << marker;
		EXPECT_EQ(r.err, "") << marker;
	}
}

TEST(Degjoin, TheMarkersMinutesAndSecondsDoNotMatter)
{
	for (const char *input : {"12 30 0 -999", "12 30 0 -999\n", "12 30 0 -999 0",
	         "12 30 0 -999 x y", "12 30 0 -999 0 0 not read"}) {
		ProgramResult r = join(input);
		EXPECT_EQ(r.status, 0) << input;
		EXPECT_EQ(r.out, "\t12.50000000\n") << input;
		EXPECT_EQ(r.err, "") << input;
	}
}

TEST(Degjoin, WhiteSpaceInAnyArrangementSeparatesNumbers)
{
	const std::string expected = "\t12.50000000\n\t-12.50000000\n";
	for (const char *input : {"12 30 0 -12 30 0\n", "12 30 0\n-12 30 0\n",
	         "12\n30\n0 -12\n30\n\n0\n", "\t12  30\t0\r\n-12\v30\f0 -999 0 0"}) {
		ProgramResult r = join(input);
		EXPECT_EQ(r.status, 0) << input;
		EXPECT_EQ(r.out, expected) << input;
	}
}

// A number is the longest part of a word that reads as one, and the rest
// of the word is where the next number starts.
TEST(Degjoin, ReadsTheNumberAtTheStartOfAWord)
{
	struct Case {
		const char *input, *out;
	} cases[] = {
		{"12 30 0-12 30 0", "\t12.50000000\n\t-12.50000000\n"},
		{"12 30.5.5", "\t12.50847222\n"},
		{"12 30 0 -999abc", "\t12.50000000\n"},
		{"-999abc", ""},
		{"12 30 0-999-", "\t12.50000000\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = join(c.input);
		EXPECT_EQ(r.status, 0) << c.input;
		EXPECT_EQ(r.out, c.out) << c.input;
		EXPECT_EQ(r.err, "") << c.input;
	}
}

TEST(Degjoin, EndOfInputBetweenGroupsEndsTheRun)
{
	struct Case {
		const char *input, *out;
	} cases[] = {
		{"", ""},
		{" \n", ""},
		{"12 30 0", "\t12.50000000\n"},
		{"12 30 0\n\n", "\t12.50000000\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = join(c.input);
		EXPECT_EQ(r.status, 0) << c.input;
		EXPECT_EQ(r.out, c.out) << c.input;
		EXPECT_EQ(r.err, "") << c.input;
	}
}

TEST(Degjoin, BadOrTruncatedInputStopsTheRunWithAMessage)
{
	struct Case {
		std::string input, out, err;
	} cases[] = {
		{"12", "", "Angle \"12\" is incomplete.\n"},
		{"12 30\n\n", "", "Angle \"12 30\" is incomplete.\n"},
		{"12 30", "", "Angle \"12 30\" is incomplete.\n"},
		{"1 2 3 4", "\t1.03416667\n", "Angle \"4\" is incomplete.\n"},
		{"1 2 3 4 5\n", "\t1.03416667\n", "Angle \"4 5\" is incomplete.\n"},
		{"x 30 0", "", "Cannot read angle \"x\".\n"},
		{"12 x 0", "", "Cannot read angle \"x\".\n"},
		{"12 30 x", "", "Cannot read angle \"x\".\n"},
		{"1 2 3 4 x 6", "\t1.03416667\n", "Cannot read angle \"x\".\n"},
		{"12 30' 0", "", "Cannot read angle \"'\".\n"},
		{"12 30 0, 13 0 0", "\t12.50000000\n", "Cannot read angle \",\".\n"},
		{"12N 30 0", "", "Cannot read angle \"N\".\n"},
		{"12 30 +-1", "", "Cannot read angle \"+-1\".\n"},
		{"12 30 " + std::string(1078, '0'), "",
		    "Cannot read angle \"" + std::string(64, '0') + "...\".\n"},
		{"12 30 0infinity", "\t12.50000000\n", "Angle \"infinity\" is not a finite number.\n"},
		{"12 inf 0", "", "Angle \"inf\" is not a finite number.\n"},
		{"12 30 nan", "", "Angle \"nan\" is not a finite number.\n"},
		{"-1e999 0 0", "", "Angle \"-1e999\" is not a finite number.\n"},
		{"1.79e308 1.79e308 1.79e308", "",
		    "Angle \"1.79e308 1.79e308 1.79e308\" is out of range.\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = join(c.input);
		EXPECT_EQ(r.status, 1) << c.input;
		EXPECT_EQ(r.out, c.out) << c.input;
		EXPECT_EQ(r.err, c.err) << c.input;
	}
}

TEST(Degjoin, WriteErrorIsAFailure)
{
	std::string many;
	for (int i = 0; i < 10000; i++)
		many += "12 30 0\n";
	for (const std::string &input : {std::string("12 30 0\n"), many}) {
		ProgramResult r = runProgram(ProgramRun{{degjoin}, input, "/dev/full"});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "Cannot write standard output.\n");
	}
}

}  // namespace

#include "run_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string degsplit = DEGSPLIT_PATH;

ProgramResult split(const std::string &input)
{
	return runProgram({degsplit}, input);
}

TEST(Degsplit, ConvertsEachAngle)
{
	struct Case {
		const char *angle, *line;
	} cases[] = {
		{"12.5", "12 30 0.000000"},
		{"-12.5", "-12 30 0.000000"},
		{"45.7625", "45 45 45.000000"},
		{"12.345678", "12 20 44.440800"},
		{"359.9999", "359 59 59.640000"},
		{"0", "0 0 0.000000"},
		{"999", "999 0 0.000000"},
		{"-999.5", "-999 30 0.000000"},
		{"+12.5", "12 30 0.000000"},
		{"1.25e1", "12 30 0.000000"},
		{"0x1.9p3", "12 30 0.000000"},
		// Minutes are truncated, not rounded.
		{"0.0166", "0 0 59.760000"},
		// Seconds that would print as 60.000000 carry into the minutes,
		// and 60 minutes into the degrees.
		{"1.15", "1 9 0.000000"},
		{"-1.15", "-1 9 0.000000"},
		{"0.9999999999", "1 0 0.000000"},
		{"-0.9999999999", "-1 0 0.000000"},
		{"0.9999998", "0 59 59.999280"},
		// Seconds computed a hair below zero are zero.
		{"1.3833333333333333", "1 23 0.000000"},
		{"1.7666666666666666", "1 46 0.000000"},
		// An angle above -1 degree keeps its sign on the zero degrees.
		{"-0.5", "-0 30 0.000000"},
		{"0.5", "0 30 0.000000"},
		{"-0.0001", "-0 0 0.360000"},
		// Zero has no sign.
		{"-0", "0 0 0.000000"},
		{"-0.0e5", "0 0 0.000000"},
		// The ends of the 32-bit degrees field.
		{"2147483647.5", "2147483647 30 0.000000"},
		{"-2147483648.5", "-2147483648 30 0.000000"},
	};
	for (const Case &c : cases) {
		ProgramResult r = split(std::string(c.angle) + "\n-999\n");
		EXPECT_EQ(r.status, 0) << c.angle;
		EXPECT_EQ(r.out, "\t" + std::string(c.line) + "\n") << c.angle;
		EXPECT_EQ(r.err, "") << c.angle;
	}
}

TEST(Degsplit, EveryWrittenFormOfTheMarkerEndsTheRun)
{
	for (const char *marker : {"-999", "-999.0", "-9.99e2", "-999.000000", "-0999"}) {
		ProgramResult r = split(std::string("12.5 ") + marker + " 45.7625\n");
		EXPECT_EQ(r.status, 0) << marker;
		EXPECT_EQ(r.out, "\t12 30 0.000000\n") << marker;
	}
}

TEST(Degsplit, WhatFollowsTheMarkerIsNotRead)
{
	ProgramResult r = split("12.5\n-999\nnot an angle\n");
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "\t12 30 0.000000\n");
	EXPECT_EQ(r.err, "");
}

TEST(Degsplit, WhiteSpaceInAnyArrangementSeparatesAngles)
{
	const std::string expected = "\t12 30 0.000000\n\t-12 30 0.000000\n";
	for (const char *input : {"12.5 -12.5 -999\n", "12.5\n-12.5\n-999\n",
	         "\n\n  12.5\t\t-12.5\r\n-999", "12.5\v-12.5\f-999", " 12.5\n\n\n-12.5 \n"}) {
		ProgramResult r = split(input);
		EXPECT_EQ(r.status, 0) << input;
		EXPECT_EQ(r.out, expected) << input;
	}
}

TEST(Degsplit, EndOfInputWithoutTheMarkerEndsTheRun)
{
	struct Case {
		const char *input, *out;
	} cases[] = {
		{"", ""},
		{"\n  \n", ""},
		{"12.5", "\t12 30 0.000000\n"},
		{"12.5\n", "\t12 30 0.000000\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = split(c.input);
		EXPECT_EQ(r.status, 0) << c.input;
		EXPECT_EQ(r.out, c.out) << c.input;
		EXPECT_EQ(r.err, "") << c.input;
	}
}

// A number is the longest part of a word that reads as one, and the rest
// of the word is where the next number starts.
TEST(Degsplit, ReadsTheNumberAtTheStartOfAWord)
{
	struct Case {
		const char *input, *out;
	} cases[] = {
		{"12.5.3", "\t12 30 0.000000\n\t0 18 0.000000\n"},
		{"12.5-12.5", "\t12 30 0.000000\n\t-12 30 0.000000\n"},
		{"1e1-999", "\t10 0 0.000000\n"},
		{"0x1p4", "\t16 0 0.000000\n"},
		{"12.5-999abc", "\t12 30 0.000000\n"},
		{"-999abc", ""},
	};
	for (const Case &c : cases) {
		ProgramResult r = split(c.input);
		EXPECT_EQ(r.status, 0) << c.input;
		EXPECT_EQ(r.out, c.out) << c.input;
		EXPECT_EQ(r.err, "") << c.input;
	}
}

TEST(Degsplit, BadInputStopsTheRunWithAMessage)
{
	const std::string longWord(100, '7');
	const std::string tooLong(1078, '1');
	struct Case {
		std::string input, out, err;
	} cases[] = {
		{"12.5 abc 45.7625", "\t12 30 0.000000\n", "Cannot read angle \"abc\".\n"},
		{"12.5N 13", "\t12 30 0.000000\n", "Cannot read angle \"N\".\n"},
		{"12,5", "\t12 0 0.000000\n", "Cannot read angle \",5\".\n"},
		{"1e", "\t1 0 0.000000\n", "Cannot read angle \"e\".\n"},
		{"-", "", "Cannot read angle \"-\".\n"},
		{"+-1", "", "Cannot read angle \"+-1\".\n"},
		{"12\x01", "\t12 0 0.000000\n", "Cannot read angle \"?\".\n"},
		{std::string("12\0", 3), "\t12 0 0.000000\n", "Cannot read angle \"?\".\n"},
		{longWord + "x", "",
		    "Angle \"" + longWord.substr(0, 64) + "...\" is out of range.\n"},
		// Longer than any number can be.
		{tooLong, "", "Cannot read angle \"" + tooLong.substr(0, 64) + "...\".\n"},
		{std::string(5000, '\0'), "", "Cannot read angle \"" + std::string(64, '?') + "...\".\n"},
		{"inf", "", "Angle \"inf\" is not a finite number.\n"},
		{"-Infinity", "", "Angle \"-Infinity\" is not a finite number.\n"},
		{"nan(12)x", "", "Angle \"nan(12)\" is not a finite number.\n"},
		{"12.5infinite", "\t12 30 0.000000\n", "Angle \"inf\" is not a finite number.\n"},
		{"1e400", "", "Angle \"1e400\" is not a finite number.\n"},
		{"2147483648", "", "Angle \"2147483648\" is out of range.\n"},
		{"-2147483649", "", "Angle \"-2147483649\" is out of range.\n"},
		{"1e300", "", "Angle \"1e300\" is out of range.\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = split(c.input + "\n-999\n");
		EXPECT_EQ(r.status, 1) << c.input;
		EXPECT_EQ(r.out, c.out) << c.input;
		EXPECT_EQ(r.err, c.err) << c.input;
	}
}

TEST(Degsplit, AnEndlessWordIsRefusedNotCollected)
{
	ProgramResult r = split(std::string(1 << 22, '7'));
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "Cannot read angle \"" + std::string(64, '7') + "...\".\n");
}

TEST(Degsplit, WriteErrorIsAFailure)
{
	std::string many;
	for (int i = 0; i < 10000; i++)
		many += "12.5\n";
	for (const std::string &input : {std::string("12.5\n"), many}) {
		ProgramResult r = runProgram(ProgramRun{{degsplit}, input, "/dev/full"});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "Cannot write standard output.\n");
	}
}

}  // namespace

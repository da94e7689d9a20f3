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
		EXPECT_EQ(r.err, "degsplit: standard output: No space left on device\n");
	}
}

}  // namespace

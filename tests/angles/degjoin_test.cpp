/*
 * Runs the degjoin program on groups of degrees, minutes and seconds and holds its status,
 * standard output and standard error to exact values. join feeds one text to the program; the
 * table starts one process per group, and the write test sends standard output to /dev/full.
 */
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
		// The marker group ends the run, so the one converted line is all the output there may be.
		ProgramResult r = join(std::string(c.group) + "\n-999 0 0\n");
		EXPECT_EQ(r.status, 0) << c.group;
		EXPECT_EQ(r.out, "\t" + std::string(c.line) + "\n") << c.group;
		EXPECT_EQ(r.err, "") << c.group;
	}
}

TEST(Degjoin, WriteErrorIsAFailure)
{
	std::string many;
	for (int i = 0; i < 10000; i++)
		many += "12 30 0\n";
	// One 13-byte line of output and 130,000 bytes of them must both fail with a single message.
	for (const std::string &input : {std::string("12 30 0\n"), many}) {
		ProgramResult r = runProgram(ProgramRun{{degjoin}, input, "/dev/full"});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "degjoin: standard output: No space left on device\n");
	}
}

}  // namespace

// How degsplit and degjoin read their input, in one table: the end marker
// in its written forms, white space, a number at the start of a word, the
// end of input, and the input that stops a run with its message.  Each
// case is the whole run: standard input, then the status, standard output
// and standard error.
#include "run_program.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string degsplit = DEGSPLIT_PATH;
const std::string degjoin = DEGJOIN_PATH;

struct ReaderCase {
	const std::string *program;
	std::string input;
	int status;
	std::string out, err;
};

void PrintTo(const ReaderCase &c, std::ostream *os)
{
	*os << (c.program == &degsplit ? "degsplit" : "degjoin") << " reading "
	    << testing::PrintToString(c.input.substr(0, 40));
}

std::vector<ReaderCase> readerCases()
{
	const std::string longWord(100, '7');
	const std::string tooLong(1078, '1');
	const std::string split = "\t12 30 0.000000\n";
	const std::string join = "\t12.50000000\n";
	std::vector<ReaderCase> cases;
	// The end marker, however it is written, ends the run; what follows it
	// is not read (degjoin's group needs its minutes and seconds no more).
	for (const char *marker : {"-999", "-999.0", "-9.99e2", "-999.000000", "-0999"})
		cases.push_back({&degsplit, std::string("12.5 ") + marker + " 45.7625\n", 0, split, ""});
	for (const char *marker : {"-999", "-999.0", "-9.99e2", "-0999"})
		cases.push_back({&degjoin, std::string("12 30 0 ") + marker + " 0 0 45 45 45\n", 0,
		                 join, ""});
	cases.push_back({&degsplit, "12.5\n-999\nnot an angle\n", 0, split, ""});
	// degjoin's marker is -999 alone on its line or with zero minutes and
	// seconds; other groups of -999 degrees are the angles degsplit
	// writes from -999 to -1000.
	for (const char *input : {"12 30 0\n-999\n45 45 45\n", "12 30 0\n-999 \t\r\n45 45 45\n",
	         "12 30 0 -999 0 0.000000 45 45 45", "12 30 0 -999 -0 0e3 45 45 45"})
		cases.push_back({&degjoin, input, 0, join, ""});
	cases.push_back({&degjoin, "12 30 0\n-999 30 0\n-999 0 0.5\n45 45 45\n-999\n", 0,
	                 join + "\t-999.50000000\n\t-999.00013889\n\t45.76250000\n", ""});
	cases.push_back({&degjoin, "-999 30 0 1 2 3 -999 30", 0, "\t-999.50000000\n\t1.03416667\n",
	                 ""});
	for (const char *input : {"12 30 0 -999", "12 30 0 -999\n", "12 30 0 -999 0",
	         "12 30 0 -999 x y", "12 30 0 -999 0 0 not read"})
		cases.push_back({&degjoin, input, 0, join, ""});
	// White space in any arrangement separates the numbers.
	for (const char *input : {"12.5 -12.5 -999\n", "12.5\n-12.5\n-999\n",
	         "\n\n  12.5\t\t-12.5\r\n-999", "12.5\v-12.5\f-999", " 12.5\n\n\n-12.5 \n"})
		cases.push_back({&degsplit, input, 0, split + "\t-12 30 0.000000\n", ""});
	for (const char *input : {"12 30 0 -12 30 0\n", "12 30 0\n-12 30 0\n",
	         "12\n30\n0 -12\n30\n\n0\n", "\t12  30\t0\r\n-12\v30\f0 -999 0 0"})
		cases.push_back({&degjoin, input, 0, join + "\t-12.50000000\n", ""});
	// The end of input without the marker ends the run, between angles.
	const ReaderCase rest[] = {
		{&degsplit, "", 0, "", ""},
		{&degsplit, "\n  \n", 0, "", ""},
		{&degsplit, "12.5", 0, split, ""},
		{&degsplit, "12.5\n", 0, split, ""},
		{&degjoin, "", 0, "", ""},
		{&degjoin, " \n", 0, "", ""},
		{&degjoin, "12 30 0", 0, join, ""},
		{&degjoin, "12 30 0\n\n", 0, join, ""},
		// A number is the longest part of a word that reads as one, and
		// the rest of the word is where the next number starts.
		{&degsplit, "12.5.3", 0, split + "\t0 18 0.000000\n", ""},
		{&degsplit, "12.5-12.5", 0, split + "\t-12 30 0.000000\n", ""},
		{&degsplit, "1e1-999", 0, "\t10 0 0.000000\n", ""},
		{&degsplit, "0x1p4", 0, "\t16 0 0.000000\n", ""},
		{&degsplit, "12.5-999abc", 0, split, ""},
		{&degsplit, "-999abc", 0, "", ""},
		{&degjoin, "12 30 0-12 30 0", 0, join + "\t-12.50000000\n", ""},
		{&degjoin, "12 30.5.5", 0, "\t12.50847222\n", ""},
		{&degjoin, "12 30 0 -999abc", 0, join, ""},
		{&degjoin, "-999abc", 0, "", ""},
		{&degjoin, "12 30 0-999-", 0, join, ""},
		// Input that is no angle stops the run with status 1 and one
		// message, after the angles before it.
		{&degsplit, "12.5 abc 45.7625\n-999\n", 1, split, "Cannot read angle \"abc\".\n"},
		{&degsplit, "12.5N 13\n-999\n", 1, split, "Cannot read angle \"N\".\n"},
		{&degsplit, "12,5\n-999\n", 1, "\t12 0 0.000000\n", "Cannot read angle \",5\".\n"},
		{&degsplit, "1e\n-999\n", 1, "\t1 0 0.000000\n", "Cannot read angle \"e\".\n"},
		{&degsplit, "-\n-999\n", 1, "", "Cannot read angle \"-\".\n"},
		{&degsplit, "+-1\n-999\n", 1, "", "Cannot read angle \"+-1\".\n"},
		{&degsplit, "12\x01\n-999\n", 1, "\t12 0 0.000000\n", "Cannot read angle \"?\".\n"},
		{&degsplit, std::string("12\0\n-999\n", 9), 1, "\t12 0 0.000000\n",
		 "Cannot read angle \"?\".\n"},
		{&degsplit, longWord + "x\n-999\n", 1, "",
		 "Angle \"" + longWord.substr(0, 64) + "...\" is out of range.\n"},
		// Longer than any number can be.
		{&degsplit, tooLong + "\n-999\n", 1, "",
		 "Cannot read angle \"" + tooLong.substr(0, 64) + "...\".\n"},
		{&degsplit, std::string(5000, '\0') + "\n-999\n", 1, "",
		 "Cannot read angle \"" + std::string(64, '?') + "...\".\n"},
		{&degsplit, "inf\n-999\n", 1, "", "Angle \"inf\" is not a finite number.\n"},
		{&degsplit, "-Infinity\n-999\n", 1, "", "Angle \"-Infinity\" is not a finite number.\n"},
		{&degsplit, "nan(12)x\n-999\n", 1, "", "Angle \"nan(12)\" is not a finite number.\n"},
		{&degsplit, "12.5infinite\n-999\n", 1, split, "Angle \"inf\" is not a finite number.\n"},
		{&degsplit, "1e400\n-999\n", 1, "", "Angle \"1e400\" is not a finite number.\n"},
		{&degsplit, "2147483648\n-999\n", 1, "", "Angle \"2147483648\" is out of range.\n"},
		{&degsplit, "-2147483649\n-999\n", 1, "", "Angle \"-2147483649\" is out of range.\n"},
		{&degsplit, "1e300\n-999\n", 1, "", "Angle \"1e300\" is out of range.\n"},
		{&degjoin, "12", 1, "", "Angle \"12\" is incomplete.\n"},
		{&degjoin, "12 30\n\n", 1, "", "Angle \"12 30\" is incomplete.\n"},
		{&degjoin, "12 30", 1, "", "Angle \"12 30\" is incomplete.\n"},
		{&degjoin, "1 2 3 4", 1, "\t1.03416667\n", "Angle \"4\" is incomplete.\n"},
		{&degjoin, "1 2 3 4 5\n", 1, "\t1.03416667\n", "Angle \"4 5\" is incomplete.\n"},
		{&degjoin, "x 30 0", 1, "", "Cannot read angle \"x\".\n"},
		{&degjoin, "12 x 0", 1, "", "Cannot read angle \"x\".\n"},
		{&degjoin, "12 30 x", 1, "", "Cannot read angle \"x\".\n"},
		{&degjoin, "1 2 3 4 x 6", 1, "\t1.03416667\n", "Cannot read angle \"x\".\n"},
		{&degjoin, "12 30' 0", 1, "", "Cannot read angle \"'\".\n"},
		{&degjoin, "12 30 0, 13 0 0", 1, join, "Cannot read angle \",\".\n"},
		{&degjoin, "12N 30 0", 1, "", "Cannot read angle \"N\".\n"},
		{&degjoin, "12 30 +-1", 1, "", "Cannot read angle \"+-1\".\n"},
		{&degjoin, "12 30 " + std::string(1078, '0'), 1, "",
		 "Cannot read angle \"" + std::string(64, '0') + "...\".\n"},
		{&degjoin, "12 30 0infinity", 1, join, "Angle \"infinity\" is not a finite number.\n"},
		{&degjoin, "12 inf 0", 1, "", "Angle \"inf\" is not a finite number.\n"},
		{&degjoin, "12 30 nan", 1, "", "Angle \"nan\" is not a finite number.\n"},
		{&degjoin, "-1e999 0 0", 1, "", "Angle \"-1e999\" is not a finite number.\n"},
		{&degjoin, "1.79e308 1.79e308 1.79e308", 1, "",
		 "Angle \"1.79e308 1.79e308 1.79e308\" is out of range.\n"},
	};
	cases.insert(cases.end(), std::begin(rest), std::end(rest));
	return cases;
}

class AngleReader : public testing::TestWithParam<ReaderCase> {};

TEST_P(AngleReader, ReadsAsTheFiltersRead)
{
	const ReaderCase &c = GetParam();
	ProgramResult r = runProgram({*c.program}, c.input);
	EXPECT_EQ(r.status, c.status);
	EXPECT_EQ(r.out, c.out);
	EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, AngleReader, testing::ValuesIn(readerCases()));

}  // namespace

/*
 * Checks the readers of numeric operands by what they return, what they store and the exact words
 * they put on standard error. The number, whole-number and interval tables go through
 * expectReading, which captures standard error around one call and uses refusal to take off the
 * program's name. The date table makes the same checks itself, since one call fills three fields.
 * In these tables an empty message marks a row that must be taken, so a new row needs the full
 * refusal text or none. The lenient decimalArgument has no way to refuse, so only its results are
 * compared.
 */
#include "cli/date_argument.h"
#include "cli/interval_argument.h"
#include "cli/number_argument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Text without a leading number gives 0, so a caller cannot tell "fast" from "0". A number too
// large for an int stops at INT_MAX or INT_MIN, a case that atoi itself leaves undefined.
TEST(DecimalArgument, ReadsTheLeadingNumberLikeAtoi)
{
	EXPECT_EQ(decimalArgument("9600"), 9600);
	EXPECT_EQ(decimalArgument("  38400baud"), 38400);
	EXPECT_EQ(decimalArgument("-7"), -7);
	EXPECT_EQ(decimalArgument("fast"), 0);
	EXPECT_EQ(decimalArgument(""), 0);
	EXPECT_EQ(decimalArgument("99999999999999999999"), INT_MAX);
	EXPECT_EQ(decimalArgument("-99999999999999999999"), INT_MIN);
}

// What a strict reader wrote on standard error, less the program's name
// that warnx puts first.
std::string refusal(const std::string &err)
{
	std::string prefix = std::string(program_invocation_short_name) + ": ";
	// compare stops at the end of err, so an empty or short text is merely unequal and substr
	// below never starts past the end. The text returned here matches no expected message, so the
	// failed check shows what was really written.
	if (err.compare(0, prefix.size(), prefix) != 0)
		return "no prefix: " + err;
	return err.substr(prefix.size());
}

// Calls read, a strict reader, and checks its answer: taken with the
// value expected and no word, or refused with the message expected.
template <typename Number, typename Read>
void expectReading(const char *text, Read read, const char *message, Number expected)
{
	// No row expects -1, so a reader that answers true without storing anything fails the
	// comparison below. After a refusal the value is not looked at.
	Number value = -1;
	// gtest allows one capture of standard error at a time, so it is opened just before the call
	// and closed before any check can leave the function.
	testing::internal::CaptureStderr();
	bool taken = read(text, &value);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(taken, message[0] == '\0') << text;
	// The branch follows the reader's answer, not the expected one, so a row that is wrongly
	// refused also shows the message it got.
	if (taken) {
		EXPECT_EQ(err, "") << text;
		EXPECT_EQ(value, expected) << text;
	} else {
		EXPECT_EQ(refusal(err), message) << text;
	}
}

// The texts the programs' number operands refuse, once: each program's own
// test keeps one case that its operands come here.
TEST(NumberArgument, TakesOnlyAWholeFiniteNumberWithinItsRange)
{
	// The number is read as strtod reads it, so "0x1p3" is 1 times 2 to the 3rd, 8. Being finite
	// is checked before the range: "nan" within -90 to 90 is called not finite, and "1e999"
	// overflows to infinity and is refused even where the bounds are infinite. Messages quote the
	// text with its blanks, as in " 91". The row "-0" passes whichever sign is stored, because -0
	// equals 0.
	struct Case {
		const char *text;
		double low, high;
		const char *message;  // empty when taken
		double value;
	} cases[] = {
	    {"45.5", -90, 90, "", 45.5},
	    {"-90", -90, 90, "", -90},
	    {"+1.5e1", -90, 90, "", 15},
	    {".5", -90, 90, "", 0.5},
	    {"0x1p3", -90, 90, "", 8},
	    {"-0", -90, 90, "", 0},
	    {"1e308", -HUGE_VAL, HUGE_VAL, "", 1e308},
	    {"90.000001", -90, 90, "latitude \"90.000001\" is not within -90 to 90\n", 0},
	    {"-360.5", -360, 360, "latitude \"-360.5\" is not within -360 to 360\n", 0},
	    {"45N", -90, 90, "latitude \"45N\" is not a number\n", 0},
	    {"45,5", -90, 90, "latitude \"45,5\" is not a number\n", 0},
	    {"E10", -90, 90, "latitude \"E10\" is not a number\n", 0},
	    // Blanks around the number, as a padded field brings them.
	    {" 45", -90, 90, "", 45},
	    {"45 ", -90, 90, "", 45},
	    {"\t -33.9\n", -90, 90, "", -33.9},
	    {"4 5", -90, 90, "latitude \"4 5\" is not a number\n", 0},
	    {" ", -90, 90, "latitude \" \" is not a number\n", 0},
	    {" 91", -90, 90, "latitude \" 91\" is not within -90 to 90\n", 0},
	    {"", -90, 90, "latitude \"\" is not a number\n", 0},
	    {"-", -90, 90, "latitude \"-\" is not a number\n", 0},
	    {"+-45", -90, 90, "latitude \"+-45\" is not a number\n", 0},
	    {"0x", -90, 90, "latitude \"0x\" is not a number\n", 0},
	    {"1e", -90, 90, "latitude \"1e\" is not a number\n", 0},
	    {"nan", -90, 90, "latitude \"nan\" is not a finite number\n", 0},
	    {"inf", -90, 90, "latitude \"inf\" is not a finite number\n", 0},
	    {"-inf", -HUGE_VAL, HUGE_VAL, "latitude \"-inf\" is not a finite number\n", 0},
	    {"1e999", -HUGE_VAL, HUGE_VAL, "latitude \"1e999\" is not a finite number\n", 0},
	};
	for (const Case &c : cases) {
		// Number is deduced from c.value alone, so the type of that field must be the type the
		// reader stores through its pointer.
		expectReading(c.text, [&](const char *text, double *value) {
			return numberArgument("latitude", text, c.low, c.high, value);
		}, c.message, c.value);
	}
}

TEST(WholeNumberArgument, TakesOnlyDigitsWithinItsRange)
{
	// Digits are decimal whatever leads them: "012" is 12, not octal 10, and "0x6" is no whole
	// number. Twenty nines are still digits, so they are refused for their range and not for their
	// form.
	struct Case {
		const char *text;
		const char *message;  // empty when taken
		int32_t value;
	} cases[] = {
	    {"12", "", 12},
	    {"012", "", 12},
	    {"+3", "", 3},
	    {"1", "", 1},
	    {"0", "month \"0\" is not within 1 to 12\n", 0},
	    {"-1", "month \"-1\" is not within 1 to 12\n", 0},
	    {"13", "month \"13\" is not within 1 to 12\n", 0},
	    {"99999999999999999999", "month \"99999999999999999999\" is not within 1 to 12\n", 0},
	    {"6.0", "month \"6.0\" is not a whole number\n", 0},
	    {"June", "month \"June\" is not a whole number\n", 0},
	    {"6x", "month \"6x\" is not a whole number\n", 0},
	    {" 6", "", 6},
	    {"6 ", "", 6},
	    {" +6\t", "", 6},
	    {"6 x", "month \"6 x\" is not a whole number\n", 0},
	    {"  ", "month \"  \" is not a whole number\n", 0},
	    {"", "month \"\" is not a whole number\n", 0},
	    {"+", "month \"+\" is not a whole number\n", 0},
	    {"+-6", "month \"+-6\" is not a whole number\n", 0},
	    {"0x6", "month \"0x6\" is not a whole number\n", 0},
	};
	for (const Case &c : cases) {
		expectReading(c.text, [](const char *text, int32_t *value) {
			return wholeNumberArgument("month", text, 1, 12, value);
		}, c.message, c.value);
	}
}

TEST(DateArgument, TheDayMustExistInItsMonth)
{
	// Year, month and day are each held to their own range before the day is held to its month:
	// day 32 is "not within 1 to 31", while June 31 is "not a day of 2005-06". Of the century
	// years, 2000 has a February 29 because 400 divides it; 1900 and 2100 do not.
	struct Case {
		const char *year, *month, *day;
		const char *message;  // empty when taken
	} cases[] = {
	    {"2005", "6", "30", ""},
	    {"2004", "2", "29", ""},
	    {"2000", "2", "29", ""},
	    {"2005", "12", "31", ""},
	    {"-32767", "1", "1", ""},
	    {"32767", "12", "31", ""},
	    {"2005", "6", "31", "day \"31\" is not a day of 2005-06\n"},
	    {"2005", "2", "29", "day \"29\" is not a day of 2005-02\n"},
	    {"1900", "2", "29", "day \"29\" is not a day of 1900-02\n"},
	    {"2100", "2", "29", "day \"29\" is not a day of 2100-02\n"},
	    {"2005", "4", "31", "day \"31\" is not a day of 2005-04\n"},
	    {"2005", "1", "32", "day \"32\" is not within 1 to 31\n"},
	    {"2005", "1", "0", "day \"0\" is not within 1 to 31\n"},
	    {"2005", "0", "1", "month \"0\" is not within 1 to 12\n"},
	    {"2005x", "1", "1", "year \"2005x\" is not a whole number\n"},
	    {"32768", "1", "1", "year \"32768\" is not within -32767 to 32767\n"},
	    // The first argument at fault is named.
	    {"x", "13", "32", "year \"x\" is not a whole number\n"},
	};
	for (const Case &c : cases) {
		DateArgument date = {-1, -1, -1};
		testing::internal::CaptureStderr();
		bool taken = dateArgument(c.year, c.month, c.day, &date);
		std::string err = testing::internal::GetCapturedStderr();
		std::string what = std::string(c.year) + "-" + c.month + "-" + c.day;
		EXPECT_EQ(taken, c.message[0] == '\0') << what;
		if (taken) {
			EXPECT_EQ(err, "") << what;
			EXPECT_EQ(date.year, std::stoi(c.year)) << what;
			EXPECT_EQ(date.month, std::stoi(c.month)) << what;
			EXPECT_EQ(date.day, std::stoi(c.day)) << what;
		} else {
			EXPECT_EQ(refusal(err), c.message) << what;
		}
	}
}

// The step in seconds that each unit gives, up to the most that 32 bits
// hold in each unit and one more; a slip is refused, never read in part.
TEST(IntervalArgument, AWholeNumberOfItsUnitWithin32Bits)
{
	// Zero counts as a fault of form, not of range, and blanks are refused here though the number
	// readers take them. The limit is on the product: 24855 days are 2147472000 seconds and fit,
	// 24856 are 2147558400 and do not.
	constexpr const char *form = "is not a positive whole number, with s, min, h or d\n";
	constexpr const char *beyond = "is more than 2147483647 seconds\n";
	struct Case {
		const char *text;
		const char *problem;  // empty when taken
		int32_t seconds;
	} cases[] = {
	    {"1", "", 1},
	    {"30s", "", 30},
	    {"10m", "", 600},
	    {"1h", "", 3600},
	    {"5min", "", 300},
	    {"1d", "", 86400},
	    {"007m", "", 420},
	    {"24855d", "", 24855 * 86400},
	    {"24856d", beyond, 0},
	    {"35791394min", "", 35791394 * 60},
	    {"35791395min", beyond, 0},
	    {"min", form, 0},
	    {"0d", form, 0},
	    {"5mins", form, 0},
	    {"5 min", form, 0},
	    {"1D", form, 0},
	    {"2147483647", "", 2147483647},
	    {"2147483647s", "", 2147483647},
	    {"35791394m", "", 35791394 * 60},
	    {"596523h", "", 596523 * 3600},
	    {"2147483648", beyond, 0},
	    {"35791395m", beyond, 0},
	    {"596524h", beyond, 0},
	    {"99999999999999999999h", beyond, 0},
	    {"0", form, 0},
	    {"0s", form, 0},
	    {"-30", form, 0},
	    {"+30", form, 0},
	    {"1.5m", form, 0},
	    {"10ms", form, 0},
	    {"10 m", form, 0},
	    {" 10m", form, 0},
	    {"10M", form, 0},
	    {"h", form, 0},
	    {"", form, 0},
	};
	for (const Case &c : cases) {
		// The string must be a named variable, as expectReading gets only a pointer into it.
		const std::string message = c.problem[0] == '\0' ? "" :
		    "interval \"" + std::string(c.text) + "\" " + c.problem;
		expectReading(c.text, [](const char *text, int32_t *value) {
			return intervalArgument(text, value);
		}, message.c_str(), c.seconds);
	}
}

}  // namespace

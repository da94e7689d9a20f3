// The number text of the filters against the C library: numberPrefix
// against strtod and sscanf("%lf"), the line writers against snprintf with
// the same conversions.  A table of the hard cases, then random sweeps.
#include "angles/angle_filters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// NaN never equals itself, so two of them are matched by isnan; the sign bit is compared because
// == takes -0.0 and 0.0 as equal.
bool sameValue(double a, double b)
{
	return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// numberPrefix must take what strtod takes; "%lf" agrees on the value, and
// reads further only into an exponent or "0x" it cannot give back, or
// stops short of a "nan(...)" tail.
void expectSameAsTheCLibrary(const std::string &text)
{
	double value = 0;
	std::size_t length = numberPrefix(text, &value);

	char *end;
	double expected = std::strtod(text.c_str(), &end);
	auto expectedLength = static_cast<std::size_t>(end - text.c_str());
	// A failed ASSERT returns from this helper only, so the loops that call it go on to their next
	// text.
	ASSERT_EQ(length, expectedLength) << '"' << text << '"';
	if (length > 0) {
		ASSERT_TRUE(sameValue(value, expected)) << '"' << text << '"' << value;
	}

	double scanned;
	int n = -1;
	if (std::sscanf(text.c_str(), "%lf%n", &scanned, &n) == 1) {
		ASSERT_GT(length, 0u) << '"' << text << '"';
		ASSERT_TRUE(sameValue(scanned, value)) << '"' << text << '"';
		auto scannedLength = static_cast<std::size_t>(n);
		if (scannedLength > length) {
			// The prefix of "1e+" is 1 character, so a scan that has consumed all 3 is still
			// within the limit of two.
			ASSERT_LE(scannedLength - length, 2u) << '"' << text << '"';
			for (std::size_t i = length; i < scannedLength; i++)
				ASSERT_NE(std::strchr("eEpPxX+-.", text[i]), nullptr) << '"' << text << '"';
		} else if (scannedLength < length) {
			ASSERT_EQ(text[scannedLength], '(') << '"' << text << '"';
		}
	}
}

TEST(NumberPrefix, TakesWhatStrtodTakes)
{
	// The length counts from the start of the text, so " 12" gives 3, and 0 means that no number
	// was found. "0xg" gives 1: without a hexadecimal digit only the zero is taken.
	struct Case {
		const char *text;
		std::size_t length;
	} cases[] = {
		{"12.5", 4}, {"+12.5", 5}, {"-12.5N", 5}, {"12,5", 2}, {"12.5.3", 4},
		{".5", 2}, {"1.", 2}, {"00012", 5}, {"-0", 2}, {".", 0}, {"-", 0},
		{"+", 0}, {"+-1", 0}, {"-+1", 0}, {"--1", 0}, {"-.e1", 0}, {"x", 0},
		{"\x01", 0}, {" 12", 3}, {"\t-7", 3},
		// Exponents, complete or not.
		{"1e5", 3}, {"1E-2", 4}, {"1e", 1}, {"1e+", 1}, {"1e+5x", 4},
		{"1e5e5", 3}, {"-9.99e2", 7}, {"1e-400", 6}, {"1e400", 5},
		{"2.4703282292062328e-324", 23}, {"1e-310", 6},
		{"1.7976931348623157e308", 22}, {"1.7976931348623159e308", 22},
		// Hexadecimal.
		{"0x1p4", 5}, {"0X1.8P1", 7}, {"-0x10", 5}, {"+0x.8", 5}, {"0x", 1},
		{"0xg", 1}, {"0x.p1", 1}, {"0x1p", 3}, {"0x1p+", 3}, {"0x1.fffffffffffffp1023", 22},
		// Infinities and not-a-number.
		{"inf", 3}, {"-Infinity", 9}, {"+INF", 4}, {"infinit", 3}, {"INFx", 3},
		{"nan", 3}, {"NaN", 3}, {"nan(abc)", 8}, {"nan(abc", 3}, {"-nan(0x1f)", 10},
		{"nan()", 5}, {"nanx", 3}, {"in", 0}, {"n", 0},
		// Half-way between two doubles: 2^53 + 1, and just above it.
		{"9007199254740993", 16}, {"9007199254740993.0000000000000001", 33},
		{"0.1000000000000000055511151231257827", 36},
	};
	for (const Case &c : cases) {
		double value;
		EXPECT_EQ(numberPrefix(c.text, &value), c.length) << '"' << c.text << '"';
		expectSameAsTheCLibrary(c.text);
	}
}

TEST(NumberPrefix, AgreesWithStrtodOnRandomText)
{
	std::mt19937_64 random(6102);
	// The letters are those of exponents, hexadecimal, infinities and NaN, so that random texts
	// can break off inside any of these forms.
	const std::string alphabet = "0123456789.eE+-xXpPabcdfinINtyAF()_ ";
	std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1), size(1, 12);
	for (int i = 0; i < 300000; i++) {
		std::string text;
		for (std::size_t n = size(random); n > 0; n--)
			text.push_back(alphabet[letter(random)]);
		expectSameAsTheCLibrary(text);
	}
}

TEST(NumberPrefix, AgreesWithStrtodOnPrintedDoubles)
{
	std::mt19937_64 random(1074);
	std::uniform_int_distribution<int> precision(0, 30);
	char text[128];
	for (int i = 0; i < 100000; i++) {
		// Random bits give exponents of all sizes, subnormals and NaN among them. Each value is
		// then printed with up to 17 digits, with 1 to 31 digits and in hexadecimal.
		std::uint64_t bits = random();
		double x;
		std::memcpy(&x, &bits, sizeof x);
		std::snprintf(text, sizeof text, "%.17g", x);
		expectSameAsTheCLibrary(text);
		std::snprintf(text, sizeof text, "%.*e", precision(random), x);
		expectSameAsTheCLibrary(text);
		std::snprintf(text, sizeof text, "%a", x);
		expectSameAsTheCLibrary(text);
	}
}

// The exact decimal midpoint of two neighbouring doubles rounds to the even
// one; a digit more either way decides it.
TEST(NumberPrefix, AgreesWithStrtodHalfWayBetweenDoubles)
{
	std::mt19937_64 random(53);
	// Below 2^40 the midpoint still has a fraction, and from 2^-20 up it ends within 73 decimals,
	// so "%.100Lf" prints it in full.
	std::uniform_real_distribution<double> magnitude(-20, 40);
	for (int i = 0; i < 30000; i++) {
		double x = std::exp2(magnitude(random)) * (i % 2 ? -1 : 1);
		// The midpoint takes 54 significant bits, one more than a double has, hence the long
		// double; nextafter steps away from zero for either sign.
		long double middle = (static_cast<long double>(x) +
		    std::nextafter(x, x > 0 ? HUGE_VAL : -HUGE_VAL)) / 2;
		char text[160];
		std::snprintf(text, sizeof text, "%.100Lf", middle);
		std::string exact = text;
		exact.erase(exact.find_last_not_of('0') + 1);
		ASSERT_EQ(exact.back(), '5') << exact;
		// With its last 5 turned into 4 and 9999 added, the text lies just under the midpoint in
		// magnitude: 0.5 would become 0.49999.
		std::string below = exact;
		below.back() = '4';
		for (const std::string &t : {exact, exact + "1", below + "9999", exact + "e0", exact + "0e-0"})
			expectSameAsTheCLibrary(t);
	}
}

TEST(LineFormats, SplitLineIsWhatPrintfWrites)
{
	// In the ties added below, 1/128 is 0.0078125 and must print as 0.007812, whose last digit is
	// even.
	std::vector<DegreesMinutesSeconds> angles = {
		{false, 0, 0, 0.0}, {true, 0, 30, 0.0}, {true, -12, 30, 0.0},
		{false, INT32_MAX, 59, 59.9999994999}, {true, INT32_MIN, 0, 59.99999949999999},
		{false, 1, 8, 59.9999995}, {false, 45, 45, 45.0},
	};
	// Exact ties at the sixth decimal (multiples of 1/128) round to even.
	for (int k = 0; k < 60 * 128; k++)
		angles.push_back({false, k, k % 60, k / 128.0});
	std::mt19937_64 random(59);
	std::uniform_int_distribution<int32_t> degrees(INT32_MIN, INT32_MAX);
	std::uniform_int_distribution<int32_t> minutes(0, 59);
	std::uniform_real_distribution<double> seconds(0, 60);
	for (int i = 0; i < 200000; i++) {
		int32_t d = degrees(random);
		// Two angles in three have degrees within 399 of zero, so that zero degrees come up; those
		// taken from a negative d keep the flag and give the "-0" line.
		angles.push_back({d < 0 || i % 7 == 0, d % (i % 3 ? 400 : INT32_MAX), minutes(random),
		    seconds(random)});
	}

	for (const DegreesMinutesSeconds &a : angles) {
		char line[longestLine], expected[64];
		std::size_t n = formatSplitLine(line, a);
		// "%d" has no negative zero, so the minus before zero degrees has to come from the flag.
		if (a.negative && a.degrees == 0)
			std::snprintf(expected, sizeof expected, "\t-0 %d %lf\n", a.minutes, a.seconds);
		else
			std::snprintf(expected, sizeof expected, "\t%d %d %lf\n", a.degrees, a.minutes,
			    a.seconds);
		ASSERT_EQ(std::string(line, n), expected);
	}
}

TEST(LineFormats, JoinLineIsWhatPrintfWrites)
{
	// The formatter keeps the sign of a zero as printf does: -0.0 and -4.9e-324 both give
	// -0.00000000. A caller that wants an unsigned zero has to drop the sign first.
	std::vector<double> angles = {0.0, -0.0, 12.5, -12.5, 0.5e-8, 1.5e-8, 2.5e-8, 0.99999999499,
		DBL_MAX, -DBL_MAX, DBL_MIN, -4.9e-324, 1e22, 9007199254740993.0};
	// Exact ties at the eighth decimal (multiples of 1/512) round to even.
	for (int k = -5000; k < 5000; k++)
		angles.push_back(k / 512.0);
	std::mt19937_64 random(321);
	// Powers of ten above about 308.25 overflow to infinity, so the sweep covers that text too.
	std::uniform_real_distribution<double> angle(-360, 360), magnitude(-40, 320);
	for (int i = 0; i < 200000; i++) {
		angles.push_back(angle(random));
		angles.push_back(std::pow(10.0, magnitude(random)) * (i % 2 ? 1 : -1));
	}

	for (double a : angles) {
		char line[longestLine], expected[longestLine + 1];
		std::size_t n = formatJoinLine(line, a);
		int written = std::snprintf(expected, sizeof expected, "\t%.8lf\n", a);
		ASSERT_EQ(std::string(line, n), std::string(expected, static_cast<std::size_t>(written)));
	}
	char line[longestLine];
	// A tab, the minus, 309 digits, the point, 8 decimals and the newline make 321 characters, and
	// longestLine must be exactly that.
	EXPECT_EQ(formatJoinLine(line, -DBL_MAX), longestLine);
}

}  // namespace

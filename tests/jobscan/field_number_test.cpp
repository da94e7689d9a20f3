/*
 * Holds the project's own number reading and formatting to the results of atof and printf, the
 * reference for what record lines show. Most tests pass a field to expectPrintfText, which
 * compares the value's bits first and then the text in both number forms. The fields come from
 * tables of chosen cases and from two random generators. These have fixed seeds, so a failing
 * field turns up again in the next run. Cutting to a small buffer is tested on its own.
 */
#include "jobscan/field_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// What the record lines must show: printf of atof.
std::string printed(const std::string &field, NumberForm form)
{
	// The longest text is the largest negative double with three decimals: a sign, 309 digits, the
	// point and 3 digits, 314 characters in all, so nothing is cut here.
	char text[400];
	double value = std::atof(field.c_str());
	if (form == NumberForm::fixed3)
		std::snprintf(text, sizeof text, "%.3lf", value);
	else
		std::snprintf(text, sizeof text, "%.3lg", value);
	return text;
}

// Also checks that the length returned is that of the text without its NUL.
std::string formatted(const std::string &field, NumberForm form)
{
	char text[400];
	std::size_t n = formatFieldNumber(text, sizeof text, field.c_str(), form);
	EXPECT_EQ(n, std::string(text).size()) << field;
	return text;
}

// The reading must give atof's double bit for bit, the sign of a zero or
// a nan included.
void expectAtofValue(const std::string &field)
{
	double mine = fieldValue(field.c_str()), theirs = std::atof(field.c_str());
	uint64_t a, b;
	// The bits are compared because == would accept -0 for 0 and reject a nan against itself.
	std::memcpy(&a, &mine, sizeof a);
	std::memcpy(&b, &theirs, sizeof b);
	EXPECT_EQ(a, b) << "field \"" << field << "\": " << mine << " against " << theirs;
}

void expectPrintfText(const std::string &field)
{
	expectAtofValue(field);
	EXPECT_EQ(formatted(field, NumberForm::fixed3), printed(field, NumberForm::fixed3))
	    << "field \"" << field << "\"";
	EXPECT_EQ(formatted(field, NumberForm::general3), printed(field, NumberForm::general3))
	    << "field \"" << field << "\"";
}

TEST(FieldNumber, Examples)
{
	// Written out by hand, so these do not depend on printf. Rounding 999.9996 carries through
	// every digit to 1000.000. The general form changes to an exponent below 0.0001, so 0.0000123
	// gives 1.23e-05 but -0.0004 stays as it is.
	struct Case {
		const char *field, *fixed, *general;
	} cases[] = {
		{"0.0123456       ", "0.012", "0.0123"},
		{"1234.5          ", "1234.500", "1.23e+03"},
		{"                ", "0.000", "0"},
		{"-0              ", "-0.000", "-0"},
		{"  999.9996      ", "1000.000", "1e+03"},
		{"0.0000123       ", "0.000", "1.23e-05"},
		{"-0.0004         ", "-0.000", "-0.0004"},
		{"+.5             ", "0.500", "0.5"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(formatted(c.field, NumberForm::fixed3), c.fixed) << c.field;
		EXPECT_EQ(formatted(c.field, NumberForm::general3), c.general) << c.field;
	}
}

TEST(FieldNumber, HardCasesMatchPrintf)
{
	// Half-way digit strings, binary ties, the limits of the digit
	// counts, and what only strtod reads.
	for (const char *field : {
	         "0.0005", "1.0625", "0.1235", "2.5", "0.125", "9.995", "99.95",
	         "999.5", "0.00015", "1.2345", "12345", "1.0005", "-2.0005",
	         "123456789012.345", "1234567890123.4", "999999999999.9995",
	         "999999999999999", "9999999999999999", "123456789012345",
	         "1234567890123456", ".000000000000001", "0.0000000000000001",
	         "000000000000001.5", "1.50000000000000", "0.00001", "0.000099995",
	         "1e3", "1E-2", "1e", "2.5e-3", "0x1p3", "0X10", "10x", "inf",
	         "-infinity", "nan", "-nan", "1e400", "1e-400", "", ".", "-", "+",
	         "- 5", "\t\n\v\f\r 7.25", "1,5", "1.2.3", "12.5abc", "--1",
	         "+-1", "0.", "5.", "-.5", "-+1", "0x", "0x.8p1", "-0x1P-2",
	         "0xg", "  +inf", "INFINITY", "infinit", "nan(123)", "-NaN",
	         "nanx", "4.9e-324", "2e-324", "1e-310", "2.2250738585072011e-308",
	         "1.7976931348623157e308", "1.7976931348623159e308", "-1e309",
	         "0e999", "2.675", "0.0625", "-0.0625", "1.0625e2", "9.9950e-5",
	         "1e-5", "0.0001", "99950", "1e15", "1e16", "5e-1", "0.00049999"}) {
		// A tie shows why digits alone are not enough: 1.0625 is exact in binary, so three
		// decimals round to the even digit, 1.062, while most decimal fractions lie slightly to
		// one side of their written value.
		expectPrintfText(field);
	}
}

TEST(FieldNumber, RandomFieldsMatchPrintf)
{
	std::mt19937 random(20261222);
	// Gives 0 to n - 1, so n must be positive.
	auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
	// The last tail is a NUL byte, then a digit (octal escapes stop at three).
	const std::string_view tails[] = {"", "", "", " ", "e5", "E-3", "e+300", "e-320",
	                                  "x", "p3", "abc", ".", "e", "-", "\0009"sv};

	for (int k = 0; k < 100000; k++) {
		std::string field(static_cast<std::size_t>(pick(3)), ' ');
		// The values 2 and 3 add no sign, which leaves about half of the fields unsigned.
		switch (pick(4)) {
		case 0: field += '-'; break;
		case 1: field += '+'; break;
		}
		// One field in four gets up to 15 digits before the point, the others at most 4, so that
		// short and long digit counts both occur.
		int before = pick(4) == 0 ? pick(16) : pick(5);
		for (int i = 0; i < before; i++)
			field += static_cast<char>('0' + pick(10));
		if (pick(5) != 0) {
			field += '.';
			// Two digits in three are drawn from 0, 5 and 9, which makes halves and long carries,
			// as in 0.9995, far more frequent than even chances would.
			int after = pick(16);
			for (int i = 0; i < after; i++)
				field += static_cast<char>(pick(3) == 0 ? '0' + pick(10)
				                                        : "059"[pick(3)]);
		}
		field += tails[pick(static_cast<int>(std::size(tails)))];
		expectPrintfText(field);
		// Stops at the first bad field rather than reporting up to 100000 of them.
		if (HasFailure())
			break;
	}
}

TEST(FieldNumber, RandomDoublesMatchPrintf)
{
	// Every magnitude and both exponent forms, written back exactly
	// (%.17g) and in hexadecimal (%a).
	std::mt19937_64 random(20261223);
	// Both forms need at most 24 characters, as in -1.7976931348623157e+308.
	char field[64];

	for (int k = 0; k < 100000; k++) {
		// Random bits spread the values over all exponents. About one pattern in 2048 is an
		// infinity or a nan, so those words are read too.
		uint64_t bits = random();
		double value;
		std::memcpy(&value, &bits, sizeof value);
		std::snprintf(field, sizeof field, k % 2 ? "%.17g" : "%a", value);
		expectPrintfText(field);
		if (HasFailure())
			break;
	}
}

TEST(FieldNumber, CutLikeSnprintfWhenTheBufferIsSmall)
{
	char text[5], whole[400];
	for (const char *field : {"1234.5", "-1e300", "0.5"}) {
		// Five bytes hold four characters and the NUL: 1234.500 is cut to 1234. The length
		// returned is then 4, what was stored, where snprintf would return 8.
		std::size_t n = formatFieldNumber(text, sizeof text, field, NumberForm::fixed3);
		std::snprintf(whole, sizeof whole, "%.3lf", std::atof(field));
		std::string expected = std::string(whole).substr(0, sizeof text - 1);
		EXPECT_EQ(text, expected) << field;
		EXPECT_EQ(n, expected.size()) << field;
	}
}

}  // namespace

// The three-decimal writer against the exact conversions it stands in
// for: every value as printf's "%.3f" (and std::to_chars, the writer it
// replaced) writes it, near the halves of the third decimal above all.
#include "text/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

std::string printed(double value)
{
	char text[400];
	std::snprintf(text, sizeof text, "%.3f", value);
	return text;
}

std::string written(double value)
{
	char text[400];
	return std::string(text, threeDecimals(text, text + sizeof text, value));
}

std::string convertedExactly(double value)
{
	char text[400];
	return std::string(text, std::to_chars(text, text + sizeof text, value,
	    std::chars_format::fixed, 3).ptr);
}

TEST(ThreeDecimals, AsPrintfWritesThem)
{
	const double cases[] = {
	    0.0, -0.0, 1e-300, -1e-300, 4.9e-324, 0.0004, -0.0004, 0.0005, -0.0005,
	    0.0006, -0.0006, 0.999, 0.9995, -0.9995, 0.99949999, 1.0005, -1.0005,
	    2.675, -2.675, 12.3455, -12.3455, 103.8535, -103.8535, 999.9995,
	    // Ties of the binary value itself: printf rounds them to even.
	    0.0625, -0.0625, 0.1875, -0.1875, 1.0625, 1023.5625, 0.4375, 2.0005e-3,
	    999999.999, 999999.9994, 999999.9995, 999999.9996, 1e6, -1e6,
	    1e6 - 0.0005, 4294967.2955, 1e9, 1e15 + 0.5, 1e300, -1.7976931348623157e308,
	    HUGE_VAL, -HUGE_VAL, NAN,
	};
	for (double v : cases) {
		EXPECT_EQ(written(v), printed(v)) << std::hexfloat << v;
		EXPECT_EQ(written(v), convertedExactly(v)) << std::hexfloat << v;
	}
}

// The doubles on either side of every x.xxx5 of a range, and random values
// of the tides' size and beyond.
TEST(ThreeDecimals, AroundEveryHalfAndAtRandom)
{
	int compared = 0;
	for (long k = -2000000; k <= 2000000; k += 7) {
		const double half = (static_cast<double>(k) + 0.5) / 1000;
		for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, HUGE_VAL),
		    std::nextafter(half, -HUGE_VAL), std::nextafter(std::nextafter(half, 0.0), 0.0)}) {
			ASSERT_EQ(written(v), printed(v)) << std::hexfloat << v;
			compared++;
		}
	}
	std::mt19937_64 random(32);
	std::uniform_real_distribution<double> tide(-400, 400);
	std::uniform_real_distribution<double> exponent(-12, 12);
	for (int i = 0; i < 1000000; i++) {
		const double v = i % 2 ? tide(random) : std::copysign(std::pow(10.0,
		    exponent(random)), tide(random));
		ASSERT_EQ(written(v), printed(v)) << std::hexfloat << v;
		compared++;
	}
	EXPECT_GT(compared, 3000000);
}

}  // namespace

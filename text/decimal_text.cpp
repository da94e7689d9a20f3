#include "text/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

char *threeDecimals(char *p, char *end, double value)
{
	const double magnitude = std::fabs(value);
	// Below 1e9 the product is within 6e-8 of the exact one, which moves
	// the rounding only within 1e-6 of a half; the exact conversion takes
	// those, ties of the binary value included (printf rounds them to
	// even).
	if (magnitude < 1e6) {
		const double scaled = magnitude * 1000;
		const double whole = std::floor(scaled);
		const double fraction = scaled - whole;
		if (std::fabs(fraction - 0.5) > 1e-6) {
			const uint32_t thousandths = static_cast<uint32_t>(whole) + (fraction > 0.5);
			if (std::signbit(value))
				*p++ = '-';
			p = std::to_chars(p, end, thousandths / 1000).ptr;
			const uint32_t decimals = thousandths % 1000;
			p[0] = '.';
			p[1] = static_cast<char>('0' + decimals / 100);
			p[2] = static_cast<char>('0' + decimals / 10 % 10);
			p[3] = static_cast<char>('0' + decimals % 10);
			return p + 4;
		}
	}
	return std::to_chars(p, end, value, std::chars_format::fixed, 3).ptr;
}

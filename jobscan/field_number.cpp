/*
 * Conversion and printing of the "+-" numbers of DC records through
 * <charconv>, which reads and writes exactly as strtod and printf do in
 * the C locale, without their locale look-ups and format parsing.
 */
#include "field_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

bool isSpace(char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

double fieldValue(const char *field)
{
	const char *p = field;

	while (isSpace(*p))
		p++;
	bool negative = *p == '-';
	if (*p == '-' || *p == '+')
		p++;
	// from_chars reads no hexadecimal prefix, no second sign, no value
	// beyond the range of a double and no payload of a nan, where strtod
	// gives 0x1p3 as 8, "--1" as 0, 1e400 as inf and keeps the payload of
	// nan(123); those rare fields go to strtod itself.
	bool hexadecimal = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
	double value;
	if (!hexadecimal && *p != '-' &&
	    std::from_chars(p, p + std::strlen(p), value).ec == std::errc() &&
	    !std::isnan(value))
		return negative ? -value : value;
	return std::strtod(field, nullptr);
}

std::size_t formatFieldNumber(char *dst, std::size_t size, const char *field,
                              NumberForm form)
{
	double value = fieldValue(field);
	std::chars_format format = form == NumberForm::fixed3 ? std::chars_format::fixed
	                                                      : std::chars_format::general;

	std::to_chars_result r = std::to_chars(dst, dst + size - 1, value, format, 3);
	if (r.ec == std::errc()) {
		*r.ptr = '\0';
		return static_cast<std::size_t>(r.ptr - dst);
	}
	int n = form == NumberForm::fixed3 ? std::snprintf(dst, size, "%.3lf", value)
	                                   : std::snprintf(dst, size, "%.3lg", value);
	return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), size - 1);
}

/*
 * Conversion and printing of the "+-" numbers of DC records through
 * <charconv>, which reads and writes exactly as strtod and printf do in
 * the C locale, without their locale look-ups and format parsing.  A
 * field is at most 16 characters, so numberPrefix sees all of it.
 */
#include "jobscan/field_number.h"

#include "text/number_prefix.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

double fieldValue(const char *field)
{
	const char *p = field;

	// atof's blanks: the POSIX locale's space class.
	while (std::isspace(static_cast<unsigned char>(*p)))
		p++;
	double value = 0;
	numberPrefix(p, &value);
	return value;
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

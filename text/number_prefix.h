/*
 * The number at the start of a text, read as strtod reads it in the POSIX
 * locale, for the readers of text files and streams: the angle filters,
 * the DC field numbers, the BLQ loading file.  Each reader skips its own
 * blanks first and decides itself what may follow the number.
 *
 * Header-only, so that any library of the suite may use it without a
 * link dependency.
 */
#ifndef TEXT_NUMBER_PREFIX_H
#define TEXT_NUMBER_PREFIX_H

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

/*
 * The most text numberPrefix looks at, less one.  Every double has an
 * exact decimal form, and the longest ("%.1074f" of the least subnormal,
 * with its sign) has 1077 characters.
 */
constexpr std::size_t longestNumberText = 1077;

/*
 * The length of the longest prefix of text that strtod accepts (decimal
 * and hexadecimal numbers, inf, infinity, nan and nan(...), a sign, and
 * the white space strtod itself skips), with its value in *value; 0,
 * leaving *value alone, when no number starts the text.  Beyond its first
 * longestNumberText + 1 bytes the text may not be looked at, so a longer
 * number is cut there.
 */
inline std::size_t numberPrefix(std::string_view text, double *value)
{
	// from_chars reads what strtod does, without its locale look-ups,
	// except a leading '+', hexadecimal after "0x", values beyond the
	// range of a double (strtod gives inf or 0) and the payload of a
	// nan(...); strtod takes those rare texts.
	const char *first = text.data(), *last = first + text.size();
	const char *number = first;
	if (number < last && *number == '+')
		number++;
	const char *digits = number;
	if (digits == first && digits < last && *digits == '-')
		digits++;
	bool plain = digits < last &&
	    (std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.') &&
	    !(*digits == '0' && digits + 1 < last && (digits[1] == 'x' || digits[1] == 'X'));
	if (plain) {
		double x;
		auto [end, error] = std::from_chars(number, last, x);
		if (error == std::errc() && !std::isnan(x)) {
			*value = x;
			return static_cast<std::size_t>(end - first);
		}
	}

	char copy[longestNumberText + 2];
	std::size_t n = text.size() < longestNumberText + 1 ? text.size() : longestNumberText + 1;
	std::memcpy(copy, first, n);
	copy[n] = '\0';
	char *end;
	double x = std::strtod(copy, &end);
	if (end == copy)
		return 0;
	*value = x;
	return static_cast<std::size_t>(end - copy);
}

#endif

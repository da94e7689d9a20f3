/*
 * Strict readers strip surrounding blanks, parse, and accept the result only if the parse used up
 * all that remains, then check the range; *value is written only on success. The lenient reader
 * ignores whatever follows the leading number.
 */
#include "cli/number_argument.h"

#include "text/number_prefix.h"
#include "text/printable_text.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <err.h>
#include <string_view>
#include <system_error>

int decimalArgument(const char *text)
{
	// strtol saturates at the limits of long, so where long is wider than int the tests below
	// finish the job: 3000000000 gives 2147483647.
	long value = std::strtol(text, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

bool isNegativeNumber(const char *text)
{
	// Only two characters are looked at, so "-5x" passes too and is left for the number's reader
	// to refuse.
	return text[0] == '-' &&
	    (std::isdigit(static_cast<unsigned char>(text[1])) || text[1] == '.');
}

// text without the blanks around it: a field padded by printf or a
// spreadsheet, or quoted with its spaces.
static std::string_view withoutBlanks(const char *text)
{
	std::string_view s(text);
	while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
		s.remove_prefix(1);
	while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
		s.remove_suffix(1);
	return s;
}

bool numberArgument(const char *name, const char *text, double low,
    double high, double *value)
{
	const std::string_view whole = withoutBlanks(text);
	double x = 0;
	if (whole.empty() || numberPrefix(whole, &x) != whole.size()) {
		warnx("%s \"%s\" is not a number", name, printable(text).c_str());
		return false;
	}
	// Tested before the range, since infinity would pass bounds of -HUGE_VAL and HUGE_VAL.
	if (!std::isfinite(x)) {
		warnx("%s \"%s\" is not a finite number", name, printable(text).c_str());
		return false;
	}
	if (!(x >= low && x <= high)) {
		warnx("%s \"%s\" is not within %g to %g", name, printable(text).c_str(), low, high);
		return false;
	}
	*value = x;
	return true;
}

bool wholeNumberArgument(const char *name, const char *text, int32_t low,
    int32_t high, int32_t *value)
{
	const std::string_view whole = withoutBlanks(text);
	// For blank text first stands at the terminating NUL, so *first can still be read. "+-5" keeps
	// its plus, which from_chars then rejects; skipping it would read -5.
	const char *first = whole.data(), *last = whole.data() + whole.size();
	// from_chars takes a '-' but not a '+'.
	if (*first == '+' && first + 1 < last && first[1] != '-')
		first++;
	long long x;
	auto [end, error] = std::from_chars(first, last, x);
	// Digits too many for long long are still consumed to the end, so they pass here and are
	// refused below as out of range, where error is tested before x, which from_chars left unset.
	if (end != last || first == last ||
	    (error != std::errc() && error != std::errc::result_out_of_range)) {
		warnx("%s \"%s\" is not a whole number", name, printable(text).c_str());
		return false;
	}
	if (error != std::errc() || x < low || x > high) {
		warnx("%s \"%s\" is not within %ld to %ld", name, printable(text).c_str(),
		    static_cast<long>(low), static_cast<long>(high));
		return false;
	}
	*value = static_cast<int32_t>(x);
	return true;
}

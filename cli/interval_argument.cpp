#include "cli/interval_argument.h"

#include "civil/civil_time.h"
#include "text/printable_text.h"

#include <charconv>
#include <err.h>
#include <string_view>

// Why the step is refused, or nullptr when it is taken.
static const char *readInterval(std::string_view s, int32_t *seconds)
{
	struct Unit {
		std::string_view name;
		int64_t seconds;
	};
	// "min" before "m" and "s", which it ends with and contains.
	static constexpr Unit units[] = {{"min", 60}, {"s", 1}, {"m", 60},
	    {"h", 3600}, {"d", secondsPerDay}};
	int64_t unit = 1;
	for (const Unit &u : units) {
		if (s.ends_with(u.name)) {
			unit = u.seconds;
			s.remove_suffix(u.name.size());
			break;
		}
	}
	constexpr const char *form = "not a positive whole number, with s, min, h or d";
	// from_chars alone would take a sign.
	if (s.empty() || s[0] < '0' || s[0] > '9')
		return form;
	int64_t count;
	auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), count);
	if (ec == std::errc::result_out_of_range)
		return "more than 2147483647 seconds";
	if (ec != std::errc() || end != s.data() + s.size() || count == 0)
		return form;
	if (count > INT32_MAX / unit)
		return "more than 2147483647 seconds";
	*seconds = static_cast<int32_t>(count * unit);
	return nullptr;
}

bool intervalArgument(const char *text, int32_t *seconds)
{
	const char *problem = readInterval(text, seconds);
	if (problem != nullptr)
		warnx("interval \"%s\" is %s", printable(text).c_str(), problem);
	return problem == nullptr;
}

#include "cli/bad_option.h"

#include "text/printable_text.h"

#include <cstring>
#include <err.h>
#include <getopt.h>
#include <string>
#include <string_view>

void warnBadOption(char *const argv[], const char *shortOptions)
{
	// A long option has been stepped over; a short one may still be
	// inside its cluster (-xe), which is never a "--" word.
	const char *word = optind > 0 ? argv[optind - 1] : nullptr;
	if (word != nullptr && word[0] == '-' && word[1] == '-' && word[2] != '\0') {
		std::string_view name(word);
		std::size_t equals = name.find('=');
		if (optopt != 0 && equals != std::string_view::npos)
			warnx("option '%s' doesn't allow an argument",
			    printable(name.substr(0, equals)).c_str());
		else
			warnx("unrecognized option '%s'", printable(name).c_str());
		return;
	}
	// getopt_long leaves optopt 0 (or as it was) for an option '?' of
	// the program's own.
	if (optopt == 0 || optopt == '?')
		return;
	const char letter = static_cast<char>(optopt);
	const char *known = optopt != ':' && optopt != '+' ? std::strchr(shortOptions, optopt) : nullptr;
	if (known != nullptr && known[1] == ':')
		warnx("option requires an argument -- '%s'",
		    printable(std::string_view(&letter, 1)).c_str());
	else
		warnx("invalid option -- '%s'", printable(std::string_view(&letter, 1)).c_str());
}

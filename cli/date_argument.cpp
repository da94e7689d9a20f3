/*
 * Three texts become a date in two stages: each is checked against its own range, then the three
 * together against the calendar, which settles month lengths and leap years.
 */
#include "cli/date_argument.h"

#include "cli/number_argument.h"
#include "text/printable_text.h"

#include <chrono>
#include <err.h>

bool dateArgument(const char *yearText, const char *monthText,
    const char *dayText, DateArgument *date)
{
	namespace cal = std::chrono;
	DateArgument d;
	if (!wholeNumberArgument("year", yearText,
	        static_cast<int>(cal::year::min()), static_cast<int>(cal::year::max()),
	        &d.year) ||
	    !wholeNumberArgument("month", monthText, 1, 12, &d.month) ||
	    !wholeNumberArgument("day", dayText, 1, 31, &d.day))
		return false;
	// Month and day are at least 1 by now, so the casts to unsigned keep their values; 2100 2 29
	// gets this far and fails ok().
	cal::year_month_day ymd{cal::year{d.year},
	    cal::month{static_cast<unsigned>(d.month)},
	    cal::day{static_cast<unsigned>(d.day)}};
	if (!ymd.ok()) {
		warnx("day \"%s\" is not a day of %04d-%02d", printable(dayText).c_str(),
		    static_cast<int>(d.year), static_cast<int>(d.month));
		return false;
	}
	*date = d;
	return true;
}

/*
 * A calendar date on the command line, as three operands: year, month and
 * day of the Gregorian calendar.
 */
#ifndef CLI_DATE_ARGUMENT_H
#define CLI_DATE_ARGUMENT_H

#include <cstdint>

struct DateArgument {
	int32_t year;   // -32767 to 32767, the years std::chrono holds
	int32_t month;  // 1-12
	int32_t day;    // 1 to the length of the month
};

/*
 * Reads the year, month and day texts, each wholly a whole number (as
 * wholeNumberArgument in number_argument.h reads it), into *date: a year
 * of -32767 to 32767, a month of 1-12 and a day that exists in that
 * month, so that June 31 is refused rather than read as July 1.  Writes
 * the refusal with warnx(3), naming the first argument at fault:
 *     year "2004x" is not a whole number
 *     month "13" is not within 1 to 12
 *     day "31" is not a day of 2005-06
 * and returns false, leaving *date unspecified.
 */
bool dateArgument(const char *yearText, const char *monthText,
    const char *dayText, DateArgument *date);

#endif

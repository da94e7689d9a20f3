/*
 * Numbers on the command line.
 *
 * Two ways to read them.  The options of the loggers are read leniently,
 * by the leading number of the text, the way atoi reads it.  The station
 * and date operands of the tide programs are read strictly: the whole
 * text must be the number, so that a slip such as 45,5, 45.5N or 77W is
 * refused with a message naming the argument instead of read as 45, 45.5
 * or 77 east.  The strict readers write their refusal to standard error
 * with warnx(3), "prog: NAME "TEXT" reason", and return false; the caller
 * ends with status 1.
 */
#ifndef CLI_NUMBER_ARGUMENT_H
#define CLI_NUMBER_ARGUMENT_H

#include <cstdint>

/*
 * Leading decimal integer of text (blanks and a sign may lead), 0 when the
 * text does not begin with a number.  Unlike atoi, whose result is
 * undefined beyond the range of int, such numbers saturate at INT_MIN and
 * INT_MAX.
 */
int decimalArgument(const char *text);

/*
 * Whether text starts as a negative number does ("-33.9", "-.5"), so that
 * a program whose options come first takes it as its first operand, a
 * southern latitude or a western longitude, not as an option.
 */
bool isNegativeNumber(const char *text);

/*
 * Reads text, the argument called name ("latitude"), into *value: the
 * whole text, less any blanks before and after it (" 45" from a padded
 * field), must be one decimal or hexadecimal number as strtod reads it in
 * the POSIX locale, finite, and
 * within [low, high] (give -HUGE_VAL and HUGE_VAL for no bounds).
 * Otherwise writes one of
 *     NAME "TEXT" is not a number
 *     NAME "TEXT" is not a finite number
 *     NAME "TEXT" is not within LOW to HIGH
 * and returns false, leaving *value unspecified.
 */
bool numberArgument(const char *name, const char *text, double low,
    double high, double *value);

/*
 * The same for a whole decimal number (an optional sign and digits, blanks
 * around them taken) within
 * [low, high]; "NAME "TEXT" is not a whole number" for any other text.
 */
bool wholeNumberArgument(const char *name, const char *text, int32_t low,
    int32_t high, int32_t *value);

#endif

/*
 * Numbers on the command line, read leniently: the leading number of the
 * text, 0 when there is none, the way atoi reads it.
 */
#ifndef COMMON_NUMBER_ARGUMENT_H
#define COMMON_NUMBER_ARGUMENT_H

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

#endif

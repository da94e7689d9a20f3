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

#endif

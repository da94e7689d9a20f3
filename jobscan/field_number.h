/*
 * The "+-" numbers of position and vector records: a field of text
 * converted as atof converts it and printed as printf prints a double.
 */
#ifndef JOBSCAN_FIELD_NUMBER_H
#define JOBSCAN_FIELD_NUMBER_H

#include <cstddef>

enum class NumberForm {
	fixed3,    /* "%.3lf": three decimals */
	general3,  /* "%.3lg": three significant digits, general form */
};

/*
 * Writes into dst (size bytes, NUL-terminated) the text that snprintf
 * with the form's conversion writes for atof(field), field being a
 * NUL-terminated string, and returns its length (as snprintf does).
 *
 * Plain decimal numbers of up to 15 significant digits with at most 12
 * before the decimal point, the usual content of these fields, are
 * rounded from their decimal digits, which gives the same text as
 * rounding the double nearest to them; a digit string that lies exactly
 * half-way between two results, an exponent, hexadecimal, inf, nan and
 * anything else go through atof and snprintf themselves.
 */
std::size_t formatFieldNumber(char *dst, std::size_t size, const char *field,
                              NumberForm form);

#endif

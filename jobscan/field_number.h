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
 * The value atof gives for field, a NUL-terminated string: leading white
 * space skipped, a sign, then the longest prefix that reads as a decimal
 * or hexadecimal number, inf or nan; 0 when there is none.
 */
double fieldValue(const char *field);

/*
 * Writes into dst (size bytes, NUL-terminated) the text that snprintf
 * with the form's conversion writes for atof(field), field being a
 * NUL-terminated string, and returns its length.  Text that does not fit
 * is cut as snprintf cuts it; "%.3lf" of the largest double takes 314
 * characters.
 */
std::size_t formatFieldNumber(char *dst, std::size_t size, const char *field,
                              NumberForm form);

#endif

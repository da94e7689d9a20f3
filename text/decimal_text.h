/*
 * A value with three decimals, exactly as printf's "%.3f" writes it, at a
 * fraction of printf's cost: for the tide programs, which write one for
 * every row or record and would otherwise spend more on it than on the
 * model's value.
 */
#ifndef TEXT_DECIMAL_TEXT_H
#define TEXT_DECIMAL_TEXT_H

/*
 * Writes value at p as "%.3f" does, within end, and returns the end of the
 * text (no NUL): from the value times 1000 rounded to an integer where
 * that rounding is certain, by std::to_chars (the exact conversion) where
 * the value lies within 1e-6 of a half of its last decimal or beyond 1e6.
 * Needs 11 bytes for a value below 1e6, 330 for any double.
 */
char *threeDecimals(char *p, char *end, double value);

#endif

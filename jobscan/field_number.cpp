/*
 * Conversion and printing of the "+-" numbers of DC records.
 *
 * Why rounding the decimal digits gives printf's text: let the field hold
 * the decimal number D = M * 10^-f, M an integer below 10^15 < 2^53, and
 * let x be the double that atof returns, the one nearest D, so that
 * |x - D| <= 2^-53 |D| = 2^-53 M 10^-f < 10^-f.  Rounding D to three
 * decimals or to three significant digits cuts its digit string at some
 * place; unless the digits after the cut are exactly a 5 and zeros, D is
 * at least 10^-f away from the half-way point of that place, so x lies on
 * the same side of it and printf, which rounds x exactly, gives the same
 * digits.  Where the cut leaves no digits behind (three decimals of a
 * number with at most three), D itself is the result and x is within
 * 2^-53 * 10^12 < 0.0005 of it, hence the limit of 12 digits before the
 * point.
 */
#include "field_number.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint64_t powersOfTen[] = {
	1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
	1000000000, 10000000000, 100000000000, 1000000000000,
	10000000000000, 100000000000000, 1000000000000000,
};

// A plain decimal number: (negative ? -1 : 1) * digits * 10^-fraction.
struct Decimal {
	bool negative;
	uint64_t digits;
	int count;     // significant digits in digits, 0 when it is 0
	int fraction;  // digits after the decimal point
};

bool isSpace(char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
	return c >= '0' && c <= '9';
}

/*
 * Reads the number at the start of text as strtod would, when it is a
 * plain decimal number within the limits of the fast path (see the top of
 * the file); false for anything else.
 */
bool readDecimal(const char *p, Decimal &d)
{
	bool anyDigit = false;
	int before = 0;

	while (isSpace(*p))
		p++;
	d.negative = *p == '-';
	if (*p == '-' || *p == '+')
		p++;
	d.digits = 0;
	d.count = 0;
	d.fraction = 0;
	for (; isDigit(*p); p++) {
		anyDigit = true;
		if (d.digits == 0 && *p == '0')
			continue;
		d.digits = d.digits * 10 + static_cast<uint64_t>(*p - '0');
		d.count++;
		before++;
		if (d.count > 15 || before > 12)
			return false;
	}
	if (*p == '.') {
		for (p++; isDigit(*p); p++) {
			anyDigit = true;
			d.fraction++;
			if (d.fraction > 15)
				return false;
			if (d.digits == 0 && *p == '0')
				continue;
			d.digits = d.digits * 10 + static_cast<uint64_t>(*p - '0');
			if (++d.count > 15)
				return false;
		}
	}
	// An exponent, or the x of a hexadecimal number, is left to strtod.
	return anyDigit && *p != 'e' && *p != 'E' && *p != 'x' && *p != 'X';
}

/*
 * digits / 10^drop rounded to the nearest integer; false when the dropped
 * digits are exactly half-way.
 */
bool roundOff(uint64_t digits, int drop, uint64_t &rounded)
{
	if (drop <= 0) {
		rounded = digits * powersOfTen[-drop];
		return true;
	}
	uint64_t divisor = powersOfTen[drop];
	uint64_t rest = digits % divisor;
	rounded = digits / divisor;
	if (2 * rest == divisor)
		return false;
	if (2 * rest > divisor)
		rounded++;
	return true;
}

// Writes n in decimal at p, at least width digits; returns the end.
char *putDecimal(char *p, uint64_t n, int width)
{
	char reversed[20];
	int k = 0;

	do {
		reversed[k++] = static_cast<char>('0' + n % 10);
		n /= 10;
	} while (n != 0 || k < width);
	while (k > 0)
		*p++ = reversed[--k];
	return p;
}

// "%.3lf": the sign, the integer part, the point and three decimals.
bool putFixed3(const Decimal &d, char *p, char *&end)
{
	uint64_t thousandths;

	if (!roundOff(d.digits, d.fraction - 3, thousandths))
		return false;
	if (d.negative)
		*p++ = '-';
	p = putDecimal(p, thousandths / 1000, 1);
	*p++ = '.';
	end = putDecimal(p, thousandths % 1000, 3);
	return true;
}

// Drops trailing zeros of a fraction and then a bare decimal point.
char *trimFraction(char *start, char *end)
{
	char *point = start;
	while (point < end && *point != '.')
		point++;
	if (point == end)
		return end;
	while (end[-1] == '0')
		end--;
	if (end[-1] == '.')
		end--;
	return end;
}

/*
 * "%.3lg": three significant digits s with the exponent e of the first;
 * fixed notation for -4 <= e < 3, otherwise d.dde+XX, trailing zeros of
 * the fraction dropped in both.
 */
bool putGeneral3(const Decimal &d, char *p, char *&end)
{
	if (d.negative)
		*p++ = '-';
	if (d.digits == 0) {
		*p++ = '0';
		end = p;
		return true;
	}

	uint64_t s;
	int e = d.count - 1 - d.fraction;
	if (!roundOff(d.digits, d.count - 3, s))
		return false;
	if (s == 1000) {
		s = 100;
		e++;
	}

	char digits[3] = {
		static_cast<char>('0' + s / 100),
		static_cast<char>('0' + s / 10 % 10),
		static_cast<char>('0' + s % 10),
	};
	char *start = p;
	if (e >= 0 && e < 3) {
		for (int i = 0; i < 3; i++) {
			if (i == e + 1)
				*p++ = '.';
			*p++ = digits[i];
		}
		end = trimFraction(start, p);
	} else if (e < 0 && e >= -4) {
		*p++ = '0';
		*p++ = '.';
		for (int i = -1; i > e; i--)
			*p++ = '0';
		for (char c : digits)
			*p++ = c;
		end = trimFraction(start, p);
	} else {
		*p++ = digits[0];
		*p++ = '.';
		*p++ = digits[1];
		*p++ = digits[2];
		p = trimFraction(start, p);
		*p++ = 'e';
		*p++ = e < 0 ? '-' : '+';
		end = putDecimal(p, static_cast<uint64_t>(e < 0 ? -e : e), 2);
	}
	return true;
}

}  // namespace

std::size_t formatFieldNumber(char *dst, std::size_t size, const char *field,
                              NumberForm form)
{
	Decimal d;
	char *end;

	// The fast path writes at most 22 characters and the NUL.
	if (size >= 24 && readDecimal(field, d)) {
		bool done = form == NumberForm::fixed3 ? putFixed3(d, dst, end)
		                                       : putGeneral3(d, dst, end);
		if (done) {
			*end = '\0';
			return static_cast<std::size_t>(end - dst);
		}
	}

	double value = std::atof(field);
	int n = form == NumberForm::fixed3 ? std::snprintf(dst, size, "%.3lf", value)
	                                   : std::snprintf(dst, size, "%.3lg", value);
	if (n < 0)
		return 0;
	return std::min(static_cast<std::size_t>(n), size - 1);
}

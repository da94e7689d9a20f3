#include "number_argument.h"

#include <climits>
#include <cstdlib>

int decimalArgument(const char *text)
{
	long value = std::strtol(text, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<int>(value);
}

bool isNegativeNumber(const char *text)
{
	return text[0] == '-' &&
	    ((text[1] >= '0' && text[1] <= '9') || text[1] == '.');
}

/*
 * degsplit: angles in decimal degrees from standard input to degrees,
 * minutes and seconds on standard output, one line each, up to the end
 * marker -999.  Arguments are ignored.
 */
#include "angles.h"

#include <cstdio>

int main()
{
	return degsplitFilter(stdin, stdout, stderr);
}

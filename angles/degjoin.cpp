/*
 * degjoin: angles as degrees, minutes and seconds from standard input to
 * decimal degrees on standard output, one line each, up to a group whose
 * degrees are the end marker -999.  Arguments are ignored.
 */
#include "angles.h"

#include <cstdio>

int main()
{
	return degjoinFilter(stdin, stdout, stderr);
}

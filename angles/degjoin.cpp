/*
 * degjoin: angles as degrees, minutes and seconds from standard input to
 * decimal degrees on standard output, one line each, up to a group whose
 * degrees are the end marker -999.
 */
#include "angles.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
	int status;
	if (answerCommandLine(argc, argv, "degjoin", &status))
		return status;

	// Three numbers make an angle, whatever lines they stand on; input
	// that ends inside a group is an error, and the marker's minutes and
	// seconds are read and dropped.
	return degjoinFilter(STDIN_FILENO, "standard input", stdout, stderr);
}

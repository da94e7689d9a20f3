/*
 * degjoin: angles as degrees, minutes and seconds from standard input to
 * decimal degrees on standard output, one line each, up to the end
 * marker: -999 alone on its line, or -999 0 0.
 */
#include "angles/angle_command.h"
#include "angles/angle_filters.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
	int status;
	if (answerCommandLine(argc, argv, "degjoin", &status))
		return status;

	// Three numbers make an angle, whatever lines they stand on; input
	// that ends inside a group is an error.
	return degjoinFilter(STDIN_FILENO, "standard input", stdout, stderr);
}

/*
 * degsplit: angles in decimal degrees from standard input to degrees,
 * minutes and seconds on standard output, one line each, up to the end
 * marker -999.
 */
#include "angles/angle_command.h"
#include "angles/angle_filters.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
	int status;
	if (answerCommandLine(argc, argv, "degsplit", &status))
		return status;

	// Each angle is split as it is read; the first word that is not an
	// angle ends the run, and an input file is left right after -999.
	return degsplitFilter(STDIN_FILENO, "standard input", stdout, stderr);
}

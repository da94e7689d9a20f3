#include "standard_output.h"

#include <cstdio>

int finishStandardOutput()
{
	if (std::fflush(stdout) == 0 && !std::ferror(stdout))
		return 0;
	std::fputs("Cannot write standard output.\n", stderr);
	return 1;
}

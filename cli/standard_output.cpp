#include "standard_output.h"

#include <cstdio>

int finishOutput(std::FILE *out, std::FILE *err)
{
	if (std::fflush(out) == 0 && !std::ferror(out))
		return 0;
	std::fputs("Cannot write standard output.\n", err);
	return 1;
}

int finishStandardOutput()
{
	return finishOutput(stdout, stderr);
}

#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int finishOutput(std::FILE *out, std::FILE *err)
{
	errno = 0;
	if (std::fflush(out) == 0 && !std::ferror(out))
		return 0;
	// A reader that has gone (head(1) with its lines) wants no message.
	if (errno != EPIPE)
		std::fputs("Cannot write standard output.\n", err);
	return 1;
}

int finishStandardOutput()
{
	return finishOutput(stdout, stderr);
}

void failStandardOutput()
{
	if (errno != EPIPE)
		std::fputs("Cannot write standard output.\n", stderr);
	std::exit(1);
}

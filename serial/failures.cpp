#include "failures.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void fail(const char *format, ...)
{
	std::fflush(stdout);
	std::va_list arguments;
	va_start(arguments, format);
	std::vfprintf(stderr, format, arguments);
	va_end(arguments);
	std::exit(1);
}

void flushStandardOutput()
{
	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		fail("Cannot write standard output.\n");
}

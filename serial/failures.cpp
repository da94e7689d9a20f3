#include "failures.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

void failWith(const char *name, const char *reason, const char *format, ...)
{
	std::fflush(stdout);
	std::va_list arguments;
	va_start(arguments, format);
	std::vfprintf(stderr, format, arguments);
	va_end(arguments);
	std::fprintf(stderr, "%s: %s\n", name, reason);
	std::exit(1);
}

void openStandardDescriptors()
{
	for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
		if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
			continue;
		// The lowest free descriptor: fd itself, since those below are open.
		if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
			std::exit(1);
	}
}

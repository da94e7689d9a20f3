#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/stat.h>

bool readerHasGone(int fd, int error)
{
	if (error == EPIPE)
		return true;
	// A write that failed earlier may have left its errno to later calls;
	// a pipe or socket whose reader has closed it polls as an error.
	struct stat file;
	if (fd < 0 || fstat(fd, &file) != 0 || !(S_ISFIFO(file.st_mode) || S_ISSOCK(file.st_mode)))
		return false;
	pollfd writable = {fd, POLLOUT, 0};
	return poll(&writable, 1, 0) == 1 && (writable.revents & (POLLERR | POLLHUP)) != 0;
}

int finishOutput(std::FILE *out, std::FILE *err)
{
	errno = 0;
	if (std::fflush(out) == 0 && !std::ferror(out))
		return 0;
	if (!readerHasGone(fileno(out), errno))
		std::fputs("Cannot write standard output.\n", err);
	return 1;
}

int finishStandardOutput()
{
	return finishOutput(stdout, stderr);
}

void failStandardOutput()
{
	if (!readerHasGone(fileno(stdout), errno))
		std::fputs("Cannot write standard output.\n", stderr);
	std::exit(1);
}

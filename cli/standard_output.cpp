#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <errno.h>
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

// "PROGRAM: standard output: REASON", as warn(3) writes its messages.
static void sayOutputLost(std::FILE *err, int error)
{
	std::fprintf(err, "%s: standard output: %s\n", program_invocation_short_name,
	    error != 0 ? std::strerror(error) : "an earlier write failed");
}

// Whether error is one that write(2) gives for a descriptor that is open
// for writing, rather than one a call since has left in errno (ENOTTY
// from stdio's look at the terminal, ENOENT from an open).
static bool isWriteError(int error)
{
	switch (error) {
	case ENOSPC: case EDQUOT: case EFBIG: case EIO: case EBADF: case EINVAL:
	case EAGAIN: case EPIPE: case ENXIO: case EPERM: case EDESTADDRREQ:
		return true;
	default:
		return false;
	}
}

int finishOutput(std::FILE *out, std::FILE *err)
{
	// stdio keeps that a write failed, not why: the reason is the errno
	// the failure left, unless a later failure of another kind replaced it.
	const int earlier = errno;
	errno = 0;
	if (std::fflush(out) == 0 && !std::ferror(out))
		return 0;
	const int error = errno != 0 ? errno : isWriteError(earlier) ? earlier : 0;
	if (!readerHasGone(fileno(out), error))
		sayOutputLost(err, error);
	return 1;
}

int finishStandardOutput()
{
	return finishOutput(stdout, stderr);
}

void failStandardOutput()
{
	const int error = errno;
	if (!readerHasGone(fileno(stdout), error))
		sayOutputLost(stderr, error);
	std::exit(1);
}

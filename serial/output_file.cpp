#include "output_file.h"

#include "failures.h"
#include "printable_text.h"
#include "stop_signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <err.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static int openForWriting(const char *name, bool append);
[[noreturn]] static void failWrite(OutputFile *file, int error);
static bool endsInLineFeed(OutputFile *file);

bool openOutputFile(OutputFile *file, const char *name, bool append)
{
	const char *openFailure = "Cannot open output file %s for write.\n";
	// A file size limit makes a write fail, like a full disk, instead of
	// ending the process.
	std::signal(SIGXFSZ, SIG_IGN);
	file->name = name;
	file->size = -1;
	file->fd = openForWriting(name, append);
	if (file->fd < 0 && errno == ENXIO) {
		warnx("%s: waiting for a reader", printable(name).c_str());
		constexpr int retryMs = 200;
		while ((file->fd = openForWriting(name, append)) < 0 && errno == ENXIO)
			if (waitForEvents(nullptr, 0, retryMs) < 0 && stopSignal() != 0)
				return false;
	}
	if (file->fd < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	// A device or a pipe (/dev/null, a FIFO) is neither claimed nor emptied.
	struct stat st;
	if (fstat(file->fd, &st) < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	bool regular = S_ISREG(st.st_mode);
	if (regular && flock(file->fd, LOCK_EX | LOCK_NB) < 0)
		failWith(name, errno == EWOULDBLOCK ? "in use by another program" :
		    std::strerror(errno), openFailure, name);
	int flags = fcntl(file->fd, F_GETFL);
	if (flags < 0 || fcntl(file->fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	if (!regular)
		return true;
	if (!append && ftruncate(file->fd, 0) < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	file->size = lseek(file->fd, 0, SEEK_END);
	if (file->size < 0)
		failWith(name, std::strerror(errno), openFailure, name);
	if (file->size > 0 && !endsInLineFeed(file))
		failWith(name, std::strerror(errno), openFailure, name);
	return true;
}

bool writeOutputLine(OutputFile *file, const char *line)
{
	char newline = '\n';
	iovec parts[2] = {{const_cast<char *>(line), std::strlen(line)},
	    {&newline, 1}};
	iovec *part = parts;
	int left = 2;
	while (left > 0) {
		ssize_t n = writev(file->fd, part, left);
		if (n < 0 && errno == EINTR && stopSignal() == 0)
			continue;
		if (n < 0 && errno == EINTR) {
			// Stopped while the write waited: nothing of the line is
			// left in the file.
			if (file->size >= 0 && ftruncate(file->fd, file->size) < 0)
				failWrite(file, errno);
			return false;
		}
		if (n <= 0)
			failWrite(file, n < 0 ? errno : EIO);
		for (auto done = static_cast<std::size_t>(n); done > 0;) {
			std::size_t step = done < part->iov_len ? done : part->iov_len;
			part->iov_base = static_cast<char *>(part->iov_base) + step;
			part->iov_len -= step;
			done -= step;
			if (part->iov_len == 0) {
				part++;
				left--;
			}
		}
	}
	if (file->size >= 0)
		file->size += static_cast<off_t>(std::strlen(line) + 1);
	return true;
}

void closeOutputFile(OutputFile *file)
{
	if (close(file->fd) < 0)
		failWrite(file, errno);
	file->fd = -1;
}

// O_NONBLOCK: a FIFO without a reader is refused (ENXIO) instead of
// holding up the open; it is cleared once the file is open.
static int openForWriting(const char *name, bool append)
{
	return open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK |
	    (append ? O_APPEND : 0), 0666);
}

// Cuts the line that failed off a regular file, then fails.
[[noreturn]] static void failWrite(OutputFile *file, int error)
{
	if (file->size >= 0 && ftruncate(file->fd, file->size) < 0)
		warn("%s: cannot cut off the line that failed", file->name);
	failWith(file->name, std::strerror(error), "Cannot write output file %s.\n",
	    file->name);
}

// Gives a file whose last line is torn its line feed; false when the file
// cannot be read.  The file is open for writing only: it is read through
// a descriptor of its own, opened again from this one.
static bool endsInLineFeed(OutputFile *file)
{
	char path[32];
	std::snprintf(path, sizeof path, "/proc/self/fd/%d", file->fd);
	int reader = open(path, O_RDONLY | O_CLOEXEC);
	if (reader < 0)
		return false;
	char last;
	ssize_t n = pread(reader, &last, 1, file->size - 1);
	int error = errno;
	close(reader);
	errno = error;
	if (n != 1)
		return false;
	if (last != '\n')
		writeOutputLine(file, "");
	return true;
}

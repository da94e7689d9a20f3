// Preloaded into a logger, shows when its lines reach the disk: with
// SYNC_SPY naming a file, each write to a regular file and each sync is
// logged there, one a line: "write MS SIZE", "fdatasync MS SIZE" or
// "fsync MS SIZE" for a file and "fsync MS dir" for a folder, MS the
// monotonic clock in milliseconds and SIZE the file's size after the call.
// It plays a slow or failing card too: with SYNC_SPY_DELAY_MS each
// fdatasync takes that long, and with SYNC_SPY_FAILURES=N the first N
// fail with EIO.
#include "next_function.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

long long monotonicMs()
{
	// The system call's own layout: two longs, or two 64-bit numbers
	// where the 32-bit architectures have clock_gettime64 besides.
#ifdef SYS_clock_gettime64
	struct {
		int64_t tv_sec, tv_nsec;
	} now;
	syscall(SYS_clock_gettime64, CLOCK_MONOTONIC, &now);
#else
	struct {
		long tv_sec, tv_nsec;
	} now;
	syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &now);
#endif
	return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Appends one line to the log, with system calls of its own, so that
// nothing here passes through the calls it watches.
void logCall(const char *call, int fd)
{
	int saved = errno;
	const char *path = std::getenv("SYNC_SPY");
	struct stat st;
	if (path != nullptr && fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) ||
	    S_ISDIR(st.st_mode))) {
		char line[128];
		int n = S_ISDIR(st.st_mode) ?
		    std::snprintf(line, sizeof line, "%s %lld dir\n", call, monotonicMs()) :
		    std::snprintf(line, sizeof line, "%s %lld %lld\n", call, monotonicMs(),
		        static_cast<long long>(st.st_size));
		long log = syscall(SYS_openat, AT_FDCWD, path,
		    O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
		if (log >= 0) {
			syscall(SYS_write, log, line, n);
			syscall(SYS_close, log);
		}
	}
	errno = saved;
}

}  // namespace

extern "C" ssize_t write(int fd, const void *bytes, size_t count)
{
	using Real = ssize_t (*)(int, const void *, size_t);
	static Real writeReal = nextFunction<Real>("write");
	ssize_t n = writeReal(fd, bytes, count);
	if (n > 0)
		logCall("write", fd);
	return n;
}

extern "C" ssize_t writev(int fd, const iovec *parts, int count)
{
	using Real = ssize_t (*)(int, const iovec *, int);
	static Real writevReal = nextFunction<Real>("writev");
	ssize_t n = writevReal(fd, parts, count);
	if (n > 0)
		logCall("write", fd);
	return n;
}

extern "C" int fdatasync(int fd)
{
	using Real = int (*)(int);
	static Real fdatasyncReal = nextFunction<Real>("fdatasync");
	static std::atomic<long> failures{[] {
		const char *n = std::getenv("SYNC_SPY_FAILURES");
		return n != nullptr ? std::atol(n) : 0L;
	}()};
	if (const char *delay = std::getenv("SYNC_SPY_DELAY_MS")) {
		long ms = std::atol(delay);
		timespec pause = {ms / 1000, ms % 1000 * 1000000L};
		while (nanosleep(&pause, &pause) < 0 && errno == EINTR)
			;
	}
	if (failures.fetch_sub(1) > 0) {
		errno = EIO;
		return -1;
	}
	int result = fdatasyncReal(fd);
	if (result == 0)
		logCall("fdatasync", fd);
	return result;
}

extern "C" int fsync(int fd)
{
	using Real = int (*)(int);
	static Real fsyncReal = nextFunction<Real>("fsync");
	int result = fsyncReal(fd);
	if (result == 0)
		logCall("fsync", fd);
	return result;
}

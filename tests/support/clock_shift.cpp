// Preloaded into a program, shifts its calendar clock: with CLOCK_SHIFT
// naming a file, the seconds written in it (a fraction to the
// microsecond, a sign for back) are added to every reading of the system
// clock (CLOCK_REALTIME and its coarse form, gettimeofday).  The file is
// read at each reading, so a test gives the program a moment of its
// choosing (the seconds before a whole minute) without waiting for it,
// and steps the clock during a run by writing the file again; between
// steps the clock runs at the real pace.
// Written here because it is a few dozen lines; faketime shifts the clock
// too but is one more package to install.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The microseconds of the CLOCK_SHIFT file, 0 without one.  Read with
// system calls of its own, so that nothing here passes through the calls
// another preloaded spy watches.
long long shiftMicroseconds()
{
	const char *path = std::getenv("CLOCK_SHIFT");
	if (path == nullptr)
		return 0;
	int saved = errno;
	char text[64] = "";
	long fd = syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
	if (fd >= 0) {
		long n = syscall(SYS_read, fd, text, sizeof text - 1);
		text[n > 0 ? n : 0] = '\0';
		syscall(SYS_close, fd);
	}
	errno = saved;
	return std::llround(std::strtod(text, nullptr) * 1e6);
}

void shift(timespec *t)
{
	long long by = shiftMicroseconds();
	long long ns = t->tv_nsec + by % 1000000 * 1000;
	t->tv_sec += static_cast<time_t>(by / 1000000 +
	    (ns < 0 ? -1 : ns >= 1000000000 ? 1 : 0));
	t->tv_nsec = static_cast<long>((ns % 1000000000 + 1000000000) % 1000000000);
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec *t)
{
	using Real = int (*)(clockid_t, timespec *);
	static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "clock_gettime"));
	int r = real(clock, t);
	if (r == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
		shift(t);
	return r;
}

extern "C" int gettimeofday(timeval *tv, void *)
{
	timespec t;
	int r = clock_gettime(CLOCK_REALTIME, &t);
	if (r == 0) {
		tv->tv_sec = t.tv_sec;
		tv->tv_usec = static_cast<suseconds_t>(t.tv_nsec / 1000);
	}
	return r;
}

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
#include <cstdint>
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

// Where time_t is 32 bits by default (armhf, i386), a program built with
// _TIME_BITS=64 calls the C library's 64-bit clock under its own name,
// which the declarations here then carry too.
#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
constexpr const char *clockFunction = "__clock_gettime64";
#else
constexpr const char *clockFunction = "clock_gettime";
#endif

extern "C" int clock_gettime(clockid_t clock, timespec *t)
{
	using Real = int (*)(clockid_t, timespec *);
	static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, clockFunction));
	int r = real(clock, t);
	if (r == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
		shift(t);
	return r;
}

#if defined(__USE_TIME_BITS64) && __TIMESIZE == 32
// The 32-bit clock, for code built without _TIME_BITS=64 (a library's):
// the shifted moment, or EOVERFLOW past 2038 as the C library's own does.
struct timespec32 {
	int32_t tv_sec;
	int32_t tv_nsec;
};

extern "C" int clockGettime32(clockid_t clock, timespec32 *t) __asm__("clock_gettime");
extern "C" int clockGettime32(clockid_t clock, timespec32 *t)
{
	timespec wide;
	int r = clock_gettime(clock, &wide);
	if (r != 0)
		return r;
	if (wide.tv_sec != static_cast<int32_t>(wide.tv_sec)) {
		errno = EOVERFLOW;
		return -1;
	}
	t->tv_sec = static_cast<int32_t>(wide.tv_sec);
	t->tv_nsec = static_cast<int32_t>(wide.tv_nsec);
	return 0;
}
#endif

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

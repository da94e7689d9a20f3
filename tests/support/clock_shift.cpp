// Preloaded into a program, sets its calendar clock ahead (or back) by
// CLOCK_SHIFT_US microseconds, so that a test can give the program a
// moment of its choosing (the seconds before a whole minute) without
// waiting for it; the program's clock still runs at the real pace.
// Written here because it is a dozen lines; faketime shifts the clock too
// but is one more package to install.
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <sys/time.h>

namespace {

long long shiftMicroseconds()
{
	const char *shift = std::getenv("CLOCK_SHIFT_US");
	return shift ? std::strtoll(shift, nullptr, 10) : 0;
}

void shift(timespec *t)
{
	long long ns = t->tv_nsec + shiftMicroseconds() % 1000000 * 1000;
	t->tv_sec += static_cast<time_t>(shiftMicroseconds() / 1000000 +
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

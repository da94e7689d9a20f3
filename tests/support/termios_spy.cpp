// Preloaded into a logger, shows what the program asks of the line, which
// a pseudo-terminal does not keep (its driver forces 8 bits, no parity):
// - each terminal record handed to tcsetattr, in the file named by
//   TERMIOS_SPY: flag words as written, one record per call;
// - each open of a terminal device, in the file named by TERMIOS_SPY_OPENS:
//   the path and the open flags, in octal;
// - with TERMIOS_SPY_REAL_PORT set, a pseudo-terminal passes for a real
//   serial port: fstatfs reports no devpts file system.
#include "next_function.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

namespace {

void logOpen(const char *path, int flags)
{
	const char *log = std::getenv("TERMIOS_SPY_OPENS");
	if (log == nullptr || std::strncmp(path, "/proc/", 6) == 0)
		return;
	if (std::FILE *out = std::fopen(log, "a")) {
		std::fprintf(out, "%s %o\n", path, static_cast<unsigned>(flags));
		std::fclose(out);
	}
}

using OpenFunction = int (*)(const char *, int, ...);

int openWith(OpenFunction openReal, const char *path, int flags, va_list arguments)
{
	mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
	int fd = openReal(path, flags, mode);
	if (fd >= 0 && isatty(fd))
		logOpen(path, flags);
	return fd;
}

}  // namespace

extern "C" int tcsetattr(int fd, int action, const termios *attributes)
{
	using Real = int (*)(int, int, const termios *);
	static Real tcsetattrReal = nextFunction<Real>("tcsetattr");
	if (const char *path = std::getenv("TERMIOS_SPY")) {
		if (std::FILE *log = std::fopen(path, "a")) {
			std::fprintf(log, "%o %o %o %o\n", attributes->c_iflag,
			    attributes->c_oflag, attributes->c_cflag, attributes->c_lflag);
			std::fclose(log);
		}
	}
	return tcsetattrReal(fd, action, attributes);
}

// Both opens by their symbols' names, whichever of them <fcntl.h> gives
// the name open (open64 under _FILE_OFFSET_BITS=64 where off_t is 32
// bits), each passing on to its own: only open64 opens files past 2 GiB
// there.
extern "C" int spiedOpen(const char *path, int flags, ...) __asm__("open");
extern "C" int spiedOpen64(const char *path, int flags, ...) __asm__("open64");

extern "C" int spiedOpen(const char *path, int flags, ...)
{
	static OpenFunction openReal = nextFunction<OpenFunction>("open");
	va_list arguments;
	va_start(arguments, flags);
	int fd = openWith(openReal, path, flags, arguments);
	va_end(arguments);
	return fd;
}

extern "C" int spiedOpen64(const char *path, int flags, ...)
{
	static OpenFunction openReal = nextFunction<OpenFunction>("open64");
	va_list arguments;
	va_start(arguments, flags);
	int fd = openWith(openReal, path, flags, arguments);
	va_end(arguments);
	return fd;
}

// fstatfs as the programs, built like this library, call it: fstatfs64
// where off_t is 32 bits by default, which <sys/vfs.h> then names fstatfs.
#if defined(__USE_FILE_OFFSET64) && !defined(__OFF_T_MATCHES_OFF64_T)
constexpr const char *fstatfsFunction = "fstatfs64";
#else
constexpr const char *fstatfsFunction = "fstatfs";
#endif

extern "C" int fstatfs(int fd, struct statfs *fs)
{
	using Real = int (*)(int, struct statfs *);
	static Real fstatfsReal = nextFunction<Real>(fstatfsFunction);
	int result = fstatfsReal(fd, fs);
	if (result == 0 && std::getenv("TERMIOS_SPY_REAL_PORT") != nullptr &&
	    fs->f_type == DEVPTS_SUPER_MAGIC)
		fs->f_type = 0;
	return result;
}

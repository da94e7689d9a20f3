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

int openWith(const char *path, int flags, va_list arguments)
{
	using Real = int (*)(const char *, int, ...);
	static Real openReal = nextFunction<Real>("open");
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

extern "C" int open(const char *path, int flags, ...)
{
	va_list arguments;
	va_start(arguments, flags);
	int fd = openWith(path, flags, arguments);
	va_end(arguments);
	return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
	va_list arguments;
	va_start(arguments, flags);
	int fd = openWith(path, flags, arguments);
	va_end(arguments);
	return fd;
}

extern "C" int fstatfs(int fd, struct statfs *fs)
{
	using Real = int (*)(int, struct statfs *);
	static Real fstatfsReal = nextFunction<Real>("fstatfs");
	int result = fstatfsReal(fd, fs);
	if (result == 0 && std::getenv("TERMIOS_SPY_REAL_PORT") != nullptr &&
	    fs->f_type == DEVPTS_SUPER_MAGIC)
		fs->f_type = 0;
	return result;
}

// Preloaded into a logger, records each terminal record that the program
// hands to tcsetattr, in the file named by TERMIOS_SPY.  A pseudo-terminal
// keeps no byte size or parity of its own (its driver forces 8 bits, no
// parity), so only this shows what the program asked the line for.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <termios.h>

extern "C" int tcsetattr(int fd, int action, const termios *attributes)
{
	using Real = int (*)(int, int, const termios *);
	static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
	if (real == nullptr)
		std::abort();
	if (const char *path = std::getenv("TERMIOS_SPY")) {
		if (std::FILE *log = std::fopen(path, "a")) {
			std::fprintf(log, "%o %o %o %o\n", attributes->c_iflag,
			    attributes->c_oflag, attributes->c_cflag, attributes->c_lflag);
			std::fclose(log);
		}
	}
	return real(fd, action, attributes);
}

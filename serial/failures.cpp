#include "failures.h"

#include "printable_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

void failWith(const char *name, const char *reason, const char *format, ...)
{
	std::fflush(stdout);
	// The names in the message come from the command line: shown with
	// their control characters as '?', the message's own line ends kept.
	char message[1024];
	std::va_list arguments;
	va_start(arguments, format);
	std::vsnprintf(message, sizeof message, format, arguments);
	va_end(arguments);
	std::string_view text(message);
	bool ended = text.ends_with('\n');
	if (ended)
		text.remove_suffix(1);
	std::fprintf(stderr, "%s%s", printable(text).c_str(), ended ? "\n" : "");
	std::fprintf(stderr, "%s: %s\n", printable(name).c_str(), reason);
	std::exit(1);
}

void openStandardDescriptors()
{
	for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
		if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
			continue;
		// The lowest free descriptor: fd itself, since those below are open.
		if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
			std::exit(1);
	}
}

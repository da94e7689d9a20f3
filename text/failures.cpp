/*
 * The two reporting functions pass their variable arguments to one writer, which formats the
 * message, masks its control characters and adds the reason line; failWith then exits.
 * openStandardDescriptors stands apart, for use before other files are opened.
 */
#include "text/failures.h"

#include "text/printable_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

static void writeFailure(std::FILE *to, const char *name, const char *reason,
                         const char *format, std::va_list arguments)
{
	std::va_list again;
	// The measuring pass uses up arguments, so the pass that writes needs its own copy.
	va_copy(again, arguments);
	int length = std::vsnprintf(nullptr, 0, format, arguments);
	// A formatting error gives a negative length and so an empty message; the reason line still
	// follows.
	std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
	if (length > 0)
		std::vsnprintf(message.data(), message.size() + 1, format, again);
	va_end(again);
	std::string_view text(message);
	// Taken off first, since printable would turn the line feed into '?'.
	bool ended = text.ends_with('\n');
	if (ended)
		text.remove_suffix(1);
	std::fprintf(to, "%s%s", printable(text).c_str(), ended ? "\n" : "");
	std::fprintf(to, "%s: %s\n", printable(name).c_str(), reason);
}

void reportFailure(std::FILE *to, const char *name, const char *reason,
                   const char *format, ...)
{
	std::va_list arguments;
	va_start(arguments, format);
	writeFailure(to, name, reason, format, arguments);
	va_end(arguments);
}

void failWith(const char *name, const char *reason, const char *format, ...)
{
	std::fflush(stdout);
	std::va_list arguments;
	va_start(arguments, format);
	writeFailure(stderr, name, reason, format, arguments);
	va_end(arguments);
	std::exit(1);
}

void openStandardDescriptors()
{
	// Goes upwards: with 0 and 2 closed, starting at 2 would get 0.
	for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
		if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
			continue;
		// The lowest free descriptor: fd itself, since those below are open.
		if (open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd)
			std::exit(1);
	}
}

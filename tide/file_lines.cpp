// Lines and rows of numbers of the text files the library reads.
#include "file_lines.h"

#include "number_prefix.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace tide {

LineRead readLine(std::FILE *file, char (&buffer)[longestLine + 1], std::size_t *length)
{
	std::size_t n = 0;
	int c;
	while ((c = std::getc(file)) != EOF && c != '\n') {
		if (n == longestLine)
			return LineRead::tooLong;
		buffer[n++] = static_cast<char>(c);
	}
	*length = n;
	if (c == EOF && std::ferror(file))
		return LineRead::failed;
	if (c == EOF && n == 0)
		return LineRead::end;
	return LineRead::line;
}

bool fail(FileReading &r, const char *format, ...)
{
	int n = std::snprintf(r.message, r.size, "%s", r.path);
	if (n >= 0 && static_cast<std::size_t>(n) < r.size) {
		std::va_list arguments;
		va_start(arguments, format);
		std::vsnprintf(r.message + n, r.size - static_cast<std::size_t>(n), format, arguments);
		va_end(arguments);
	}
	return false;
}

LineRead nextLine(FileReading &r, std::FILE *file, char (&buffer)[longestLine + 1],
                  std::size_t *length, const char *kind)
{
	LineRead got = readLine(file, buffer, length);
	if (got == LineRead::failed) {
		fail(r, ": %s", std::strerror(errno));
		return got;
	}
	r.line++;
	if (got == LineRead::tooLong)
		fail(r, ":%ld: line longer than %zu characters, not %s", r.line, longestLine, kind);
	return got;
}

std::string_view trimmed(std::string_view text)
{
	while (!text.empty() && isBlank(text.front()))
		text.remove_prefix(1);
	while (!text.empty() && isBlank(text.back()))
		text.remove_suffix(1);
	return text;
}

bool readNumbers(std::string_view text, int count, double number[])
{
	const char *p = text.data(), *end = text.data() + text.size();
	for (int j = 0; j < count; j++) {
		while (p < end && isBlank(*p))
			p++;
		std::size_t length = numberPrefix({p, static_cast<std::size_t>(end - p)}, &number[j]);
		if (length == 0 || !std::isfinite(number[j]) ||
		    (p + length < end && !isBlank(p[length])))
			return false;
		p += length;
	}
	while (p < end && isBlank(*p))
		p++;
	return p == end;
}

}  // namespace tide

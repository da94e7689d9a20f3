// Lines and rows of numbers of the text files the library reads.
#include "file_lines.h"

#include "number_prefix.h"
#include "printable_text.h"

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
	int n = std::snprintf(r.message, r.size, "%s", printable(r.path, ShownOn::wellFormed).c_str());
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

std::string_view nextWord(std::string_view *text)
{
	std::size_t start = 0;
	while (start < text->size() && isBlank((*text)[start]))
		start++;
	std::size_t end = start;
	while (end < text->size() && !isBlank((*text)[end]))
		end++;
	std::string_view word = text->substr(start, end - start);
	text->remove_prefix(end);
	return word;
}

bool wholeNumber(std::string_view word, double *value)
{
	return !word.empty() && numberPrefix(word, value) == word.size();
}

RowRead readRow(std::string_view text, int count, double number[], std::string_view *fault)
{
	int j = 0;
	for (std::string_view word = nextWord(&text); !word.empty(); word = nextWord(&text)) {
		double x;
		if (!wholeNumber(word, &x))
			return RowRead::otherCount;
		if (std::isnan(x) || !std::isfinite(x)) {
			*fault = word;
			return std::isnan(x) ? RowRead::notANumber : RowRead::notFinite;
		}
		if (j == count)
			return RowRead::otherCount;
		number[j++] = x;
	}
	return j == count ? RowRead::numbers : RowRead::otherCount;
}

bool readNumbers(std::string_view text, int count, double number[])
{
	std::string_view fault;
	return readRow(text, count, number, &fault) == RowRead::numbers;
}

}  // namespace tide

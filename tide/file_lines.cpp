// Lines and rows of numbers of the text files the library reads.
#include "file_lines.h"

#include "text/number_prefix.h"
#include "text/printable_text.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace tide {

bool fail(FileReading &r, const char *format, ...)
{
	int n = std::snprintf(r.message, r.size, "%s", printable(r.path, ShownOn::wellFormed).c_str());
	// snprintf returns the length the whole name needs, so a name of 20 characters in a message of
	// 16 bytes gives n = 20: the cut name stands alone, and the size minus n below, which is
	// unsigned, can't wrap round.
	if (n >= 0 && static_cast<std::size_t>(n) < r.size) {
		std::va_list arguments;
		va_start(arguments, format);
		std::vsnprintf(r.message + n, r.size - static_cast<std::size_t>(n), format, arguments);
		va_end(arguments);
	}
	return false;
}

LineRead nextLine(FileReading &r, FileLines &file, std::string_view *line, const char *kind)
{
	LinePiece got = nextLinePiece(&file.reader, line);
	// A failed read returns before the count, so r.line still holds the last line reached.
	if (got == LinePiece::failed) {
		fail(r, ": %s", std::strerror(file.reader.readError));
		return LineRead::failed;
	}
	// The end of the file counts as a line, the one after the last, for
	// the messages of a file cut short.
	r.line++;
	if (got == LinePiece::end)
		return LineRead::end;
	if (got == LinePiece::overlong) {
		fail(r, ":%ld: line longer than %zu characters, not %s", r.line, longestLine, kind);
		return LineRead::tooLong;
	}
	// The last line of a file may have no line feed.
	if (line->ends_with('\n'))
		line->remove_suffix(1);
	return LineRead::line;
}

std::string_view trimmed(std::string_view text)
{
	while (!text.empty() && isPosixSpace(text.front()))
		text.remove_prefix(1);
	while (!text.empty() && isPosixSpace(text.back()))
		text.remove_suffix(1);
	return text;
}

std::string_view nextWord(std::string_view *text)
{
	std::size_t start = 0;
	while (start < text->size() && isPosixSpace((*text)[start]))
		start++;
	std::size_t end = start;
	while (end < text->size() && !isPosixSpace((*text)[end]))
		end++;
	// With only blanks left, start and end both reach the size, so the word is empty and text is
	// used up.
	std::string_view word = text->substr(start, end - start);
	text->remove_prefix(end);
	return word;
}

bool wholeNumber(std::string_view word, double *value)
{
	// An empty word would otherwise pass, as 0 characters read equal its size of 0.
	return !word.empty() && numberPrefix(word, value) == word.size();
}

RowRead readRow(std::string_view text, int count, double number[], std::string_view *fault)
{
	int j = 0;
	for (std::string_view word = nextWord(&text); !word.empty(); word = nextWord(&text)) {
		double x;
		if (!wholeNumber(word, &x))
			return RowRead::otherCount;
		// Tested before the count, so "1 2 nan" with count 2 gives notANumber, not otherCount.
		if (std::isnan(x) || !std::isfinite(x)) {
			*fault = word;
			return std::isnan(x) ? RowRead::notANumber : RowRead::notFinite;
		}
		// Stops before a write past number[count - 1]; the numbers already stored stay there when
		// the row is refused.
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

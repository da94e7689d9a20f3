// Lines and rows of numbers of the text files the library reads.
#include "file_lines.h"

#include "number_prefix.h"

#include <cmath>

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

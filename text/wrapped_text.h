/*
 * A paragraph broken into lines at its blanks, for usage texts and
 * documentation that are put together from pieces (a list of layouts
 * that grows) and so cannot be broken by hand.  By hand, since the
 * standard library breaks no text into lines.
 */
#ifndef TEXT_WRAPPED_TEXT_H
#define TEXT_WRAPPED_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

/*
 * The words of text (separated by single blanks) on lines of at most
 * width characters, the first line after first, each other after indent
 * blanks; a word longer than a line has one of its own.  The lines are
 * joined by '\n', the last one not ended.
 */
inline std::string wrappedText(std::string_view text, std::string_view first,
                               std::size_t indent, std::size_t width)
{
	std::string wrapped(first);
	std::size_t lineStart = 0, lineWords = 0;
	while (!text.empty()) {
		std::size_t blank = text.find(' ');
		std::string_view word = text.substr(0, blank);
		text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
		if (lineWords > 0 && wrapped.size() - lineStart + 1 + word.size() > width) {
			wrapped += '\n';
			lineStart = wrapped.size();
			wrapped.append(indent, ' ');
			lineWords = 0;
		}
		if (lineWords > 0)
			wrapped += ' ';
		wrapped += word;
		lineWords++;
	}
	return wrapped;
}

#endif

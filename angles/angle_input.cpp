/*
 * Numbers from a stream of white-space separated words, and the messages
 * for words that are not numbers.
 */
#include "angles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Longest part of a word that a message shows.
constexpr std::size_t shownLength = 64;

static bool isWhiteSpace(int c)
{
	// The POSIX locale's space class, which formatted input skips.
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
	    c == '\r';
}

NumberRead readNumber(FILE *in, std::string *text, double *value)
{
	text->clear();
	int c;
	while ((c = std::getc(in)) != EOF && isWhiteSpace(c))
		;
	while (c != EOF && !isWhiteSpace(c)) {
		text->push_back(static_cast<char>(c));
		c = std::getc(in);
	}
	if (std::ferror(in))
		return NumberRead::readError;
	if (c != EOF && std::ungetc(c, in) == EOF)
		return NumberRead::readError;
	if (text->empty())
		return NumberRead::endOfInput;

	// A NUL inside the word stops strtod short of its end, so such a word
	// is refused with the rest.
	const char *start = text->c_str();
	char *end;
	double x = std::strtod(start, &end);
	if (end != start + text->size())
		return NumberRead::unreadable;
	if (!std::isfinite(x))
		return NumberRead::notFinite;
	*value = x;
	return NumberRead::number;
}

std::string printableText(std::string_view text)
{
	bool cut = text.size() > shownLength;
	if (cut) {
		std::size_t n = shownLength;
		// Do not cut a UTF-8 sequence apart.
		while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80)
			n--;
		text = text.substr(0, n);
	}
	std::string shown;
	for (char c : text) {
		auto u = static_cast<unsigned char>(c);
		shown.push_back(u < 0x20 || u == 0x7f ? '?' : c);
	}
	if (cut)
		shown += "...";
	return shown;
}

void reportNumber(FILE *err, NumberRead result, const std::string &text)
{
	switch (result) {
	case NumberRead::unreadable:
		std::fprintf(err, "Cannot read angle \"%s\".\n", printableText(text).c_str());
		break;
	case NumberRead::notFinite:
		std::fprintf(err, "Angle \"%s\" is not a finite number.\n",
		    printableText(text).c_str());
		break;
	case NumberRead::readError:
		std::fputs("Cannot read standard input.\n", err);
		break;
	case NumberRead::number:
	case NumberRead::endOfInput:
		break;
	}
}

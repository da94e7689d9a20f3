/*
 * Numbers from a file descriptor, read as "%lf" reads them, and the
 * messages for text that is not a number.
 */
#include "angles/number_reader.h"

#include "text/failures.h"
#include "text/printable_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

// Longest part of a word that a message shows.
constexpr std::size_t shownLength = 64;

// The space class, which formatted input skips; the filters keep the C
// locale.
static bool isWhiteSpace(char c)
{
	return std::isspace(static_cast<unsigned char>(c)) != 0;
}

NumberRead readNumber(NumberReader *reader, std::string_view *text, double *value)
{
	LineReader *r = &reader->input;
	for (;;) {
		while (r->start < r->end && isWhiteSpace(r->buffer[r->start]))
			r->start++;
		if (r->start < r->end)
			break;
		if (!fillLineReader(r))
			return r->readError != 0 ? NumberRead::readError : NumberRead::endOfInput;
	}

	const char *word = r->buffer.data() + r->start;
	std::size_t available = r->end - r->start;
	std::size_t length = numberPrefix({word, available}, value);
	// White space right after the number in the buffer settles it: strtod
	// looks no further.  Otherwise the word is read to its end first.
	if (length == 0 || length >= available || length > longestWord ||
	    !isWhiteSpace(word[length])) {
		std::size_t wordLength = 0;
		for (;;) {
			while (wordLength < available && wordLength <= longestWord &&
			    !isWhiteSpace(word[wordLength]))
				wordLength++;
			if (wordLength < available || wordLength > longestWord)
				break;
			bool more = fillLineReader(r);
			word = r->buffer.data() + r->start;
			available = r->end - r->start;
			if (r->readError != 0)
				return NumberRead::readError;
			if (!more)
				break;
		}
		if (wordLength > longestWord) {
			*text = {word, wordLength};
			return NumberRead::unreadable;
		}
		length = numberPrefix({word, wordLength}, value);
		if (length == 0) {
			*text = {word, wordLength};
			return NumberRead::unreadable;
		}
	}

	*text = {word, length};
	r->start += length;
	return std::isfinite(*value) ? NumberRead::number : NumberRead::notFinite;
}

bool lineEndsHere(NumberReader *reader)
{
	LineReader *r = &reader->input;
	for (;;) {
		while (r->start < r->end && r->buffer[r->start] != '\n' &&
		    isWhiteSpace(r->buffer[r->start]))
			r->start++;
		if (r->start < r->end)
			return r->buffer[r->start] == '\n';
		// A terminal hands over a whole line, its line feed included, so
		// this waits only where the line is still on its way.
		if (!fillLineReader(r))
			return true;
	}
}

void returnUnread(NumberReader *reader)
{
	LineReader *r = &reader->input;
	auto unread = static_cast<off_t>(r->end - r->start);
	if (unread > 0 && lseek(r->fd, -unread, SEEK_CUR) >= 0)
		r->end = r->start;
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
	std::string shown = printable(text);
	if (cut)
		shown += "...";
	return shown;
}

void reportNumber(FILE *err, const NumberReader &reader, NumberRead result,
    std::string_view text)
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
		reportFailure(err, reader.name, std::strerror(reader.input.readError), "Cannot read %s.\n",
		    reader.name);
		break;
	case NumberRead::number:
	case NumberRead::endOfInput:
		break;
	}
}

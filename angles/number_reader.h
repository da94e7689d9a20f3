/*
 * The angle filters' input: numbers read as "%lf" reads them, that is
 * white space skipped and the number the longest prefix of the word that
 * strtod accepts in the POSIX locale (12, -12.5, +7, 1e2, 0x1p4, inf); the
 * rest of the word is where the next number starts.  And the messages for
 * text that is not a number.
 */
#ifndef ANGLES_NUMBER_READER_H
#define ANGLES_NUMBER_READER_H

#include "text/line_reader.h"
#include "text/number_prefix.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

/*
 * The longest word the filters read: the longest text of a double.  A
 * longer word cannot be just a number.  Numbers are read with
 * numberPrefix (number_prefix.h), from a whole word of at most this many
 * bytes (up to white space or the end of the input).
 */
constexpr std::size_t longestWord = longestNumberText;

/*
 * Numbers read from a file descriptor through a buffer of fixed size:
 * memory stays the same whatever the input.  Words, not lines: only the
 * line reader's buffer and its filling serve, since a number ends at
 * white space, not at a line end, and its pieces go unused.
 */
struct NumberReader {
	const char *name;  // "standard input" or the file's name
	// Its buffer more than longestWord bytes; before each read it may
	// write out the lines gathered (writeLinesBeforeRead).
	LineReader input;
};


enum class NumberRead {
	number,      // *value holds a finite number
	endOfInput,  // only white space before the end of input
	unreadable,  // no number starts here, or the word is too long
	notFinite,   // the number is an infinity or not-a-number
	readError,   // reading the input failed
};

/*
 * Reads the next number, as "%lf" would, and points *text at what was read
 * (the number's text, or for an unreadable word the word up to white space
 * or its first longestWord + 1 bytes); *text lasts until the next read.  A
 * number is consumed, including an infinity or not-a-number; the input is
 * left as it stands otherwise.
 */
NumberRead readNumber(NumberReader *reader, std::string_view *text, double *value);

/*
 * Skips the blanks after the last number read up to the end of its line,
 * and tells whether the line ends there: a line feed, or the end of the
 * input, comes before any other text.  The line feed stays unread.
 */
bool lineEndsHere(NumberReader *reader);

/*
 * Gives the bytes read ahead back to the input when it can seek (a file),
 * so that the input goes on right after the last number read.
 */
void returnUnread(NumberReader *reader);

/*
 * The text as a message shows it: control characters become '?' as
 * printable (printable_text.h) shows them, and beyond 64 bytes it is cut
 * and ends in "...".
 */
std::string printableText(std::string_view text);

/*
 * Writes the failure message for a number that could not be read (as
 * readNumber reported it) to err: one line naming the word, or for a read
 * error "Cannot read %s." and a line with the name and the reason.
 */
void reportNumber(FILE *err, const NumberReader &reader, NumberRead result,
    std::string_view text);


#endif

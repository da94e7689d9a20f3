/*
 * Angles between decimal degrees and degrees, minutes and seconds, and
 * the two filters degsplit and degjoin that convert them from one stream
 * to another up to the end marker -999.
 *
 * Conventions used throughout:
 *  - Decimal degrees are doubles; the sign gives the direction.
 *  - In degrees, minutes and seconds the sign belongs to the angle and is
 *    shown on the degrees alone, so an angle above -1 degree shows as
 *    -0 degrees.  Minutes and seconds are never negative.
 *  - Numbers are read as "%lf" reads them: white space is skipped, and the
 *    number is the longest prefix of the word that strtod accepts in the
 *    POSIX locale (12, -12.5, +7, 1e2, 0x1p4, inf); the rest of the word
 *    is where the next number starts.
 *  - Lines are written as "\t%d %d %lf\n" and "\t%.8lf\n" write them.
 */
#ifndef ANGLES_ANGLES_H
#define ANGLES_ANGLES_H

#include "line_reader.h"
#include "number_prefix.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

// The degrees value that ends a run of either filter, compared exactly.
constexpr double endMarker = -999.0;

// An angle as degsplit prints it: "\t%d %d %lf\n" (with -0 for a negative
// angle above -1 degree).
struct DegreesMinutesSeconds {
	bool negative;    // the angle is below zero
	int32_t degrees;  // whole degrees, with the angle's sign
	int32_t minutes;  // 0 to 59, truncated
	double seconds;   // 0 or more, below 60 once printed with six decimals
};

/*
 * Splits a finite angle in decimal degrees into whole degrees, whole
 * minutes and decimal seconds.  Minutes are truncated; seconds that would
 * print as 60.000000 carry into the minutes, and 60 minutes into the
 * degrees.  Returns false, leaving *dms unspecified, when the whole
 * degrees do not fit an int32_t.
 */
bool splitAngle(double angle, DegreesMinutesSeconds *dms);

/*
 * Decimal degrees of degrees, minutes and seconds, computed as
 * (seconds / 60 + minutes) / 60 + degrees on the magnitude of the degrees
 * and then given the sign the degrees are written with (-0 counts as
 * negative).  Minutes and seconds are added with whatever sign and size
 * they have.  A zero result is +0.  Not finite when the inputs are not,
 * or when the sum overflows.
 */
double joinAngle(double degrees, double minutes, double seconds);

/*
 * The longest word the filters read: the longest text of a double.  A
 * longer word cannot be just a number.  Numbers are read with
 * numberPrefix (number_prefix.h), from a whole word of at most this many
 * bytes (up to white space or the end of the input).
 */
constexpr std::size_t longestWord = longestNumberText;

/*
 * Output lines gathered in a block and written to out, and flushed, when
 * the block fills, before the input is read again and at the end.
 */
struct LineWriter {
	FILE *out;
	std::span<char> block;  // longestLine bytes or more
	std::size_t used = 0;
	bool failed = false;    // a write to out came up short
};

// Writes the gathered lines to out.  False once a write has failed.
bool writeLines(LineWriter *lines);

// The longest line either filter prints: a tab, the sign, the 309 digits
// of the largest double, the point, 8 decimals and the newline.
constexpr std::size_t longestLine = 321;

/*
 * Writes the line degsplit prints for dms, "\t%d %d %lf\n" with -0 for a
 * negative angle above -1 degree, to line (longestLine bytes or more)
 * and returns its length.
 */
std::size_t formatSplitLine(char *line, const DegreesMinutesSeconds &dms);

// Writes "\t%.8lf\n" of a finite angle to line, and returns its length.
std::size_t formatJoinLine(char *line, double angle);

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

// For NumberReader's input.beforeRead, with the LineWriter as context.
void writeLinesBeforeRead(void *lines);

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

/*
 * degsplit: reads angles in decimal degrees from the file descriptor in
 * (read as the file inName) and writes each as "\t%d %d %lf\n" to out, up
 * to the end marker or the end of input.  Returns the exit status: 0, or 1
 * after a message on err for a word where no number starts or that is too
 * long, a number that is not finite, whole degrees beyond int32_t, a read
 * error, or a write error on out.  Every line before the failure is
 * written first.  An input that can seek (a file) is left right after
 * the marker; from a pipe, the rest of the block read with it is gone.
 */
int degsplitFilter(int in, const char *inName, FILE *out, FILE *err);

/*
 * degjoin: reads groups of degrees, minutes and seconds from in and writes
 * each as "\t%.8lf\n" to out, up to the end marker, or the end of input
 * between groups.  The marker is degrees of -999 alone on their line
 * (the run ends there, without waiting for more input), or a group of
 * -999 degrees whose minutes and seconds are both zero, or cannot be read,
 * or are cut by the end of input.  Any other group of -999 degrees is an
 * angle, -999 30 0 being the -999.5 that degsplit writes so.  Returns the exit
 * status: 0, or 1 after a message on err for a word where no number starts
 * or that is too long, a number that is not finite, end of input inside a
 * group, a result that overflows, a read error, or a write error on out.
 */
int degjoinFilter(int in, const char *inName, FILE *out, FILE *err);

/*
 * The command line of both filters, which read standard input and take
 * no arguments.  Answers --help and --version, wherever they stand, on
 * standard output and returns true with the exit status in *status;
 * otherwise warns on standard error of every argument, which is ignored
 * so that a file named there is not taken for what was read, and returns
 * false.
 */
bool answerCommandLine(int argc, char *argv[], const char *program, int *status);

#endif

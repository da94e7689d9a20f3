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
 *  - A number in the input is one white-space separated word that reads
 *    whole as a floating-point number in the C library's syntax
 *    (strtod in the POSIX locale: 12, -12.5, 1e2, 0x1p4).
 */
#ifndef ANGLES_ANGLES_H
#define ANGLES_ANGLES_H

#include <cstdint>
#include <cstdio>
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

enum class NumberRead {
	number,      // *value holds a finite number
	endOfInput,  // no more words before end of input
	unreadable,  // the word is not a number
	notFinite,   // the word reads as an infinity or not-a-number
	readError,   // the stream reported an error
};

/*
 * Reads the next white-space separated word of in into *text and, when it
 * is a finite number, its value into *value.  The character after the word
 * is left in the stream, as formatted input does.
 */
NumberRead readNumber(FILE *in, std::string *text, double *value);

/*
 * The text as a message shows it: control characters become '?', and
 * beyond 64 bytes it is cut and ends in "...".
 */
std::string printableText(std::string_view text);

/*
 * Writes the failure message for a number that could not be read (as
 * readNumber reported it) to err: one line naming the word.
 */
void reportNumber(FILE *err, NumberRead result, const std::string &text);

/*
 * degsplit: reads angles in decimal degrees from in and writes each as
 * "\t%d %d %lf\n" to out, up to the end marker or the end of input.
 * Returns the exit status: 0, or 1 after a one-line message on err for
 * input that is not a finite number, whole degrees beyond int32_t, a read
 * error, or a write error on out.  Reads nothing after the marker.
 */
int degsplitFilter(FILE *in, FILE *out, FILE *err);

/*
 * degjoin: reads groups of degrees, minutes and seconds from in and writes
 * each as "\t%.8lf\n" to out, up to a group whose degrees are the end
 * marker, or the end of input between groups.  The marker's minutes and
 * seconds are read and ignored, whatever they are.  Returns the exit
 * status: 0, or 1 after a one-line message on err for input that is not a
 * finite number, end of input inside a group, a result that overflows, a
 * read error, or a write error on out.
 */
int degjoinFilter(FILE *in, FILE *out, FILE *err);

#endif

/*
 * The two filters degsplit and degjoin, which convert angles from one
 * stream to another up to the end marker, and the lines they print, as
 * "\t%d %d %lf\n" and "\t%.8lf\n" write them.
 */
#ifndef ANGLES_ANGLE_FILTERS_H
#define ANGLES_ANGLE_FILTERS_H

#include "angles/angle_conversion.h"
#include "angles/number_reader.h"

#include <cstddef>
#include <cstdio>
#include <span>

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

// For NumberReader's input.beforeRead, with the LineWriter as context.
void writeLinesBeforeRead(void *lines);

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

#endif

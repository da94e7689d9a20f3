/*
 * The loops of degsplit and degjoin: angles from one stream to another
 * up to the end marker, and the lines they print.
 */
#include "angles/angle_filters.h"

#include "cli/standard_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

static int finish(LineWriter *lines, FILE *err, int status);

bool writeLines(LineWriter *lines)
{
	if (lines->used > 0 && !lines->failed &&
	    (std::fwrite(lines->block.data(), 1, lines->used, lines->out) != lines->used ||
	        std::fflush(lines->out) != 0))
		lines->failed = true;
	lines->used = 0;
	return !lines->failed;
}

// Room for one more line; false once writing has failed.
static bool makeRoom(LineWriter *lines)
{
	if (lines->block.size() - lines->used < longestLine)
		writeLines(lines);
	return !lines->failed;
}

void writeLinesBeforeRead(void *lines)
{
	// On a terminal each line typed shows its angles at once.
	writeLines(static_cast<LineWriter *>(lines));
}

std::size_t formatSplitLine(char *line, const DegreesMinutesSeconds &dms)
{
	char *p = line, *last = line + longestLine;
	*p++ = '\t';
	// "%d" has no -0: a negative angle above -1 degree writes it.
	if (dms.negative && dms.degrees == 0)
		*p++ = '-';
	p = std::to_chars(p, last, dms.degrees).ptr;
	*p++ = ' ';
	p = std::to_chars(p, last, dms.minutes).ptr;
	*p++ = ' ';
	p = std::to_chars(p, last, dms.seconds, std::chars_format::fixed, 6).ptr;
	*p++ = '\n';
	return static_cast<std::size_t>(p - line);
}

std::size_t formatJoinLine(char *line, double angle)
{
	char *p = line;
	*p++ = '\t';
	p = std::to_chars(p, line + longestLine, angle, std::chars_format::fixed, 8).ptr;
	*p++ = '\n';
	return static_cast<std::size_t>(p - line);
}

int degsplitFilter(int in, const char *inName, FILE *out, FILE *err)
{
	char input[65536], output[65536];
	LineWriter lines{.out = out, .block = output};
	NumberReader numbers{.name = inName, .input = {.fd = in, .buffer = input,
	    .longest = longestWord, .beforeRead = writeLinesBeforeRead, .context = &lines}};

	for (;;) {
		std::string_view text;
		double angle;
		NumberRead result = readNumber(&numbers, &text, &angle);
		if (result == NumberRead::endOfInput)
			break;
		if (result != NumberRead::number) {
			writeLines(&lines);
			reportNumber(err, numbers, result, text);
			return finish(&lines, err, 1);
		}
		if (angle == endMarker) {
			returnUnread(&numbers);
			break;
		}

		DegreesMinutesSeconds dms;
		if (!splitAngle(angle, &dms)) {
			writeLines(&lines);
			std::fprintf(err, "Angle \"%s\" is out of range.\n",
			    printableText(text).c_str());
			return finish(&lines, err, 1);
		}
		if (!makeRoom(&lines))
			break;
		lines.used += formatSplitLine(lines.block.data() + lines.used, dms);
	}
	return finish(&lines, err, 0);
}

int degjoinFilter(int in, const char *inName, FILE *out, FILE *err)
{
	char input[65536], output[65536];
	LineWriter lines{.out = out, .block = output};
	NumberReader numbers{.name = inName, .input = {.fd = in, .buffer = input,
	    .longest = longestWord, .beforeRead = writeLinesBeforeRead, .context = &lines}};
	// The texts of the group read so far, for the messages.
	std::string group;

	for (;;) {
		std::string_view text;
		double degrees, minutes, seconds;
		NumberRead result = readNumber(&numbers, &text, &degrees);
		if (result == NumberRead::endOfInput)
			break;
		if (result == NumberRead::number && degrees == endMarker) {
			// degsplit writes the angles from -999 to -1000 with these
			// degrees too: only -999 alone on its line, or with zero
			// minutes and seconds, ends the run.
			if (lineEndsHere(&numbers)) {
				returnUnread(&numbers);
				break;
			}
			group = text;
			bool angle = readNumber(&numbers, &text, &minutes) == NumberRead::number;
			if (angle) {
				group += ' ';
				group += text;
				angle = readNumber(&numbers, &text, &seconds) == NumberRead::number &&
				    (minutes != 0 || seconds != 0);
			}
			if (!angle) {
				returnUnread(&numbers);
				break;
			}
		} else {
			if (result == NumberRead::number) {
				group = text;
				result = readNumber(&numbers, &text, &minutes);
			}
			if (result == NumberRead::number) {
				group += ' ';
				group += text;
				result = readNumber(&numbers, &text, &seconds);
			}
		}
		if (result == NumberRead::endOfInput) {
			writeLines(&lines);
			std::fprintf(err, "Angle \"%s\" is incomplete.\n", printableText(group).c_str());
			return finish(&lines, err, 1);
		}
		if (result != NumberRead::number) {
			writeLines(&lines);
			reportNumber(err, numbers, result, text);
			return finish(&lines, err, 1);
		}

		double angle = joinAngle(degrees, minutes, seconds);
		if (!std::isfinite(angle)) {
			group += ' ';
			group += text;
			writeLines(&lines);
			std::fprintf(err, "Angle \"%s\" is out of range.\n", printableText(group).c_str());
			return finish(&lines, err, 1);
		}
		if (!makeRoom(&lines))
			break;
		lines.used += formatJoinLine(lines.block.data() + lines.used, angle);
	}
	return finish(&lines, err, 0);
}

// Writes out what is left; a write error turns any status into a failure.
static int finish(LineWriter *lines, FILE *err, int status)
{
	// A short write has set the error indicator of out.
	writeLines(lines);
	return finishOutput(lines->out, err) != 0 ? 1 : status;
}

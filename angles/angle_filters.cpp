/*
 * The loops of degsplit and degjoin: angles from one stream to another
 * up to the end marker.
 */
#include "angles.h"

#include <cmath>
#include <cstdio>
#include <string>

static int finish(FILE *out, FILE *err, int status);
static int writeFailed(FILE *err);

int degsplitFilter(FILE *in, FILE *out, FILE *err)
{
	std::string text;
	double angle;

	for (;;) {
		NumberRead result = readNumber(in, &text, &angle);
		if (result == NumberRead::endOfInput)
			break;
		if (result != NumberRead::number) {
			reportNumber(err, result, text);
			return finish(out, err, 1);
		}
		if (angle == endMarker)
			break;

		DegreesMinutesSeconds dms;
		if (!splitAngle(angle, &dms)) {
			std::fprintf(err, "Angle \"%s\" is out of range.\n",
			    printableText(text).c_str());
			return finish(out, err, 1);
		}
		// "%d" has no -0: a negative angle above -1 degree writes it.
		int written = dms.negative && dms.degrees == 0 ?
		    std::fprintf(out, "\t-0 %d %lf\n", dms.minutes, dms.seconds) :
		    std::fprintf(out, "\t%d %d %lf\n", dms.degrees, dms.minutes,
		        dms.seconds);
		if (written < 0)
			return writeFailed(err);
	}
	return finish(out, err, 0);
}

int degjoinFilter(FILE *in, FILE *out, FILE *err)
{
	std::string degreesText, minutesText, secondsText;
	double degrees, minutes, seconds;

	for (;;) {
		NumberRead result = readNumber(in, &degreesText, &degrees);
		if (result == NumberRead::endOfInput)
			break;
		if (result != NumberRead::number) {
			reportNumber(err, result, degreesText);
			return finish(out, err, 1);
		}
		if (degrees == endMarker) {
			// The marker is a group like any other; what follows it
			// within the group does not matter.
			if (readNumber(in, &minutesText, &minutes) != NumberRead::endOfInput)
				readNumber(in, &secondsText, &seconds);
			break;
		}

		// Of the words of a group that is cut short, only the ones that
		// were read are left in the texts.
		result = readNumber(in, &minutesText, &minutes);
		if (result == NumberRead::number)
			result = readNumber(in, &secondsText, &seconds);
		else
			secondsText.clear();
		if (result == NumberRead::endOfInput) {
			std::string group = degreesText;
			if (!minutesText.empty())
				group += " " + minutesText;
			std::fprintf(err, "Angle \"%s\" is incomplete.\n",
			    printableText(group).c_str());
			return finish(out, err, 1);
		}
		if (result != NumberRead::number) {
			reportNumber(err, result,
			    secondsText.empty() ? minutesText : secondsText);
			return finish(out, err, 1);
		}

		double angle = joinAngle(degrees, minutes, seconds);
		if (!std::isfinite(angle)) {
			std::string group = degreesText + " " + minutesText + " " +
			    secondsText;
			std::fprintf(err, "Angle \"%s\" is out of range.\n",
			    printableText(group).c_str());
			return finish(out, err, 1);
		}
		if (std::fprintf(out, "\t%.8lf\n", angle) < 0)
			return writeFailed(err);
	}
	return finish(out, err, 0);
}

// Flushes out; a write error there turns any status into a failure.
static int finish(FILE *out, FILE *err, int status)
{
	if (std::fflush(out) != 0 || std::ferror(out))
		return writeFailed(err);
	return status;
}

static int writeFailed(FILE *err)
{
	std::fputs("Cannot write standard output.\n", err);
	return 1;
}

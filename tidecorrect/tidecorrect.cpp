/*
 * tidecorrect: appends the earth-tide gravity value to every record of a
 * feedwatch log, for the instant of the record's UTC stamp at one
 * station; by default from TamEarthTide, with -e from the elastic-Earth
 * model, with -l and the station's ocean loading besides, with -p and the
 * pole tide and length-of-day term of an Earth-orientation file besides.
 */
#include "decimal_text.h"
#include "line_reader.h"
#include "model_options.h"
#include "number_argument.h"
#include "record_stamp.h"
#include "printable_text.h"
#include "standard_output.h"
#include "station_argument.h"
#include "tide_command_line.h"
#include "tide_bounds.h"
#include "tide_station.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <err.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <string>
#include <string_view>
#include <unistd.h>

// The longest line that can be a record, with its line feed; feedwatch's
// are about a kilobyte.  A longer line is copied through in pieces of
// this size.
constexpr std::size_t longestRecord = 65536;

static const char *const standardInputName = "standard input";

[[noreturn]] static void usage(std::FILE *to, int status);
static int correctLog(int fd, const char *name, const TidePreparedStation *station,
    TideSequence *sequence);
static void flushBeforeRead(void *);
static void writeText(std::string_view text);
static void countLine(std::string *where, std::size_t first);

int main(int argc, char *argv[])
{
	static const char *const operandNames[] = {"LAT", "LON", "ELEVATION"};
	const TideCommandLine line = readTideCommandLine(argc, argv,
	    {.name = "tidecorrect", .ownOptions = {}, .operandNames = operandNames,
	    .usage = usage});
	const ModelChoice &model = line.model;
	const char *const *operands = line.operands.data();
	const std::size_t files = line.operands.size() - 3;

	StationArgument place;
	if (!stationArgument(operands[0], operands[1], operands[2], &place))
		return 1;
	const double latitude = place.latitude, longitude = place.longitude,
	    elevation = place.elevation;
	const char *const *logs = operands + 3;

	// The model's files are read before any log, so that a bad one ends
	// the run with nothing written.
	TidePreparedStation *station = prepareChosenStation(model, longitude,
	    latitude, elevation);
	if (station == nullptr)
		return 1;

	// One record after another, each taking what the last one computed.
	TideSequence *sequence = tideSequenceNew(station);
	if (sequence == nullptr) {
		warnx("no memory for the station");
		tideStationFree(station);
		return 1;
	}

	// One thread only: standard output need not lock at every line.
	__fsetlocking(stdout, FSETLOCKING_BYCALLER);
	// Into a file or a pipe, blocks of 64 KiB rather than the 4 KiB that
	// glibc takes for a pipe or /dev/null: a write(2) every few dozen
	// records cost as much as reading their stamps.  (Given no buffer,
	// glibc ignores the size.)  A terminal keeps its lines, and every read
	// flushes, so a live log still shows each record as it comes.
	static char outputBuffer[1 << 16];
	if (!isatty(STDOUT_FILENO))
		std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
	int status = 0;
	if (files == 0)
		status = correctLog(STDIN_FILENO, standardInputName, station, sequence);
	for (std::size_t i = 0; i < files && status != 2; i++) {
		int logStatus;
		if (std::strcmp(logs[i], "-") == 0) {
			logStatus = correctLog(STDIN_FILENO, standardInputName, station, sequence);
		} else {
			int fd = open(logs[i], O_RDONLY);
			if (fd < 0) {
				int reason = errno;
				tideSequenceFree(sequence);
				tideStationFree(station);
				if (finishStandardOutput() != 0)
					return 1;
				errno = reason;
				err(1, "%s", printable(logs[i]).c_str());
			}
			logStatus = correctLog(fd, logs[i], station, sequence);
			close(fd);
		}
		if (logStatus > status)
			status = logStatus;
	}

	tideSequenceFree(sequence);
	tideStationFree(station);
	if (finishStandardOutput() != 0)
		return 1;
	return status == 0 ? 0 : 1;
}

[[noreturn]] static void usage(std::FILE *to, int status)
{
	std::fputs("usage: tidecorrect " MODEL_SYNOPSIS "\n"
	    "                   lat lon elevation [file ...]\n"
	    STATION_USAGE
	    "      each file is a feedwatch log (none or -: standard input);\n"
	    MODEL_USAGE ".\n",
	    to);
	std::exit(to == stdout ? finishStandardOutput() : status);
}

/*
 * Writes every line of the log with the tide value for its stamp appended
 * before its line end, from the sequence's station and model.  Empty lines,
 * and lines that are not records after a message naming them, are copied
 * as they are.  A last line without a line feed was torn in mid-write (the
 * logger stopped or the power cut then), so it is not taken as a record
 * either.  A stamp more than a second before the record before it (the
 * logging computer's clock set back) is named as a warning; its value is
 * that of its stamp all the same.  Returns 0, 1 when a line was not a
 * record, or 2 after a message when reading failed, which ends the run.
 */
static int correctLog(int fd, const char *name, const TidePreparedStation *station,
    TideSequence *sequence)
{
	// Room for the longest record and a block of input behind it.
	static char buffer[longestRecord + 65536];
	LineReader log{.fd = fd, .buffer = buffer, .longest = longestRecord,
	    .beforeRead = flushBeforeRead};
	long lineNumber = 0;
	bool inOverlong = false;  // the pieces of a line too long for a record
	int status = 0;
	long lastRecordLine = 0;  // the record before, and its stamp
	std::int64_t lastStampUs = 0;
	constexpr std::int64_t backwardsWarningUs = 1000000;
	// "FILE:LINE" for the messages about a record: the name shown once,
	// the line number counted up in the text (see countLine).
	std::string where = printable(name) + ":0";
	const std::size_t nameLength = where.size() - 1;

	for (;;) {
		std::string_view text;
		LinePiece kind = nextLinePiece(&log, &text);
		if (kind == LinePiece::end)
			break;
		if (kind == LinePiece::failed) {
			if (finishStandardOutput() != 0)
				std::exit(1);
			errno = log.readError;
			warn("%s", printable(name).c_str());
			return 2;
		}
		if (inOverlong) {
			writeText(text);
			inOverlong = kind == LinePiece::overlong;
			if (!inOverlong && !text.ends_with('\n'))
				writeText("\n");
			continue;
		}
		lineNumber++;
		countLine(&where, nameLength);

		// The line end is written back as it came: "\r\n" in a log that
		// went through another system, and "\n" for a last line without.
		std::string_view end = "\n";
		bool torn = kind == LinePiece::line && !text.ends_with('\n');
		if (kind == LinePiece::line && text.ends_with('\n')) {
			text.remove_suffix(1);
			if (text.ends_with('\r')) {
				text.remove_suffix(1);
				end = "\r\n";
			}
		}
		if (kind == LinePiece::line && text.empty()) {
			writeText(end);
			continue;
		}

		RecordStamp stamp;
		if (torn || kind == LinePiece::overlong || !readRecordStamp(text, &stamp)) {
			// Copied, so that nothing of the log is lost, and named.
			writeText(text);
			if (kind == LinePiece::overlong)
				inOverlong = true;
			else
				writeText(end);
			if (std::fflush(stdout) != 0)
				failStandardOutput();
			warnx("%s:%ld: %s", printable(name).c_str(), lineNumber,
			    torn ? "torn: no line feed at its end" : "not a record");
			status = 1;
			continue;
		}
		std::int64_t stampUs = stampMicroseconds(stamp);
		if (lastRecordLine > 0 && stampUs < lastStampUs - backwardsWarningUs) {
			if (std::fflush(stdout) != 0)
				failStandardOutput();
			warnx("%s:%ld: stamp %.6f s before that of line %ld", printable(name).c_str(),
			    lineNumber, static_cast<double>(lastStampUs - stampUs) / 1e6,
			    lastRecordLine);
		}
		lastRecordLine = lineNumber;
		lastStampUs = stampUs;
		RecordStamp s = nearestSecond(stamp);
		if (!chosenSpanServed(station, s.year, s.month, s.day, s.hour,
		    s.minute, s.second, 0, where.c_str())) {
			// Copied without a value, as a line that is not a record is.
			writeText(text);
			writeText(end);
			status = 1;
			continue;
		}
		double tide = tideSequenceTide(sequence, s.year, s.month, s.day, s.hour,
		    s.minute, s.second);
		if (!std::isfinite(tide)) {
			// Beyond the models' dates: copied, and named with the reason.
			char reason[160] = "the model gives no value";
			tideCheckMoment(s.year, s.month, s.day, s.hour, s.minute, s.second,
			    0.0, 0.0, reason, sizeof reason);
			writeText(text);
			writeText(end);
			if (std::fflush(stdout) != 0)
				failStandardOutput();
			warnx("%s:%ld: %s", printable(name).c_str(), lineNumber, reason);
			status = 1;
			continue;
		}

		// The record, ",%.3f" of its value and its line end at one
		// fwrite: each fwrite costs about what the value's writing does.
		static char record[longestRecord + 400];  // room for the widest double
		char *p = record + text.copy(record, text.size());
		*p++ = ',';
		p = threeDecimals(p, record + sizeof record, tide);
		p += end.copy(p, end.size());
		writeText({record, static_cast<std::size_t>(p - record)});
	}
	if (inOverlong)
		writeText("\n");  // the log ended inside the line
	return status;
}

// Standard output is flushed before every read, which may wait for a
// live log (tail -f) to grow.
static void flushBeforeRead(void *)
{
	if (std::fflush(stdout) != 0)
		failStandardOutput();
}

static void writeText(std::string_view text)
{
	if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
		failStandardOutput();
}

/*
 * Adds 1 to the decimal number that fills *where from first on.  By hand,
 * since it is done at every line: writing the line number afresh with
 * to_chars cost a fifth of what the model takes for its value.
 */
static void countLine(std::string *where, std::size_t first)
{
	std::size_t i = where->size();
	while (i > first && (*where)[i - 1] == '9')
		(*where)[--i] = '0';
	if (i > first)
		(*where)[i - 1]++;
	else
		where->insert(first, 1, '1');
}

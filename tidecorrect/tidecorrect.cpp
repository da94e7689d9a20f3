/*
 * tidecorrect: appends the earth-tide gravity value to every record of a
 * feedwatch log, for the instant of the record's UTC stamp at one
 * station; by default from TamEarthTide, with -e from the elastic-Earth
 * model, with -l and the station's ocean loading besides, with -p and the
 * pole tide and length-of-day term of an Earth-orientation file besides.
 */
#include "text/decimal_text.h"
#include "logs/log_records.h"
#include "cli/model_options.h"
#include "cli/number_argument.h"
#include "stamp/record_stamp.h"
#include "text/printable_text.h"
#include "cli/standard_output.h"
#include "cli/station_argument.h"
#include "cli/tide_command_line.h"
#include "tide_bounds.h"
#include "tide_station.h"

#include <array>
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
#include <vector>

static const char *const standardInputName = "standard input";

[[noreturn]] static void usage(std::FILE *to, int status);
static int correctLog(int fd, const char *name, const TidePreparedStation *station,
    TideSequence *sequence);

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
	    "      each file is a feedwatch log (none or -: standard input);\n",
	    to);
	writeModelUsage(to);
	std::fputs(".\n", to);
	std::exit(to == stdout ? finishStandardOutput() : status);
}

namespace {

// A record held back, to be computed with the others of its read.
struct HeldRecord {
	std::string_view text;  // without its line end
	std::string_view end;
	RecordStamp second;     // the whole second nearest to its stamp
	std::int64_t at;        // that second of its UTC day
	long line;
};

// Records that get no value for one cause, named once as a run of lines.
struct UnvaluedRun {
	enum Cause { none, notServed, noValue } cause = none;
	long first = 0, last = 0;
	char reason[1024];
};

// What the reading of one log keeps.
struct LogCorrection {
	std::string name;  // shown in messages
	const TidePreparedStation *station;
	TideSequence *sequence;
	std::vector<HeldRecord> held;
	std::vector<double> grid;  // the series that held records take values from
	UnvaluedRun run;
	int status = 0;
};

// Fewer records than this on a day of a read are computed one by one.
constexpr std::size_t seriesRecords = 8;

void sayRun(LogCorrection &log)
{
	UnvaluedRun &run = log.run;
	if (run.cause == UnvaluedRun::none)
		return;
	if (std::fflush(stdout) != 0)
		failStandardOutput();
	if (run.first == run.last)
		warnx("%s:%ld: %s", log.name.c_str(), run.first, printable(run.reason).c_str());
	else
		warnx("%s:%ld-%ld: %s", log.name.c_str(), run.first, run.last,
		    printable(run.reason).c_str());
	run.cause = UnvaluedRun::none;
}

// A record copied without a value, into the run of its cause; reason is
// written (writeReason(buffer, size)) only for the run's first record.
template <typename WriteReason>
void copyUnvalued(LogCorrection &log, const HeldRecord &r, UnvaluedRun::Cause cause,
    WriteReason writeReason)
{
	writeOutput(r.text);
	writeOutput(r.end);
	log.status = 1;
	UnvaluedRun &run = log.run;
	if (run.cause == cause && run.last == r.line - 1) {
		run.last = r.line;
		return;
	}
	sayRun(log);
	run.cause = cause;
	run.first = run.last = r.line;
	writeReason(run.reason, sizeof run.reason);
}

// What one pass over a day's held records finds: the step of most of
// their seconds, the gap between one and the next that is a majority of
// the gaps if one is (Boyer and Moore's vote), and their earliest and
// latest second.
struct DayScan {
	std::int64_t step;
	const HeldRecord *earliest;
	std::int64_t latest;
};

DayScan scanDay(const HeldRecord *r, std::size_t n)
{
	std::int64_t candidate = 0;
	std::size_t votes = 0;
	DayScan scan{0, r, r[0].at};
	for (std::size_t k = 1; k < n; k++) {
		scan.latest = std::max(scan.latest, r[k].at);
		if (r[k].at < scan.earliest->at)
			scan.earliest = &r[k];
		std::int64_t gap = r[k].at - r[k - 1].at;
		if (gap <= 0)
			continue;  // a repeated second, or the clock set back
		if (votes == 0)
			candidate = gap;
		votes += gap == candidate ? 1 : static_cast<std::size_t>(-1);
	}
	scan.step = candidate;
	return scan;
}

/*
 * The values of n records of one UTC day, into values: from one series
 * over the records' seconds at their usual step, which the model computes
 * as fast as its series goes, each record on the series' grid taking its
 * value there; a record off the grid (its second before the first
 * record's, or not a whole number of steps after it) computed alone, as
 * are the records of a day too few or too scattered for a series.  The default model's series gives its values
 * bit for bit at each moment, so the values are the same either way.
 */
void computeDay(LogCorrection &log, const HeldRecord *r, std::size_t n, const DayScan &scan,
    double *values)
{
	const std::int64_t step = n >= seriesRecords ? scan.step : 0;
	const std::int64_t first = r[0].at;
	std::size_t count = step > 0 ? static_cast<std::size_t>((scan.latest - first) / step) + 1 : 0;
	if (step > 0 && count <= 2 * n + 64) {
		log.grid.resize(count);
		const RecordStamp &s = r[0].second;
		tideStationSeries(log.station, s.year, s.month, s.day, s.hour, s.minute, s.second,
		    static_cast<int32_t>(step), count, log.grid.data());
	} else {
		count = 0;
	}
	// Seconds of one day: 32-bit division, and none at the step of 1 s,
	// since a 64-bit division cost as much as the rest of a record's copy.
	const auto gridStep = static_cast<std::uint32_t>(step);
	for (std::size_t k = 0; k < n; k++) {
		const std::int64_t offset = r[k].at - first;
		if (count > 0 && offset >= 0) {
			const auto seconds = static_cast<std::uint32_t>(offset);
			const std::uint32_t index = gridStep == 1 ? seconds : seconds / gridStep;
			if (gridStep == 1 || seconds % gridStep == 0) {
				values[k] = log.grid[index];
				continue;
			}
		}
		const RecordStamp &s = r[k].second;
		values[k] = tideSequenceTide(log.sequence, s.year, s.month, s.day, s.hour, s.minute,
		    s.second);
	}
}

// Whether the station's files serve every held record of a day; false
// leaves the records to be asked one by one.
bool dayServed(const LogCorrection &log, const DayScan &scan)
{
	// The day's first moment held, and the seconds to its last.
	const RecordStamp &s = scan.earliest->second;
	char message[1024];
	return chosenSpanCovered(log.station, s.year, s.month, s.day, s.hour, s.minute,
	    s.second, scan.latest - scan.earliest->at, message, sizeof message);
}

// Writes the held records, each with its value, and lets them go.
void writeHeld(LogCorrection &log)
{
	// Room for the value (the widest double) and the line end.
	constexpr std::size_t widestValue = 400;
	static std::array<char, longestLogRecord + widestValue> out;
	std::size_t used = 0;
	static std::vector<double> values;
	const std::size_t n = log.held.size();
	values.resize(n);
	for (std::size_t dayStart = 0; dayStart < n;) {
		const HeldRecord *r = log.held.data() + dayStart;
		std::size_t inDay = 1;
		while (dayStart + inDay < n && r[inDay].second.day == r[0].second.day &&
		    r[inDay].second.month == r[0].second.month &&
		    r[inDay].second.year == r[0].second.year)
			inDay++;
		const DayScan scan = scanDay(r, inDay);
		computeDay(log, r, inDay, scan, values.data() + dayStart);
		bool served = dayServed(log, scan);
		for (std::size_t k = 0; k < inDay; k++) {
			const HeldRecord &record = r[k];
			const RecordStamp &s = record.second;
			char reason[1024];
			if ((!served || !std::isfinite(values[dayStart + k])) && used > 0) {
				writeOutput({out.data(), used});  // the records before it first
				used = 0;
			}
			if (!served && !chosenSpanCovered(log.station, s.year, s.month, s.day,
			    s.hour, s.minute, s.second, 0, reason, sizeof reason)) {
				// Copied without a value, as a line that is not a record is.
				copyUnvalued(log, record, UnvaluedRun::notServed,
				    [&](char *into, std::size_t size) {
					std::snprintf(into, size, "%s", reason);
				});
				continue;
			}
			double tide = values[dayStart + k];
			if (!std::isfinite(tide)) {
				// Beyond the models' dates: copied, and named with the reason.
				copyUnvalued(log, record, UnvaluedRun::noValue,
				    [&](char *into, std::size_t size) {
					std::snprintf(into, size, "%s", "the model gives no value");
					tideCheckMoment(s.year, s.month, s.day, s.hour, s.minute,
					    s.second, 0.0, 0.0, into, size);
				});
				continue;
			}
			if (log.run.cause != UnvaluedRun::none)
				sayRun(log);
			// The record, ",%.3f" of its value and its line end, into a
			// block of records that goes out at one fwrite: each fwrite
			// costs about what the value's writing does.
			if (out.size() - used < record.text.size() + widestValue) {
				writeOutput({out.data(), used});
				used = 0;
			}
			char *p = out.data() + used;
			p += record.text.copy(p, record.text.size());
			*p++ = ',';
			p = threeDecimals(p, out.data() + out.size(), tide);
			if (record.end.size() == 2)
				*p++ = '\r';  // the line end as it came, without a call to copy it
			*p++ = '\n';
			used = static_cast<std::size_t>(p - out.data());
		}
		dayStart += inDay;
	}
	writeOutput({out.data(), used});
	log.held.clear();
}

// What the log's loop hands on: each record held, to be computed with the
// others of its read; the held records written when the loop asks, and
// the run of records without a value named before it says anything.
void holdRecord(void *context, const LogRecord &record)
{
	LogCorrection &log = *static_cast<LogCorrection *>(context);
	const RecordStamp &stamp = record.stamp;
	// The nearest second, written field by field into the held record:
	// a RecordStamp returned whole is stored in pieces and loaded back
	// in one wide piece, a stall that cost a tenth of the run.  Only a
	// second rounded up to 60 takes nearestSecond's carry.
	HeldRecord &held = log.held.emplace_back();
	held.text = record.text;
	held.end = record.end;
	held.line = record.line;
	RecordStamp &second = held.second;
	second.year = stamp.year;
	second.month = stamp.month;
	second.day = stamp.day;
	second.hour = stamp.hour;
	second.minute = stamp.minute;
	second.second = stamp.second + (stamp.microsecond >= 500000);  // as nearestSecond
	second.microsecond = 0;
	if (second.second == 60)
		second = nearestSecond(stamp);
	held.at = second.hour * 3600 + second.minute * 60 + second.second;
}

void writeHeldRecords(void *context, bool beforeMessage)
{
	LogCorrection &log = *static_cast<LogCorrection *>(context);
	writeHeld(log);
	if (beforeMessage)
		sayRun(log);
}

}  // namespace

/*
 * Writes every line of the log with the tide value for its stamp appended
 * before its line end, from the sequence's station and model; the log's
 * loop (log_records.h) copies and names what is not a record.  The
 * records of each read are held and computed together, a series over
 * their seconds (computeDay); records the station's files do not serve,
 * or the model gives no value for, are copied without one and named once
 * for each run of them with the run's first and last line.  Returns 0, 1
 * when a line was not a record or got no value, or 2 after a message when
 * reading failed, which ends the run.
 */
static int correctLog(int fd, const char *name, const TidePreparedStation *station,
    TideSequence *sequence)
{
	LogCorrection log;
	log.name = printable(name);
	log.station = station;
	log.sequence = sequence;
	log.held.reserve(2 * longestLogRecord / recordStampLength);
	int status = readLogRecords(fd, name, {&log, holdRecord, writeHeldRecords});
	return std::max(status, log.status);
}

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
#include <span>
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

// Records that get no value for one cause, named once as a run of lines.
struct UnvaluedRun {
	enum Cause { none, notServed, noValue } cause = none;
	long first = 0, last = 0;
	char reason[1024];
};

/*
 * The records of one UTC day of a read, and what one pass over them finds:
 * the step of most of their seconds, the gap between one and the next
 * that is a majority of the gaps if one is (Boyer and Moore's vote), and
 * their earliest and latest second.
 */
struct RecordDay {
	std::size_t first, count;  // in the read's records
	std::int64_t candidate;    // the gap the vote stands for
	std::size_t votes;
	std::size_t earliest;      // the record of the earliest second
	std::int64_t latest;
};

// What the reading of one log keeps.
struct LogCorrection {
	std::string name;  // shown in messages
	const TidePreparedStation *station;
	TideSequence *sequence;
	std::vector<std::int64_t> at;  // each record's nearest second of its UTC day
	std::vector<RecordDay> days;   // of a read's records, in their order
	std::vector<double> grid;      // the series that a day's records take values from
	UnvaluedRun run;
	int status = 0;
};

// Fewer records than this on a day of a read are computed one by one.
constexpr std::size_t seriesRecords = 8;

// The whole second nearest to a record's stamp, field by field: a
// RecordStamp returned whole is stored in pieces and loaded back in one
// wide piece, a stall that cost a tenth of the run.  Only a second
// rounded up to 60 takes nearestSecond's carry.
inline RecordStamp nearestOf(const RecordStamp &stamp)
{
	RecordStamp second{stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute,
	    stamp.second + (stamp.microsecond >= 500000), 0};  // as nearestSecond
	if (second.second == 60)
		second = nearestSecond(stamp);
	return second;
}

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
void copyUnvalued(LogCorrection &log, const LogRecord &r, UnvaluedRun::Cause cause,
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

// Each record's nearest second of its day into log.at, and the records
// cut into their UTC days, each scanned as its records come.
void findDays(LogCorrection &log, std::span<const LogRecord> records)
{
	log.at.resize(records.size());
	log.days.clear();
	RecordStamp before{};  // the nearest second of the record before
	for (std::size_t k = 0; k < records.size(); k++) {
		const RecordStamp second = nearestOf(records[k].stamp);
		const std::int64_t at = second.hour * 3600 + second.minute * 60 + second.second;
		log.at[k] = at;
		if (k == 0 || second.day != before.day || second.month != before.month ||
		    second.year != before.year) {
			log.days.push_back({k, 1, 0, 0, k, at});
		} else {
			RecordDay &day = log.days.back();
			day.count++;
			day.latest = std::max(day.latest, at);
			if (at < log.at[day.earliest])
				day.earliest = k;
			const std::int64_t gap = at - log.at[k - 1];
			if (gap > 0) {  // not a repeated second, nor the clock set back
				if (day.votes == 0)
					day.candidate = gap;
				day.votes += gap == day.candidate ? 1 : static_cast<std::size_t>(-1);
			}
		}
		before = second;
	}
}

// Seconds of one day: 32-bit division, and none at the step of 1 s,
// since a 64-bit division cost as much as the rest of a record's copy.
// The index of the second offset past the grid's first on a grid of
// step seconds, or -1 off it.
inline std::int64_t gridIndex(std::int64_t offset, std::uint32_t step)
{
	if (offset < 0)
		return -1;
	const auto seconds = static_cast<std::uint32_t>(offset);
	if (step == 1)
		return seconds;
	if (seconds % step != 0)
		return -1;
	return seconds / step;
}

/*
 * The series that a day's records take their values from: over the
 * records' seconds from the first at their usual step, which the model
 * computes as fast as its series goes; a record off its grid (its second
 * before the first record's, or not a whole number of steps after it) is
 * computed alone, as are the records of a day too few or too scattered
 * for a series.  The default model's series gives its values bit for bit
 * at each moment, so the values are the same either way.  Returns the
 * grid's step, 0 for no series.
 */
std::uint32_t daySeries(LogCorrection &log, const LogRecord *r, const RecordDay &day)
{
	const std::int64_t step = day.count >= seriesRecords ? day.candidate : 0;
	if (step <= 0)
		return 0;
	const std::int64_t first = log.at[day.first];
	const auto count = static_cast<std::size_t>((day.latest - first) / step) + 1;
	if (count > 2 * day.count + 64)
		return 0;
	log.grid.resize(count);
	const RecordStamp s = nearestOf(r[0].stamp);
	tideStationSeries(log.station, s.year, s.month, s.day, s.hour, s.minute, s.second,
	    static_cast<int32_t>(step), count, log.grid.data());
	return static_cast<std::uint32_t>(step);
}

// Whether the station's files serve every record of a day; false leaves
// the records to be asked one by one.
bool dayServed(const LogCorrection &log, std::span<const LogRecord> records,
    const RecordDay &day)
{
	// The day's first moment held, and the seconds to its last.
	const RecordStamp s = nearestOf(records[day.earliest].stamp);
	char message[1024];
	return chosenSpanCovered(log.station, s.year, s.month, s.day, s.hour, s.minute,
	    s.second, day.latest - log.at[day.earliest], message, sizeof message);
}

// Writes the records of a read, each with its value.
void writeRecords(LogCorrection &log, std::span<const LogRecord> records)
{
	// Room for the value (the widest double) and the line end.
	constexpr std::size_t widestValue = 400;
	static std::array<char, longestLogRecord + widestValue> out;
	std::size_t used = 0;
	findDays(log, records);
	for (const RecordDay &day : log.days) {
		const LogRecord *r = records.data() + day.first;
		const std::int64_t *at = log.at.data() + day.first;
		const std::uint32_t step = daySeries(log, r, day);
		const bool served = dayServed(log, records, day);
		for (std::size_t k = 0; k < day.count; k++) {
			const LogRecord &record = r[k];
			// Every record's value, served or not, in the order of the
			// records, as the sequence was always asked.
			const std::int64_t index = step > 0 ? gridIndex(at[k] - at[0], step) : -1;
			double tide;
			if (index >= 0) {
				tide = log.grid[static_cast<std::size_t>(index)];
			} else {
				const RecordStamp s = nearestOf(record.stamp);
				tide = tideSequenceTide(log.sequence, s.year, s.month, s.day, s.hour,
				    s.minute, s.second);
			}
			if (!served || !std::isfinite(tide)) {
				if (used > 0) {
					writeOutputBlock({out.data(), used});  // the records before it first
					used = 0;
				}
				const RecordStamp s = nearestOf(record.stamp);
				char reason[1024];
				if (!served && !chosenSpanCovered(log.station, s.year, s.month, s.day,
				    s.hour, s.minute, s.second, 0, reason, sizeof reason)) {
					// Copied without a value, as a line that is not a record is.
					copyUnvalued(log, record, UnvaluedRun::notServed,
					    [&](char *into, std::size_t size) {
						std::snprintf(into, size, "%s", reason);
					});
					continue;
				}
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
			}
			if (log.run.cause != UnvaluedRun::none)
				sayRun(log);
			// The record, ",%.3f" of its value and its line end, into a
			// block of records that goes out at one fwrite: each fwrite
			// costs about what the value's writing does.
			if (out.size() - used < record.text.size() + widestValue) {
				writeOutputBlock({out.data(), used});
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
	}
	writeOutputBlock({out.data(), used});
}

// What the log's loop hands on: the records of a read, written with their
// values, and the run of records without a value named before the loop
// says anything.
void correctRecords(void *context, std::span<const LogRecord> records, bool beforeMessage)
{
	LogCorrection &log = *static_cast<LogCorrection *>(context);
	if (!records.empty())
		writeRecords(log, records);
	if (beforeMessage)
		sayRun(log);
}

}  // namespace

/*
 * Writes every line of the log with the tide value for its stamp appended
 * before its line end, from the sequence's station and model; the log's
 * loop (log_records.h) copies and names what is not a record.  The
 * records of each read are computed together, a series over
 * their seconds (daySeries); records the station's files do not serve,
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
	int status = readLogRecords(fd, name, {&log, correctRecords});
	return std::max(status, log.status);
}

// tideseries run as a user runs it: the series equal to tidetable's day
// tables cell by cell for each model, the grid of instants over the ends
// of days, months and years, the offset of the written times, the
// arguments it refuses, and the ends of its output (a full disk, a reader
// that stops early, memory that does not grow with the span).  Expected
// times are formatted here with gmtime and strftime, expected values come
// from the library's station model at each instant.
#include "expected_usage.h"
#include "run_program.h"
#include "scratch_dir.h"
#include "tide_station.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The three program paths are macros that the build must define as strings.
const std::string tideseries = TIDESERIES_PATH;
const std::string tidetable = TIDETABLE_PATH;
const std::string tidecorrect = TIDECORRECT_PATH;
// MTPL, Montpellier, as the ocean-loading service sends its gravity record.
const std::string loadingFile = LOADING_FIXTURE;

const std::string usageText = expectedUsage("tideseries");

// Takes the arguments by value because the program's path is put in front of them; callers pass
// only what a user would type after the program's name.
ProgramResult series(std::vector<std::string> args)
{
	args.insert(args.begin(), tideseries);
	return runProgram(args);
}

// The time stays text, so that offsets and zone texts are compared character by character; the
// value is parsed, so that tests can subtract or round it.
struct Row {
	std::string time;
	double value;
};

// The rows of a CSV output after its header, which must be there.
std::vector<Row> rowsOf(const std::string &csv)
{
	std::vector<std::string> lines = splitLines(csv);
	// gtest's ASSERT macros return nothing and so cannot stand in a function with a result. EXPECT
	// only records the failure and goes on, which is why the empty output is caught again below,
	// before lines[0] is read.
	EXPECT_FALSE(lines.empty());
	if (lines.empty())
		return {};
	EXPECT_EQ(lines[0], "time,tide_ugal");
	std::vector<Row> rows;
	for (std::size_t i = 1; i < lines.size(); i++) {
		std::size_t comma = lines[i].find(',');
		EXPECT_NE(comma, std::string::npos) << lines[i];
		// For "-41.237" the point is at index 3 of 7 characters, and 7 - 3 = 4: the point and its
		// three digits.
		std::string value = lines[i].substr(comma + 1);
		// Three decimals, as printf's %.3f writes them.
		EXPECT_EQ(value.size() - value.find('.'), 4u) << lines[i];
		rows.push_back({lines[i].substr(0, comma), std::stod(value)});
	}
	return rows;
}

// The station of the loading fixture, on the coast at Montpellier.
const std::vector<std::string> mtpl = {"43.6289", "3.8657", "50"};
// The numbers of the strings in mtpl. Tests give the strings to the program and these to the
// library, so a change to one must be made to the other.
constexpr double mtplLatitude = 43.6289, mtplLongitude = 3.8657, mtplElevation = 50;

// The first list is copied and the second appended, in order. Nested calls build a command line as
// the programs want it: options first, then latitude, longitude and elevation, then the dates.
std::vector<std::string> concat(std::vector<std::string> a,
                                const std::vector<std::string> &b)
{
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

// An instant as tideseries writes it, in the offset of offsetMinutes
// east of UTC with its zone text.
std::string timeText(time_t at, int offsetMinutes = 0, const std::string &zone = "Z")
{
	// The instant is moved and then broken down as if it were UTC, so the date follows by itself:
	// 22:00Z on 2026-12-31 with 345 minutes becomes 2027-01-01T03:45:00. The zone text is appended
	// as given and not checked against the minutes, so the caller must pass a pair that agrees.
	time_t local = at + offsetMinutes * 60;
	std::tm t;
	gmtime_r(&local, &t);
	char text[32];
	std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &t);
	return text + zone;
}

// Builds the library's station for Montpellier, the reference for runs of the program with the
// arguments of mtpl. An empty loading path means no loading and is passed as a null pointer.
TideStation preparedStation(TideModel model, const std::string &loading)
{
	TideStation station;
	// Starts as an empty string so that the failure text below can print it even if nothing was
	// written to it.
	char message[512] = "";
	// The library takes longitude before latitude, the reverse of the command line's order.
	EXPECT_EQ(prepareTideStation(&station, model, mtplLongitude, mtplLatitude,
	    mtplElevation, loading.empty() ? nullptr : loading.c_str(), message,
	    sizeof message), 0) << message;
	return station;
}

// One call of the model for one UTC instant. struct tm counts years from 1900 and months from 0,
// so June 2026 is held as 126 and 5; both are put back before the call.
double modelValue(const TideStation &station, time_t at)
{
	std::tm t;
	gmtime_r(&at, &t);
	return stationTide(&station, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
	    t.tm_hour, t.tm_min, t.tm_sec);
}

// The cells of a tidetable run: minute of the day to value.
std::map<int, int> dayTable(const std::vector<std::string> &options, int year,
                            int month, int day)
{
	// tidetable takes its options, the station and then year, month and day as three separate
	// operands.
	std::vector<std::string> args = concat(concat({tidetable}, options), mtpl);
	args.insert(args.end(), {std::to_string(year), std::to_string(month),
	    std::to_string(day)});
	ProgramResult r = runProgram(args);
	EXPECT_EQ(r.status, 0) << r.err;
	std::map<int, int> cells;
	for (const std::string &line : splitLines(r.out)) {
		// A line of the table is eight cells of 10 characters starting 12 apart, 7 * 12 + 10 = 94
		// in all, and begins with the first digit of an hour. Headings and blank lines fail one of
		// the two tests and are passed over.
		if (line.size() != 94 || line[0] < '0' || line[0] > '9')
			continue;
		for (std::size_t k = 0; k < 8; k++) {
			// In a cell such as "09:40  -41" the hour is at 0, the minute at 3 and the value from
			// 5 on, where stoi skips the blanks: minute 580, value -41.
			std::string cell = line.substr(k * 12, 10);
			int minute = std::stoi(cell.substr(0, 2)) * 60 + std::stoi(cell.substr(3, 2));
			cells[minute] = std::stoi(cell.substr(5));
		}
	}
	// The keys of a map are distinct, so a minute printed twice or left out makes the count fall
	// short. The tests then read the cells with operator[], which would put a silent 0 in the
	// place of a missing one.
	EXPECT_EQ(cells.size(), 1440u);
	return cells;
}

// Three decimals and a whole microgal are both rounded from the model's
// value, and the elastic day series may start at another instant than the
// table's (1e-5 microgal): the cell must be the whole number within half a
// microgal of the value, allowing for those.
constexpr double cellSlack = 0.5 + 0.0005 + 2e-5;

// A survey from Tuesday 09:40 to Thursday 16:15 at 30 s: every other row
// is a minute of tidetable's tables of the three days.
TEST(TideseriesAgainstTidetable, EveryMinuteOfTheSurveyIsTheDayTablesCell)
{
	// The classical model without options, the elastic model, and the elastic model with ocean
	// loading. The same options go to both programs.
	const std::vector<std::string> models[] = {{}, {"-e"}, {"-l", loadingFile}};
	for (const std::vector<std::string> &options : models) {
		const std::string name = testing::PrintToString(options);
		ProgramResult r = series(concat(concat(options, {"-i", "30s"}),
		    concat(mtpl, {"2026-06-16T09:40", "2026-06-18T16:15"})));
		ASSERT_EQ(r.status, 0) << name << r.err;
		EXPECT_EQ(r.err, "");
		std::vector<Row> rows = rowsOf(r.out);
		const time_t start = utc(2026, 6, 16, 9, 40);
		// The survey lasts 54 h 35 min, or 196500 s: 6550 steps of 30 s and, with the start
		// itself, 6551 rows.
		ASSERT_EQ(rows.size(), static_cast<std::size_t>((utc(2026, 6, 18, 16, 15) - start) / 30 + 1));

		std::map<int, std::map<int, int>> tables;
		// tidetable prints one day a run, so each of the three days of the survey needs its own.
		for (int day : {16, 17, 18})
			tables[day] = dayTable(options, 2026, 6, day);
		int compared = 0, differing = 0;
		// tidetable has whole minutes only, so the rows at 30 s past the minute are skipped.
		for (std::size_t k = 0; k < rows.size(); k += 2) {
			time_t at = start + static_cast<time_t>(k) * 30;
			std::tm t;
			gmtime_r(&at, &t);
			ASSERT_EQ(rows[k].time, timeText(at));
			// Without -z the rows are in UTC, as the table is, so the UTC day and minute of the
			// instant pick the cell directly.
			int cell = tables[t.tm_mday][t.tm_hour * 60 + t.tm_min];
			EXPECT_LE(std::fabs(rows[k].value - cell), cellSlack)
			    << name << " " << rows[k].time << " " << rows[k].value;
			compared++;
			// Counts the values that round to another whole number than the cell. A model value of
			// 12.4996 is written 12.500, which lround takes to 13, while the table shows 12; the
			// distance of 0.5 is still within cellSlack.
			differing += std::lround(rows[k].value) != cell;
		}
		// Makes sure that the loop met each whole minute from start to end: 196500 / 60 + 1 = 3276
		// comparisons.
		EXPECT_EQ(compared, 1 + (utc(2026, 6, 18, 16, 15) - start) / 60);
		// Only a value within the slack of a half may round the other way.
		EXPECT_LT(differing, 10) << name;
	}

	// The fixture tells the three models apart at the whole microgal: they
	// differ by a few microgal at this coast, most of the day.
	std::map<int, int> classical = dayTable({}, 2026, 6, 17);
	std::map<int, int> elastic = dayTable({"-e"}, 2026, 6, 17);
	std::map<int, int> loaded = dayTable({"-l", loadingFile}, 2026, 6, 17);
	int classicalElastic = 0, elasticLoaded = 0;
	// A guard on the fixture, not on the program's arithmetic: if two of the models agreed here,
	// the comparisons above could no longer tell whether -e or -l had taken effect in both
	// programs.
	for (int minute = 0; minute < 1440; minute++) {
		classicalElastic += classical[minute] != elastic[minute];
		elasticLoaded += elastic[minute] != loaded[minute];
	}
	EXPECT_GT(classicalElastic, 100);
	EXPECT_GT(elasticLoaded, 700);
}

// tideseries and tidecorrect over the same instants, a day at one
// second: the default model gives both the same doubles, the elastic
// model's day series steps its waves' phases from the day's first instant
// and differs from tidecorrect's single values by up to 1e-5 microgal,
// which turns the third decimal of the values within that of a half.  The
// figure of the manual page is printed here.
TEST(TideseriesAgainstTidecorrect, SameValuesOrTheLastDecimalOfAFew)
{
	std::string log;
	// One record for each second of the day, in order, so that record k and data row k name the
	// same instant. Second 34830 gives 34830 / 3600 = 9, 580 % 60 = 40 and 34830 % 60 = 30,
	// written 09:40:30. The gravity reading is the same throughout, as only the appended tide is
	// compared.
	for (int second = 0; second < 86400; second++) {
		char line[64];
		std::snprintf(line, sizeof line, "2026-06-15,%02d:%02d:%02d.000000,4217.113 mGal ,17\n",
		    second / 3600, second / 60 % 60, second % 60);
		log += line;
	}
	std::string folder = (std::filesystem::temp_directory_path() / "tideseriesXXXXXX").string();
	// mkdtemp writes the folder's real name over the six X in place, so it needs the string's own
	// buffer, and folder holds that name from here on.
	ASSERT_NE(mkdtemp(folder.data()), nullptr);
	const std::string logPath = folder + "/day.log";
	{
		std::FILE *file = std::fopen(logPath.c_str(), "w");
		ASSERT_NE(file, nullptr);
		ASSERT_EQ(std::fwrite(log.data(), 1, log.size(), file), log.size());
		// The result of fclose counts, because the last buffered part of the file is written only
		// then.
		ASSERT_EQ(std::fclose(file), 0);
	}
	// The destructor clears the folder however the test ends, including the early return of a
	// failed ASSERT in the loop below.
	struct Removed {
		std::string folder;
		~Removed() { std::filesystem::remove_all(folder); }
	} removed{folder};
	const std::vector<std::string> models[] = {{}, {"-e"}, {"-l", loadingFile}};
	for (const std::vector<std::string> &options : models) {
		const std::string name = options.empty() ? "default" : options[0];
		ProgramResult r = series(concat(concat(options, {"-i", "1s"}),
		    concat(mtpl, {"2026-06-15", "2026-06-15T23:59:59"})));
		ASSERT_EQ(r.status, 0) << r.err;
		ProgramResult corrected = runProgram(concat(concat({tidecorrect}, options),
		    concat(mtpl, {logPath})));
		ASSERT_EQ(corrected.status, 0) << corrected.err;
		std::vector<std::string> rows = splitLines(r.out), records = splitLines(corrected.out);
		// The series has a header line and tidecorrect's output has none, hence 86401 against
		// 86400 and the k + 1 below.
		ASSERT_EQ(rows.size(), 86401u);
		ASSERT_EQ(records.size(), 86400u);
		int differing = 0;
		double largest = 0;
		for (std::size_t k = 0; k < records.size(); k++) {
			// The tide is the last field of both lines, but a row of the series has one comma
			// while a record has several, so the record's is found from the end.
			const std::string value = rows[k + 1].substr(rows[k + 1].find(',') + 1);
			const std::string appended = records[k].substr(records[k].rfind(',') + 1);
			// Compared as text, so that a difference in how a number is written, such as a sign on
			// zero, counts too.
			if (value != appended) {
				differing++;
				largest = std::fmax(largest, std::fabs(std::stod(value) - std::stod(appended)));
			}
		}
		// The ratio is worked out only when something differs, since it divides by that count.
		std::printf("tideseries %s against tidecorrect, a day at 1 s: %d of %zu values differ "
		    "in the third decimal (1 in %.0f), by %.3f at most\n", name.c_str(), differing,
		    records.size(), differing ? records.size() / static_cast<double>(differing) : 0.0,
		    largest);
		if (options.empty())
			EXPECT_EQ(differing, 0);
		else {
			// 86400 / 1000 is an integer 86, so at most 85 values of the day may differ.
			EXPECT_LT(differing, 86400 / 1000) << name;
			// One step of the third decimal is 0.001; the 1e-9 allows for the two texts being
			// parsed to the nearest doubles before they are subtracted.
			EXPECT_LE(largest, 0.001 + 1e-9) << name;
		}
	}
}

// One run and the instants it must write. first must be the instant that start names, and step the
// seconds that interval stands for, as the test takes both on trust to work out the expected
// times.
struct Grid {
	const char *name;
	std::string interval;  // as given to -i; empty for the default
	std::string start, end;
	time_t first;
	int step;   // seconds
	// The whole steps that fit between start and end, plus one for the start: 7m up to 01:02:59 is
	// 3779 / 420 = 8 steps and 9 rows, while one second later, at 3780, the ninth step fits and
	// there are 10.
	int count;  // rows
};

// gtest finds this overload by the type of its argument and prints the case's name; without it the
// parameter would be shown as raw bytes.
void PrintTo(const Grid &c, std::ostream *os)
{
	*os << c.name;
}

class TideseriesGrid : public testing::TestWithParam<Grid> {};

// start + k * interval through end, each row the model's value there.
TEST_P(TideseriesGrid, InstantsFromStartThroughEnd)
{
	const Grid &c = GetParam();
	std::vector<std::string> interval;
	if (!c.interval.empty())
		interval = {"-i", c.interval};
	// Pairs the program's options with the library's arguments for the same model. -l goes with
	// elasticModel, because the loading option brings the elastic model with it.
	struct Model {
		std::vector<std::string> options;
		TideModel model;
		std::string loading;
	};
	const Model models[] = {
	    {{}, classicalModel, ""},
	    {{"-e"}, elasticModel, ""},
	    {{"-l", loadingFile}, elasticModel, loadingFile},
	};
	for (const Model &m : models) {
		ProgramResult r = series(concat(concat(m.options, interval),
		    concat(mtpl, {c.start, c.end})));
		ASSERT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.err, "");
		std::vector<Row> rows = rowsOf(r.out);
		ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.count));
		// Prepared once for a model and used for all the rows of its run.
		TideStation station = preparedStation(m.model, m.loading);
		for (std::size_t k = 0; k < rows.size(); k++) {
			time_t at = c.first + static_cast<time_t>(k) * c.step;
			EXPECT_EQ(rows[k].time, timeText(at));
			double expected = modelValue(station, at);
			// The default model must agree exactly. The expected value is printed to three
			// decimals and parsed again, so that both sides are the double nearest to the same
			// decimal text.
			if (m.model == classicalModel) {
				char text[32];
				std::snprintf(text, sizeof text, "%.3f", expected);
				EXPECT_EQ(rows[k].value, std::stod(text)) << rows[k].time;
			} else {
				// Half a step of the third decimal for the rounding, and 2e-5 because the elastic
				// series steps its waves through the day while modelValue computes the instant
				// alone.
				EXPECT_NEAR(rows[k].value, expected, 0.0005 + 2e-5) << rows[k].time;
			}
		}
	}
}

// The name of a case becomes part of its test's name, so it must be unique and made of letters and
// digits. The counts rest on the calendar: from noon on 2024-02-28 to noon on 03-01 is 48 hours
// because of the leap day, so 7h gives 6 steps and 7 rows, where a common year's 24 hours would
// give 4.
INSTANTIATE_TEST_SUITE_P(Cases, TideseriesGrid, testing::Values(
    Grid{"DefaultMinute", "", "2026-06-15T09:40", "2026-06-15T10:40",
        utc(2026, 6, 15, 9, 40), 60, 61},
    Grid{"OneInstant", "10m", "2026-06-15T09:40:30Z", "2026-06-15T09:40:30Z",
        utc(2026, 6, 15, 9, 40, 30), 600, 1},
    Grid{"EndBetweenTwoInstants", "7m", "2026-06-15", "2026-06-15T01:02:59",
        utc(2026, 6, 15), 420, 9},
    Grid{"EndOnTheGrid", "7m", "2026-06-15", "2026-06-15T01:03",
        utc(2026, 6, 15), 420, 10},
    Grid{"BareSeconds", "45", "2026-06-15T23:58:50", "2026-06-16T00:01:00",
        utc(2026, 6, 15, 23, 58, 50), 45, 3},
    Grid{"OverLeapDayAndIntoMarch", "7h", "2024-02-28T12:00:00Z", "2024-03-01T12:00Z",
        utc(2024, 2, 28, 12), 7 * 3600, 7},
    Grid{"OverTheEndOfAYear", "17m", "2026-12-31T23:00", "2027-01-01T01:00",
        utc(2026, 12, 31, 23), 17 * 60, 8},
    Grid{"OverTheEndOfAMonth", "1h", "2026-04-30T21:00", "2026-05-01T02:00",
        utc(2026, 4, 30, 21), 3600, 6},
    Grid{"SecondsOverMidnight", "1s", "2026-06-15T23:59:58", "2026-06-16T00:00:02",
        utc(2026, 6, 15, 23, 59, 58), 1, 5},
    Grid{"LongerThanADay", "25h", "2026-06-15T06:00", "2026-06-20",
        utc(2026, 6, 15, 6), 25 * 3600, 5},
    Grid{"IntervalLongerThanTheSpan", "1h", "2026-06-15T06:00", "2026-06-15T06:59:59",
        utc(2026, 6, 15, 6), 3600, 1},
    Grid{"FirstDayTaken", "6h", "1900-03-01", "1900-03-01T23:59:59",
        utc(1900, 3, 1), 6 * 3600, 4},
    Grid{"LastDayTaken", "6h", "2100-02-28", "2100-02-28T23:59:59",
        utc(2100, 2, 28), 6 * 3600, 4}),
    [](const testing::TestParamInfo<Grid> &info) { return info.param.name; });

// With Z, start and end stay UTC whatever the zone: the offset moves the
// written times only.
TEST(Tideseries, OffsetMovesTheWrittenTimesOnlyAndCrossesTheDate)
{
	const std::vector<std::string> span = concat(mtpl, {"2026-12-31T22:00Z",
	    "2027-01-01T02:00Z"});
	std::vector<Row> utcRows = rowsOf(series(concat({"-i", "20m"}, span)).out);
	ASSERT_EQ(utcRows.size(), 13u);
	struct Offset {
		std::string text;
		int minutes;
		std::string written;  // after each time
	};
	const Offset offsets[] = {
	    {"+02:00", 120, "+02:00"}, {"-05:30", -330, "-05:30"}, {"+00:00", 0, "+00:00"},
	    {"+05:45", 345, "+05:45"}, {"-23:59", -23 * 60 - 59, "-23:59"},
	    {"+14:00", 14 * 60, "+14:00"},
	    // ISO 8601's shorter forms, written back in the one form.
	    {"+02", 120, "+02:00"}, {"-0600", -360, "-06:00"}, {"+0545", 345, "+05:45"},
	};
	for (const Offset &o : offsets) {
		for (bool elastic : {false, true}) {
			std::vector<std::string> args = {"-i", "20m", "-z", o.text};
			if (elastic)
				args.push_back("-e");
			ProgramResult r = series(concat(args, span));
			ASSERT_EQ(r.status, 0) << o.text << r.err;
			EXPECT_EQ(r.err, "");
			std::vector<Row> rows = rowsOf(r.out);
			std::vector<Row> reference = elastic ?
			    rowsOf(series(concat({"-e", "-i", "20m"}, span)).out) : utcRows;
			ASSERT_EQ(rows.size(), reference.size()) << o.text;
			for (std::size_t k = 0; k < rows.size(); k++) {
				time_t at = utc(2026, 12, 31, 22) + static_cast<time_t>(k) * 1200;
				EXPECT_EQ(rows[k].time, timeText(at, o.minutes, o.written));
				EXPECT_EQ(rows[k].value, reference[k].value) << rows[k].time;
			}
		}
	}
	// The fixture crosses the turn of the year in UTC and in the offsets.
	EXPECT_EQ(utcRows[6].time, "2027-01-01T00:00:00Z");
	EXPECT_NE(utcRows[0].value, utcRows[12].value);
}

// The whole output of the default model, byte for byte, against the exact
// conversions: strftime for the times, printf's %.3f for the values of
// single calls at each instant (the default model's series gives the same
// doubles), over the ends of days, months, years and leap days, through
// many blocks, in offsets either side of UTC.
TEST(Tideseries, OutputIsStrftimesAndPrintfsByteForByte)
{
	// first and last must be the instants of start and end, and step the seconds of interval,
	// since the expected rows are counted from them.
	struct Span {
		std::string interval, start, end;
		time_t first, last;
		int step;
	} spans[] = {
	    {"1s", "2024-02-29T23:58:00Z", "2024-03-01T00:02:00Z", utc(2024, 2, 29, 23, 58),
	        utc(2024, 3, 1, 0, 2), 1},
	    {"17s", "2026-12-31T23:00Z", "2027-01-01T01:00Z", utc(2026, 12, 31, 23),
	        utc(2027, 1, 1, 1), 17},
	    {"1h", "2026-04-28Z", "2026-05-03Z", utc(2026, 4, 28), utc(2026, 5, 3), 3600},
	    {"1s", "2026-06-15T22:00Z", "2026-06-17T02:00Z", utc(2026, 6, 15, 22),
	        utc(2026, 6, 17, 2), 1},
	    {"7h", "2100-02-20Z", "2100-02-28T23:59:59Z", utc(2100, 2, 20),
	        utc(2100, 2, 28, 23, 59, 59), 7 * 3600},
	};
	struct Offset {
		std::string text;
		int minutes;
	} offsets[] = {{"", 0}, {"+05:45", 345}, {"-23:59", -23 * 60 - 59}, {"-00:00", 0}};
	TideStation station = preparedStation(classicalModel, "");
	// The values depend on the instant and not on the offset, so they are formatted once for a
	// span and joined to the times of each offset below.
	for (const Span &c : spans) {
		std::vector<std::string> values;
		// Runs through last itself, as the program writes a row at the end when the end falls on
		// the grid.
		for (time_t at = c.first; at <= c.last; at += c.step) {
			char text[32];
			std::snprintf(text, sizeof text, "%.3f", modelValue(station, at));
			values.push_back(text);
		}
		for (const Offset &o : offsets) {
			// An empty text stands for a run without -z, whose times end in Z. -00:00 moves
			// nothing but must be written back as it was given, not as Z or +00:00.
			std::vector<std::string> args = {"-i", c.interval};
			if (!o.text.empty())
				args.insert(args.end(), {"-z", o.text});
			ProgramResult r = series(concat(args, concat(mtpl, {c.start, c.end})));
			ASSERT_EQ(r.status, 0) << r.err;
			std::string expected = "time,tide_ugal\n";
			for (std::size_t k = 0; k < values.size(); k++)
				expected += timeText(c.first + static_cast<time_t>(k) * c.step, o.minutes,
				    o.text.empty() ? "Z" : o.text) + "," + values[k] + "\n";
			// Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the
			// strings themselves; the 28 hours at one second alone are 100801 rows.
			EXPECT_TRUE(r.out == expected) << c.start << " " << o.text << ": "
			    << r.out.size() << " bytes, expected " << expected.size();
		}
	}
}

// One zone stands for the whole database. The tests that need it are skipped where it is missing,
// rather than failed.
bool haveZones()
{
	struct stat st;
	return stat("/usr/share/zoneinfo/Europe/Paris", &st) == 0;
}

// An instant as the clock of a zone of the database shows it, with the
// offset in force, from the C library of this process.
std::string zoneTimeText(time_t at, const std::string &zone)
{
	// The old value is copied before setenv, which may overwrite or free the text that getenv
	// points to.
	const char *before = std::getenv("TZ");
	const std::string kept = before != nullptr ? before : "";
	// The leading colon makes the C library take the rest as the name of a zone file. This changes
	// the whole process for a moment, so nothing else may read the environment or local times
	// meanwhile.
	setenv("TZ", (":" + zone).c_str(), 1);
	// localtime_r is not bound to look at TZ again, so tzset must come after each change of it.
	tzset();
	std::tm t;
	localtime_r(&at, &t);
	// TZ goes back to what it was, and is removed if it was not set: an empty TZ is not the same
	// as none. Later tests and child processes then see the environment the suite was started
	// with.
	if (before != nullptr)
		setenv("TZ", kept.c_str(), 1);
	else
		unsetenv("TZ");
	tzset();
	char text[48];
	std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &t);
	// tm_gmtoff is in seconds east of UTC. The sign is written apart from the absolute value, so
	// that an offset of less than an hour west keeps its minus.
	long offset = std::labs(t.tm_gmtoff);
	n += static_cast<std::size_t>(std::snprintf(text + n, sizeof text - n, "%c%02ld:%02ld",
	    t.tm_gmtoff < 0 ? '-' : '+', offset / 3600, offset / 60 % 60));
	// Seconds are added only when there are some: an offset of 561 s gives 561 / 3600 = 0, 561 /
	// 60 % 60 = 9 and 561 % 60 = 21, written +00:09:21, while 7200 stays +02:00.
	if (offset % 60 != 0)
		std::snprintf(text + n, sizeof text - n, ":%02ld", offset % 60);
	return text;
}

// A run over a change of a zone's clocks: each time with the offset in
// force then, the values those of the same instants in UTC.
TEST(TideseriesZone, EachTimeWithTheOffsetInForce)
{
	if (!haveZones())
		GTEST_SKIP() << "no time-zone database: install tzdata";
	struct Case {
		std::string zone, interval, start, end;
		time_t first;
		int step;
		std::string change;  // two rows in a row of the expected output
	} cases[] = {
	    {"Europe/Paris", "1s", "2026-03-29T00:59:00Z", "2026-03-29T01:01:00Z",
	        utc(2026, 3, 29, 0, 59), 1,
	        "2026-03-29T01:59:59+01:00,"},
	    {"Europe/Paris", "1s", "2026-03-29T00:59:00Z", "2026-03-29T01:01:00Z",
	        utc(2026, 3, 29, 0, 59), 1,
	        "\n2026-03-29T03:00:00+02:00,"},
	    {"Europe/Paris", "10m", "2026-10-24T12:00Z", "2026-10-26T12:00Z",
	        utc(2026, 10, 24, 12), 600,
	        "2026-10-25T02:50:00+02:00,"},
	    {"Europe/Paris", "10m", "2026-10-24T12:00Z", "2026-10-26T12:00Z",
	        utc(2026, 10, 24, 12), 600,
	        "\n2026-10-25T02:00:00+01:00,"},
	    {"Europe/Paris", "7s", "2026-03-28Z", "2026-03-30Z", utc(2026, 3, 28), 7, ""},
	    {"Europe/Paris", "6h", "1900-03-01Z", "1912-01-01Z", utc(1900, 3, 1), 6 * 3600,
	        "1911-03-11T00:00:00Z"},
	    // Past 2038, where a 32-bit time_t ends: the rules of the zone's
	    // file still hold, and in a summer hour the offset is +02:00.
	    {"Europe/Paris", "10m", "2039-10-29T12:00Z", "2039-10-31T12:00Z",
	        utc(2039, 10, 29, 12), 600,
	        "2039-10-30T02:50:00+02:00,"},
	    {"Europe/Paris", "10m", "2039-10-29T12:00Z", "2039-10-31T12:00Z",
	        utc(2039, 10, 29, 12), 600,
	        "\n2039-10-30T02:00:00+01:00,"},
	    {"Europe/Paris", "1h", "2039-06-30T20:00Z", "2039-07-01T04:00Z",
	        utc(2039, 6, 30, 20), 3600,
	        "\n2039-07-01T02:00:00+02:00,"},
	    {"Pacific/Chatham", "15m", "2026-04-04T12:00Z", "2026-04-04T16:00Z",
	        utc(2026, 4, 4, 12), 900,
	        "2026-04-05T03:30:00+13:45,"},
	    {"Pacific/Chatham", "15m", "2026-04-04T12:00Z", "2026-04-04T16:00Z",
	        utc(2026, 4, 4, 12), 900,
	        "\n2026-04-05T02:45:00+12:45,"},
	    {"Pacific/Chatham", "1s", "2026-09-26T13:59:00Z", "2026-09-26T14:01:00Z",
	        utc(2026, 9, 26, 13, 59), 1,
	        "2026-09-27T02:44:59+12:45,"},
	    {"Pacific/Kiritimati", "1h", "1994-12-31T00:00Z", "1994-12-31T20:00Z",
	        utc(1994, 12, 31), 3600,
	        "1994-12-30T23:00:00-10:00,"},
	    {"Pacific/Kiritimati", "1h", "1994-12-31T00:00Z", "1994-12-31T20:00Z",
	        utc(1994, 12, 31), 3600,
	        "\n1995-01-01T00:00:00+14:00,"},
	};
	for (const Case &c : cases) {
		const std::vector<std::string> span = concat({"-i", c.interval},
		    concat(mtpl, {c.start, c.end}));
		ProgramResult inUtc = series(span);
		ProgramResult inZone = series(concat({"-z", c.zone}, span));
		ASSERT_EQ(inZone.status, 0) << c.zone << inZone.err;
		EXPECT_EQ(inZone.err, "");
		std::vector<std::string> utcLines = splitLines(inUtc.out);
		std::string expected = "time,tide_ugal\n";
		for (std::size_t k = 1; k < utcLines.size(); k++)
			expected += zoneTimeText(c.first + static_cast<time_t>(k - 1) * c.step, c.zone) +
			    utcLines[k].substr(utcLines[k].find(',')) + "\n";
		EXPECT_TRUE(inZone.out == expected) << c.zone << " " << c.start;
		// The change is there (the 1900 case: Paris's mean solar time of
		// +00:09:21 ends in 1911, in UTC's rows).
		const std::string &haystack = c.change.ends_with('Z') ? inUtc.out : inZone.out;
		EXPECT_NE(haystack.find(c.change), std::string::npos) << c.zone << " " << c.change;
		if (c.zone == "Europe/Paris" && c.step == 6 * 3600) {
			EXPECT_NE(inZone.out.find("1900-03-01T00:09:21+00:09:21,"), std::string::npos);
			EXPECT_NE(inZone.out.find("1911-12-31T18:00:00+00:00,"), std::string::npos);
		}
	}
}

// Start and end without an offset are times of the zone of -z; with one,
// as tideseries writes them, they are those instants.
TEST(TideseriesZone, StartAndEndInTheZoneOrWithTheirOffset)
{
	if (!haveZones())
		GTEST_SKIP() << "no time-zone database: install tzdata";
	// rows counts both ends at the default minute. The 23-hour day runs from midnight to midnight,
	// 23 * 60 + 1 = 1381 rows, and the 25-hour day stops at 23:59, 25 * 60 = 1500. From
	// 02:30+02:00 to 02:30+01:00 the clock shows the same time but an hour passes, so there are 61
	// rows.
	struct Case {
		std::vector<std::string> args;
		std::string first, last;
		std::size_t rows;
	} cases[] = {
	    // The day of 23 hours.
	    {{"-z", "Europe/Paris", "45", "0", "0", "2026-03-29", "2026-03-30"},
	        "2026-03-29T00:00:00+01:00", "2026-03-30T00:00:00+02:00", 23 * 60 + 1},
	    // The day of 25 hours, from its first to its last minute.
	    {{"-z", "Europe/Paris", "45", "0", "0", "2026-10-25", "2026-10-25T23:59"},
	        "2026-10-25T00:00:00+02:00", "2026-10-25T23:59:00+01:00", 25 * 60},
	    {{"-z", "Europe/Paris", "45", "0", "0", "2026-10-25T02:30+02:00", "2026-10-25T02:30+01:00"},
	        "2026-10-25T02:30:00+02:00", "2026-10-25T02:30:00+01:00", 61},
	    {{"-z", "+02:00", "45", "0", "0", "2026-06-15", "2026-06-15T23:59"},
	        "2026-06-15T00:00:00+02:00", "2026-06-15T23:59:00+02:00", 1440},
	    {{"-z", "-09:30", "45", "0", "0", "2026-06-15T12:00Z", "2026-06-15T13:00+01:00"},
	        "2026-06-15T02:30:00-09:30", "2026-06-15T02:30:00-09:30", 1},
	    {{"45", "0", "0", "2026-06-15T02:00+02:00", "2026-06-15T00:30"},
	        "2026-06-15T00:00:00Z", "2026-06-15T00:30:00Z", 31},
	    // Its own output is its input.
	    {{"-z", "Pacific/Chatham", "45", "0", "0", "2026-06-15T00:00:00+12:45",
	        "2026-06-15T12:00:00+12:45"},
	        "2026-06-15T00:00:00+12:45", "2026-06-15T12:00:00+12:45", 721},
	};
	for (const Case &c : cases) {
		ProgramResult r = series(c.args);
		// The second argument from the end is the start, which names the failing case.
		ASSERT_EQ(r.status, 0) << c.args[c.args.size() - 2] << r.err;
		std::vector<std::string> lines = splitLines(r.out);
		ASSERT_EQ(lines.size(), c.rows + 1) << c.first;
		// The comma is part of the text looked for, so that an offset with something after it does
		// not pass.
		EXPECT_TRUE(lines[1].starts_with(c.first + ",")) << lines[1];
		EXPECT_TRUE(lines.back().starts_with(c.last + ",")) << lines.back();
	}
	// The same instants named in UTC and in the zone give the same rows.
	ProgramResult utc = series({"-z", "Europe/Paris", "45", "0", "0", "2026-10-24T22:00Z",
	    "2026-10-25T03:00Z"});
	// Midnight in Paris on 2026-10-25 is 22:00Z of the day before, at +02:00, and 04:00 is 03:00Z,
	// at +01:00, after the clocks went back: five hours between two clock times four apart.
	ProgramResult local = series({"-z", "Europe/Paris", "45", "0", "0", "2026-10-25",
	    "2026-10-25T04:00"});
	EXPECT_EQ(local.status, 0) << local.err;
	EXPECT_EQ(local.out, utc.out);
}

TEST(Tideseries, ArgumentsInEveryFormGiveTheSameSeries)
{
	// The arguments as typed and the numbers they must be read as: 1.5e1 is 15 and 0.04e3 is 40. A
	// negative latitude must be taken as an operand and not as an option, with or without "--"
	// before it.
	struct Good {
		std::vector<std::string> args;
		double latitude, longitude, elevation;
	};
	const Good cases[] = {
	    {{"-33.9", "-70.6", "1520"}, -33.9, -70.6, 1520},  // negative first
	    {{"--", "-45", "10", "0"}, -45, 10, 0},
	    {{"+45.5", "1.5e1", "0.04e3"}, 45.5, 15, 40},
	    {{"90", "360", "-12.5"}, 90, 360, -12.5},
	    {{"-90", "-360", "0"}, -90, -360, 0},
	};
	const time_t at = utc(2026, 6, 15);
	for (const Good &c : cases) {
		// Three ways of writing a span that holds the one instant at. The last ends 59 s later,
		// short of the default interval of a minute, and so still gives one row.
		for (const std::vector<std::string> &span : {
		    std::vector<std::string>{"2026-06-15", "2026-06-15"},
		    std::vector<std::string>{"2026-06-15Z", "2026-06-15T00:00"},
		    std::vector<std::string>{"2026-06-15T00:00:00Z", "2026-06-15T00:00:59"}}) {
			ProgramResult r = series(concat(c.args, span));
			ASSERT_EQ(r.status, 0) << c.args[0] << r.err;
			EXPECT_EQ(r.err, "");
			TideStation station;
			char message[64];
			ASSERT_EQ(prepareTideStation(&station, classicalModel, c.longitude,
			    c.latitude, c.elevation, nullptr, message, sizeof message), 0);
			char row[64];
			std::snprintf(row, sizeof row, "%.3f", modelValue(station, at));
			// The whole output is compared, so a row too many or a different line end fails as
			// well as a wrong value.
			EXPECT_EQ(r.out, "time,tide_ugal\n" + timeText(at) + "," + row + "\n")
			    << c.args[0] << " " << span[1];
		}
	}
}

struct Refused {
	const char *name;
	std::vector<std::string> args;
	// Empty: the usage text; "then usage: TEXT": TEXT, then the usage
	// text; "getopt: TEXT": getopt's message holding TEXT, then the usage.
	std::string message;
};

void PrintTo(const Refused &c, std::ostream *os)
{
	*os << c.name;
}

class TideseriesRefuses : public testing::TestWithParam<Refused> {};

// Puts a valid latitude, longitude and elevation before the arguments under test, so that only
// those can be the reason for the refusal.
std::vector<std::string> station(std::vector<std::string> tail)
{
	return concat({"45", "0", "0"}, tail);
}

TEST_P(TideseriesRefuses, WithAMessageOrTheUsageAndStatus1)
{
	const Refused &c = GetParam();
	ProgramResult r = series(c.args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "");
	if (c.message.empty())
		EXPECT_EQ(r.err, usageText);
	else if (c.message.starts_with("then usage: "))
		EXPECT_EQ(r.err, "tideseries: " + c.message.substr(12) + "\n" + usageText);
	else if (c.message.starts_with("getopt: "))
		EXPECT_TRUE(r.err.find(c.message.substr(8)) != std::string::npos &&
		    r.err.ends_with("\n" + usageText)) << r.err;
	else
		EXPECT_EQ(r.err, "tideseries: " + c.message + "\n");
}

// 100000001 rows at one second from 2020 on: the first span refused.
const std::string hundredMillionSecondsOn = timeText(utc(2020, 1, 1) + 100000000);

INSTANTIATE_TEST_SUITE_P(Cases, TideseriesRefuses, testing::Values(
    Refused{"NoArguments", {}, ""},
    Refused{"NoEnd", station({"2026-06-15"}), "then usage: missing END"},
    Refused{"ExtraOperand", station({"2026-06-15", "2026-06-16", "x"}),
        "then usage: unexpected \"x\" after END"},
    Refused{"LoadingFileForgotten", concat({"-l"}, station({"2026-06-15", "2026-06-16"})),
        "then usage: -l needs a BLQ file before the station operands"},
    Refused{"UnknownOption", concat({"-x"}, station({"2026-06-15", "2026-06-16"})),
        "getopt: invalid option"},
    Refused{"IntervalWithoutValue", {"-i"}, "then usage: -i needs a time step such as 10min"},
    Refused{"ZoneWithoutValue", station({"2026-06-15", "2026-06-16", "-z"}),
        "then usage: -z needs a zone such as +02:00 or Europe/Paris"},
    Refused{"ElevationBeyondAnyStation", {"45", "0", "1e308", "2026-06-15", "2026-06-16"},
        "elevation \"1e308\" is not within -12000 to 100000"},
    Refused{"ElevationOfAThousandEarths", {"45", "0", "6371000000", "2026-06-15", "2026-06-16"},
        "elevation \"6371000000\" is not within -12000 to 100000"},
    Refused{"EscapeShownEscaped", station({"\x1b[31m2026-06-15", "2026-06-16"}),
        "start \"?[31m2026-06-15\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"UnknownOptionShownEscaped", concat({"-\x1b"}, station({"2026-06-15", "2026-06-16"})),
        "getopt: invalid option -- '?'"},
    Refused{"StartAfterEnd", station({"2026-06-16", "2026-06-15T23:59:59"}),
        "end \"2026-06-15T23:59:59\" is before the start"},
    Refused{"NoLeapDay", station({"2026-02-29", "2026-03-01"}),
        "start \"2026-02-29\" is not a day of the calendar"},
    Refused{"April31", station({"2026-04-01", "2026-04-31"}),
        "end \"2026-04-31\" is not a day of the calendar"},
    Refused{"CenturyNotLeap", station({"2026-04-01", "2100-02-29"}),
        "end \"2100-02-29\" is not a day of the calendar"},
    Refused{"Month13", station({"2026-13-01", "2027-01-01"}),
        "start \"2026-13-01\" is not a day of the calendar"},
    Refused{"Month0", station({"2026-00-10", "2027-01-01"}),
        "start \"2026-00-10\" is not a day of the calendar"},
    Refused{"Day0", station({"2026-06-00", "2027-01-01"}),
        "start \"2026-06-00\" is not a day of the calendar"},
    Refused{"Hour24", station({"2026-06-15T24:00", "2026-06-17"}),
        "start \"2026-06-15T24:00\" is not a time of day"},
    Refused{"Minute60", station({"2026-06-15T12:60", "2026-06-17"}),
        "start \"2026-06-15T12:60\" is not a time of day"},
    Refused{"LeapSecond", station({"2016-12-31T23:59:60Z", "2017-01-01"}),
        "start \"2016-12-31T23:59:60Z\" is not a time of day"},
    Refused{"BeforeTheModelsSpan", station({"1900-02-28T23:59:59", "1900-03-02"}),
        "start \"1900-02-28T23:59:59\" is not within 1900-03-01 to 2100-02-28"},
    Refused{"AfterTheModelsSpan", station({"2100-02-28", "2100-03-01"}),
        "end \"2100-03-01\" is not within 1900-03-01 to 2100-02-28"},
    Refused{"OneDigitMonth", station({"2026-6-15", "2026-06-16"}),
        "start \"2026-6-15\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"OneDigitHour", station({"2026-06-15T9:40", "2026-06-16"}),
        "start \"2026-06-15T9:40\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"BlankForT", station({"2026-06-15", "2026-06-16 09:40"}),
        "end \"2026-06-16 09:40\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"HourAlone", station({"2026-06-15T09", "2026-06-16"}),
        "start \"2026-06-15T09\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"BasicForm", station({"20260615", "2026-06-16"}),
        "start \"20260615\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"FractionOfSecond", station({"2026-06-15T09:40:30.5", "2026-06-16"}),
        "start \"2026-06-15T09:40:30.5\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"OffsetWithoutTime", station({"2026-06-15+02:00", "2026-06-16"}),
        "start \"2026-06-15+02:00\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"OffsetWithoutColon", station({"2026-06-15T09:40+0200", "2026-06-16"}),
        "start \"2026-06-15T09:40+0200\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"EndBeforeStartByTheirOffsets",
        station({"2026-06-15T12:00+02:00", "2026-06-15T09:59:59Z"}),
        "end \"2026-06-15T09:59:59Z\" is before the start"},
    Refused{"SkippedByTheClocks",
        concat({"-z", "Europe/Paris"}, station({"2026-03-29T02:30", "2026-03-30"})),
        "start \"2026-03-29T02:30\" is skipped by the clocks of Europe/Paris"},
    Refused{"ShownTwiceByTheClocks",
        concat({"-z", "Europe/Paris"}, station({"2026-10-24", "2026-10-25T02:30"})),
        "end \"2026-10-25T02:30\" is shown twice by the clocks of Europe/Paris: add +02:00 or +01:00"},
    Refused{"ZoneNotInTheDatabase",
        concat({"-z", "Europe/Pariss"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"Europe/Pariss\" is not a time zone of the system's database (package tzdata)"},
    Refused{"ZoneOutsideTheDatabase",
        concat({"-z", "/etc/localtime"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"/etc/localtime\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"SignedDigits", station({"2026-06-15", "2026-+6-16"}),
        "end \"2026-+6-16\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"EmptyDate", station({"", "2026-06-16"}),
        "start \"\" is not a date or date-time (2026-06-15T09:40:30)"},
    Refused{"IntervalZero", concat({"-i", "0"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"0\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalZeroHours", concat({"-i", "0h"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"0h\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalNegative", concat({"-i", "-30"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"-30\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalPlus", concat({"-i", "+30"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"+30\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalFraction", concat({"-i", "1.5m"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"1.5m\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalOtherUnit", concat({"-i", "10ms"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"10ms\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalUnitAlone", concat({"-i", "m"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"m\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalBlank", concat({"-i", "10 m"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"10 m\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalEmpty", concat({"-i", ""}, station({"2026-06-15", "2026-06-16"})),
        "interval \"\" is not a positive whole number, with s, min, h or d"},
    Refused{"IntervalBeyond32Bits", concat({"-i", "596524h"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"596524h\" is more than 2147483647 seconds"},
    Refused{"IntervalBeyond64Bits",
        concat({"-i", "99999999999999999999"}, station({"2026-06-15", "2026-06-16"})),
        "interval \"99999999999999999999\" is more than 2147483647 seconds"},
    Refused{"OffsetHoursOnly", concat({"-z", "2"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"2\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"OffsetNoSign", concat({"-z", "02:00"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"02:00\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"OffsetThreeDigits", concat({"-z", "+020"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"+020\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"OffsetOneDigit", concat({"-z", "+2:00"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"+2:00\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"OffsetHour24", concat({"-z", "+24:00"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"+24:00\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"OffsetMinute60", concat({"-z", "-02:60"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"-02:60\" is not +hh, +hhmm, +hh:mm (or with -) or a zone name such as Europe/Paris"},
    Refused{"OffsetZ", concat({"-z", "Z"}, station({"2026-06-15", "2026-06-16"})),
        "zone \"Z\" is not a time zone of the system's database (package tzdata)"},
    Refused{"LatitudeAboveNorthPole", {"90.001", "0", "0", "2026-06-15", "2026-06-16"},
        "latitude \"90.001\" is not within -90 to 90"},
    Refused{"LatitudeBelowSouthPole", {"-91", "0", "0", "2026-06-15", "2026-06-16"},
        "latitude \"-91\" is not within -90 to 90"},
    Refused{"LatitudeWithLetter", {"45.5N", "0", "0", "2026-06-15", "2026-06-16"},
        "latitude \"45.5N\" is not a number"},
    Refused{"LongitudeBeyond360", {"45", "360.5", "0", "2026-06-15", "2026-06-16"},
        "longitude \"360.5\" is not within -360 to 360"},
    Refused{"MoreThanAHundredMillionRows",
        concat({"-i", "1s"}, station({"2020-01-01", hundredMillionSecondsOn})),
        "100000001 rows, more than 100000000: take a longer interval or a shorter span"},
    Refused{"DecadesAtOneSecond",
        concat({"-i", "1"}, station({"1990-01-01", "2026-01-01"})),
        "1136073601 rows, more than 100000000: take a longer interval or a shorter span"},
    Refused{"LoadingFileMissing",
        concat({"-l", "/nonexistent/station.blq"}, station({"2026-06-15", "2026-06-16"})),
        "/nonexistent/station.blq: No such file or directory"},
    Refused{"LoadingFileIsADirectory",
        concat({"-l", "/"}, station({"2026-06-15", "2026-06-16"})),
        "/: Is a directory"}),
    [](const testing::TestParamInfo<Refused> &info) { return info.param.name; });

TEST(Tideseries, WriteErrorIsReported)
{
	struct stat st;
	if (stat("/dev/full", &st) != 0)
		GTEST_SKIP() << "no /dev/full";
	const std::string noSpace = "tideseries: standard output: No space left on device\n";
	// One row stays in the buffer until the end; a year fills it early.
	for (const std::vector<std::string> &args : {
	    station({"2026-06-15", "2026-06-15"}),
	    station({"2026-01-01", "2026-12-31"}),
	    concat({"-e"}, station({"2026-01-01", "2026-12-31"}))}) {
		ProgramResult r = runProgram({concat({tideseries}, args), "", "/dev/full"});
		EXPECT_EQ(r.status, 1) << args.back();
		EXPECT_EQ(r.err, noSpace) << args.back();
	}
}

struct Spawned {
	int status = -1;  // exit status, or 128 + signal number
	std::string firstLines;
	std::string err;
};

// Runs tideseries with its output into a pipe of which only the first
// `lines` lines are read before the pipe is closed (all of them when
// lines is 0), SIGPIPE at its default action or ignored, as a shell or
// another program may leave it.
Spawned spawnSeries(const std::vector<std::string> &args, int lines,
                    bool ignorePipeSignal)
{
	int out[2], err[2];
	EXPECT_EQ(pipe(out), 0);
	EXPECT_EQ(pipe(err), 0);
	const int nothing = open("/dev/null", O_RDONLY);
	EXPECT_GE(nothing, 0);
	pid_t pid = spawnProgram({.argv = concat({tideseries}, args), .in = nothing,
	    .out = out[1], .err = err[1], .closed = {out[0], err[0]},
	    .ignorePipeSignal = ignorePipeSignal});
	close(nothing);
	close(out[1]);
	close(err[1]);

	Spawned result;
	std::FILE *reading = fdopen(out[0], "r");
	char *line = nullptr;
	std::size_t size = 0;
	for (int n = 0; lines == 0 || n < lines; n++) {
		ssize_t length = getline(&line, &size, reading);
		if (length < 0)
			break;
		result.firstLines.append(line, static_cast<std::size_t>(length));
	}
	std::free(line);
	std::fclose(reading);  // the reader goes away
	char buffer[4096];
	ssize_t got;
	while ((got = read(err[0], buffer, sizeof buffer)) > 0)
		result.err.append(buffer, static_cast<std::size_t>(got));
	close(err[0]);
	result.status = waitProgram(pid);
	return result;
}

// tideseries ... | head -n 3: the first lines, then silence.
TEST(Tideseries, ReaderThatStopsEarlyEndsTheRunQuietly)
{
	// A year at the default minute is 364 * 1440 + 1 = 524161 rows, far more than a pipe holds, so
	// the program is still writing when its reader goes.
	const std::vector<std::string> year = station({"2026-01-01", "2026-12-31"});
	for (const std::vector<std::string> &args : {year, concat({"-e"}, year)}) {
		Spawned killed = spawnSeries(args, 3, false);
		// At its default action the signal ends the program at its next write, before it could
		// print a message.
		EXPECT_EQ(killed.status, 128 + SIGPIPE);
		EXPECT_EQ(killed.err, "");
		EXPECT_EQ(splitLines(killed.firstLines).size(), 3u);
		EXPECT_TRUE(killed.firstLines.starts_with("time,tide_ugal\n2026-01-01T00:00:00Z,"))
		    << killed.firstLines;

		Spawned ignoring = spawnSeries(args, 3, true);
		// With the signal ignored the write fails instead, and the program must stop by itself
		// with status 1. Unlike a full disk, a reader that has left is not worth a message.
		EXPECT_EQ(ignoring.status, 1);
		EXPECT_EQ(ignoring.err, "");
		EXPECT_EQ(ignoring.firstLines, killed.firstLines);
	}

	// A hundred million rows are not refused: the run starts, and ends
	// when its reader does.
	Spawned longest = spawnSeries(concat({"-i", "1s"},
	    station({"2020-01-01", timeText(utc(2020, 1, 1) + 99999999)})), 2, true);
	// 99999999 s after the first row makes exactly 100000000 rows, the most that are taken and one
	// less than the refused case above. Two lines are read, the header and the first row, so the
	// run ends at once.
	EXPECT_EQ(longest.err, "");
	EXPECT_EQ(longest.status, 1);
	EXPECT_TRUE(longest.firstLines.starts_with("time,tide_ugal\n2020-01-01T00:00:00Z,"))
	    << longest.firstLines;
}

// A run of tideseries with its output counted, not kept: its status, its
// lines and its own peak resident memory in kilobytes (peak_memory.cpp
// says why a child of the test cannot measure it).
struct Measured {
	int status = -1;
	std::size_t lines = 0;
	long peakKilobytes = -1;
};

Measured measuredSeries(const std::vector<std::string> &args)
{
	ScratchDir dir;
	const std::string figure = dir.file("peak");
	int out[2];
	EXPECT_EQ(pipe(out), 0);
	pid_t pid = spawnProgram({.argv = concat({PEAK_MEMORY_PATH, figure, tideseries}, args),
	    .out = out[1], .closed = {out[0]}});
	close(out[1]);
	Measured result;
	char buffer[65536];
	ssize_t got;
	while ((got = read(out[0], buffer, sizeof buffer)) > 0)
		result.lines += static_cast<std::size_t>(
		    std::count(buffer, buffer + got, '\n'));
	close(out[0]);
	result.status = waitProgram(pid);
	if (std::FILE *f = std::fopen(figure.c_str(), "r")) {
		if (std::fscanf(f, "%ld", &result.peakKilobytes) != 1)
			result.peakKilobytes = -1;
		std::fclose(f);
	}
	return result;
}

// The series is computed and written a day at a time: ten days at one
// second take no more memory than one.  (Against an hour, the day's
// values alone, 675 kB, come near any bound that noise leaves room for.)
TEST(Tideseries, MemoryDoesNotGrowWithTheSpan)
{
	for (const std::vector<std::string> &model : {std::vector<std::string>{},
	    std::vector<std::string>{"-e"}}) {
		Measured day = measuredSeries(concat(concat(model, {"-i", "1s"}),
		    station({"2026-06-15", "2026-06-16"})));
		Measured days = measuredSeries(concat(concat(model, {"-i", "1s"}),
		    station({"2026-06-15", "2026-06-25"})));
		ASSERT_EQ(day.status, 0);
		ASSERT_EQ(days.status, 0);
		EXPECT_EQ(days.lines, 1u + 10 * 86400 + 1);
		ASSERT_GT(day.peakKilobytes, 0);
		// Ten days of output are 30 MB; a few pages of difference are noise.
		EXPECT_LT(days.peakKilobytes - day.peakKilobytes, 1024)
		    << model.size() << " options: " << day.peakKilobytes << " kB for a day, "
		    << days.peakKilobytes << " kB for ten days";
	}
}

}  // namespace

namespace {

// The folder is a macro joined to the name by the compiler, so it must be a string literal.
const std::string c04File = EARTH_ORIENTATION_DIR "/eopc04_IAU2000.2020-2021";
const std::string finalsFile = EARTH_ORIENTATION_DIR "/finals2000A.2021-2023";

// -p brings the elastic model with the Earth's orientation; with -l the
// loading and the orientation add, each as alone; the values are the
// library's at the same moments.
TEST(TideseriesEarthOrientation, FileImpliesTheElasticModelAndCombinesWithLoading)
{
	// The end is the last instant of the C04 file, 2021-12-31T00:00Z, so the span is just inside
	// it. 120 minutes at 7 make 17 steps and 18 rows, the last at 23:59 on the 30th.
	const std::vector<std::string> span = {"43.6289", "3.8657", "50", "2021-12-30T22:00",
	                                       "2021-12-31T00:00"};
	// All five runs share the interval and the span, so the same index is the same instant in each
	// list and the rows can be subtracted.
	auto rows = [&](std::vector<std::string> options) {
		ProgramResult r = series(concat(concat(options, {"-i", "7m"}), span));
		EXPECT_EQ(r.status, 0) << r.err;
		EXPECT_EQ(r.err, "");
		return rowsOf(r.out);
	};
	std::vector<Row> elastic = rows({"-e"}), orientation = rows({"-p", c04File}),
	                 loading = rows({"-l", loadingFile}),
	                 both = rows({"-l", loadingFile, "-p", c04File}),
	                 secular = rows({"-p", c04File, "--mean-pole=iers2018"});
	ASSERT_EQ(orientation.size(), 18u);
	ASSERT_EQ(both.size(), orientation.size());
	// The station belongs to this test and is given back with tideStationFree at the end. It is
	// the elastic model with the file set on it, which is what -p alone must amount to.
	TidePreparedStation *station = tideStationNew(elasticModel, 3.8657, 43.6289, 50);
	char message[512];
	ASSERT_EQ(tideStationSetEarthOrientation(station, c04File.c_str(), message, sizeof message), 0);
	for (std::size_t k = 0; k < orientation.size(); k++) {
		double effect = orientation[k].value - elastic[k].value;
		// The pole tide of the end of 2021 at Montpellier, -0.74 microgal
		// from x 0.0576" and y 0.2747", and the length of day's -0.01.
		EXPECT_NEAR(effect, -0.74, 0.03) << orientation[k].time;
		// The file must add the same amount on top of the loading as it does to the elastic model
		// alone, so that neither option replaces or doubles the other.
		EXPECT_NEAR(both[k].value - loading[k].value, effect, 0.0015) << both[k].time;
		// The other mean pole must change the values by far more than the rounding, which shows
		// that the option reaches the model.
		EXPECT_GT(std::fabs(secular[k].value - orientation[k].value), 0.2);
		// Minutes since midnight of 30 December. The last row has 1320 + 7 * 17 = 1439, or 23:59,
		// so the fixed date in the call below holds for all of them.
		int minutes = 22 * 60 + 7 * static_cast<int>(k);
		EXPECT_NEAR(orientation[k].value, tideStationTide(station, 2021, 12, 30, minutes / 60,
		                                                  minutes % 60, 0), 0.0005);
	}
	tideStationFree(station);
}

TEST(TideseriesEarthOrientation, SpanBeyondTheFileIsRefusedBeforeAnyOutput)
{
	struct Case {
		std::vector<std::string> args;
		std::string err;
	};
	const Case cases[] = {
		{{"-p", c04File, "45", "10", "0", "2021-12-30", "2021-12-31T00:01"},
		 "tideseries: " + c04File + ": 2021-12-31T00:00:01Z is outside its span, "
		 "2020-01-01T00:00Z to 2021-12-31T00:00Z; current files: the IERS's finals2000A.daily "
		 "(updated daily) or finals2000A.all (weekly), or its 14 C04 series (eopc04_IAU2000.62-now)\n"},
		{{"-p", c04File, "45", "10", "0", "2019-12-31T23:59", "2020-01-02"},
		 "tideseries: " + c04File + ": 2019-12-31T23:59:00Z is outside its span, "
		 "2020-01-01T00:00Z to 2021-12-31T00:00Z; the IERS's C04 series covers 1962 on\n"},
		{{"--mean-pole=iers2018", "45", "10", "0", "2020-01-01", "2020-01-02"},
		 "tideseries: --mean-pole needs an Earth-orientation file (-p)\n"},
		{{"-p", c04File, "--mean-pole=iers2010", "45", "10", "0", "2020-01-01", "2020-01-02"},
		 "tideseries: mean pole \"iers2010\" is not iers2018 or reference\n"},
		{{"-p", loadingFile, "45", "10", "0", "2020-01-01", "2020-01-02"},
		 "tideseries: " + loadingFile + ": looks like a BLQ ocean-loading file, not an "
		 "Earth-orientation file\n"},
	};
	for (const Case &c : cases) {
		ProgramResult r = series(c.args);
		EXPECT_EQ(r.status, 1) << c.err;
		EXPECT_EQ(r.out, "");
		EXPECT_EQ(r.err, c.err);
	}
}

// Predicted rows give values, and one line on standard error says so.
TEST(TideseriesEarthOrientation, PredictedValuesAreNamedOnceARun)
{
	ProgramResult r = series({"-i", "1h", "-p", finalsFile, "45", "10", "0", "2022-06-01",
	                          "2022-06-09"});
	// Predicted values are worth a notice but are not an error, so the status stays 0 and all the
	// rows are written: 8 * 24 + 1 = 193.
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "tideseries: " + finalsFile + ": predicted values used, from 2022-06-03 on\n");
	EXPECT_EQ(rowsOf(r.out).size(), 8u * 24 + 1);
	// The same file with a span that ends before its predictions begin must say nothing.
	r = series({"-i", "1h", "-p", finalsFile, "45", "10", "0", "2022-05-01", "2022-05-30"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.err, "");
}

// tidetable prints the same values as tideseries with the file.
TEST(TideseriesEarthOrientation, TidetableShowsTheSameValues)
{
	ProgramResult table = runProgram({tidetable, "-p", c04File, "45", "10", "0", "2021", "6", "1"});
	ProgramResult csv = series({"-i", "1h", "-p", c04File, "45", "10", "0", "2021-06-01",
	                            "2021-06-01T07:00"});
	ASSERT_EQ(table.status, 0) << table.err;
	std::vector<Row> rows = rowsOf(csv.out);
	ASSERT_EQ(rows.size(), 8u);
	std::string firstLine = splitLines(table.out)[2];
	for (int hour = 0; hour < 8; hour++) {
		char cell[32];
		std::snprintf(cell, sizeof cell, "%02d:00 %4.0f", hour, rows[static_cast<std::size_t>(hour)].value);
		EXPECT_NE(firstLine.find(cell), std::string::npos) << cell << " in " << firstLine;
	}
	ProgramResult last = runProgram({tidetable, "-p", c04File, "45", "10", "0", "2021", "12", "31"});
	EXPECT_EQ(last.status, 1);
	EXPECT_EQ(last.out, "");
	EXPECT_NE(last.err.find(": 2021-12-31T00:00:01Z is outside its span"), std::string::npos)
	    << last.err;
}

}  // namespace

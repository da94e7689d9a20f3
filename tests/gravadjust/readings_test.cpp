// The readers on the meters' own exports (the U.S. Geological Survey's
// public-domain test files, unchanged) and on the readings CSV, and every
// refusal naming the file, the line and the column.  The expected counts
// and means were taken from the files with awk, independently of the
// readers: the samples of the first station's first run of rows, the
// mean of gravity less the meter's tide column (CG-6 CorrGrav - TideCorr,
// CG-5 GRAV. - TIDE, Burris field 6 - field 9).
#include "gravadjust/network.h"
#include "gravadjust/readings.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its own statement; a reader
// that opens the returned path straight away finds the whole text. A second call with the same
// name replaces the earlier contents.
std::string writeFile(const ScratchDir &dir, const std::string &name, const std::string &text)
{
	const std::string path = dir.file(name);
	std::ofstream(path) << text;
	return path;
}

TEST(Readings, EachExportOnItsSample)
{
	struct Case {
		const char *file;
		ReadingsLayout layout;
		std::size_t samples;
		const char *firstStation;
		// Length of the unbroken run of rows at the first station from the top of the file; a
		// later return to that station does not count towards it.
		std::size_t firstRun;
		double firstMeanReading;  // mGal
		const char *firstLoop;
	};
	static const Case cases[] = {
		{"CG-6_TestData.dat", ReadingsLayout::cg6, 43, "RMCL_1", 8, 2066.238462, "1"},
		{"CG-5_TestData.txt", ReadingsLayout::cg5, 2096, "1", 28, 2639.256214, "3"},
		{"test_BurrisData.txt", ReadingsLayout::burris, 497, "rg37", 28, 2775.777036,
		    "2018-02-27"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.file);
		const std::string path = std::string(EXAMPLES_DIR) + "/" + c.file;
		std::vector<Sample> samples;
		std::string message;
		ReadingsLayout layout;
		// The fourth argument receives the layout recognised from the file's contents; other tests
		// here call the reader without it. The ASSERTs on success and on the count stop the case
		// before samples[0] is read.
		ASSERT_TRUE(readReadingsFile(path.c_str(), &samples, &message, &layout)) << message;
		EXPECT_EQ(layout, c.layout);
		ASSERT_EQ(samples.size(), c.samples);
		EXPECT_EQ(samples[0].station, c.firstStation);
		EXPECT_EQ(samples[0].loop, c.firstLoop);
		std::size_t run = 0;
		double sum = 0;
		// Ends at the first change of station or at the end of the samples, with the index tested
		// before it is used. What is summed is the reading with the tide taken out, so the
		// expected means lie apart from the meter's corrected gravity: 2066.238462 here against
		// about 2066.19 for the CG-6.
		while (run < samples.size() && samples[run].station == c.firstStation)
			sum += samples[run++].reading;
		EXPECT_EQ(run, c.firstRun);
		EXPECT_NEAR(sum / static_cast<double>(run), c.firstMeanReading, 1e-6);
	}
}

TEST(Readings, Cg6SampleInFull)
{
	// Line 21, the first row: CorrGrav 2066.1898, TideCorr -0.0488, StdDev
	// 0.0128, MeasurDur 120, at 2017-04-17 15:30:55 UTC, 39.978928 N
	// 105.067955 W, 1577 m.
	std::vector<Sample> samples;
	std::string message;
	const std::string path = std::string(EXAMPLES_DIR) + "/CG-6_TestData.dat";
	ASSERT_TRUE(readReadingsFile(path.c_str(), &samples, &message)) << message;
	const Sample &s = samples[0];
	EXPECT_EQ(s.survey, "MGL1401_20170417");
	EXPECT_EQ(s.meter, "000000016050001");
	// Counted from 1 and with the header lines included, so that a message about this sample leads
	// to the right row in an editor.
	EXPECT_EQ(s.line, 21);
	// The meter's correction is subtracted to undo it, and being negative here it raises the
	// value: 2066.1898 - (-0.0488) = 2066.2386.
	EXPECT_DOUBLE_EQ(s.reading, 2066.1898 + 0.0488);
	EXPECT_DOUBLE_EQ(s.tide, -0.0488);
	EXPECT_DOUBLE_EQ(s.sd, 0.0128);
	EXPECT_DOUBLE_EQ(s.duration, 120);
	EXPECT_EQ(utcText(s.utc), "2017-04-17T15:30:55Z");
	EXPECT_DOUBLE_EQ(s.latitude, 39.978928);
	// Longitudes are positive to the east, so 105.067955 W is stored negative.
	EXPECT_DOUBLE_EQ(s.longitude, -105.067955);
	EXPECT_DOUBLE_EQ(s.elevation, 1577);
}

TEST(Readings, Cg6FirstOccupationWeightedBySampleErrors)
{
	// The mean of CorrGrav over RMCL_1's first eight samples weighted by
	// MeasurDur / StdDev^2 (awk over the file): 2066.190343 mGal; the
	// reading with its tide added back is CorrGrav.
	std::vector<Sample> samples;
	std::string message;
	const std::string path = std::string(EXAMPLES_DIR) + "/CG-6_TestData.dat";
	ASSERT_TRUE(readReadingsFile(path.c_str(), &samples, &message)) << message;
	std::vector<Occupation> occupations;
	ASSERT_TRUE(formOccupations(samples, OccupationRules{}, &occupations, &message)) << message;
	EXPECT_EQ(occupations[0].station, "RMCL_1");
	EXPECT_EQ(occupations[0].samples, 8);
	// A sample's standard error is its StdDev over the root of its duration, and the weight is one
	// over the square of that. For the first row 0.0128 / sqrt(120) is about 0.00117 mGal, a
	// weight of 120 / 0.0128^2, about 732000. A plain mean, or one that ignored the duration, need
	// not meet this tolerance.
	EXPECT_NEAR(occupations[0].value, 2066.190343, 1e-6);
}

TEST(Readings, Cg5ClockTakenToUtcByTheHeadersDifference)
{
	// GMT DIFF. is what the meter's clock is behind UT: 2.0 puts the
	// first row's 05:57:01 at 07:57:01 UTC.
	std::ifstream in(std::string(EXAMPLES_DIR) + "/CG-5_TestData.txt");
	std::string text, line;
	// Enough of the export for its header and some first rows; getline drops the line ends, so
	// they are put back.
	for (int k = 0; k < 40 && std::getline(in, line); k++)
		text += line + "\n";
	const std::size_t at = text.find("GMT DIFF.:   \t0.0");
	// Without this stop a changed header would send npos to replace, which throws
	// std::out_of_range instead of failing with a clear check.
	ASSERT_NE(at, std::string::npos);
	text.replace(at, 18, "GMT DIFF.:   \t2.0");
	ScratchDir dir;
	const std::string path = writeFile(dir, "cg5.txt", text);
	std::vector<Sample> samples;
	std::string message;
	ASSERT_TRUE(readReadingsFile(path.c_str(), &samples, &message)) << message;
	ASSERT_FALSE(samples.empty());
	EXPECT_EQ(utcText(samples[0].utc), "2013-09-15T07:57:01Z");
}

// Columns are found by their header names: the order is mixed, and the unknown column "note" is
// passed over without a refusal.
TEST(Readings, CsvColumnsByNameInAnyOrder)
{
	ScratchDir dir;
	const std::string path = writeFile(dir, "r.csv",
	    "note,reading_mgal,utc,station,tide_mgal,keep,loop\n"
	    "x,1000.5,2026-06-15T09:40:30.25+02:00,A,0.01,1,L1\n"
	    "y,1000.7,2026-06-15T07:50:00Z,B,-0.02,0,\n");
	std::vector<Sample> samples;
	std::string message;
	ASSERT_TRUE(readReadingsFile(path.c_str(), &samples, &message)) << message;
	ASSERT_EQ(samples.size(), 2u);
	EXPECT_EQ(samples[0].station, "A");
	// The offset is subtracted to reach UTC, 09:40:30.25 at +02:00 being 07:40:30.25, and the
	// fraction of a second survives, written to three decimals.
	EXPECT_EQ(utcText(samples[0].utc), "2026-06-15T07:40:30.250Z");
	EXPECT_DOUBLE_EQ(samples[0].tide, 0.01);
	EXPECT_EQ(samples[0].loop, "L1");
	EXPECT_TRUE(samples[0].keep);
	// A row with keep 0 is still returned, only marked; it is formOccupations that leaves it out
	// of the means.
	EXPECT_FALSE(samples[1].keep);
	// No loop given: the UTC day.
	EXPECT_EQ(samples[1].loop, "2026-06-15");
	// A missing column leaves NaN, not 0, so that an unknown SD cannot pass for a perfect one. NaN
	// is unequal to itself, hence isnan.
	EXPECT_TRUE(std::isnan(samples[1].sd));
}

TEST(Readings, WrittenCsvReadsBackAsRead)
{
	ScratchDir dir;
	std::vector<Sample> samples, again;
	std::string message;
	const std::string cg6 = std::string(EXAMPLES_DIR) + "/CG-6_TestData.dat";
	ASSERT_TRUE(readReadingsFile(cg6.c_str(), &samples, &message)) << message;
	const std::string path = dir.file("out.csv");
	ASSERT_TRUE(writeReadingsFile(path.c_str(), samples, &message)) << message;
	ASSERT_TRUE(readReadingsFile(path.c_str(), &again, &message)) << message;
	ASSERT_EQ(again.size(), samples.size());
	for (std::size_t i = 0; i < samples.size(); i++) {
		EXPECT_EQ(again[i].station, samples[i].station);
		EXPECT_EQ(again[i].loop, samples[i].loop);
		// Times must come back exactly, unlike the values below.
		EXPECT_EQ(again[i].utc, samples[i].utc);
		// 5e-7 is half a unit of the sixth decimal, the most that rounding to six places can move
		// a value. The SD check also needs a number on both sides, since NaN is never near NaN.
		EXPECT_NEAR(again[i].reading, samples[i].reading, 5e-7);
		EXPECT_NEAR(again[i].tide, samples[i].tide, 5e-7);
		EXPECT_NEAR(again[i].sd, samples[i].sd, 5e-7);
	}
}

// A name that is a plain decimal number loses its trailing zeros and then a bare point. One with
// letters stays whole even if it ends like a number, as "A.00" does, and ".0000", which would be
// stripped to nothing, becomes "0".
TEST(Readings, NumberedStationNames)
{
	EXPECT_EQ(numberedName("1.0000000"), "1");
	EXPECT_EQ(numberedName("12.5000"), "12.5");
	EXPECT_EQ(numberedName("RMCL_1"), "RMCL_1");
	EXPECT_EQ(numberedName("A.00"), "A.00");
	EXPECT_EQ(numberedName(".0000"), "0");
}

TEST(Readings, RefusalsNameFileLineAndColumn)
{
	const std::string header = "station,utc,reading_mgal\n";
	struct Case {
		const char *text;
		const char *expected;  // after "PATH"
	};
	static const Case cases[] = {
		{"station,utc\nA,2026-06-15T07:00:00Z\n",
		    ":1: reading_mgal: column is missing from the header"},
		{"station,utc,reading_mgal\nA,2026-06-15T07:00:00Z,1\nA,2026-06-15 07:00,2\n",
		    ":3: utc: \"2026-06-15 07:00\" is not a UTC time"},
		{"station,utc,reading_mgal\nA,2026-06-15T07:00:00,2\n",
		    ":2: utc: \"2026-06-15T07:00:00\" is not a UTC time"},
		{"station,utc,reading_mgal\nA,2026-06-15T07:00:00Z,nan\n",
		    ":2: reading_mgal: \"nan\" is not a number"},
		{"station,utc,reading_mgal\nA,2026-06-15T07:00:00Z,1e300\n",
		    ":2: reading_mgal: not a meter's reading"},
		{"station,utc,reading_mgal,tide_mgal\nA,2026-06-15T07:00:00Z,1,-1e300\n",
		    ":2: tide_mgal: not a tide"},
		{"station,utc,reading_mgal\nA,2026-06-15T07:00:00Z,12,5\n",
		    ":2: row: 4 fields where the header names 3"},
		{"station,utc,reading_mgal,keep\nA,2026-06-15T07:00:00Z,12,yes\n",
		    ":2: keep: \"yes\" is not 1 or 0"},
		{"hello world\n", ": not readings"},
		{"", ": empty: no readings"},
	};
	ScratchDir dir;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		const std::string path = writeFile(dir, "bad.csv", c.text);
		std::vector<Sample> samples;
		std::string message;
		EXPECT_FALSE(readReadingsFile(path.c_str(), &samples, &message));
		// rfind with position 0 tests for a prefix: the message must begin with the path and the
		// expected text, and may go on after it.
		EXPECT_EQ(message.rfind(path + c.expected, 0), 0u) << message;
	}
}

TEST(Readings, TheTideModelsFilesAreNamedAsSuch)
{
	const std::string dir = EARTH_ORIENTATION_DIR;
	const struct {
		std::string path;
		const char *kind;
	} cases[] = {
		{dir + "/eopc04_IAU2000.2020-2021", "an IERS Earth-orientation file"},
		{dir + "/finals2000A.2021-2023", "an IERS Earth-orientation file"},
		{dir + "/etpolut1.2022-2024.dat", "ETERNA's etpolut1.dat, an Earth-orientation file"},
		{MONTPELLIER_BLQ, "a BLQ ocean-loading file"},
	};
	for (const auto &c : cases) {
		std::vector<Sample> samples;
		std::string message;
		EXPECT_FALSE(readReadingsFile(c.path.c_str(), &samples, &message));
		// The whole message is compared, so the kind must be named exactly and no line or column
		// is given: the file is refused as a whole.
		EXPECT_EQ(message, c.path + ": looks like " + c.kind + ", not readings");
	}
}

TEST(Readings, MeterRowsRefusedWithTheMetersColumn)
{
	ScratchDir dir;
	// The CG-6 sample's header and first row, its CorrGrav spoilt.
	std::ifstream in(std::string(EXAMPLES_DIR) + "/CG-6_TestData.dat");
	std::string text, line;
	for (int k = 0; k < 21 && std::getline(in, line); k++)
		text += line + "\n";
	// The search runs from the end so that it lands in the data row. The replacement has the same
	// nine characters, so the rest of the row stays in place; a parser that stopped at the "x"
	// would wrongly accept 2066.18.
	const std::size_t at = text.rfind("2066.1898");
	text.replace(at, 9, "2066.18x8");
	const std::string path = writeFile(dir, "spoilt.dat", text);
	std::vector<Sample> samples;
	std::string message;
	EXPECT_FALSE(readReadingsFile(path.c_str(), &samples, &message));
	EXPECT_EQ(message, path + ":21: CorrGrav: \"2066.18x8\" is not a number");

	const std::string burris = writeFile(dir, "b.txt",
	    "rg37 jrk B44 2018/02/27 15:33:50 2775.747 2800.000 6.451 -0.030 0.005 -0.025 -0.009 0.000 1600.000 35 -106.5\n"
	    "rg37 jrk B44 2018/02/31 15:33:59 2775.754 2800.000 6.459 -0.030 0.005 -0.025 0.001 0.000 1600.000 35 -106.5\n");
	EXPECT_FALSE(readReadingsFile(burris.c_str(), &samples, &message));
	EXPECT_EQ(message, burris + ":2: date: \"2018/02/31 15:33:59\" is not a date and time");
}

} // namespace

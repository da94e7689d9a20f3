// The Earth-orientation files as a station takes them: the three layouts
// told from their content whatever their names, and everything else
// refused with a message naming the file and, where it helps, the line.
#include "tide_elastic.h"
#include "tide_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string dataDir = EARTH_ORIENTATION_DIR;

// Reads in binary, so the copy matches the sample byte for byte. A file that cannot be opened
// gives an empty string without failing here; the refusal comes later, from the reader.
std::string contents(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// text with its line'th line (1-based) replaced.
std::string withLine(const std::string &text, int line, const std::string &replacement)
{
	std::size_t start = 0;
	for (int i = 1; i < line; i++)
		start = text.find('\n', start) + 1;
	std::size_t end = text.find('\n', start);
	// The tail starts at the old newline, which is therefore kept. An empty replacement leaves a
	// blank line, and the numbers of the lines after it do not shift.
	return text.substr(0, start) + replacement + text.substr(end);
}

// Returns the line without its newline, so that an edited copy can go straight back through
// withLine.
std::string lineOf(const std::string &text, int line)
{
	std::size_t start = 0;
	for (int i = 1; i < line; i++)
		start = text.find('\n', start) + 1;
	return text.substr(start, text.find('\n', start) - start);
}

// Gives each test a scratch directory of its own, removed afterwards with all it holds, so that
// file names may repeat between tests.
class OrientationFile : public testing::Test {
protected:
	void SetUp() override
	{
		const char *tmp = std::getenv("TMPDIR");
		std::string pattern = std::string(tmp ? tmp : "/tmp") + "/orientation-XXXXXX";
		// mkdtemp overwrites the X's in place, which is why it is given the string's own buffer;
		// only afterwards does pattern hold the directory's real name.
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}
	void TearDown() override { std::filesystem::remove_all(dir); }

	std::string write(const std::string &name, const std::string &text)
	{
		std::string path = dir + "/" + name;
		// The temporary stream is closed at the end of this statement, so the file is complete on
		// disk before its path is returned. An earlier file of the same name is replaced.
		std::ofstream(path, std::ios::binary) << text;
		return path;
	}

	// 0, or -1 with the message.
	static int take(const std::string &path, std::string *message)
	{
		// A new station for each call, so that nothing taken from one file can affect the verdict
		// on the next.
		TidePreparedStation *s = tideStationNew(elasticModel, 9.7, 52.4, 0);
		char text[1024] = "";
		int status = tideStationSetEarthOrientation(s, path.c_str(), text, sizeof text);
		*message = text;
		tideStationFree(s);
		return status;
	}

	std::string dir;
};

// Each sample under a name that says nothing, or the wrong thing.
TEST_F(OrientationFile, LayoutIsToldFromTheContent)
{
	struct Sample {
		const char *file;
		const char *lastDay;  // of the span a refusal names
	};
	for (const Sample &s : {Sample{"eopc04_IAU2000.2020-2021", "2021-12-31"},
	                        Sample{"finals2000A.2021-2023", "2023-06-10"},
	                        Sample{"etpolut1.2022-2024.dat", "2024-11-23"}}) {
		// The three samples take turns under this one misleading name, so neither name nor
		// extension can give the layout away.
		std::string path = write("station.blq", contents(dataDir + "/" + s.file));
		std::string message;
		ASSERT_EQ(take(path, &message), 0) << s.file << ": " << message;
		// take() has freed its station, so the file is loaded again into one that can be asked for
		// its span.
		TidePreparedStation *st = tideStationNew(elasticModel, 9.7, 52.4, 0);
		char text[1024];
		ASSERT_EQ(tideStationSetEarthOrientation(st, path.c_str(), text, sizeof text), 0);
		// 2030 lies after the end of all three samples; the refusal has to quote the span, whose
		// last day shows that the rows were read to their end.
		EXPECT_EQ(tideStationCovers(st, 2030, 1, 1, 0, 0, 0, 0, text, sizeof text), -1);
		EXPECT_NE(std::string(text).find(std::string("T00:00Z to ") + s.lastDay + "T00:00Z"),
		          std::string::npos) << text;
		tideStationFree(st);
	}
}

TEST_F(OrientationFile, AnythingElseIsRefusedNamingTheFileAndLine)
{
	const std::string c04 = contents(dataDir + "/eopc04_IAU2000.2020-2021");
	const std::string finals = contents(dataDir + "/finals2000A.2021-2023");
	const std::string etpolut = contents(dataDir + "/etpolut1.2022-2024.dat");
	std::string fifo = dir + "/fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	std::string row = lineOf(c04, 20);
	std::string prose;  // longer than any header
	for (int line = 0; line < 100; line++)
		prose += "Pole coordinates from the IERS, see there.\n";
	struct Case {
		std::string path;
		std::string message;  // after the path
	};
	const Case cases[] = {
		{dir + "/none", ": No such file or directory"},
		{dir, ": Is a directory"},
		{fifo, ": not a regular file"},
		{"/dev/zero", ": not a regular file"},
		{write("empty", ""), ": no rows; not an Earth-orientation file (IERS EOP 14 C04, IERS "
		                     "finals2000A or ETERNA etpolut1.dat)"},
		{std::string(BLQ_SAMPLE), ": looks like a BLQ ocean-loading file, not an "
		                          "Earth-orientation file"},
		{write("notes.txt", "Pole coordinates\nfrom the IERS, see there.\n"),
		 ": no rows; not an Earth-orientation file (IERS EOP 14 C04, IERS finals2000A or ETERNA "
		 "etpolut1.dat)"},
		{write("prose.txt", prose),
		 ": no rows in its first 100 lines; not an Earth-orientation file (IERS EOP 14 C04, IERS "
		 "finals2000A or ETERNA etpolut1.dat)"},
		{write("table.txt", "Pole coordinates\n2021 1 1 59215 0.07 0.3\n"),
		 ":2: not a row of an Earth-orientation file (IERS EOP 14 C04, IERS finals2000A or "
		 "ETERNA etpolut1.dat)"},
		{write("cut.c04", c04.substr(0, c04.size() - 40)), ":745: expected 16 numbers in a C04 row"},
		{write("letter.c04", withLine(c04, 20, row.substr(0, 30) + "x" + row.substr(31))),
		 ":20: expected 16 numbers in a C04 row"},
		{write("gap.c04", withLine(c04, 20, "")), ":21: MJD 58855 after 58853: the days must "
		                                           "follow one another"},
		{write("wide.c04", withLine(c04, 30, row + std::string(1000, ' '))),
		 ":30: line longer than 1024 characters, not an Earth-orientation file"},
		{write("pole.c04", withLine(c04, 20, std::string(row).replace(row.find("0.068393"), 1, "9"))),
		 ":20: pole 9.06839\" 0.285277\" is beyond any the Earth has had"},
		{write("cut.finals", finals.substr(0, finals.find("\n", 4000) - 150)),
		 ":22: expected I or P in columns 17 and 58"},
		{write("blank.finals", withLine(finals, 3, lineOf(finals, 3).replace(37, 9, "         "))),
		 ":3: expected x in columns 19-27 and y in 38-46"},
		{write("flag.finals", withLine(finals, 3, lineOf(finals, 3).replace(16, 1, "X"))),
		 ":3: expected I or P in columns 17 and 58"},
		{write("date.finals", withLine(finals, 3, lineOf(finals, 3).replace(4, 2, " 9"))),
		 ":3: not a finals2000A row (date in columns 1-6, MJD in 8-15)"},
		{write("noend.dat", etpolut.substr(0, etpolut.size() - 8)),
		 ":1072: end of file before the end mark 99999999 (cut short?)"},
		{write("short.dat", withLine(etpolut, 20, "20220107 000000 59586.000   0.05178")),
		 ":20: expected 7 numbers in an etpolut1 row"},
		{write("few.c04", c04.substr(0, c04.find("2020   1   4"))),
		 ": 3 days of values, fewer than the 4 that interpolation needs"},
	};
	for (const Case &c : cases) {
		std::string message;
		EXPECT_EQ(take(c.path, &message), -1) << c.path;
		EXPECT_EQ(message, c.path + c.message);
	}
}

// text with the first place of `from` on line `line` replaced by `to`.
std::string withChange(const std::string &text, int line, const std::string &from,
                       const std::string &to)
{
	std::string row = lineOf(text, line);
	std::size_t at = row.find(from);
	EXPECT_NE(at, std::string::npos) << from << " not on line " << line;
	return withLine(text, line, row.replace(at, from.size(), to));
}

// One digit slipped in one row: a step of the pole, of UT1 - UTC or of
// the length of day that the Earth does not make is refused with its line,
// where the values alone stay within any bound.
TEST_F(OrientationFile, ADigitSlippedInARowIsRefusedWithItsLine)
{
	const std::string c04 = contents(dataDir + "/eopc04_IAU2000.2020-2021");
	const std::string finals = contents(dataDir + "/finals2000A.2021-2023");
	const std::string etpolut = contents(dataDir + "/etpolut1.2022-2024.dat");
	struct Case {
		const char *name;
		std::string text;
		std::string message;  // after the path
	};
	const Case cases[] = {
		// 2022-01-04, UT1-UTC 0.8 s off: 13.6 microgal at Hannover, were it
		// taken.
		{"ut1.finals", withChange(finals, 369, "I-0.1099171", "I-0.9099171"),
		 ":369: UT1-UTC -0.9099171 s is -0.7998052 s from the day before's, leap seconds "
		 "aside; the Earth changes it less than 0.01 s a day"},
		{"ut1.dat", withChange(etpolut, 20, "-0.110351", "-0.150351"),
		 ":20: UT1-UTC -0.1503510 s is -0.0403400 s from the day before's, leap seconds "
		 "aside; the Earth changes it less than 0.01 s a day"},
		// 1" on x, within the 2" any pole has, 18 microgal at most.
		{"x.c04", withChange(c04, 20, "0.068393", "1.068393"),
		 ":20: pole x 1.068393\" is 0.998272\" from the day before's; the Earth moves it "
		 "less than 0.02\" a day"},
		{"y.finals", withChange(finals, 369, "0.280707", "0.380707"),
		 ":369: pole y 0.380707\" is 0.101660\" from the day before's; the Earth moves it "
		 "less than 0.02\" a day"},
		// 3 ms on UT1-UTC, a step the Earth can make, against the file's own
		// length of day; and the length of day itself slipped.
		{"small.c04", withChange(c04, 20, "-0.1794674", "-0.1764674"),
		 ":20: UT1-UTC changes by 0.0026703 s from the day before, a length of day of "
		 "-0.0026703 s beyond 86400 s where the file's is 0.0003165 s"},
		{"lod.c04", withChange(c04, 20, "0.0002265", "0.0092265"),
		 ":20: UT1-UTC changes by -0.0003297 s from the day before, a length of day of "
		 "0.0003297 s beyond 86400 s where the file's is 0.0048164 s"},
		{"lod.finals", withChange(finals, 369, "-0.1314", "-5.1314"),
		 ":369: UT1-UTC changes by 0.0001948 s from the day before, a length of day of "
		 "-0.0001948 s beyond 86400 s where the file's is -0.0026901 s"},
	};
	for (const Case &c : cases) {
		std::string path = write(c.name, c.text);
		std::string message;
		EXPECT_EQ(take(path, &message), -1) << c.name;
		EXPECT_EQ(message, path + c.message);
	}
}

// UTC's own steps are not the Earth's: the leap second of 2016 and the
// tenth of a second UTC stepped on 1963 November 1 (when it also ran at a
// rate of its own) are taken; that step a day late is a step of UT1 that
// the Earth did not make.
TEST_F(OrientationFile, TheStepsOfUtcAreNotTheEarths)
{
	const std::string early = contents(dataDir + "/eopc04_IAU2000.1963-10-11");
	struct Case {
		std::string path;
		std::string message;  // "" where taken
	};
	const Case cases[] = {
		{dataDir + "/eopc04_IAU2000.2016-12-2017-01", ""},
		{dataDir + "/eopc04_IAU2000.1963-10-11", ""},
		{write("late.c04", withChange(early, 46, "-0.0283989", "-0.1283989")),
		 ":46: UT1-UTC -0.1283989 s is -0.1030943 s from the day before's, leap seconds "
		 "aside; the Earth changes it less than 0.01 s a day"},
	};
	for (const Case &c : cases) {
		std::string message;
		EXPECT_EQ(take(c.path, &message), c.message.empty() ? 0 : -1) << c.path << ": " << message;
		if (!c.message.empty()) {
			EXPECT_EQ(message, c.path + c.message);
		}
	}
}

// Numbers as the files write them, and nothing the C library would also
// take: no hexadecimal, exponent, plus sign, inf or nan, in any column.
TEST_F(OrientationFile, OnlyPlainDecimalsAreNumbers)
{
	const std::string c04 = contents(dataDir + "/eopc04_IAU2000.2020-2021");
	const std::string finals = contents(dataDir + "/finals2000A.2021-2023");
	const std::string etpolut = contents(dataDir + "/etpolut1.2022-2024.dat");
	struct Case {
		std::string text;
		std::string message;
	};
	const std::string c04Row = ":20: expected 16 numbers in a C04 row";
	const std::string finalsPole = ":369: expected x in columns 19-27 and y in 38-46";
	const Case cases[] = {
		{withChange(c04, 20, "0.068393", "0x1.1p-4"), c04Row},
		{withChange(c04, 20, "0.068393", "6.8393e-2"), c04Row},
		{withChange(c04, 20, "0.068393", "+0.068393"), c04Row},
		{withChange(c04, 20, "   0.068393", "        inf"), c04Row},
		{withChange(c04, 20, "0.000263", "     nan"), c04Row},   // dX, unused
		{withChange(c04, 20, "0.0000124", "0x1p-3"), c04Row},  // an error, unused
		{withChange(c04, 20, "  58854", "0xe5e6"), c04Row},
		{withChange(c04, 20, "0.068393", "0.06.393"), c04Row},
		{withChange(finals, 369, " 0.053260", " 0x1.bp-5"), finalsPole},
		{withChange(finals, 369, " 0.053260", "     +inf"), finalsPole},
		{withChange(finals, 369, " 0.053260", "5.3260e-2"), finalsPole},
		{withChange(etpolut, 20, "0.05178", "0x1p-4 "), ":20: expected 7 numbers in an etpolut1 row"},
	};
	for (const Case &c : cases) {
		std::string path = write("numbers", c.text);
		std::string message;
		EXPECT_EQ(take(path, &message), -1) << lineOf(c.text, 20) << lineOf(c.text, 369);
		EXPECT_EQ(message, path + c.message);
	}
}

// A finals2000A file cut within a row (a download broken off) is refused
// at that row: within the length of day, or within Bulletin B's values;
// a row ending where a field ends, its padding gone, is whole.
TEST_F(OrientationFile, AFinalsRowCutShortIsRefused)
{
	const std::string finals = contents(dataDir + "/finals2000A.2021-2023");
	std::size_t row = 0;
	for (int i = 1; i < 369; i++)
		row = finals.find('\n', row) + 1;
	struct Case {
		std::size_t columns;  // of row 369 kept
		std::string message;
	};
	const Case cases[] = {
		{83, ":369: row cut short, ending in column 83 within a field"},
		{140, ":369: row cut short, ending in column 140 within a field"},
		{184, ":369: row cut short, ending in column 184 within a field"},
	};
	for (const Case &c : cases) {
		std::string path = write("cut.finals", finals.substr(0, row + c.columns) + "\n");
		std::string message;
		EXPECT_EQ(take(path, &message), -1) << c.columns;
		EXPECT_EQ(message, path + c.message);
	}
	// Trailing blanks taken off every row, as an editor may: still whole.
	std::string stripped;
	for (std::size_t at = 0; at < finals.size();) {
		std::size_t end = finals.find('\n', at);
		std::string line = finals.substr(at, end - at);
		line.erase(line.find_last_not_of(' ') + 1);
		stripped += line + "\n";
		at = end + 1;
	}
	std::string message;
	EXPECT_EQ(take(write("stripped.finals", stripped), &message), 0) << message;
}

// The whole C04 series as Debian ships it, 1962 on: the early UTC's steps
// of 0.1 s and its own rate, the leap seconds and the noisier early pole
// are all the Earth's.
TEST_F(OrientationFile, TheWholeC04SeriesIsTaken)
{
	const char *whole = "/usr/lib/python3/dist-packages/astropy/utils/iers/data/"
	                    "eopc04_IAU2000.62-now";
	if (access(whole, R_OK) != 0)
		GTEST_SKIP() << whole << " is not installed (Debian's python3-astropy)";
	TidePreparedStation *s = tideStationNew(elasticModel, 9.7, 52.4, 0);
	char text[1024] = "";
	EXPECT_EQ(tideStationSetEarthOrientation(s, whole, text, sizeof text), 0) << text;
	EXPECT_EQ(tideStationCovers(s, 1962, 1, 1, 0, 0, 0, 86400LL * 365 * 60, text, sizeof text), 0)
	    << text;
	tideStationFree(s);
}

// Each reader given a file the other reads says what it looks like.
TEST_F(OrientationFile, EachReaderNamesTheKindOfAFileOfAnotherKind)
{
	struct Case {
		const char *file;
		const char *kind;
	};
	for (const Case &c : {Case{"eopc04_IAU2000.2020-2021", "an IERS Earth-orientation file"},
	                      Case{"finals2000A.2021-2023", "an IERS Earth-orientation file"},
	                      Case{"etpolut1.2022-2024.dat",
	                           "ETERNA's etpolut1.dat, an Earth-orientation file"}}) {
		std::string path = dataDir + "/" + c.file;
		OceanLoading loading;
		char text[1024] = "";
		EXPECT_EQ(readOceanLoading(path.c_str(), 3.8657, 43.6289, &loading, text, sizeof text),
		          -1);
		EXPECT_EQ(std::string(text), path + ": looks like " + c.kind + ", not a BLQ file");
	}
	std::string message;
	EXPECT_EQ(take(BLQ_SAMPLE, &message), -1);
	EXPECT_EQ(message, std::string(BLQ_SAMPLE) +
	                       ": looks like a BLQ ocean-loading file, not an Earth-orientation file");
	// A real file of the reader's own kind, damaged, keeps the reader's
	// message.
	const std::string c04 = contents(dataDir + "/eopc04_IAU2000.2020-2021");
	std::string damaged = write("damaged.c04", withLine(c04, 30, "2020 1 16 58864 x"));
	EXPECT_EQ(take(damaged, &message), -1);
	EXPECT_EQ(message, damaged + ":30: expected 16 numbers in a C04 row");
}

// A span the file does not wholly serve is refused naming the first moment
// it does not serve, a whole number of seconds after the start (not the
// span's end), and where files that serve it come from.
TEST(OrientationSpan, RefusalNamesTheFirstMomentNotServedAndWhereFilesComeFrom)
{
	const std::string path = dataDir + "/eopc04_IAU2000.2020-2021";
	const std::string span = " is outside its span, 2020-01-01T00:00Z to 2021-12-31T00:00Z; ";
	const std::string later = "current files: the IERS's finals2000A.daily (updated daily) or "
	                          "finals2000A.all (weekly), or its 14 C04 series (eopc04_IAU2000.62-now)";
	const std::string earlier = "the IERS's C04 series covers 1962 on";
	struct Case {
		int32_t year, month, day, hour, minute;
		double second;
		int64_t seconds;
		std::string message;  // "" where served
	};
	const Case cases[] = {
		// The file's last day, partly covered: its first second after 0 h,
		// not the day's 23:59.
		{2021, 12, 31, 0, 0, 0, 86340, "2021-12-31T00:00:01Z" + span + later},
		{2021, 12, 30, 0, 1, 0, 86400, "2021-12-31T00:00:01Z" + span + later},
		{2021, 12, 30, 12, 0, 0.25, 86400, "2021-12-31T00:00:00.25Z" + span + later},
		{2021, 12, 31, 0, 0, 1e-9, 0, "2021-12-31T00:00:00Z" + span + later},
		{2021, 12, 30, 0, 0, 0, 86400, ""},
		{2023, 1, 15, 0, 0, 0, 0, "2023-01-15T00:00:00Z" + span + later},
		{2019, 12, 31, 23, 59, 30, 3600, "2019-12-31T23:59:30Z" + span + earlier},
		{2020, 1, 1, 0, 0, 0, 0, ""},
	};
	TidePreparedStation *s = tideStationNew(elasticModel, 9.7, 52.4, 0);
	char text[1024];
	ASSERT_EQ(tideStationSetEarthOrientation(s, path.c_str(), text, sizeof text), 0) << text;
	for (const Case &c : cases) {
		std::string where = std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
		                    std::to_string(c.day) + " +" + std::to_string(c.seconds);
		std::snprintf(text, sizeof text, "unchanged");
		int served = tideStationCovers(s, c.year, c.month, c.day, c.hour, c.minute, c.second,
		                               c.seconds, text, sizeof text);
		if (c.message.empty()) {
			EXPECT_EQ(served, 0) << where << ": " << text;
		} else {
			EXPECT_EQ(served, -1) << where;
			EXPECT_EQ(std::string(text), path + ": " + c.message) << where;
		}
	}
	tideStationFree(s);
}

TEST_F(OrientationFile, ClassicalModelAndAnUnknownMeanPoleAreRefused)
{
	TidePreparedStation *s = tideStationNew(classicalModel, 9.7, 52.4, 0);
	char text[512];
	// A sample the elastic model accepts, so the refusal can only come from the model.
	std::string path = dataDir + "/eopc04_IAU2000.2020-2021";
	EXPECT_EQ(tideStationSetEarthOrientation(s, path.c_str(), text, sizeof text), -1);
	EXPECT_EQ(std::string(text), path + ": Earth orientation needs the elastic model");
	// The mean pole is chosen by name, not read from a file, so this message carries no path.
	EXPECT_EQ(tideStationSetMeanPole(s, "iers2010", text, sizeof text), -1);
	EXPECT_STREQ(text, "mean pole \"iers2010\" is not iers2018 or reference");
	tideStationFree(s);
}

// A moment served by predicted rows is computed, and said to be so with
// the first predicted day; final rows are not.
TEST_F(OrientationFile, PredictedRowsAreNamedFromTheirFirstDay)
{
	TidePreparedStation *s = tideStationNew(elasticModel, 9.7, 52.4, 0);
	std::string path = dataDir + "/finals2000A.2021-2023";
	char text[1024] = "";
	ASSERT_EQ(tideStationSetEarthOrientation(s, path.c_str(), text, sizeof text), 0);
	// The last number is a length in seconds: 30 days from May 1 end on May 31, before the first
	// predicted day, June 3.
	EXPECT_EQ(tideStationCovers(s, 2022, 5, 1, 0, 0, 0, 86400 * 30, text, sizeof text), 0);
	// 40 days reach June 10, among the predicted rows. The result 1 is a notice, unlike the -1 of
	// a moment outside the span.
	EXPECT_EQ(tideStationCovers(s, 2022, 5, 1, 0, 0, 0, 86400 * 40, text, sizeof text), 1);
	EXPECT_EQ(std::string(text), path + ": predicted values used, from 2022-06-03 on");
	EXPECT_TRUE(std::isfinite(tideStationTide(s, 2023, 1, 1, 0, 0, 0)));
	// One second past the last row, at 0 h of June 10, there is nothing to interpolate towards,
	// and the tide is NaN rather than a value extrapolated. The next check does the same one
	// second before 2021 begins.
	EXPECT_TRUE(std::isnan(tideStationTide(s, 2023, 6, 10, 0, 0, 1)));
	EXPECT_TRUE(std::isnan(tideStationTide(s, 2020, 12, 31, 23, 59, 59)));
	tideStationFree(s);
}

}  // namespace

// A C04 file read for a span: only the rows the span needs, the values
// those of the whole file's reading bit for bit; a fault among the rows
// read named as the whole reading names it, one outside them unseen; a
// file whose rows are not one of one length a day read whole.
class OrientationForSpan : public OrientationFile {
protected:
	// The station of the file read for 2021-06-01 to 06-04, or nullptr
	// with the message.
	static TidePreparedStation *forSpan(const std::string &path, std::string *message)
	{
		TidePreparedStation *s = tideStationNew(elasticModel, 9.7, 52.4, 0);
		char text[1024] = "";
		if (tideStationSetEarthOrientationFor(s, path.c_str(), 2021, 6, 1, 0, 0, 0,
		                                      3 * 86400, text, sizeof text) != 0) {
			*message = text;
			tideStationFree(s);
			return nullptr;
		}
		return s;
	}
	static TidePreparedStation *whole(const std::string &path)
	{
		TidePreparedStation *s = tideStationNew(elasticModel, 9.7, 52.4, 0);
		char text[1024];
		EXPECT_EQ(tideStationSetEarthOrientation(s, path.c_str(), text, sizeof text), 0)
		    << text;
		return s;
	}
	const std::string c04 = contents(dataDir + "/eopc04_IAU2000.2020-2021");
	// The lines of 2021-05-30 and 2021-10-01, inside the rows read and
	// outside them.
	static constexpr int inSpan = 15 + 515, outside = 15 + 639;
};

TEST_F(OrientationForSpan, ValuesAndSpanAreThoseOfTheWholeFile)
{
	ASSERT_EQ(lineOf(c04, inSpan).substr(0, 12), "2021   5  30");
	ASSERT_EQ(lineOf(c04, outside).substr(0, 12), "2021  10   1");
	std::string crlf;
	for (char c : c04)
		crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
	for (const std::string &text : {c04, crlf}) {
		std::string path = write("eopc04", text), message;
		TidePreparedStation *part = forSpan(path, &message), *all = whole(path);
		ASSERT_NE(part, nullptr) << message;
		double a[433], b[433];
		tideStationSeries(part, 2021, 6, 1, 0, 0, 0, 600, 433, a);
		tideStationSeries(all, 2021, 6, 1, 0, 0, 0, 600, 433, b);
		for (int k = 0; k < 433; k++)
			ASSERT_EQ(a[k], b[k]) << k;
		// The span named is the file's, though its rows were not read.
		char inPart[1024], inAll[1024];
		EXPECT_EQ(tideStationCovers(part, 2030, 1, 1, 0, 0, 0, 0, inPart, sizeof inPart), -1);
		EXPECT_EQ(tideStationCovers(all, 2030, 1, 1, 0, 0, 0, 0, inAll, sizeof inAll), -1);
		EXPECT_STREQ(inPart, inAll);
		EXPECT_EQ(tideStationCovers(part, 2019, 12, 31, 23, 0, 0, 7200, inPart, sizeof inPart), -1);
		EXPECT_EQ(tideStationCovers(all, 2019, 12, 31, 23, 0, 0, 7200, inAll, sizeof inAll), -1);
		EXPECT_STREQ(inPart, inAll);
		// A moment of the file beyond the rows read has no value, and is
		// refused as beyond them, not beyond the file.
		EXPECT_TRUE(std::isnan(tideStationTide(part, 2020, 3, 1, 0, 0, 0)));
		EXPECT_FALSE(std::isnan(tideStationTide(all, 2020, 3, 1, 0, 0, 0)));
		EXPECT_EQ(tideStationCovers(part, 2020, 3, 1, 0, 0, 0, 0, inPart, sizeof inPart), -1);
		EXPECT_EQ(std::string(inPart), path + ": 2020-03-01T00:00:00Z is outside the rows read "
		          "for the span the station was prepared for, 2021-05-29T00:00Z to "
		          "2021-06-08T00:00Z");
		EXPECT_EQ(tideStationCovers(all, 2020, 3, 1, 0, 0, 0, 0, inAll, sizeof inAll), 0);
		tideStationFree(part);
		tideStationFree(all);
	}
}

TEST_F(OrientationForSpan, FaultsAmongTheRowsReadAreNamedAsTheWholeReadingNamesThem)
{
	// The pole x of one day slipped by a digit.
	auto slipped = [&](int line) {
		std::string row = lineOf(c04, line);
		row[19] = row[19] == '9' ? '1' : '9';
		return withLine(c04, line, row);
	};
	std::string wholeMessage, message;
	std::string inside = write("inside", slipped(inSpan));
	ASSERT_EQ(take(inside, &wholeMessage), -1);
	EXPECT_EQ(forSpan(inside, &message), nullptr);
	EXPECT_EQ(message, wholeMessage);

	// Outside the rows read: not seen.
	std::string beyond = write("beyond", slipped(outside));
	ASSERT_EQ(take(beyond, &wholeMessage), -1);
	TidePreparedStation *s = forSpan(beyond, &message);
	EXPECT_NE(s, nullptr) << message;
	tideStationFree(s);

	// The last row is read alone, its values checked.
	const int last = 15 + 730;
	std::string row = lineOf(c04, last);
	ASSERT_EQ(row.substr(0, 12), "2021  12  31");
	row.replace(13, 6, "59580");  // the MJD of another day
	std::string badLast = write("bad-last", withLine(c04, last, row));
	ASSERT_EQ(take(badLast, &wholeMessage), -1);
	EXPECT_EQ(forSpan(badLast, &message), nullptr);
	EXPECT_EQ(message, wholeMessage);

	// A row of another length: the rows are not where one row a day puts
	// them, and the whole file is read, its fault outside the span named.
	std::string shorter = lineOf(c04, 40);
	shorter.pop_back();  // a trailing blank
	std::string uneven = write("uneven", withLine(slipped(outside), 40, shorter));
	ASSERT_EQ(take(uneven, &wholeMessage), -1);
	EXPECT_EQ(forSpan(uneven, &message), nullptr);
	EXPECT_EQ(message, wholeMessage);
}

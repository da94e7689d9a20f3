// The Earth-orientation files as a station takes them: the three layouts
// told from their content whatever their names, and everything else
// refused with a message naming the file and, where it helps, the line.
#include "tide_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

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
	// A fifo without a writer would block a plain open for reading, so a reader that did not check
	// the file type first would hang here.
	std::string fifo = dir + "/fifo";
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	std::string row = lineOf(c04, 20);
	struct Case {
		std::string path;
		std::string message;  // after the path
	};
	const Case cases[] = {
		{dir + "/none", ": No such file or directory"},
		{dir, ": Is a directory"},
		{fifo, ": not a regular file"},
		{"/dev/zero", ": not a regular file"},
		{write("empty", ""), ": no rows; not an IERS C04 or finals2000A file, nor ETERNA's "
		                     "etpolut1.dat"},
		{std::string(BLQ_SAMPLE), ":26: not a row of an IERS C04 or finals2000A file, nor of "
		                          "ETERNA's etpolut1.dat"},
		{write("notes.txt", "Pole coordinates\nfrom the IERS, see there.\n"),
		 ": no rows; not an IERS C04 or finals2000A file, nor ETERNA's etpolut1.dat"},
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
		// The whole message is compared, so a line number off by one or a changed wording fails.
		EXPECT_EQ(message, c.path + c.message);
	}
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

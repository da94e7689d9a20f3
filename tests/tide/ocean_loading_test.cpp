// Reading BLQ files and adding their loading to the tide.
#include "tide_elastic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A gravity file as the ocean-loading services write it: a "$$" header,
// the station, the gravity amplitudes (microgal) and two rows of the other
// components, then the three rows of phases.
const std::string header =
	"$$ Ocean loading gravity, test station\n"
	"$$ Column order:  M2  S2  N2  K2  K1  O1  P1  Q1  MF  MM SSA\n"
	"$$ END HEADER\n";
const std::string station = "  HANNOVER\n";
const std::string amplitudes =
	"  1.5000  .5000  .3000  .1400  .9000  .6000  .3000  .1200  .0800  .0400  .0300\n"
	"  0.      0.     0.     0.     0.     0.     0.     0.     0.     0.     0.\n"
	"  0.      0.     0.     0.     0.     0.     0.     0.     0.     0.     0.\n";
const std::string phases =
	"   -60.0  -30.5   -75.0  -28.0  +95.0   88.0   94.0   80.0  -10.0  170.0  359.0\n"
	"     0.0    0.0     0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0\n"
	"     0.0    0.0     0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0\n";

std::string writeFile(const std::string &name, const std::string &text)
{
	std::string path = testing::TempDir() + name;
	std::FILE *f = std::fopen(path.c_str(), "w");
	EXPECT_NE(f, nullptr) << path;
	if (f) {
		std::fputs(text.c_str(), f);
		std::fclose(f);
	}
	return path;
}

TEST(OceanLoading, ReadsTheFirstStation)
{
	std::string path = writeFile("good.blq", header + station + "$$ comment among the rows\n" +
	                                             amplitudes + "\n" + phases +
	                                             "  ANOTHER\n  junk that is not read\n");
	OceanLoading loading;
	char message[256] = "";
	ASSERT_EQ(readOceanLoading(path.c_str(), &loading, message, sizeof message), 0) << message;
	EXPECT_STREQ(loading.station, "HANNOVER");
	const double amplitude[oceanLoadingWaves] = {1.5, .5, .3, .14, .9, .6, .3, .12, .08, .04, .03};
	const double phase[oceanLoadingWaves] = {-60, -30.5, -75, -28, 95, 88, 94, 80, -10, 170, 359};
	for (int j = 0; j < oceanLoadingWaves; j++) {
		EXPECT_DOUBLE_EQ(loading.amplitude[j], amplitude[j]) << j;
		EXPECT_DOUBLE_EQ(loading.phase[j], phase[j]) << j;
	}
}

TEST(OceanLoading, MissingFileIsNamed)
{
	std::string path = testing::TempDir() + "no-such-file.blq";
	OceanLoading loading;
	char message[256];
	EXPECT_EQ(readOceanLoading(path.c_str(), &loading, message, sizeof message), -1);
	EXPECT_EQ(std::string(message), path + ": No such file or directory");
}

TEST(OceanLoading, MalformedFileNamesFileAndLine)
{
	const std::string ten =
		"  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04\n";
	const std::string twelve = "  1 2 3 4 5 6 7 8 9 10 11 12\n";
	const std::string word = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 x\n";
	const std::string glued = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 0.03x\n";
	const std::string notANumber = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 nan\n";
	const std::string negative = "  1.5 .5 .3 .14 .9 -.6 .3 .12 .08 .04 .03\n";
	const std::string twoSigns = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 +-.03\n";
	struct Case {
		std::string text, error;
	} cases[] = {
		// header is three lines, the station line 4, the amplitudes 5 to 7.
		{header + station + ten, ":5: expected 11 numbers"},
		{header + station + twelve, ":5: expected 11 numbers"},
		{header + station + word, ":5: expected 11 numbers"},
		{header + station + glued, ":5: expected 11 numbers"},
		{header + station + amplitudes + notANumber, ":8: expected 11 numbers"},
		{header + station + negative, ":5: negative amplitude"},
		{header + station + amplitudes + twoSigns, ":8: expected 11 numbers"},
		{header + station + amplitudes + phases.substr(0, phases.find('\n') + 1),
		 ":9: end of file, expected 11 numbers"},
		{header, ": no station"},
		{"", ": no station"},
	};
	int n = 0;
	for (const Case &c : cases) {
		std::string path = writeFile("bad" + std::to_string(n++) + ".blq", c.text);
		OceanLoading loading;
		char message[256];
		EXPECT_EQ(readOceanLoading(path.c_str(), &loading, message, sizeof message), -1) << c.error;
		EXPECT_EQ(std::string(message), path + c.error);
	}
}

TEST(OceanLoading, MessageIsCutToItsBuffer)
{
	std::string path = writeFile("short.blq", header + station);
	OceanLoading loading;
	char message[8];
	EXPECT_EQ(readOceanLoading(path.c_str(), &loading, message, sizeof message), -1);
	EXPECT_EQ(std::string(message), path.substr(0, 7));
}

// S2's argument is 30 degrees per hour of UTC at Greenwich from 0 h, so a
// file holding S2 alone shows the phase convention: a lag of 90 degrees
// puts the loading's maximum three hours after 0 h UTC.  (A lunar sideline
// modulates S2 by 0.2 per cent.)
TEST(OceanLoading, GreenwichPhaseLagOfS2)
{
	OceanLoading loading{};
	loading.amplitude[1] = 2.0;  // S2, microgal
	ElasticStation with, without;
	struct Case {
		double phase;
		int hour;
		double loading;
	} cases[] = {
		{0, 0, 2.0}, {0, 3, 0.0}, {0, 6, -2.0},
		{90, 3, 2.0}, {90, 0, 0.0}, {-90, 21, 2.0},
	};
	for (const Case &c : cases) {
		loading.phase[1] = c.phase;
		// Longitude does not move a Greenwich phase.
		elasticStation(&with, 120.0, -20.0, 0, wahrDehantFactors, &loading);
		elasticStation(&without, 120.0, -20.0, 0, wahrDehantFactors, nullptr);
		double added = elasticTide(&with, 2012, 5, 14, c.hour, 0, 0) -
		               elasticTide(&without, 2012, 5, 14, c.hour, 0, 0);
		EXPECT_NEAR(added, c.loading, 0.01) << c.phase << " " << c.hour;
	}
}

// The lunar waves swell and shrink with the 18.6-year turn of the Moon's
// node: the loading of a wave of amplitude 1 peaks at its nodal factor f,
// here by the formulas of Doodson and Schureman, at the node's longitude 0
// (mid-2006) and 180 degrees (early 1997).
TEST(OceanLoading, NodalModulationOfTheLunarWaves)
{
	struct Case {
		const char *wave;
		int column, year, month;
		double f;
	} cases[] = {
		{"M2", 0, 2006, 6, 1.0004 - 0.0373 + 0.0002},
		{"M2", 0, 1997, 2, 1.0004 + 0.0373 + 0.0002},
		{"K1", 4, 2006, 6, 1.0060 + 0.1150 - 0.0088 + 0.0006},
		{"K1", 4, 1997, 2, 1.0060 - 0.1150 - 0.0088 - 0.0006},
		{"O1", 5, 2006, 6, 1.0089 + 0.1871 - 0.0147 + 0.0014},
		{"O1", 5, 1997, 2, 1.0089 - 0.1871 - 0.0147 - 0.0014},
	};
	ElasticStation with, without;
	elasticStation(&without, 0, 0, 0, wahrDehantFactors, nullptr);
	for (const Case &c : cases) {
		OceanLoading loading{};
		loading.amplitude[c.column] = 1;
		elasticStation(&with, 0, 0, 0, wahrDehantFactors, &loading);
		double peak = 0;
		for (int minute = 0; minute < 3 * 1440; minute += 5)
			peak = std::fmax(peak, std::fabs(elasticTide(&with, c.year, c.month, 1, 0, minute, 0) -
			                                 elasticTide(&without, c.year, c.month, 1, 0, minute, 0)));
		EXPECT_NEAR(peak, c.f, 0.003) << c.wave << " " << c.year;
	}
}

}  // namespace

// Reading BLQ files as the ocean-loading service sends them, and adding
// their loading to the tide.
#include "scratch_dir.h"
#include "tide_elastic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The header of the service's gravity product, 13 lines.
const std::string gravityHeader =
	"$$ Ocean loading gravity+tilt\n"
	"$$ COLUMN ORDER:  M2  S2  N2  K2  K1  O1  P1  Q1  MF  MM SSA\n"
	"$$ ROW ORDER:\n"
	"$$ AMPLITUDES (nm/s2 / nrad / nrad )\n"
	"$$   GRAVITY\n"
	"$$   TILT    EW\n"
	"$$   TILT    NS\n"
	"$$ PHASES (degrees)\n"
	"$$   GRAVITY\n"
	"$$   TILT    EW\n"
	"$$   TILT    NS\n"
	"$$ Gravity positive upwards. The phase lag is relative to Greenwich and lags positive.\n"
	"$$ END HEADER\n";

// One of the service's records, 9 lines: the name, the model run, the
// place, the gravity amplitudes (nm/s2) and phases, tilt rows between;
// without its place (8 lines) when not located.
std::string record(const std::string &name, double longitude, double latitude,
                   const std::vector<double> &gravity, bool located = true)
{
	char place[128];
	std::snprintf(place, sizeof place, "$$ %s,  GRAV TILT lon/lat: %9.4f %9.4f   50.000\n",
	              name.c_str(), longitude, latitude);
	std::string text = "  " + name + "\n" +
	                   "$$ FES2004_PP ID: test   SCF=1.0E+04,1.0E+03,1.0E+03\n" +
	                   (located ? place : "");
	auto row = [&](const std::vector<double> &numbers) {
		for (double x : numbers) {
			char number[32];
			std::snprintf(number, sizeof number, " %7.2f", x);
			text += number;
		}
		text += "\n";
	};
	const std::vector<double> tilt(oceanLoadingWaves, 1.5);
	row(gravity);
	row(tilt);
	row(tilt);
	row(std::vector<double>(oceanLoadingWaves, -40.0));
	row(tilt);
	row(tilt);
	return text;
}

std::vector<double> gravity(double m2)
{
	return {m2, 8.06, 5.05, 1.99, 3.18, 1.50, 1.02, 0.35, 0.63, 0.44, 0.45};
}

std::string writeFile(const std::string &name, const std::string &text)
{
	std::string path = processScratchDir().file(name);
	std::FILE *f = std::fopen(path.c_str(), "w");
	EXPECT_NE(f, nullptr) << path;
	if (f) {
		std::fputs(text.c_str(), f);
		std::fclose(f);
	}
	return path;
}

std::string withCrLf(const std::string &text)
{
	std::string crlf;
	for (char c : text)
		crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
	return crlf;
}

// Montpellier, Sete and Marseille, 28 and 125 km from the first.
constexpr double mtplLongitude = 3.8657, mtplLatitude = 43.6289;
const std::string threeStations = gravityHeader +
	record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)) +
	record("SETE", 3.6970, 43.4030, gravity(30.40)) +
	record("MARS", 5.3540, 43.2780, gravity(12.10)) + "$$ END TABLE\n";

// A rough distance in km, good to a few tenths of a per cent over a few
// hundred km at these latitudes: the equirectangular one.
double roughKm(double longitude1, double latitude1, double longitude2, double latitude2)
{
	const double kmPerDegree = 6371.0 * M_PI / 180;
	double dx = (longitude2 - longitude1) * std::cos((latitude1 + latitude2) / 2 * M_PI / 180);
	return kmPerDegree * std::hypot(dx, latitude2 - latitude1);
}

TEST(OceanLoading, ReadsTheGravityRowsInMicrogal)
{
	// A comment and a blank line among the rows, a farther station after.
	const std::string amplitudes =
		"  15.000  5.000  3.000  1.400  9.000  6.000  3.000  1.200  0.800  0.400  0.300\n"
		"  0.      0.     0.     0.     0.     0.     0.     0.     0.     0.     0.\n"
		"  0.      0.     0.     0.     0.     0.     0.     0.     0.     0.     0.\n";
	const std::string phases =
		"   -60.0  -30.5   -75.0  -28.0  +95.0   88.0   94.0   80.0  -10.0  170.0  359.0\n"
		"     0.0    0.0     0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0\n"
		"     0.0    0.0     0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0    0.0\n";
	std::string path = writeFile("good.blq", gravityHeader + "  HANNOVER\n"
	    "$$ HANNOVER,  GRAV TILT lon/lat:    9.7144   52.3868  110.000\n" +
	    amplitudes + "$$ comment among the rows\n\n" + phases +
	    record("POTSDAM", 13.0661, 52.3806, gravity(8.0)));
	OceanLoading loading;
	char message[256] = "";
	ASSERT_EQ(readOceanLoading(path.c_str(), 9.7144, 52.3868, &loading, message, sizeof message), 0)
	    << message;
	EXPECT_STREQ(loading.station, "HANNOVER");
	const double amplitude[oceanLoadingWaves] = {1.5, .5, .3, .14, .9, .6, .3, .12, .08, .04, .03};
	const double phase[oceanLoadingWaves] = {-60, -30.5, -75, -28, 95, 88, 94, 80, -10, 170, 359};
	for (int j = 0; j < oceanLoadingWaves; j++) {
		EXPECT_DOUBLE_EQ(loading.amplitude[j], amplitude[j]) << j;
		EXPECT_DOUBLE_EQ(loading.phase[j], phase[j]) << j;
	}
}

TEST(OceanLoading, TheNearestStationsRecordInItsUnit)
{
	struct Case {
		std::string file;
		double longitude, latitude;
		std::string station;
		double m2;        // in the file
		double microgal;  // per unit of the file
	} cases[] = {
		{threeStations, mtplLongitude, mtplLatitude, "MTPL", 22.97, 0.1},
		{threeStations, mtplLongitude + 0.05, mtplLatitude - 0.05, "MTPL", 22.97, 0.1},  // 7 km
		{threeStations, 3.70, 43.41, "SETE", 30.40, 0.1},
		{threeStations, 5.30, 43.30, "MARS", 12.10, 0.1},
		{withCrLf(threeStations), 3.70, 43.41, "SETE", 30.40, 0.1},
		// A header that states nothing: the service's nm/s2.
		{record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)), mtplLongitude,
		 mtplLatitude, "MTPL", 22.97, 0.1},
		{"$$ AMPLITUDES (microgal)\n" + record("MTPL", mtplLongitude, mtplLatitude, gravity(2.30)),
		 mtplLongitude, mtplLatitude, "MTPL", 2.30, 1.0},
		// The same record twice, as a merged file holds it: no choice to make.
		{threeStations + record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)),
		 mtplLongitude, mtplLatitude, "MTPL", 22.97, 0.1},
		// Two records within 10 km of each other, the station 10 km from one
		// and 12 from the other: only the one is the station's.
		{gravityHeader + record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)) +
		 record("MTP2", mtplLongitude + 0.12, mtplLatitude + 0.05, gravity(20.00)),
		 mtplLongitude - 0.1, mtplLatitude - 0.04, "MTPL", 22.97, 0.1},
		// A byte-order mark before the first line, as some editors write.
		{"\xef\xbb\xbf" + threeStations, 3.70, 43.41, "SETE", 30.40, 0.1},
		{"\xef\xbb\xbf" + record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)),
		 mtplLongitude, mtplLatitude, "MTPL", 22.97, 0.1},
	};
	int n = 0;
	for (const Case &c : cases) {
		std::string path = writeFile("nearest" + std::to_string(n++) + ".blq", c.file);
		OceanLoading loading;
		char message[256] = "";
		ASSERT_EQ(readOceanLoading(path.c_str(), c.longitude, c.latitude, &loading, message,
		                           sizeof message), 0) << message;
		EXPECT_STREQ(loading.station, c.station.c_str()) << path;
		const std::vector<double> expected = gravity(c.m2);
		for (int j = 0; j < oceanLoadingWaves; j++) {
			EXPECT_DOUBLE_EQ(loading.amplitude[j], expected[static_cast<size_t>(j)] * c.microgal)
			    << path << " " << j;
			EXPECT_DOUBLE_EQ(loading.phase[j], -40.0) << path << " " << j;
		}
	}
}

TEST(OceanLoading, FarStationsAreRefusedNamingTheNearest)
{
	// The service's warning of swapped coordinates, and a file that has them.
	std::string swapped = gravityHeader + record("MTPL", mtplLatitude, mtplLongitude, gravity(22.97));
	struct Case {
		std::string file;
		double longitude, latitude;
		std::string nearest;
		double stationLongitude, stationLatitude;
		std::string hint;
	} cases[] = {
		// Between Montpellier and Marseille, 58 km from the one, 68 from the other.
		{threeStations, 4.65, 43.40, "MARS", 5.3540, 43.2780, ""},
		{threeStations, mtplLongitude, mtplLatitude + 0.1, "MTPL", mtplLongitude, mtplLatitude, ""},
		{swapped, mtplLongitude, mtplLatitude, "MTPL", mtplLatitude, mtplLongitude,
		 " (longitude and latitude swapped?)"},
	};
	int n = 0;
	for (const Case &c : cases) {
		std::string path = writeFile("far" + std::to_string(n++) + ".blq", c.file);
		OceanLoading loading;
		char message[256] = "";
		ASSERT_EQ(readOceanLoading(path.c_str(), c.longitude, c.latitude, &loading, message,
		                           sizeof message), -1);
		std::string text = message;
		std::string start = path + ": nearest station " + c.nearest + " is ";
		std::string end = " km away, more than 10 km" + c.hint;
		ASSERT_EQ(text.substr(0, start.size()), start);
		ASSERT_GE(text.size(), start.size() + end.size());
		EXPECT_EQ(text.substr(text.size() - end.size()), end);
		double km = std::stod(text.substr(start.size()));
		double rough = roughKm(c.longitude, c.latitude, c.stationLongitude, c.stationLatitude);
		// The rough distance serves up to a few hundred km; the swapped
		// place is some 4,000 km away.
		EXPECT_NEAR(km, rough, rough < 500 ? 0.005 * km + 0.05 : 0.05 * km) << text;
	}
}

TEST(OceanLoading, MissingFileIsNamed)
{
	std::string path = processScratchDir().file("no-such-file.blq");
	OceanLoading loading;
	char message[256];
	EXPECT_EQ(readOceanLoading(path.c_str(), 0, 0, &loading, message, sizeof message), -1);
	EXPECT_EQ(std::string(message), path + ": No such file or directory");
}

// A FIFO that no one writes is an empty file, not a wait without end;
// one that is written, as a process substitution is, is read through.
TEST(OceanLoading, FifoIsReadWithoutWaitingForAWriter)
{
	std::string fifo = processScratchDir().file("loading.fifo");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	auto reading = std::async(std::launch::async, [&] {
		OceanLoading loading;
		char message[256];
		int status = readOceanLoading(fifo.c_str(), 0, 0, &loading, message, sizeof message);
		return std::make_pair(status, std::string(message));
	});
	bool answered = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
	if (!answered) {
		// Lets the reader go on, so that the test ends.
		int writer = open(fifo.c_str(), O_WRONLY);
		close(writer);
	}
	auto [status, message] = reading.get();
	EXPECT_TRUE(answered);
	EXPECT_EQ(status, -1);
	EXPECT_EQ(message, fifo + ": no station");
	unlink(fifo.c_str());
}

TEST(OceanLoading, RefusedFilesNameFileAndLine)
{
	const std::string header =
		"$$ Ocean loading gravity+tilt\n"
		"$$ AMPLITUDES (nm/s2 / nrad / nrad )\n"
		"$$ END HEADER\n";
	const std::string station = "  MTPL\n";
	const std::string zeros = "  0 0 0 0 0 0 0 0 0 0 0\n";
	const std::string amplitudes =
		"  15.00  5.00  3.00  1.40  9.00  6.00  3.00  1.20  .80  .40  .30\n" + zeros + zeros;
	const std::string phases =
		"   -60.0  -30.5   -75.0  -28.0  +95.0   88.0   94.0   80.0  -10.0  170.0  359.0\n" +
		zeros + zeros;
	const std::string ten = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04\n";
	const std::string twelve = "  1 2 3 4 5 6 7 8 9 10 11 12\n";
	const std::string word = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 x\n";
	const std::string glued = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 0.03x\n";
	const std::string notANumber = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 nan\n";
	const std::string negative = "  1.5 .5 .3 .14 .9 -.6 .3 .12 .08 .04 .03\n";
	const std::string twoSigns = "  1.5 .5 .3 .14 .9 .6 .3 .12 .08 .04 +-.03\n";
	const std::string huge = "  1.7e308 1.7e308 1.7e308 1.7e308 1.7e308 1.7e308 1.7e308 "
	                         "1.7e308 1.7e308 1.7e308 1.7e308\n";
	const std::string strong = "  1000.01 0 0 0 0 0 0 0 0 0 0\n";
	const std::string whole = station + amplitudes + phases;
	const std::string displacementHeader =
		"$$ Ocean loading displacement\n"
		"$$ COLUMN ORDER:  M2  S2  N2  K2  K1  O1  P1  Q1  MF  MM SSA\n"
		"$$ AMPLITUDES (m)\n"
		"$$ END HEADER\n";
	const std::string displaced =
		"  MTPL\n$$ MTPL,                 RADI TANG  lon/lat:    3.8657   43.6289   50.000\n"
		"  .00544 .00184 .00112 .00050 .00301 .00158 .00097 .00019 .00045 .00024 .00025\n" +
		zeros + zeros + phases;
	const std::string displacement = ": displacement loading, not gravity (ask the service for gravity)";
	struct Case {
		std::string text, error;
	} cases[] = {
		// header is three lines, the station line 4, the amplitudes 5 to 7.
		{header + station + ten, ":5: expected 11 numbers"},
		{header + station + twelve, ":5: expected 11 numbers"},
		{header + station + word, ":5: expected 11 numbers"},
		{header + station + glued, ":5: expected 11 numbers"},
		{header + station + amplitudes + notANumber, ":8: \"nan\" is not a number"},
		{header + station + "  nan 0 0 0 0 0 0 0 0 0 0\n", ":5: \"nan\" is not a number"},
		{header + station + "  NAN(1) 0 0 0 0 0 0 0 0 0 0\n", ":5: \"NAN(1)\" is not a number"},
		{header + station + amplitudes + "  0 0 0 0 0 0 0 0 0 0 -inf\n",
		 ":8: \"-inf\" is not a finite number"},
		{header + station + "  0 0 1e999 0 0 0 0 0 0 0 0\n", ":5: \"1e999\" is not a finite number"},
		{header + station + negative + zeros + zeros + phases, ":5: negative amplitude"},
		{header + station + amplitudes + twoSigns, ":8: expected 11 numbers"},
		{header + station + amplitudes + phases.substr(0, phases.find('\n') + 1),
		 ":9: end of file, expected 11 numbers"},
		{header, ": no station"},
		{"", ": no station"},
		// What is missing is named, not taken for a negative amplitude.
		{header + amplitudes + phases, ":4: coefficients without a station line before them"},
		{header + station + amplitudes + phases.substr(0, phases.find('\n') + 1) + zeros + whole,
		 ":10: MTPL has 5 rows of coefficients, expected 6"},
		// Amplitudes beyond any loading (100 microgal).
		{header + station + huge + zeros + zeros + phases, ":5: amplitude 1.7e+308 beyond any ocean loading"},
		{header + station + strong + zeros + zeros + phases, ":5: amplitude 1000.01 beyond any ocean loading"},
		{header + station + amplitudes.substr(0, amplitudes.find('\n') + 1) + huge + zeros + phases, ":6: amplitude 1.7e+308 beyond any ocean loading"},
		// Displacement, by its title or by its unit.
		{displacementHeader + displaced, displacement},
		{"$$ AMPLITUDES (m)\n" + displaced, displacement},
		{"$$ AMPLITUDES (mGal / nrad / nrad )\n" + whole, ":1: unknown unit of amplitude \"mGal\""},
		{"$$ AMPLITUDES (nm/s2)\n" + whole + "$$ AMPLITUDES (microgal)\n",
		 ":9: unit of amplitude differs from line 1's"},
		// A record without its place could be any station's, alone or not.
		{header + whole, ":4: MTPL has no lon/lat line; cannot tell whose record it is"},
		{header + whole + whole, ":4: MTPL has no lon/lat line; cannot tell whose record it is"},
		{header + record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)) +
		 record("SETE", 0, 0, gravity(30.40), false),
		 ":13: SETE has no lon/lat line; cannot tell whose record it is"},
		// Two records of the station that differ: the file's order must
		// not choose.
		{header + record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)) +
		 record("MTP2", mtplLongitude + 0.01, mtplLatitude, gravity(20.00)),
		 ": MTPL (line 4) and MTP2 (line 13) both lie within 10 km, with different coefficients"},
		{header + record("MARS", 5.3540, 43.2780, gravity(12.10)) +
		 record("MTPL", mtplLongitude, mtplLatitude, gravity(22.97)) +
		 record("MTPL", mtplLongitude, mtplLatitude, gravity(22.98)),
		 ": MTPL (line 13) and MTPL (line 22) both lie within 10 km, with different coefficients"},
		// The file's bytes are never echoed: control bytes and stray bytes
		// are shown as '?', well-formed UTF-8 as it is.
		{header + "  \x1b[31mMT\x9bPL\xff\n" + amplitudes,
		 ":8: end of file, expected 11 numbers"},
		{header + "  \x1b[31mMT\x9bPL\xff\xc3\xa9\n" + amplitudes + phases,
		 ":4: ?[31mMT?PL?\xc3\xa9 has no lon/lat line; cannot tell whose record it is"},
		{"$$ AMPLITUDES (\x1b]0;x\x07 / nrad)\n" + whole,
		 ":1: unknown unit of amplitude \"?]0;x?\""},
		{header + "  MTPL\n$$ MTPL,  GRAV TILT lon/lat:    3.8657\n",
		 ":5: expected longitude, latitude and height after lon/lat:"},
		{header + "  MTPL\n$$ MTPL,  GRAV TILT lon/lat:  43.6289  93.8657  50.0\n",
		 ":5: no place on Earth at lon/lat 43.6289 93.8657"},
		{header + std::string(1500, ' ') + "\n", ":4: line longer than 1024 characters, not a BLQ file"},
	};
	int n = 0;
	for (const Case &c : cases) {
		std::string path = writeFile("bad" + std::to_string(n++) + ".blq", c.text);
		OceanLoading loading;
		char message[256];
		EXPECT_EQ(readOceanLoading(path.c_str(), mtplLongitude, mtplLatitude, &loading, message,
		                           sizeof message), -1) << c.error;
		EXPECT_EQ(std::string(message), path + c.error);
	}
}

// The service's own record of Montpellier (examples/), as an editor may
// save it with a byte-order mark, and merged with a second record of the
// station that differs.
TEST(OceanLoading, TheServicesRecordWithAMarkOrAnotherRecordBeside)
{
	std::FILE *sample = std::fopen(SAMPLE_LOADING, "r");
	ASSERT_NE(sample, nullptr);
	std::string text;
	for (int c; (c = std::getc(sample)) != EOF;)
		text += static_cast<char>(c);
	std::fclose(sample);
	ASSERT_NE(text.find("  MTPL\n"), std::string::npos);

	OceanLoading plain, marked;
	char message[512] = "";
	ASSERT_EQ(readOceanLoading(writeFile("sample.blq", text).c_str(), mtplLongitude,
	                           mtplLatitude, &plain, message, sizeof message), 0) << message;
	ASSERT_EQ(readOceanLoading(writeFile("marked.blq", "\xef\xbb\xbf" + text).c_str(),
	                           mtplLongitude, mtplLatitude, &marked, message, sizeof message), 0)
	    << message;
	EXPECT_STREQ(marked.station, "MTPL");
	EXPECT_DOUBLE_EQ(plain.amplitude[0], 2.297);
	for (int j = 0; j < oceanLoadingWaves; j++) {
		EXPECT_EQ(marked.amplitude[j], plain.amplitude[j]) << j;
		EXPECT_EQ(marked.phase[j], plain.phase[j]) << j;
	}

	// The record again, 1 km east, under another name and with another M2.
	std::string record = text.substr(text.find("  MTPL\n"));
	record = record.substr(0, record.find("$$ END TABLE"));
	std::string other = record;
	for (auto [from, to] : {std::pair<std::string, std::string>{"MTPL", "MTP2"},
	                        {"3.8657", "3.8781"}, {"22.97", "21.50"}}) {
		for (std::size_t at; (at = other.find(from)) != std::string::npos;)
			other.replace(at, from.size(), to);
	}
	std::string merged = text.substr(0, text.find("$$ END TABLE")) + other;
	std::string path = writeFile("merged.blq", merged);
	OceanLoading loading;
	EXPECT_EQ(readOceanLoading(path.c_str(), mtplLongitude, mtplLatitude, &loading, message,
	                           sizeof message), -1);
	long mtplLine = 1 + std::count(text.begin(), text.begin() + text.find("  MTPL\n"), '\n');
	long otherLine = 1 + std::count(merged.begin(), merged.begin() + merged.find("  MTP2\n"), '\n');
	EXPECT_EQ(std::string(message), path + ": MTPL (line " + std::to_string(mtplLine) +
	                                     ") and MTP2 (line " + std::to_string(otherLine) +
	                                     ") both lie within 10 km, with different coefficients");
	// The same record twice is no choice to make.
	EXPECT_EQ(readOceanLoading(writeFile("twice.blq", text + record).c_str(), mtplLongitude,
	                           mtplLatitude, &loading, message, sizeof message), 0) << message;
}

// A file without line ends is refused at its first 1,025 bytes, not read
// into memory without end.
TEST(OceanLoading, EndlessLineEndsAtOnce)
{
	OceanLoading loading;
	char message[256];
	EXPECT_EQ(readOceanLoading("/dev/zero", 0, 0, &loading, message, sizeof message), -1);
	EXPECT_STREQ(message, "/dev/zero:1: line longer than 1024 characters, not a BLQ file");
}

TEST(OceanLoading, MessageIsCutToItsBuffer)
{
	std::string path = writeFile("short.blq", gravityHeader + "  MTPL\n");
	OceanLoading loading;
	char message[8];
	EXPECT_EQ(readOceanLoading(path.c_str(), 0, 0, &loading, message, sizeof message), -1);
	EXPECT_EQ(std::string(message), path.substr(0, 7));
}

// The loading of the sample record (Montpellier, examples/montpellier.blq)
// against a sum written here from the published conventions, as the
// usual predictors form it: wave j adds f A cos(V + u - g), with A the
// amplitude, g the Greenwich phase lag, V Doodson's argument at Greenwich
// from the mean longitudes of Meeus (1998, Astronomical Algorithms, ch. 22
// and 47), with -90 degrees for O1, P1, Q1 and +90 for K1, and f, u the
// nodal factors of Doodson and Schureman in the longitude N of the Moon's
// node.  The values of the record are the service's, in nm/s2.
TEST(OceanLoading, SampleRecordAgainstAnIndependentSum)
{
	const double amplitude[oceanLoadingWaves] = {
		22.97, 8.06, 5.05, 1.99, 3.18, 1.50, 1.02, 0.35, 0.63, 0.44, 0.45};  // nm/s2
	const double lag[oceanLoadingWaves] = {
		-79.6, -49.5, -99.4, -59.8, -55.0, -162.3, -56.7, 127.6, 25.0, 22.7, 3.8};
	// Doodson's numbers for tau, s, h, p and the phase offset, degrees.
	const struct {
		int tau, s, h, p;
		double offset;
	} doodson[oceanLoadingWaves] = {
		{2, 0, 0, 0, 0}, {2, 2, -2, 0, 0}, {2, -1, 0, 1, 0}, {2, 2, 0, 0, 0},
		{1, 1, 0, 0, 90}, {1, -1, 0, 0, -90}, {1, 1, -2, 0, -90}, {1, -2, 0, 1, -90},
		{0, 2, 0, 0, 0}, {0, 1, 0, -1, 0}, {0, 0, 2, 0, 0},
	};
	// f = sum of fc[k] cos(k N), u = sum of us[k] sin(k N), k = 0..3.
	const struct {
		double fc[4], us[4];
	} nodal[oceanLoadingWaves] = {
		{{1.0004, -0.0373, 0.0002, 0}, {0, -2.14, 0, 0}},                  // M2
		{{1, 0, 0, 0}, {0, 0, 0, 0}},                                      // S2
		{{1.0004, -0.0373, 0.0002, 0}, {0, -2.14, 0, 0}},                  // N2
		{{1.0241, 0.2863, 0.0083, -0.0015}, {0, -17.74, 0.68, -0.04}},     // K2
		{{1.0060, 0.1150, -0.0088, 0.0006}, {0, -8.86, 0.68, -0.07}},      // K1
		{{1.0089, 0.1871, -0.0147, 0.0014}, {0, 10.80, -1.34, 0.19}},      // O1
		{{1, 0, 0, 0}, {0, 0, 0, 0}},                                      // P1
		{{1.0089, 0.1871, -0.0147, 0.0014}, {0, 10.80, -1.34, 0.19}},      // Q1
		{{1.0429, 0.4135, -0.004, 0}, {0, -23.74, 2.68, -0.38}},           // MF
		{{1.0, -0.1300, 0.0013, 0}, {0, 0, 0, 0}},                         // MM
		{{1, 0, 0, 0}, {0, 0, 0, 0}},                                      // SSA
	};
	const double degree = M_PI / 180;
	const double ttMinusUtc = 69.184;  // s, since 2017

	OceanLoading loading;
	char message[256] = "";
	ASSERT_EQ(readOceanLoading(SAMPLE_LOADING, mtplLongitude, mtplLatitude, &loading, message,
	                           sizeof message), 0) << message;
	EXPECT_STREQ(loading.station, "MTPL");
	ElasticStation with, without;
	elasticStation(&with, mtplLongitude, mtplLatitude, 50, wahrDehantFactors, &loading);
	elasticStation(&without, mtplLongitude, mtplLatitude, 50, wahrDehantFactors, nullptr);

	// Every 31 min through 2021, from 0 h UTC of January 1.
	using namespace std::chrono;
	const double mjd = sys_days(year(2021) / 1 / 1).time_since_epoch().count() + 40587.0;
	double largestDifference = 0, sumOfSquares = 0, largest = 0;
	int count = 0;
	for (int minute = 0; minute < 365 * 1440; minute += 31, count++) {
		double T = (mjd - 51544.5 + (minute * 60.0 + ttMinusUtc) / 86400) / 36525;
		double s = 218.3164477 + T * (481267.88123421 + T * (-0.0015786 + T * (1 / 538841.0 - T / 65194000.0)));
		double h = 280.46646 + T * (36000.76983 + T * 0.0003032);
		double anomaly = 134.9633964 + T * (477198.8675055 + T * (0.0087414 + T * (1 / 69699.0 - T / 14712000.0)));
		double p = s - anomaly;
		double N = 125.04452 + T * (-1934.136261 + T * (0.0020708 + T / 450000.0));
		double tau = 15.0 * minute / 60 + h - s;
		double sum = 0;
		for (int j = 0; j < oceanLoadingWaves; j++) {
			double V = doodson[j].tau * tau + doodson[j].s * s + doodson[j].h * h +
			           doodson[j].p * p + doodson[j].offset;
			double f = 0, u = 0;
			for (int k = 0; k < 4; k++) {
				f += nodal[j].fc[k] * std::cos(k * N * degree);
				u += nodal[j].us[k] * std::sin(k * N * degree);
			}
			sum += f * amplitude[j] / 10 * std::cos(std::fmod(V + u - lag[j], 360.0) * degree);
		}
		double model = elasticTide(&with, 2021, 1, 1, 0, minute, 0) -
		               elasticTide(&without, 2021, 1, 1, 0, minute, 0);
		largestDifference = std::fmax(largestDifference, std::fabs(model - sum));
		sumOfSquares += model * model;
		largest = std::fmax(largest, std::fabs(model));
	}
	// The nodal formulas and the catalogue's sidelines differ by a few
	// thousandths of each amplitude.
	EXPECT_LT(largestDifference, 0.01);
	// The service's own figures for this station, from another predictor:
	// about 1.8 microgal RMS over a year, about 4.0 at most.
	EXPECT_NEAR(std::sqrt(sumOfSquares / count), 1.8, 0.1);
	EXPECT_NEAR(largest, 4.0, 0.25);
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

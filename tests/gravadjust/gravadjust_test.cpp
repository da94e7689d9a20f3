// gravadjust run as a user runs it: on the CG-6 sample tied to a base,
// on a readings CSV of two surveys with a datums file, the folder of -o
// written whole or not at all, the conversion of --readings-out, the
// model's tide against the meter's own, and the refusals with status 1.
#include "expected_usage.h"
#include "run_program.h"
#include "scratch_dir.h"
#include "tide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

const std::string gravadjust = GRAVADJUST_PATH;
const std::string cg6 = std::string(EXAMPLES_DIR) + "/CG-6_TestData.dat";

ProgramResult run(std::vector<std::string> args)
{
	args.insert(args.begin(), gravadjust);
	return runProgram(args);
}

std::string readText(const std::string &path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

std::string writeFile(const ScratchDir &dir, const std::string &name, const std::string &text)
{
	const std::string path = dir.file(name);
	std::ofstream(path) << text;
	return path;
}

// The fields of a CSV line.
std::vector<std::string> fields(const std::string &line)
{
	std::vector<std::string> result;
	std::stringstream row(line);
	for (std::string field; std::getline(row, field, ',');)
		result.push_back(field);
	if (!line.empty() && line.back() == ',')
		result.emplace_back();
	return result;
}

// The usage when nothing is asked; an option's value it does not take,
// named.  (--help and --version: tests/cli/programs.tsv.)
TEST(Gravadjust, UsageAndRefusedOptions)
{
	ProgramResult none = run({});
	EXPECT_EQ(none.status, 1);
	EXPECT_EQ(none.err, expectedUsage("gravadjust"));
	for (const auto &args : std::vector<std::vector<std::string>>{
	    {"--drift=spline", cg6}, {"--alpha=1", cg6}, {"--degree=0", cg6},
	    {"--tide=both", cg6}, {"--base=:1", cg6}, {"--sd-min=-1", cg6}}) {
		ProgramResult bad = run(args);
		EXPECT_EQ(bad.status, 1) << args[0];
		EXPECT_NE(bad.err.find("gravadjust: "), std::string::npos) << bad.err;
		EXPECT_TRUE(bad.out.empty());
	}
}

TEST(Gravadjust, Cg6SampleOnItsBaseWithTheFolder)
{
	ScratchDir dir;
	const std::string out = dir.file("out");
	ProgramResult r = run({"--base=RMCL_1:979594.123", "-o", out, cg6});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<std::string> lines = splitLines(r.out);
	ASSERT_EQ(lines.size(), 5u);
	EXPECT_EQ(lines[0], "survey,station,g_mgal,sd_mgal,observations,datum_residual_mgal,"
	    "normal_mgal,free_air_mgal,bouguer_mgal");
	std::vector<std::string> base = fields(lines[1]);
	EXPECT_EQ(base[0], "MGL1401_20170417");
	EXPECT_EQ(base[1], "RMCL_1");
	EXPECT_NEAR(std::stod(base[2]), 979594.123, 1e-3);
	EXPECT_EQ(readText(out + "/adjusted.csv"), r.out);
	const std::string ties = readText(out + "/ties.csv");
	EXPECT_EQ(ties.substr(0, ties.find('\n')), "survey,loop,from,to,t_from,t_to,dg_mgal,"
	    "sd_mgal,adjusted_dg_mgal,residual_mgal,redundancy,standardized,tau_flag");
	// The loop RMCL_1 2 3 4 1: four ties.
	EXPECT_EQ(splitLines(ties).size(), 5u);
	const std::string summary = readText(out + "/summary.csv");
	EXPECT_EQ(splitLines(summary)[0],
	    "survey,observations,unknowns,dof,sd0,chi2,chi2_critical,alpha,accepted");
	std::vector<std::string> row = fields(splitLines(summary)[1]);
	EXPECT_EQ(row[1], "5");  // four ties and the base
	EXPECT_EQ(row[2], "4");
	EXPECT_EQ(row[3], "1");
	EXPECT_EQ(readText(out + "/drift.csv"), "survey,loop,degree,coefficient_mgal_per_day,sd\n");
	EXPECT_FALSE(std::filesystem::exists(out + "/calibration.csv"));
	for (const auto &entry : std::filesystem::directory_iterator(out))
		EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
	EXPECT_NE(r.err.find("MGL1401_20170417: 4 stations, 4 ties, dof 1"), std::string::npos)
	    << r.err;
}

// Two surveys in one CSV, each closing a loop A B C A B A over its own
// stations, the second with one station of the first; the datums file
// ties A in every survey and, with its gradient and transfer height, P
// in the second.
TEST(Gravadjust, TwoSurveysOnTheirDatums)
{
	ScratchDir dir;
	std::string csv = "survey,station,utc,reading_mgal,tide_mgal,meter\n";
	struct Visit {
		const char *survey, *station;
		double g;
	};
	const Visit visits[] = {
		{"north", "A", 0}, {"north", "B", 1.5}, {"north", "C", -2.25}, {"north", "A", 0},
		{"north", "B", 1.5}, {"north", "A", 0},
		{"south", "A", 0}, {"south", "P", 4}, {"south", "Q", 3}, {"south", "A", 0},
		{"south", "P", 4}, {"south", "A", 0},
	};
	int minute = 0;
	for (const Visit &v : visits) {
		char row[128];
		std::snprintf(row, sizeof row, "%s,%s,2026-06-15T%02d:%02d:00Z,%.4f,0.0100,M\n",
		    v.survey, v.station, 8 + minute / 60, minute % 60, 2000 + v.g - 0.01);
		csv += row;
		minute += 20;
	}
	const std::string readings = writeFile(dir, "survey.csv", csv);
	// P: 979803.610 at 130 cm with -3 microGal/cm, 979804.000 at the
	// ground, 4 mGal above A as the readings say (the gradient taken the
	// other way round would put it 0.78 mGal off).
	const std::string datums = writeFile(dir, "datums.csv",
	    "station,g_mgal,sd_mgal,survey,gradient_ugal_per_cm,transfer_height_cm\n"
	    "A,979800.000,0.002,,,\n"
	    "P,979803.610,0.002,south,-3,130\n");
	ProgramResult r = run({"--datums=" + datums, "--sd-min=0.002", readings});
	ASSERT_EQ(r.status, 0) << r.err;
	std::map<std::string, double> g;
	for (const std::string &line : splitLines(r.out)) {
		std::vector<std::string> f = fields(line);
		if (f[0] != "survey")
			g[f[0] + "/" + f[1]] = std::stod(f[2]);
	}
	ASSERT_EQ(g.size(), 6u);
	EXPECT_NEAR(g["north/B"], 979801.5, 1e-6);
	EXPECT_NEAR(g["north/C"], 979797.75, 1e-6);
	EXPECT_NEAR(g["south/A"], 979800, 1e-6);
	EXPECT_NEAR(g["south/P"], 979804, 1e-6);
	EXPECT_NEAR(g["south/Q"], 979803, 1e-6);
}

TEST(Gravadjust, ReadingsOutConvertsOnly)
{
	ScratchDir dir;
	const std::string out = dir.file("readings.csv");
	ProgramResult r = run({"--readings-out=" + out, cg6});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_TRUE(r.out.empty());
	std::vector<std::string> lines = splitLines(readText(out));
	ASSERT_EQ(lines.size(), 44u);
	EXPECT_EQ(lines[0], "survey,loop,occupation,meter,station,utc,reading_mgal,tide_mgal,"
	    "sd_mgal,dur_s,height_m,pressure_hpa,keep,lat,lon,elev_m");
	// The first row: CorrGrav 2066.1898 less TideCorr -0.0488.
	std::vector<std::string> first = fields(lines[1]);
	EXPECT_EQ(first[4], "RMCL_1");
	EXPECT_EQ(first[5], "2017-04-17T15:30:55Z");
	EXPECT_EQ(first[6], "2066.238600");
	EXPECT_EQ(first[7], "-0.048800");
	// It reads back as a readings file.
	r = run({"--base=RMCL_1", out});
	EXPECT_EQ(r.status, 0) << r.err;
}

// The classical model's tide is the correction the CG-6 adds: its
// TideCorr, to within the difference of the two predictors (the meter's
// Longman series).  A tide of the opposite sign would be 0.07 mGal off.
TEST(Gravadjust, ModelTideAgreesWithTheCg6)
{
	ScratchDir dir;
	const std::string meter = dir.file("meter.csv"), model = dir.file("model.csv");
	ASSERT_EQ(run({"--readings-out=" + meter, cg6}).status, 0);
	ProgramResult r = run({"--tide=model", "--readings-out=" + model, cg6});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<std::string> a = splitLines(readText(meter)), b = splitLines(readText(model));
	ASSERT_EQ(a.size(), b.size());
	double largest = 0;
	for (std::size_t i = 1; i < a.size(); i++) {
		EXPECT_EQ(fields(a[i])[6], fields(b[i])[6]);  // the reading, untouched
		largest = std::max(largest, std::fabs(std::stod(fields(a[i])[7]) -
		    std::stod(fields(b[i])[7])));
	}
	EXPECT_LT(largest, 0.0005);
}

TEST(Gravadjust, RefusalsLeaveNoFolderBehind)
{
	ScratchDir dir;
	struct Case {
		const char *name;
		std::string readings;
		std::vector<std::string> options;
		std::string expected;  // within standard error
	};
	const std::string header = "station,utc,reading_mgal,loop\n";
	const std::string datums = writeFile(dir, "datums.csv",
	    "station,g_mgal,sd_mgal\nA,979800,0.002\nZ,979801,0.002\n");
	const Case cases[] = {
		{"times back", header + "A,2026-06-15T08:00:00Z,1,1\nB,2026-06-15T07:00:00Z,2,1\n",
		    {"--base=A"}, ":3: utc: earlier than the sample before it"},
		{"names by case", header + "A,2026-06-15T08:00:00Z,1,1\na,2026-06-15T09:00:00Z,2,1\n",
		    {"--base=A"}, ":3: station: \"a\" differs from \"A\""},
		{"datum unreached", header + "A,2026-06-15T08:00:00Z,1,1\nB,2026-06-15T09:00:00Z,2,1\n",
		    {"--datums=" + datums}, "datums.csv:3: station: \"Z\" is a datum that no tie reaches"},
		{"no datum", header + "A,2026-06-15T08:00:00Z,1,1\nB,2026-06-15T09:00:00Z,2,1\n",
		    {}, "no datum: give --datums=FILE or --base=STATION"},
		{"a part unreached", header + "A,2026-06-15T08:00:00Z,1,1\nB,2026-06-15T09:00:00Z,2,1\n"
		    "C,2026-06-16T08:00:00Z,1,2\nD,2026-06-16T09:00:00Z,2,2\n",
		    {"--base=A"}, "no datum reaches the part of the network with \"C\", \"D\""},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		const std::string readings = writeFile(dir, "r.csv", c.readings);
		const std::string out = dir.file(std::string("out-") + c.name);
		std::vector<std::string> args = c.options;
		args.insert(args.end(), {"-o", out, readings});
		ProgramResult r = run(args);
		EXPECT_EQ(r.status, 1);
		EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
		EXPECT_TRUE(r.out.empty());
		EXPECT_FALSE(std::filesystem::exists(out + "/adjusted.csv"));
	}
	// A BLQ file given for readings, as the loading service writes it.
	const std::string blq = MONTPELLIER_BLQ;
	ProgramResult r = run({"--base=A", blq});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "gravadjust: " + blq + ": looks like a BLQ ocean-loading file, not readings\n");
}

TEST(Gravadjust, LsqDriftAndCalibrationFiles)
{
	ScratchDir dir;
	const std::string out = dir.file("out");
	ProgramResult r = run({"--drift=lsq", "--degree=1", "--calibration", "--base=RMCL_1",
	    "-o", out, cg6});
	// One loop of four stations and a single base: the calibration is
	// not fixed without a second datum.
	EXPECT_EQ(r.status, 1);
	EXPECT_NE(r.err.find("the calibration of meter \"000000016050001\""), std::string::npos)
	    << r.err;
	EXPECT_FALSE(std::filesystem::exists(out + "/adjusted.csv"));

	r = run({"--drift=lsq", "--base=RMCL_1", "-o", out, cg6});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<std::string> drift = splitLines(readText(out + "/drift.csv"));
	ASSERT_EQ(drift.size(), 2u);
	EXPECT_EQ(drift[1].substr(0, drift[1].find(',', drift[1].find(',') + 1)),
	    "MGL1401_20170417,1");
}

} // namespace

namespace {

// A station file's positions give the anomalies; the pressure column its
// correction.  Two stations 10 m apart in height, the lower at sea level:
// the free-air anomaly of each from the formulas of Hinze et al. 2005.
TEST(Gravadjust, StationsPressureAndAnomalies)
{
	ScratchDir dir;
	const std::string readings = writeFile(dir, "r.csv",
	    "station,utc,reading_mgal,pressure_hpa,elev_m\n"
	    "A,2026-06-15T08:00:00Z,100.000,1013.25,0\n"
	    "B,2026-06-15T08:30:00Z,97.000,1023.25,10\n"
	    "A,2026-06-15T09:00:00Z,100.000,1013.25,0\n");
	const std::string stations = writeFile(dir, "stations.csv",
	    "elev_m,station,lon,lat\n0,A,0,45\n10,B,0,45\n");
	ProgramResult r = run({"--base=A:980000", "--stations=" + stations, "--pressure",
	    readings});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<std::string> lines = splitLines(r.out);
	ASSERT_EQ(lines.size(), 3u);
	std::vector<std::string> b = fields(lines[2]);
	// B: 3 mGal below A, and 0.3 microGal/hPa times its pressure less the
	// normal pressure at 10 m; A at sea level has the normal pressure.
	const double pressure = 0.3e-3 * (1023.25 - 1013.25 * std::pow(1 - 0.0065 * 10 / 288.15, 5.2559));
	const double g = 980000 - 3 + pressure;
	EXPECT_NEAR(std::stod(b[2]), g, 1e-6);
	const double s2 = 0.5;
	const double normal = 978032.67715 * (1 + 0.001931851353 * s2) /
	    std::sqrt(1 - 0.00669438002290 * s2);
	EXPECT_NEAR(std::stod(b[6]), normal, 1e-6);
	const double freeAir = g - (normal - (0.3087691 - 0.0004398 * s2) * 10 + 7.2125e-8 * 100) +
	    0.874 - 9.9e-5 * 10 + 3.56e-9 * 100;
	EXPECT_NEAR(std::stod(b[7]), freeAir, 1e-6);
	EXPECT_NEAR(std::stod(b[8]), freeAir - 2 * std::numbers::pi * 6.67430e-11 * 2670 * 10 * 1e5, 1e-6);

	// Without pressures, --pressure is refused at the sample.
	const std::string bare = writeFile(dir, "bare.csv",
	    "station,utc,reading_mgal\nA,2026-06-15T08:00:00Z,100\nB,2026-06-15T08:30:00Z,97\n");
	r = run({"--base=A", "--pressure", bare});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "gravadjust: " + bare + ":2: pressure_hpa: no pressure for the correction\n");
}

TEST(Gravadjust, PlotDrawsEveryLoop)
{
	if (system("command -v gnuplot >/dev/null 2>&1") != 0)
		GTEST_SKIP() << "no gnuplot (Debian package gnuplot-nox)";
	ScratchDir dir;
	const std::string out = dir.file("out");
	ProgramResult r = run({"--drift=lsq", "--base=RMCL_1", "--plot", "-o", out, cg6});
	ASSERT_EQ(r.status, 0) << r.err;
	const std::string png = readText(out + "/drift-MGL1401_20170417-1.png");
	ASSERT_GT(png.size(), 8u);
	EXPECT_EQ(png.substr(1, 3), "PNG");
	r = run({"--base=RMCL_1", "--plot", cg6});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "gravadjust: --plot draws into the folder of -o DIR: give -o\n");
}

} // namespace

namespace {

// The model's tide at a station of the stations file, at a sample's UTC
// second: TamEarthTide's value in microgal, written in mGal.
TEST(Gravadjust, ModelTideAtTheStationsFilesPlace)
{
	ScratchDir dir;
	const std::string readings = writeFile(dir, "r.csv",
	    "station,utc,reading_mgal,tide_mgal\n"
	    "A,2026-06-15T08:00:00Z,100,0.5\n"
	    "B,2026-06-15T09:30:15+01:00,97,0.5\n");
	const std::string stations = writeFile(dir, "stations.csv",
	    "station,lat,lon,elev_m\nA,48.1,-77.8,310\nB,-33.9,-70.6,500\n");
	const std::string out = dir.file("out.csv");
	ProgramResult r = run({"--tide=model", "--stations=" + stations, "--readings-out=" + out,
	    readings});
	ASSERT_EQ(r.status, 0) << r.err;
	std::vector<std::string> lines = splitLines(readText(out));
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_NEAR(std::stod(fields(lines[1])[7]),
	    TamEarthTide(2026, 6, 15, 8, 0, 0, -77.8, 48.1, 310, 0, 0) / 1000, 5e-7);
	EXPECT_NEAR(std::stod(fields(lines[2])[7]),
	    TamEarthTide(2026, 6, 15, 8, 30, 15, -70.6, -33.9, 500, 0, 0) / 1000, 5e-7);
	// A station the file leaves out is named.
	const std::string some = writeFile(dir, "some.csv", "station,lat,lon,elev_m\nA,48.1,-77.8,310\n");
	r = run({"--tide=model", "--stations=" + some, "--base=A", readings});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "gravadjust: " + readings + ":3: station: \"B\" has no position for the "
	    "model's tide (lat, lon and elev_m, or --stations)\n");
}

} // namespace

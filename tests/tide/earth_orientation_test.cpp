// The Earth-orientation part of the elastic model (the tide with a file
// minus the tide without) against the published formulas evaluated here:
// each sample file read by this test's own few lines per layout, x and y
// by Lagrange's cubic through four days, UT1 - UTC linearly within the day
// with the leap second's jump taken out, the length of day linearly (from
// the central difference of UT1 - UTC where a file leaves it out), then
//   pole tide   -1.16 Omega^2 a sin 2 phi (x cos lambda - y sin lambda)
//   LOD term    -1.16 * 2 Omega^2 a cos^2 phi * LOD / 86400 s
//   UT1 - UTC   the Earth turned by (UT1 - UTC) dtheta/dt: the tide
//               without the file at a station moved east by that angle.
// Moments every 5 h 17 min over each file's span, at stations of both
// hemispheres, the poles and the equator.  Then the three files where they
// overlap, and the series against the single values across day ends and
// the leap second of 2016 December 31.
#include "error_figures.h"
#include "tide_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string dataDir = EARTH_ORIENTATION_DIR;
const std::string c04 = dataDir + "/eopc04_IAU2000.2020-2021";
const std::string c04Leap = dataDir + "/eopc04_IAU2000.2016-12-2017-01";
const std::string finals = dataDir + "/finals2000A.2021-2023";
const std::string etpolut = dataDir + "/etpolut1.2022-2024.dat";

struct Day {
	double x, y, dut1, lod;  // arcsec, arcsec, s, s (NaN: not given)
};
using Table = std::map<long, Day>;  // by MJD

// Each layout as its README describes it.
Table readTable(const std::string &path)
{
	Table t;
	std::ifstream in(path);
	std::string line;
	bool etpolutRows = false;
	while (std::getline(in, line)) {
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (path.find("eopc04") != std::string::npos) {
			int y, m, d;
			long mjd;
			double x, yy, dut1, lod;
			if (std::sscanf(line.c_str(), "%d %d %d %ld %lf %lf %lf %lf", &y, &m, &d, &mjd, &x,
			                &yy, &dut1, &lod) == 8 && y > 1900)
				t[mjd] = {x, yy, dut1, lod};
		} else if (path.find("finals") != std::string::npos) {
			if (line.size() < 68 || line.substr(16, 1) == " ")
				continue;
			std::string lod = line.size() >= 86 ? line.substr(79, 7) : "";
			t[std::stol(line.substr(7, 8))] = {
			    std::stod(line.substr(18, 9)), std::stod(line.substr(37, 9)),
			    std::stod(line.substr(58, 10)),
			    lod.find_first_not_of(' ') == std::string::npos ? NAN : std::stod(lod) / 1000};
		} else {
			if (line.starts_with("C****")) {
				etpolutRows = true;
				continue;
			}
			long date, time;
			double mjd, x, yy, dut1, taiUt1;
			if (etpolutRows && std::sscanf(line.c_str(), "%ld %ld %lf %lf %lf %lf %lf", &date,
			                               &time, &mjd, &x, &yy, &dut1, &taiUt1) == 7)
				t[static_cast<long>(mjd)] = {x, yy, dut1, NAN};
		}
	}
	return t;
}

double withoutLeap(double step)
{
	return step > 0.9 ? step - 1 : step < -0.9 ? step + 1 : step;
}

double lodOf(const Table &t, long mjd)
{
	const Day &d = t.at(mjd);
	if (!std::isnan(d.lod))
		return d.lod;
	long before = t.count(mjd - 1) ? mjd - 1 : mjd, after = t.count(mjd + 1) ? mjd + 1 : mjd;
	double change = withoutLeap(d.dut1 - t.at(before).dut1) + withoutLeap(t.at(after).dut1 - d.dut1);
	return -change / static_cast<double>(after - before);
}

struct Expected {
	double x, y, dut1, lod;  // radians, radians, s, s
};

// The orientation at day mjd, fraction f, by the published interpolation.
Expected interpolate(const Table &t, long mjd, double f, bool secularPole)
{
	long first = t.begin()->first, last = t.rbegin()->first;
	long j = std::min(std::max(mjd - 1, first), last - 3);
	double p = static_cast<double>(mjd - j) + f;
	Expected e{0, 0, 0, 0};
	for (int k = 0; k < 4; k++) {
		double w = 1;
		for (int m = 0; m < 4; m++)
			if (m != k)
				w *= (p - m) / (k - m);
		e.x += w * t.at(j + k).x;
		e.y += w * t.at(j + k).y;
	}
	if (secularPole) {
		double years = (static_cast<double>(mjd) + f - 51544.5) / 365.25;
		e.x -= (55.0 + 1.677 * years) / 1000;
		e.y -= (320.5 + 3.460 * years) / 1000;
	}
	constexpr double arcsec = std::numbers::pi / 648000;
	e.x *= arcsec;
	e.y *= arcsec;
	if (mjd == last) {
		e.dut1 = t.at(mjd).dut1;
		e.lod = lodOf(t, mjd);
	} else {
		e.dut1 = t.at(mjd).dut1 + f * withoutLeap(t.at(mjd + 1).dut1 - t.at(mjd).dut1);
		e.lod = lodOf(t, mjd) + f * (lodOf(t, mjd + 1) - lodOf(t, mjd));
	}
	return e;
}

// The Earth's mean angular velocity (rad/s) and equatorial radius (m) of
// GRS80 (Moritz 1980), and the amplification of the tide's 1.16.
constexpr double omega = 7.292115e-5, a = 6378137, delta = 1.16;
constexpr double degree = std::numbers::pi / 180;

double rotationGravity(const Expected &e, double latitude, double longitude)
{
	double phi = latitude * degree, lambda = longitude * degree;
	double pole = -delta * omega * omega * a * std::sin(2 * phi) *
	              (e.x * std::cos(lambda) - e.y * std::sin(lambda));
	double lod = -delta * 2 * omega * omega * a * std::cos(phi) * std::cos(phi) * e.lod / 86400;
	return (pole + lod) * 1e8;
}

struct Station {
	double latitude, longitude;
};
constexpr Station stations[] = {
	{52.3872, 9.7122},   // Hannover
	{-33.9, 18.4},       // Cape Town
	{0.0, -78.5},        // the equator, Quito's meridian
	{90.0, 0.0},         // the North Pole
	{-90.0, 123.0},      // the South Pole
	{45.0, -120.0},
	{-45.0, 170.5},
	{35.3, 139.7},       // near the zero of the degree-2 order-0 factor
};

struct Prepared {
	TidePreparedStation *with, *without;
	~Prepared()
	{
		tideStationFree(with);
		tideStationFree(without);
	}
};

Prepared prepare(const Station &s, const std::string &file, const char *pole = "reference")
{
	Prepared p{tideStationNew(elasticModel, s.longitude, s.latitude, 0),
	           tideStationNew(elasticModel, s.longitude, s.latitude, 0)};
	char message[512] = "";
	EXPECT_EQ(tideStationSetEarthOrientation(p.with, file.c_str(), message, sizeof message), 0)
	    << message;
	EXPECT_EQ(tideStationSetMeanPole(p.with, pole, message, sizeof message), 0) << message;
	return p;
}

// MJD 40587 is 1970 January 1; a civil date of it.
void civil(long mjd, int *year, int *month, int *day)
{
	long z = mjd - 40587 + 719468;
	long era = (z >= 0 ? z : z - 146096) / 146097;
	long doe = z - era * 146097;
	long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
	long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
	long mp = (5 * doy + 2) / 153;
	*day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
	*month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
	*year = static_cast<int>(yoe + era * 400 + (*month <= 2));
}

// The code's Earth-orientation part minus the formulas', over the file.
Figures compare(const std::string &file, const Station &s, bool secularPole)
{
	Table t = readTable(file);
	Prepared p = prepare(s, file, secularPole ? "iers2018" : "reference");
	Figures f;
	const long step = 5 * 3600 + 17 * 60;
	long first = t.begin()->first, last = t.rbegin()->first;
	for (long at = 0; at <= (last - first) * 86400; at += step) {
		long mjd = first + at / 86400;
		long second = at % 86400;
		int year, month, day;
		civil(mjd, &year, &month, &day);
		int32_t h = static_cast<int32_t>(second / 3600), m = static_cast<int32_t>(second / 60 % 60);
		double sec = static_cast<double>(second % 60);
		double code = tideStationTide(p.with, year, month, day, h, m, sec) -
		              tideStationTide(p.without, year, month, day, h, m, sec);
		Expected e = interpolate(t, mjd, static_cast<double>(second) / 86400, secularPole);
		// The Earth turned by UT1 - UTC: the station moved east by the
		// angle, at the rate of the Earth's rotation angle (IERS 2010, 5.15).
		double turn = e.dut1 * 360.98564736628603 / 86400;
		TidePreparedStation *moved = tideStationNew(elasticModel, s.longitude + turn, s.latitude, 0);
		double rotation = tideStationTide(moved, year, month, day, h, m, sec) -
		                  tideStationTide(p.without, year, month, day, h, m, sec);
		tideStationFree(moved);
		f.add(code - (rotationGravity(e, s.latitude, s.longitude) + rotation));
	}
	return f;
}

TEST(EarthOrientation, AgreesWithThePublishedFormulasOverEveryFile)
{
	for (const std::string &file : {c04, finals, etpolut, c04Leap}) {
		Figures all;
		for (const Station &s : stations) {
			Figures f = compare(file, s, false);
			EXPECT_LE(f.rms(), 0.002) << file << " at " << s.latitude << " " << s.longitude;
			EXPECT_LE(f.largest, 0.005) << file << " at " << s.latitude << " " << s.longitude;
			all.sumSquares += f.sumSquares;
			all.count += f.count;
			all.largest = std::max(all.largest, f.largest);
		}
		std::printf("%s: %ld moments, RMS %.2e microgal, largest %.2e\n", file.c_str(),
		            all.count, all.rms(), all.largest);
	}
}

TEST(EarthOrientation, SecularMeanPoleAgreesWithTheConventions)
{
	for (const Station &s : {stations[0], stations[1], stations[6]}) {
		Figures f = compare(c04, s, true);
		EXPECT_LE(f.rms(), 0.002) << s.latitude;
	}
}

// The same moments from two files: their difference is what the files'
// own values give through the formulas, and its size is stated.
TEST(EarthOrientation, FilesAgreeWhereTheyOverlapAsTheirValuesDo)
{
	struct Overlap {
		std::string first, second;
		long fromMjd, toMjd;
		double largestMicrogal;  // of the pole tide and LOD difference
	};
	// C04 and finals2000A both final in 2021 (their x and y differ by
	// tenths of a milliarcsecond); finals2000A's final rows against
	// etpolut1's in 2022 January-May; finals2000A's predictions of June
	// 2022 on against etpolut1's later final values, differing by tens of
	// milliarcseconds a year ahead.
	const Overlap overlaps[] = {
		{c04, finals, 59215, 59579, 0.01},
		{finals, etpolut, 59580, 59732, 0.01},
		{finals, etpolut, 59733, 60104, 1.5},
	};
	for (const Overlap &o : overlaps) {
		Table a = readTable(o.first), b = readTable(o.second);
		Figures explained, difference;
		const Station s = stations[0];
		Prepared pa = prepare(s, o.first), pb = prepare(s, o.second);
		for (long mjd = o.fromMjd; mjd < o.toMjd; mjd++) {
			int year, month, day;
			civil(mjd, &year, &month, &day);
			double code = tideStationTide(pa.with, year, month, day, 12, 0, 0) -
			              tideStationTide(pb.with, year, month, day, 12, 0, 0);
			double values = rotationGravity(interpolate(a, mjd, 0.5, false), s.latitude, s.longitude) -
			                rotationGravity(interpolate(b, mjd, 0.5, false), s.latitude, s.longitude);
			difference.add(code);
			// What UT1 - UTC adds to it stays below a thousandth.
			explained.add(code - values);
		}
		EXPECT_LE(explained.largest, 0.001) << o.first << " " << o.second;
		EXPECT_LE(difference.largest, o.largestMicrogal) << o.first << " " << o.second;
		std::printf("%s - %s, MJD %ld-%ld: RMS %.4f microgal, largest %.4f, unexplained %.1e\n",
		            o.first.c_str(), o.second.c_str(), o.fromMjd, o.toMjd, difference.rms(),
		            difference.largest, explained.largest);
	}
}

// The series against the single values at every instant, across the day
// ends and the leap second at the end of 2016 December 31.
TEST(EarthOrientation, SeriesMatchesSingleValuesAcrossDayEndsAndLeapSeconds)
{
	struct Span {
		std::string file;
		int year, month, day, hour, minute, second, step;
		size_t count;
	};
	const Span spans[] = {
		{c04Leap, 2016, 12, 30, 22, 0, 0, 60, 3 * 1440},  // over the leap second
		{c04Leap, 2016, 12, 31, 23, 59, 53, 7, 200},      // seconds across it
		{c04, 2020, 2, 28, 23, 0, 0, 37, 5000},           // the leap day's ends
		{finals, 2022, 6, 2, 23, 0, 0, 60, 120},          // into the predictions
		{etpolut, 2024, 11, 21, 0, 0, 0, 3600, 49},       // to the last 0 h
	};
	for (const Span &sp : spans) {
		for (const Station &s : {stations[0], stations[2], stations[6]}) {
			Prepared p = prepare(s, sp.file);
			std::vector<double> series(sp.count);
			tideStationSeries(p.with, sp.year, sp.month, sp.day, sp.hour, sp.minute, sp.second,
			                  sp.step, sp.count, series.data());
			for (size_t k = 0; k < sp.count; k++) {
				double single = tideStationTide(p.with, sp.year, sp.month, sp.day, sp.hour,
				                                sp.minute,
				                                sp.second + static_cast<double>(k) * sp.step);
				ASSERT_NEAR(series[k], single, 1e-5) << sp.file << " value " << k;
			}
		}
	}
}

// The jump of UT1 - UTC at the leap second is not interpolated across:
// a moment of 2016 December 31 turns the Earth by about -0.41 s, not by
// the half-second a straight line through the jump would give.
TEST(EarthOrientation, LeapSecondJumpIsTakenOut)
{
	Table t = readTable(c04Leap);
	Expected e = interpolate(t, 57753, 0.5, false);
	EXPECT_NEAR(e.dut1, -0.4085, 0.001);
	Figures f = compare(c04Leap, stations[5], false);
	EXPECT_LE(f.largest, 0.001);
}

}  // namespace

// Cost of the Earth's orientation, on the whole C04 series (1962 on, 3.5
// MB, 22,000 days) as Debian's python3-astropy ships it:
//  - reading the file into a station (tideStationSetEarthOrientation) in a
//    fresh process, as a program reads it: the CPU time of a child that
//    reads it once less that of a child that prepares the station alone;
//    goal: at most 5 ms.  Beside it, a read in this process, again and
//    again, where the memory it touches is already at hand;
//  - reading the rows of the year 2020 alone, as tideseries -p reads them
//    for a run over that year (tideStationSetEarthOrientationFor);
//  - tideseries -p with that file against the same run of the elastic
//    model without it (-e), a year at one minute (2020, 527,040 rows), the
//    output discarded, the child's CPU time; goal: at most 1.05.  Both run
//    on the widest path of the model's vector loops, which the header
//    line names.
// The reads and the two runs alternate, round after round (the runs' order
// turned each round), so that a change in the machine's load touches them
// alike; each figure is printed as its least, median and largest value
// over the rounds, the median against the goal.
//
// Where the astropy file is not installed, a file of its size is made in
// the C04 layout (its header and FORMAT) from 1972 January 1 on, with
// smooth values that no leap second interrupts.
//
// usage: earth_orientation_bench [ROUNDS [TIDESERIES [EOP-FILE]]]
//        earth_orientation_bench --read-once [EOP-FILE]   (the child)
#include "process_cpu.h"
#include "round_ratios.h"
#include "simd/vector_trig.h"
#include "tide_station.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

const char *const debianC04 =
	"/usr/lib/python3/dist-packages/astropy/utils/iers/data/eopc04_IAU2000.62-now";

// The days of the whole series, 1962-01-01 to 2022-11-29.
constexpr int wholeSeriesDays = 22248;

// A C04 file of the whole series' size at path: the sample's header, then
// rows in the series' FORMAT(3(I4),I7,2(F11.6),2(F12.7),2(F11.6),2(F11.6),
// 2(F11.7),2(F12.6)), a Chandler-like pole and a UT1 - UTC within 0.3 s
// whose LOD column is its rate.
bool makeWholeSizeC04(const std::string &sample, const std::string &path)
{
	std::ifstream in(sample);
	std::ofstream out(path);
	std::string line;
	for (int i = 0; i < 14 && std::getline(in, line); i++)
		out << line << '\n';
	constexpr double twoPi = 2 * std::numbers::pi;
	const long firstMjd = 41317;  // 1972-01-01
	for (long d = 0; d < wholeSeriesDays; d++) {
		long mjd = firstMjd + d;
		// The civil date of the MJD (Fliegel and Van Flandern).
		long l = mjd + 2400001 + 68569, n = 4 * l / 146097;
		l -= (146097 * n + 3) / 4;
		long i = 4000 * (l + 1) / 1461001;
		l = l - 1461 * i / 4 + 31;
		long j = 80 * l / 2447, day = l - 2447 * j / 80;
		l = j / 11;
		long month = j + 2 - 12 * l, year = 100 * (n - 49) + i + l;
		double t = static_cast<double>(d);
		double x = 0.05 + 0.15 * std::sin(twoPi * t / 433);
		double y = 0.35 + 0.15 * std::cos(twoPi * t / 433);
		double ut1 = 0.3 * std::sin(twoPi * t / 3000);
		double lod = -0.3 * twoPi / 3000 * std::cos(twoPi * t / 3000);
		char row[256];
		std::snprintf(row, sizeof row,
		              "%4ld%4ld%4ld%7ld%11.6f%11.6f%12.7f%12.7f%11.6f%11.6f%11.6f%11.6f"
		              "%11.7f%11.7f%12.6f%12.6f\n",
		              year, month, day, mjd, x, y, ut1, lod, 0.000263, 0.000060, 0.000056,
		              0.000039, 0.0000111, 0.0000124, 0.000041, 0.000045);
		out << row;
	}
	return static_cast<bool>(out);
}

// CPU seconds of reading the file into a station, the mean of count reads:
// the whole file, or the rows of the year 2020 alone, as tideseries -p
// reads them for it.
double readSeconds(const std::string &path, int count, bool yearAlone = false)
{
	char message[1024];
	double start = ownCpuSeconds();
	for (int k = 0; k < count; k++) {
		TidePreparedStation *station = tideStationNew(elasticModel, 3.8657, 43.6289, 50);
		int status = yearAlone ?
		    tideStationSetEarthOrientationFor(station, path.c_str(), 2020, 1, 1, 0, 0, 0,
		                                      366 * 86400 - 60, message, sizeof message) :
		    tideStationSetEarthOrientation(station, path.c_str(), message, sizeof message);
		if (status != 0) {
			std::fprintf(stderr, "earth_orientation_bench: %s\n", message);
			std::exit(1);
		}
		tideStationFree(station);
	}
	return (ownCpuSeconds() - start) / count;
}

}  // namespace

// The child: a station, and the file read into it once when given.
int readOnce(const char *path)
{
	TidePreparedStation *station = tideStationNew(elasticModel, 3.8657, 43.6289, 50);
	char message[1024];
	int status = path != nullptr &&
	    tideStationSetEarthOrientation(station, path, message, sizeof message) != 0;
	tideStationFree(station);
	return status;
}

int main(int argc, char *argv[])
{
	if (argc > 1 && std::string(argv[1]) == "--read-once")
		return readOnce(argc > 2 ? argv[2] : nullptr);
	int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
	std::string tideseries = argc > 2 ? argv[2] : TIDESERIES_PATH;
	std::string eopFile = argc > 3 ? argv[3] : "";
	if (rounds < 1 || argc > 4) {
		std::fputs("usage: earth_orientation_bench [ROUNDS [TIDESERIES [EOP-FILE]]]\n", stderr);
		return 1;
	}
	std::string made;
	if (eopFile.empty() && access(debianC04, R_OK) == 0) {
		eopFile = debianC04;
	} else if (eopFile.empty()) {
		std::string folder = (std::filesystem::temp_directory_path() / "eop-bench-XXXXXX").string();
		if (mkdtemp(folder.data()) == nullptr) {
			std::perror("earth_orientation_bench: mkdtemp");
			return 1;
		}
		made = folder;
		eopFile = folder + "/eopc04_IAU2000.whole-size";
		if (!makeWholeSizeC04(C04_SAMPLE, eopFile)) {
			std::fprintf(stderr, "earth_orientation_bench: cannot write %s\n", eopFile.c_str());
			return 1;
		}
		std::printf("%s is not installed: a file of its size in its layout instead\n",
		            debianC04);
	}
	std::error_code error;
	uintmax_t bytes = std::filesystem::file_size(eopFile, error);
	if (error) {
		std::fprintf(stderr, "earth_orientation_bench: %s: %s\n", eopFile.c_str(),
		             error.message().c_str());
		return 1;
	}
	std::printf("Earth-orientation file %s (%ju bytes); %d rounds, path %s\n", eopFile.c_str(),
	            bytes, rounds, tide::trigPathName(tide::widestTrigPath()));

	const std::vector<std::string> year = {"43.6289", "3.8657", "50", "2020-01-01",
	                                       "2020-12-31T23:59"};
	std::vector<std::string> without = {tideseries, "-e"};
	std::vector<std::string> with = {tideseries, "-p", eopFile};
	without.insert(without.end(), year.begin(), year.end());
	with.insert(with.end(), year.begin(), year.end());

	// The fresh process's read: the mean of a few children's, each less its
	// pair that reads nothing.
	const std::vector<std::string> child = {argv[0], "--read-once"};
	std::vector<std::string> childReading = child;
	childReading.push_back(eopFile);
	std::vector<double> reads, freshReads, yearReads, ratios;
	for (int round = 1; round <= rounds; round++) {
		double fresh = 0;
		for (int k = 0; k < 10; k++)
			fresh += (runCpuSeconds(childReading) - runCpuSeconds(child)) / 10;
		fresh *= 1e3;
		double read = readSeconds(eopFile, 10) * 1e3;
		double yearRead = readSeconds(eopFile, 10, true) * 1e3;
		double base, file;
		if (round % 2 == 1) {
			base = runCpuSeconds(without);
			file = runCpuSeconds(with);
		} else {
			file = runCpuSeconds(with);
			base = runCpuSeconds(without);
		}
		std::printf("round %d: read %.3f ms fresh, %.3f ms again, a year's rows %.3f ms; "
		            "tideseries -e %.3f s, -p %.3f s, ratio %.3f\n",
		            round, fresh, read, yearRead, base, file, file / base);
		freshReads.push_back(fresh);
		reads.push_back(read);
		yearReads.push_back(yearRead);
		ratios.push_back(file / base);
	}
	printRatio("reading the whole file in a fresh process, ms of CPU", freshReads, atMost(5));
	printRatio("reading it again in this process, ms of CPU", reads);
	printRatio("the rows of 2020 alone (tideseries -p's read), ms of CPU", yearReads);
	printRatio("tideseries -p (its year's rows) / -e, a year at 1 min", ratios, atMost(1.05));
	if (!made.empty())
		std::filesystem::remove_all(made);
	return 0;
}

// Cost of the Earth's orientation in tideseries: a year at one minute
// (2020, 527,040 rows) with -p and the C04 file, against the same run of
// the elastic model without it (-e), the output discarded.  The two runs
// alternate, round after round, so that a change in the machine's load
// touches them alike; the ratio printed is the median over the rounds,
// with the least and the largest, and the ratio of the fastest runs of
// each, which a loaded machine disturbs least.  Times are the child's CPU
// time (user and system).  Goal: at most 1.2.
//
// usage: earth_orientation_bench [ROUNDS [TIDESERIES [EOP-FILE]]]
#include "process_cpu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
	int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
	std::string tideseries = argc > 2 ? argv[2] : TIDESERIES_PATH;
	std::string eopFile = argc > 3 ? argv[3] : EOP_FILE;
	if (rounds < 1 || argc > 4) {
		std::fputs("usage: earth_orientation_bench [ROUNDS [TIDESERIES [EOP-FILE]]]\n", stderr);
		return 1;
	}
	const std::vector<std::string> year = {"43.6289", "3.8657", "50", "2020-01-01",
	                                       "2020-12-31T23:59"};
	std::vector<std::string> without = {tideseries, "-e"};
	std::vector<std::string> with = {tideseries, "-p", eopFile};
	without.insert(without.end(), year.begin(), year.end());
	with.insert(with.end(), year.begin(), year.end());
	std::printf("tideseries -p against -e, a year at one minute (527040 rows); %d rounds\n",
	            rounds);

	std::vector<double> ratios, bases, files;
	for (int round = 1; round <= rounds; round++) {
		double base = runCpuSeconds(without);
		double file = runCpuSeconds(with);
		std::printf("round %d: -e %.3f s, -p %.3f s, ratio %.3f\n", round, base, file,
		            file / base);
		ratios.push_back(file / base);
		bases.push_back(base);
		files.push_back(file);
	}
	std::printf("tideseries -p / tideseries -e: min %.3f, median %.3f, max %.3f "
	            "(goal: at most 1.2)\n",
	            *std::min_element(ratios.begin(), ratios.end()), median(ratios),
	            *std::max_element(ratios.begin(), ratios.end()));
	// The fastest run of each is the one the machine's load touched least.
	std::printf("fastest -p / fastest -e: %.3f\n",
	            *std::min_element(files.begin(), files.end()) /
	                *std::min_element(bases.begin(), bases.end()));
	return 0;
}

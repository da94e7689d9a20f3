// Cost of tidecorrect on a day's log at 1 Hz (86,400 feedwatch records)
// against tideseries at one second over the same day, which computes the
// tide of the same instants and writes a row for each: with the default
// model (goal: at most 1.5) and with -e for both (goal: at most 1.3).
// Both programs run on the widest path of the model's vector loops, which
// the header line names.
// Whole runs of the two programs, with their output discarded, in turn,
// case after case, round after round, so that a change in the machine's
// load touches both sides of a ratio alike; each ratio is taken within
// its round and printed as min, median and max over the rounds, with its
// goal beside it.  Times are CPU time (user and system) of the child
// processes.
//
// usage: tidecorrect_bench [ROUNDS [TIDECORRECT TIDESERIES]]
#include "civil/civil_time.h"
#include "process_cpu.h"
#include "round_ratios.h"
#include "scratch_dir.h"
#include "simd/vector_trig.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int records = secondsPerDay;  // a day at 1 Hz
const char *const station[] = {"48.1", "-77.8", "310"};

struct Case {
	const char *label;
	bool elastic;
	RatioGoal goal;
};

const Case cases[] = {
	{"tidecorrect, a 1 Hz day of 2026 / tideseries at 1 s", false, atMost(1.5)},
	{"tidecorrect -e, a 1 Hz day of 2026 / tideseries -e at 1 s", true, atMost(1.3)},
};

// A reading a second through 2026 December 22, as a logger stamps it: the
// fraction of the second drifts slowly, with a jitter of a millisecond,
// so that now and then the nearest second skips one or repeats one.
void writeLog(const std::string &path)
{
	std::FILE *log = std::fopen(path.c_str(), "w");
	if (log == nullptr) {
		std::perror(path.c_str());
		std::exit(1);
	}
	const std::time_t start = 1797897600;  // 2026-12-22 00:00:00 UTC
	for (int i = 0; i < records; i++) {
		std::time_t when = start + i;
		int jitter = static_cast<int>((i * 7919LL) % 2001) - 1000;
		int microsecond = (300000 + i * 5 + jitter) % 1000000;
		std::tm t;
		gmtime_r(&when, &t);
		std::fprintf(log, "%04d-%02d-%02d,%02d:%02d:%02d.%06d,4217.%03d mGal ,17\n",
		    t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
		    t.tm_sec, microsecond, i % 1000);
	}
	if (std::fclose(log) != 0) {
		std::perror(path.c_str());
		std::exit(1);
	}
}

std::vector<std::string> withModel(std::vector<std::string> argv, bool elastic)
{
	if (elastic)
		argv.insert(argv.begin() + 1, "-e");
	return argv;
}

}  // namespace

int main(int argc, char *argv[])
{
	int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
	std::string tidecorrect = argc > 3 ? argv[2] : TIDECORRECT_PATH;
	std::string tideseries = argc > 3 ? argv[3] : TIDESERIES_PATH;
	if (rounds < 1 || argc == 3 || argc > 4) {
		std::fputs("usage: tidecorrect_bench [ROUNDS [TIDECORRECT TIDESERIES]]\n", stderr);
		return 1;
	}

	ScratchDir dir;
	std::string log = dir.file("aliod.log");
	writeLog(log);
	std::printf("log of %d records, a day at 1 Hz; %d rounds, path %s\n", records, rounds,
	    tide::trigPathName(tide::widestTrigPath()));

	std::vector<std::string> correct = {tidecorrect}, series = {tideseries, "-i", "1s"};
	correct.insert(correct.end(), std::begin(station), std::end(station));
	correct.push_back(log);
	series.insert(series.end(), std::begin(station), std::end(station));
	series.insert(series.end(), {"2026-12-22", "2026-12-22T23:59:59"});

	std::vector<std::vector<double>> ratios(std::size(cases));
	for (int round = 1; round <= rounds; round++) {
		for (std::size_t i = 0; i < std::size(cases); i++) {
			const Case &c = cases[i];
			double line = runCpuSeconds(withModel(correct, c.elastic)) / records;
			double row = runCpuSeconds(withModel(series, c.elastic)) / records;
			std::printf("round %d, %s: %.3f us/line, %.3f us/row\n", round, c.label,
			    line * 1e6, row * 1e6);
			ratios[i].push_back(line / row);
		}
	}
	std::printf("\nratios within each round\n");
	for (std::size_t i = 0; i < std::size(cases); i++)
		printRatio(cases[i].label, ratios[i], cases[i].goal);

	return 0;
}

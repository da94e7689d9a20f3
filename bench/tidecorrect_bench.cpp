// Throughput of tidecorrect on a log of a million feedwatch records,
// beside the model's own cost per call, measured in this process over the
// same instants, and tidetable's cost per value (whole runs of a day's
// table each).  The three are measured in turn, round after round, so that
// a change in the machine's load touches them alike; the ratios printed
// are the medians over the rounds.  Times are CPU time (user and system),
// of the child processes for the two programs.
//
// usage: tidecorrect_bench [ROUNDS [TIDECORRECT TIDETABLE]]
#include "process_cpu.h"
#include "scratch_dir.h"
#include "tide.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>


namespace {

constexpr int records = 1000000;
constexpr int tableRuns = 40;
constexpr double latitude = 48.1, longitude = -77.8, elevation = 310;

struct Instant {
	int year, month, day, hour, minute, second;
};

// One reading a second from 2026 December 22, 10:15, through the turn of
// the year, each with its microseconds.
std::vector<Instant> writeLog(const std::string &path)
{
	std::FILE *log = std::fopen(path.c_str(), "w");
	if (log == nullptr) {
		std::perror(path.c_str());
		std::exit(1);
	}
	std::vector<Instant> instants;
	instants.reserve(records);
	std::time_t start = 1797934500;  // 2026-12-22 10:15:00 UTC
	for (int i = 0; i < records; i++) {
		std::time_t when = start + i;
		int microsecond = static_cast<int>(i * 7919LL % 1000000);
		std::tm t;
		gmtime_r(&when, &t);
		std::fprintf(log, "%04d-%02d-%02d,%02d:%02d:%02d.%06d,4217.%03d mGal ,17\n",
		    t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
		    t.tm_sec, microsecond, i % 1000);
		if (microsecond >= 500000) {
			when++;
			gmtime_r(&when, &t);
		}
		instants.push_back({t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
		    t.tm_min, t.tm_sec});
	}
	if (std::fclose(log) != 0) {
		std::perror(path.c_str());
		std::exit(1);
	}
	return instants;
}

double modelSecondsPerCall(const std::vector<Instant> &instants)
{
	volatile double sink = 0;
	double start = ownCpuSeconds();
	for (const Instant &t : instants)
		sink = TamEarthTide(t.year, t.month, t.day, t.hour, t.minute, t.second,
		    longitude, latitude, elevation, 0.0, 0.0);
	(void)sink;
	return (ownCpuSeconds() - start) / static_cast<double>(instants.size());
}

}  // namespace

int main(int argc, char *argv[])
{
	int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
	std::string tidecorrect = argc > 3 ? argv[2] : TIDECORRECT_PATH;
	std::string tidetable = argc > 3 ? argv[3] : TIDETABLE_PATH;
	if (rounds < 1 || argc == 3 || argc > 4) {
		std::fputs("usage: tidecorrect_bench [ROUNDS [TIDECORRECT TIDETABLE]]\n", stderr);
		return 1;
	}

	ScratchDir dir;
	std::string log = dir.file("aliod.log");
	std::vector<Instant> instants = writeLog(log);
	std::printf("log of %d records; %d rounds\n", records, rounds);

	std::vector<double> toModel, toTable;
	for (int round = 1; round <= rounds; round++) {
		double line = runCpuSeconds({tidecorrect, "48.1", "-77.8", "310", log},
		    log.c_str()) / records;
		double call = modelSecondsPerCall(instants);
		double table = 0;
		for (int i = 0; i < tableRuns; i++)
			table += runCpuSeconds({tidetable, "48.1", "-77.8", "310", "2026", "12",
			    std::to_string(1 + i % 28)}, nullptr);
		double value = table / (tableRuns * 1440.0);
		std::printf("round %d: tidecorrect %.0f lines/s (%.3f us/line), "
		    "TamEarthTide %.3f us/call, tidetable %.3f us/value\n", round,
		    1 / line, line * 1e6, call * 1e6, value * 1e6);
		toModel.push_back(line / call);
		toTable.push_back(line / value);
	}
	std::printf("tidecorrect per line / TamEarthTide per call: %.3f (median; goal: at most 1.2)\n",
	    median(toModel));
	std::printf("tidecorrect per line / tidetable per value:   %.3f (median)\n",
	    median(toTable));

	return 0;
}

// Whole-run CPU time of tidetable beside process start-up alone (true),
// in interleaved rounds: each round runs RUNS of one and RUNS of the
// other, which goes first alternating from round to round, so that a
// change in the machine's load touches both sides of a round's ratio
// alike.  The ratio of each round is printed as min, median and max over
// the rounds.  No goal is set for it: it says how much of a table's run
// is the model and its output rather than the start of a process.
// tidetable runs on the widest path of the model's vector loops, which
// the header line names.
//
// usage: tidetable_run [RUNS [ROUNDS [TIDETABLE]]]
#include "process_cpu.h"
#include "round_ratios.h"
#include "simd/vector_trig.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

double runsSeconds(const std::vector<std::string> &argv, int runs)
{
	double seconds = 0;
	for (int i = 0; i < runs; i++)
		seconds += runCpuSeconds(argv);
	return seconds;
}

}  // namespace

int main(int argc, char *argv[])
{
	int runs = argc > 1 ? std::atoi(argv[1]) : 50;
	int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
	std::string tidetable = argc > 3 ? argv[3] : TIDETABLE_PATH;
	if (runs < 1 || rounds < 1 || argc > 4) {
		std::fputs("usage: tidetable_run [RUNS [ROUNDS [TIDETABLE]]]\n", stderr);
		return 1;
	}
	// The program, not a shell's builtin.
	const std::string trueProgram = access("/bin/true", X_OK) == 0 ? "/bin/true" : "/usr/bin/true";
	const std::vector<std::string> table = {tidetable, "45", "0", "0", "2005", "6", "15"};
	const std::vector<std::string> start = {trueProgram};
	std::printf("%d runs a round, %d rounds, path %s\n", runs, rounds,
	    tide::trigPathName(tide::widestTrigPath()));
	std::vector<double> ratios;
	for (int round = 1; round <= rounds; round++) {
		double tableSeconds, startSeconds;
		if (round % 2 == 1) {
			tableSeconds = runsSeconds(table, runs);
			startSeconds = runsSeconds(start, runs);
		} else {
			startSeconds = runsSeconds(start, runs);
			tableSeconds = runsSeconds(table, runs);
		}
		std::printf("round %d: tidetable %.3f ms per run, true %.3f ms per run\n", round,
		    1e3 * tableSeconds / runs, 1e3 * startSeconds / runs);
		ratios.push_back(tableSeconds / startSeconds);
	}
	std::printf("\nratios within each round\n");
	printRatio("tidetable run / true run (no goal)", ratios);
	return 0;
}

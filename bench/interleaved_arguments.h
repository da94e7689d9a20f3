// The command line of a Google Benchmark program, with its repetitions
// interleaved (15 rounds of every benchmark in a random order, 0.1 s
// each) unless it sets its own: so that the machine's load, which moves
// while the program runs, touches every benchmark alike.
#ifndef BENCH_INTERLEAVED_ARGUMENTS_H
#define BENCH_INTERLEAVED_ARGUMENTS_H

#include <cstring>
#include <vector>

// argv with those options after the program's name, unless it gives
// --benchmark_repetitions, and a null pointer after the last; *count is
// the number of arguments, for benchmark::Initialize(count, args.data()).
inline std::vector<char *> interleavedArguments(int argc, char **argv, int *count)
{
	static char repetitions[] = "--benchmark_repetitions=15";
	static char interleave[] = "--benchmark_enable_random_interleaving=true";
	static char minTime[] = "--benchmark_min_time=0.1";
	std::vector<char *> args(argv, argv + argc);
	bool given = false;
	for (int i = 1; i < argc; i++)
		given = given || std::strncmp(argv[i], "--benchmark_repetitions",
		                              std::strlen("--benchmark_repetitions")) == 0;
	if (!given)
		args.insert(args.begin() + 1, {repetitions, interleave, minTime});
	*count = static_cast<int>(args.size());
	args.push_back(nullptr);
	return args;
}

#endif

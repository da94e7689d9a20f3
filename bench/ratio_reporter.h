// A console reporter for Google Benchmark that also keeps each benchmark's
// CPU time per iteration, so that a benchmark program can print the ratio
// of two of them after the run.  With repetitions it keeps their median,
// which one slow repetition on a loaded machine does not move.
#ifndef BENCH_RATIO_REPORTER_H
#define BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
	std::map<std::string, double> cpuTime;

	void ReportRuns(const std::vector<Run> &runs) override
	{
		for (const Run &run : runs)
			if (run.run_type == Run::RT_Iteration ||
			    run.aggregate_name == "median")
				cpuTime[run.run_name.str()] = run.GetAdjustedCPUTime();
		ConsoleReporter::ReportRuns(runs);
	}

	// CPU time of benchmark a over that of b, or false if one did not run.
	bool ratio(const std::string &a, const std::string &b, double *result) const
	{
		auto x = cpuTime.find(a), y = cpuTime.find(b);
		if (x == cpuTime.end() || y == cpuTime.end())
			return false;
		*result = x->second / y->second;
		return true;
	}
};

#endif

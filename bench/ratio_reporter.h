// A console reporter for Google Benchmark that also keeps each benchmark's
// CPU time per iteration, round by round, so that a benchmark program can
// print the ratio of two of them after the run (round_ratios.h).  Run with
// repetitions in random interleaving, repetition i of every benchmark
// belongs to round i, in which each runs once in a shuffled order; the
// console then shows the aggregates only.
#ifndef BENCH_RATIO_REPORTER_H
#define BENCH_RATIO_REPORTER_H

#include "round_ratios.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
	// The median over the repetitions (or the one run's time).
	std::map<std::string, double> cpuTime;
	// Each repetition's, in order.
	std::map<std::string, std::vector<double>> roundTimes;

	void ReportRuns(const std::vector<Run> &runs) override
	{
		std::vector<Run> shown;
		for (const Run &run : runs) {
			const std::string name = run.run_name.str();
			if (run.run_type == Run::RT_Iteration) {
				roundTimes[name].push_back(run.GetAdjustedCPUTime());
				cpuTime[name] = run.GetAdjustedCPUTime();
				if (run.repetitions <= 1)
					shown.push_back(run);
			} else {
				if (run.aggregate_name == "median")
					cpuTime[name] = run.GetAdjustedCPUTime();
				shown.push_back(run);
			}
		}
		if (!shown.empty())
			ConsoleReporter::ReportRuns(shown);
	}

	// CPU time of benchmark a over that of b, medians, or false if one
	// did not run.
	bool ratio(const std::string &a, const std::string &b, double *result) const
	{
		auto x = cpuTime.find(a), y = cpuTime.find(b);
		if (x == cpuTime.end() || y == cpuTime.end())
			return false;
		*result = x->second / y->second;
		return true;
	}

	// a's CPU time over b's in each round, times scale (for a cost per
	// value where one iteration of a makes many); empty if one did not run.
	std::vector<double> roundRatios(const std::string &a, const std::string &b,
	                                double scale = 1) const
	{
		std::vector<double> ratios;
		auto x = roundTimes.find(a), y = roundTimes.find(b);
		if (x == roundTimes.end() || y == roundTimes.end())
			return ratios;
		for (std::size_t i = 0; i < x->second.size() && i < y->second.size(); i++)
			ratios.push_back(x->second[i] / y->second[i] * scale);
		return ratios;
	}
};

#endif

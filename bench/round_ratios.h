// The ratio of two costs measured side by side, round after round, as the
// benchmarks print it: its smallest, median and largest value over the
// rounds, beside the goal of that ratio when it has one.  A loaded machine
// slows both sides of a round alike, so the ratio of each round is taken
// before the rounds are compared; the median is the figure, and the
// spread says how noisy the machine was.
#ifndef BENCH_ROUND_RATIOS_H
#define BENCH_ROUND_RATIOS_H

#include "process_cpu.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct RatioGoal {
	enum Kind { none, atMost, atLeast } kind = none;
	double value = 0;
};

inline RatioGoal atMost(double value) { return {RatioGoal::atMost, value}; }
inline RatioGoal atLeast(double value) { return {RatioGoal::atLeast, value}; }

// One line: the label, min, median and max of the rounds' ratios, and the
// goal with whether the median meets it.
inline void printRatio(const std::string &label, const std::vector<double> &ratios,
                       RatioGoal goal = {})
{
	if (ratios.empty()) {
		std::printf("%-58s (not measured)\n", label.c_str());
		return;
	}
	double middle = median(ratios);
	std::printf("%-58s min %7.3f  median %7.3f  max %7.3f", label.c_str(),
	            *std::min_element(ratios.begin(), ratios.end()), middle,
	            *std::max_element(ratios.begin(), ratios.end()));
	if (goal.kind == RatioGoal::atMost)
		std::printf("  goal: at most %g, %s", goal.value,
		            middle <= goal.value ? "met" : "NOT met");
	else if (goal.kind == RatioGoal::atLeast)
		std::printf("  goal: at least %g, %s", goal.value,
		            middle >= goal.value ? "met" : "NOT met");
	std::printf("\n");
}

#endif

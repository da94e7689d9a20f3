// Cost of tideseries against the model's own series for the same
// instants, measured in this process: stationTideSeries called a UTC day
// at a time, as tideseries calls it, with nothing written.  Four cases: a
// year at one minute (525,600 rows) and a week at one second (604,800
// rows), each with the default model and with -e.  Whole runs of the
// program, with its output discarded, against the series, in turn, case
// after case, round after round, so that a change in the machine's load
// touches both sides of a ratio alike; each ratio is taken within its
// round and printed as min, median and max over the rounds, with its goal
// beside it.  Times are CPU time (user and system), of the child process
// for the program.  Beside the ratios, the CPU seconds of tideseries -e
// over the year at one minute, whose goal is 0.015 of what ETERNA 3.4's
// PREDICT took for the same span (4.94 s, measured on an AVX2 machine:
// there is no ETERNA here, so the figure is this machine's seconds
// against that).  The programs run on the widest path of the model's
// vector loops, which the header line names.
//
// usage: tideseries_bench [ROUNDS [TIDESERIES]]
#include "civil/civil_time.h"
#include "process_cpu.h"
#include "round_ratios.h"
#include "simd/vector_trig.h"
#include "tide_station.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double latitude = 43.6289, longitude = 3.8657, elevation = 50;
const char *const station[] = {"43.6289", "3.8657", "50"};

struct Case {
	const char *label;
	TideModel model;
	int32_t step;  // seconds
	int days;      // from 2026 January 1 (the year) or June 15 (the week)
	RatioGoal goal;
};

const Case cases[] = {
	{"tideseries, 2026 at 60 s / the series alone", classicalModel, 60, 365, {}},
	{"tideseries -e, 2026 at 60 s / the series alone", elasticModel, 60, 365, {}},
	{"tideseries, a week of 2026 at 1 s / the series alone", classicalModel, 1, 7, atMost(2.0)},
	{"tideseries -e, a week of 2026 at 1 s / the series alone", elasticModel, 1, 7, {}},
};

std::chrono::sys_days firstDay(const Case &c)
{
	using namespace std::chrono;
	return c.days == 365 ? sys_days(2026y / January / 1) : sys_days(2026y / June / 15);
}

std::string isoDate(std::chrono::sys_days day)
{
	std::chrono::year_month_day d(day);
	char text[16];
	std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()),
	    static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
	return text;
}

std::vector<std::string> commandOf(const std::string &tideseries, const Case &c)
{
	std::vector<std::string> argv = {tideseries};
	if (c.model == elasticModel)
		argv.push_back("-e");
	argv.insert(argv.end(), {"-i", std::to_string(c.step) + "s"});
	argv.insert(argv.end(), std::begin(station), std::end(station));
	const std::chrono::sys_days last = firstDay(c) + std::chrono::days(c.days - 1);
	argv.push_back(isoDate(firstDay(c)));
	argv.push_back(isoDate(last) + (c.step == 1 ? "T23:59:59" : "T23:59"));
	return argv;
}

long rowsOf(const Case &c)
{
	return static_cast<long>(c.days * secondsPerDay / c.step);
}

// CPU seconds of the series alone over the case's instants, a day a call.
double seriesSeconds(const Case &c)
{
	TideStation s;
	char message[256];
	if (prepareTideStation(&s, c.model, longitude, latitude, elevation, nullptr,
	    message, sizeof message) != 0) {
		std::fprintf(stderr, "%s\n", message);
		std::exit(1);
	}
	const std::size_t perDay = static_cast<std::size_t>(secondsPerDay / c.step);
	std::vector<double> values(perDay);
	volatile double sink = 0;
	double start = ownCpuSeconds();
	for (int d = 0; d < c.days; d++) {
		std::chrono::year_month_day day(firstDay(c) + std::chrono::days(d));
		stationTideSeries(&s, static_cast<int>(day.year()),
		    static_cast<int32_t>(static_cast<unsigned>(day.month())),
		    static_cast<int32_t>(static_cast<unsigned>(day.day())), 0, 0, 0, c.step,
		    perDay, values.data());
		sink = values[perDay - 1];
	}
	(void)sink;
	return ownCpuSeconds() - start;
}

}  // namespace

int main(int argc, char *argv[])
{
	int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
	std::string tideseries = argc > 2 ? argv[2] : TIDESERIES_PATH;
	if (rounds < 1 || argc > 3) {
		std::fputs("usage: tideseries_bench [ROUNDS [TIDESERIES]]\n", stderr);
		return 1;
	}
	std::printf("%d rounds, path %s\n", rounds, tide::trigPathName(tide::widestTrigPath()));

	std::vector<std::vector<double>> ratios(std::size(cases)), yearSeconds;
	yearSeconds.resize(1);
	for (int round = 1; round <= rounds; round++) {
		for (std::size_t i = 0; i < std::size(cases); i++) {
			const Case &c = cases[i];
			double program = runCpuSeconds(commandOf(tideseries, c));
			double series = seriesSeconds(c);
			double rows = static_cast<double>(rowsOf(c));
			std::printf("round %d, %s: %.0f rows/s (%.3f us/row), series %.3f us/value\n",
			    round, c.label, rows / program, program / rows * 1e6, series / rows * 1e6);
			ratios[i].push_back(program / series);
			if (c.model == elasticModel && c.step == 60)
				yearSeconds[0].push_back(program);
		}
	}
	std::printf("\nratios within each round\n");
	for (std::size_t i = 0; i < std::size(cases); i++)
		printRatio(cases[i].label, ratios[i], cases[i].goal);
	constexpr double eternaSeconds = 4.94;
	printRatio("tideseries -e, 2026 at 60 s, CPU s (ETERNA 3.4: 4.94 s)", yearSeconds[0],
	    atMost(0.015 * eternaSeconds));
	return 0;
}

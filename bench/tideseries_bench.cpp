// Cost of tideseries per row over a year at one minute (525,600 rows),
// whole runs with the output discarded, beside the model's own cost for
// the same instants measured in this process: TamEarthTide called once per
// instant for the default model, and the elastic model's day series (1440
// values a call, one call per UTC day) for -e.  The four are measured in
// turn, round after round, so that a change in the machine's load touches
// them alike; the ratios printed are the medians over the rounds.  Times
// are CPU time (user and system), of the child process for the program.
//
// usage: tideseries_bench [ROUNDS [TIDESERIES]]
#include "process_cpu.h"
#include "tide.h"
#include "tide_station.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>


namespace {

constexpr double latitude = 43.6289, longitude = 3.8657, elevation = 50;
constexpr int daysInYear = 365, minutesPerDay = 1440;
constexpr int rows = daysInYear * minutesPerDay;

struct Instant {
	int year, month, day, hour, minute;
};

// Every minute of 2026, as the calendar names it.
std::vector<Instant> yearOfMinutes()
{
	using namespace std::chrono;
	std::vector<Instant> instants;
	instants.reserve(rows);
	for (int d = 0; d < daysInYear; d++) {
		year_month_day date(sys_days(2026y / January / 1) + days(d));
		for (int m = 0; m < minutesPerDay; m++)
			instants.push_back({static_cast<int>(date.year()),
			    static_cast<int>(static_cast<unsigned>(date.month())),
			    static_cast<int>(static_cast<unsigned>(date.day())), m / 60, m % 60});
	}
	return instants;
}

double tamSecondsPerCall(const std::vector<Instant> &instants)
{
	volatile double sink = 0;
	double start = ownCpuSeconds();
	for (const Instant &t : instants)
		sink = TamEarthTide(t.year, t.month, t.day, t.hour, t.minute, 0,
		    longitude, latitude, elevation, 0.0, 0.0);
	(void)sink;
	return (ownCpuSeconds() - start) / static_cast<double>(instants.size());
}

double elasticSecondsPerValue(const std::vector<Instant> &instants)
{
	TideStation station;
	char message[256];
	if (prepareTideStation(&station, elasticModel, longitude, latitude,
	    elevation, nullptr, message, sizeof message) != 0) {
		std::fprintf(stderr, "%s\n", message);
		std::exit(1);
	}
	std::vector<double> day(minutesPerDay);
	volatile double sink = 0;
	double start = ownCpuSeconds();
	for (std::size_t i = 0; i < instants.size(); i += minutesPerDay) {
		const Instant &t = instants[i];
		stationTideSeries(&station, t.year, t.month, t.day, 0, 0, 0, 60,
		    minutesPerDay, day.data());
		sink = day[minutesPerDay - 1];
	}
	(void)sink;
	return (ownCpuSeconds() - start) / static_cast<double>(instants.size());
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
	const std::vector<std::string> year = {"43.6289", "3.8657", "50",
	    "2026-01-01", "2026-12-31T23:59"};
	std::vector<std::string> classical = {tideseries}, elastic = {tideseries, "-e"};
	classical.insert(classical.end(), year.begin(), year.end());
	elastic.insert(elastic.end(), year.begin(), year.end());
	std::vector<Instant> instants = yearOfMinutes();
	std::printf("a year at one minute, %d rows; %d rounds\n", rows, rounds);

	std::vector<double> toTam, toDaySeries;
	for (int round = 1; round <= rounds; round++) {
		double row = runCpuSeconds(classical) / rows;
		double call = tamSecondsPerCall(instants);
		double elasticRow = runCpuSeconds(elastic) / rows;
		double value = elasticSecondsPerValue(instants);
		std::printf("round %d: tideseries %.0f rows/s (%.3f us/row), "
		    "TamEarthTide %.3f us/call; tideseries -e %.0f rows/s "
		    "(%.3f us/row), elastic day series %.3f us/value\n", round,
		    1 / row, row * 1e6, call * 1e6, 1 / elasticRow, elasticRow * 1e6,
		    value * 1e6);
		toTam.push_back(row / call);
		toDaySeries.push_back(elasticRow / value);
	}
	std::printf("tideseries per row / TamEarthTide per call:       %.3f (median; goal: at most 1.3)\n",
	    median(toTam));
	std::printf("tideseries -e per row / elastic day series value: %.3f (median; goal: at most 1.5)\n",
	    median(toDaySeries));
	return 0;
}

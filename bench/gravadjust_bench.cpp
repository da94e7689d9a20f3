// Cost of a gravity network's adjustment as the network grows: synthetic
// surveys of 1,000, 3,000 and 10,000 stations on a square grid, ten ties
// a station between stations up to two grid steps apart (100,000 ties at
// 10,000 stations, the size of a regional survey), one datum per 1,000
// stations, noise of 5 microGal.  The full adjustment (adjust(): the
// solution, every station's SD, every tie's redundancy number and tau)
// runs against its own first step alone, the factorization of the sparse
// normal equations and the solve (Eigen's SimplicialLDLT), the fair floor
// of any sparse adjustment.  Each run is a child process of its own, so
// that its peak resident memory (getrusage's ru_maxrss) is its own; the
// two alternate, round after round, and the ratio printed is the median
// over the rounds with the least and the largest.  Goal at 10,000
// stations: a few seconds and at most 500 MB (a dense N^-1 alone would
// take 800 MB).
//
// usage: gravadjust_bench [ROUNDS]
#include "gravadjust/adjustment.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

ObservationEquations syntheticNetwork(int stations)
{
	const int side = static_cast<int>(std::ceil(std::sqrt(stations)));
	std::mt19937 random(41);
	std::normal_distribution<double> noise(0, 0.005);
	std::uniform_int_distribution<int> station(0, stations - 1), step(-2, 2);
	std::vector<double> g(stations);
	for (int i = 0; i < stations; i++)
		g[i] = 979800 + 0.01 * (i % side) - 0.02 * (i / side);
	ObservationEquations equations;
	equations.unknowns = stations;
	for (int i = 0; i < stations; i += 1000) {
		const DesignTerm datum[] = {{i, 1}};
		addObservation(&equations, datum, g[i], 0.002);
	}
	// Every station tied to its right and lower neighbours, so that the
	// grid is one network; the rest of the ten ties a station at random
	// within two steps.
	for (int i = 0; i < stations; i++) {
		for (int next : {i + 1, i + side})
			if (next < stations && (next != i + 1 || next % side != 0)) {
				const DesignTerm tie[] = {{i, -1}, {next, 1}};
				addObservation(&equations, tie, g[next] - g[i] + noise(random), 0.005);
			}
	}
	const std::size_t datums = equations.value.size();
	while (equations.value.size() < datums + static_cast<std::size_t>(stations) * 10) {
		const int from = station(random);
		const int row = from / side + step(random), column = from % side + step(random);
		const int to = row * side + column;
		if (row < 0 || column < 0 || column >= side || to >= stations || to == from)
			continue;
		const DesignTerm tie[] = {{from, -1}, {to, 1}};
		addObservation(&equations, tie, g[to] - g[from] + noise(random), 0.005);
	}
	return equations;
}

// The floor: N = A'PA, factored and solved, nothing else.
double solveOnly(const ObservationEquations &equations)
{
	using Sparse = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
	const int n = static_cast<int>(equations.value.size());
	std::vector<Eigen::Triplet<double, int>> entries;
	Eigen::VectorXd weightedValue(n);
	for (int i = 0; i < n; i++) {
		const double weight = 1 / equations.sd[i];
		weightedValue[i] = weight * equations.value[i];
		for (int p = equations.rowStart[i]; p < equations.rowStart[i + 1]; p++)
			entries.emplace_back(i, equations.terms[p].unknown,
			    weight * equations.terms[p].coefficient);
	}
	Sparse a(n, equations.unknowns);
	a.setFromTriplets(entries.begin(), entries.end());
	Sparse normal = Sparse(a.transpose()) * a;
	Eigen::SimplicialLDLT<Sparse, Eigen::Lower, Eigen::AMDOrdering<int>> factor(normal);
	Eigen::VectorXd x = factor.solve(a.transpose() * weightedValue);
	return x[0];
}

struct Run {
	double seconds = 0;
	double peakMegabytes = 0;
};

// Runs "SELF --one STATIONS MODE" and reads its time from its output and
// its peak memory from the kernel.
Run child(const char *self, int stations, const char *mode)
{
	int pipeEnds[2];
	if (pipe(pipeEnds) != 0) {
		std::perror("pipe");
		std::exit(1);
	}
	const pid_t pid = fork();
	if (pid == 0) {
		dup2(pipeEnds[1], STDOUT_FILENO);
		close(pipeEnds[0]);
		const std::string count = std::to_string(stations);
		execl(self, self, "--one", count.c_str(), mode, static_cast<char *>(nullptr));
		_exit(127);
	}
	close(pipeEnds[1]);
	char text[64] = {};
	const ssize_t length = read(pipeEnds[0], text, sizeof text - 1);
	close(pipeEnds[0]);
	int status;
	rusage usage{};
	if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
	    WEXITSTATUS(status) != 0 || length <= 0) {
		std::fprintf(stderr, "gravadjust_bench: the run of %d stations (%s) failed\n",
		    stations, mode);
		std::exit(1);
	}
	return Run{std::atof(text), usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	const std::size_t n = values.size();
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
	if (argc == 4 && std::strcmp(argv[1], "--one") == 0) {
		const ObservationEquations equations = syntheticNetwork(std::atoi(argv[2]));
		const auto start = std::chrono::steady_clock::now();
		if (std::strcmp(argv[3], "full") == 0) {
			Adjustment result;
			if (adjust(equations, 0.05, &result, nullptr) != AdjustmentOutcome::solved)
				return 1;
		} else if (!std::isfinite(solveOnly(equations))) {
			return 1;
		}
		const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
		std::printf("%.6f\n", elapsed.count());
		return 0;
	}
	const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
	if (rounds < 1 || argc > 2) {
		std::fputs("usage: gravadjust_bench [ROUNDS]\n", stderr);
		return 1;
	}
	std::printf("adjustment with every SD, redundancy and tau against the factor and "
	    "solve alone; %d rounds\n", rounds);
	for (int stations : {1000, 3000, 10000}) {
		std::vector<double> ratios, full, solve, memory, solveMemory;
		for (int round = 0; round < rounds; round++) {
			const Run a = child(argv[0], stations, "full");
			const Run b = child(argv[0], stations, "solve");
			ratios.push_back(a.seconds / b.seconds);
			full.push_back(a.seconds);
			solve.push_back(b.seconds);
			memory.push_back(a.peakMegabytes);
			solveMemory.push_back(b.peakMegabytes);
		}
		std::printf("%5d stations, %6d ties: full %.3f s (median), peak %.0f MB; "
		    "solve %.3f s, peak %.0f MB; full / solve min %.2f, median %.2f, max %.2f\n",
		    stations, stations * 10, median(full), median(memory), median(solve),
		    median(solveMemory), *std::min_element(ratios.begin(), ratios.end()),
		    median(ratios), *std::max_element(ratios.begin(), ratios.end()));
	}
	return 0;
}

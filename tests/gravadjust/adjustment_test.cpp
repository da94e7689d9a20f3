// The least-squares core against the textbook and against a dense
// oracle.  The textbook case is the differential-levelling network of
// Ghilani and Wolf, Adjustment Computations (the three-benchmark example
// of the weighted adjustment), whose published solution is X = 448.1087,
// 453.4685, 444.9436 and SD0 = 0.6575
// (0.6512 without the book's rounding).  The oracle for the rest is the
// dense inverse of N computed here with Eigen's full-pivot LU, which
// shares nothing with the sparse factor and Takahashi's recurrence.
#include "gravadjust/adjustment.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

ObservationEquations textbookNetwork()
{
	struct Row {
		double a[3], value, sd;
	};
	static const Row rows[] = {
		{{1, 0, 0}, 448.105, 0.006},
		{{-1, 1, 0}, 5.360, 0.004},
		{{0, -1, 1}, -8.523, 0.005},
		{{0, 0, -1}, -444.944, 0.003},
		{{-1, 0, 1}, -3.167, 0.004},
		{{0, 1, 0}, 453.477, 0.012},
	};
	ObservationEquations equations;
	equations.unknowns = 3;
	for (const Row &row : rows) {
		std::vector<DesignTerm> terms;
		for (int j = 0; j < 3; j++)
			if (row.a[j] != 0)
				terms.push_back({j, row.a[j]});
		addObservation(&equations, terms, row.value, row.sd);
	}
	return equations;
}

// N^-1 densely, and the statistics from it, as a textbook writes them.
struct DenseOracle {
	Eigen::MatrixXd inverse;
	std::vector<double> redundancy;
};

DenseOracle denseOracle(const ObservationEquations &equations)
{
	const int n = static_cast<int>(equations.value.size()), u = equations.unknowns;
	Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, u);
	Eigen::VectorXd p(n);
	for (int i = 0; i < n; i++) {
		for (int k = equations.rowStart[i]; k < equations.rowStart[i + 1]; k++)
			a(i, equations.terms[k].unknown) += equations.terms[k].coefficient;
		p[i] = 1 / (equations.sd[i] * equations.sd[i]);
	}
	DenseOracle oracle;
	oracle.inverse = (a.transpose() * p.asDiagonal() * a).fullPivLu().inverse();
	Eigen::MatrixXd hat = a * oracle.inverse * a.transpose();
	for (int i = 0; i < n; i++)
		oracle.redundancy.push_back(1 - p[i] * hat(i, i));
	return oracle;
}

TEST(Adjustment, TextbookLevellingNetwork)
{
	ObservationEquations equations = textbookNetwork();
	Adjustment result;
	ASSERT_EQ(adjust(equations, 0.05, &result, nullptr), AdjustmentOutcome::solved);
	EXPECT_NEAR(result.x[0], 448.1087, 5e-5);
	EXPECT_NEAR(result.x[1], 453.4685, 5e-5);
	EXPECT_NEAR(result.x[2], 444.9436, 5e-5);
	EXPECT_EQ(result.dof, 3);
	// The book's SD0 of 0.6575 carries its rounding of the intermediate
	// sums; the residuals of its own published X, in full precision, give
	// 0.6512, and the exact solution 0.65118.  Both are held to.
	EXPECT_NEAR(result.sd0, 0.6512, 1e-4);
	EXPECT_NEAR(result.sd0, 0.6575, 0.01 * 0.6575);
	EXPECT_NEAR(result.vtpv, 3 * result.sd0 * result.sd0, 1e-12);
	// chi-square with 3 degrees at 0.95: 7.8147 (any table).
	EXPECT_NEAR(result.chi2Critical, 7.8147, 1e-4);
	EXPECT_TRUE(result.accepted);

	DenseOracle oracle = denseOracle(equations);
	for (int j = 0; j < 3; j++)
		EXPECT_NEAR(result.xSd[j], result.sd0 * std::sqrt(oracle.inverse(j, j)), 1e-12);
	double redundancySum = 0;
	for (int i = 0; i < 6; i++) {
		EXPECT_NEAR(result.redundancy[i], oracle.redundancy[i], 1e-9) << "row " << i;
		redundancySum += result.redundancy[i];
	}
	EXPECT_NEAR(redundancySum, result.dof, 1e-9);
}

TEST(Adjustment, CriticalValuesOfTheTests)
{
	// Student's t and chi-square as tabulated: chi-square(10) at 0.99 is
	// 23.2093; Pope's tau with 10 degrees and one observation at 0.05 is
	// t(9, 0.975) = 2.2622 scaled by sqrt(10 / (9 + t^2)).
	EXPECT_NEAR(chiSquareCritical(10, 0.01), 23.2093, 1e-4);
	const double t = 2.262157;
	EXPECT_NEAR(popeTauCritical(10, 1, 0.05), t * std::sqrt(10 / (9 + t * t)), 1e-5);
	EXPECT_TRUE(std::isnan(popeTauCritical(1, 5, 0.05)));
	EXPECT_TRUE(std::isnan(chiSquareCritical(0, 0.05)));
}

// A chain of stations tied to their neighbours a few steps along, one
// datum, random SDs: every SD and redundancy number against the dense
// inverse, so that each entry of Takahashi's recurrence is checked where
// the factor has fill.
TEST(Adjustment, SparseInverseMatchesDenseOnAFilledNetwork)
{
	std::mt19937 random(41);
	std::uniform_real_distribution<double> sd(0.003, 0.02), noise(-0.01, 0.01);
	std::uniform_int_distribution<int> step(1, 7);
	const int stations = 60;
	ObservationEquations equations;
	equations.unknowns = stations;
	const DesignTerm datum[] = {{0, 1}};
	addObservation(&equations, datum, 1000, 0.005);
	for (int k = 0; k < 400; k++) {
		int from = k % stations, to = (from + step(random)) % stations;
		if (from == to)
			continue;
		const DesignTerm tie[] = {{from, -1}, {to, 1}};
		addObservation(&equations, tie, 0.1 * (to - from) + noise(random), sd(random));
	}
	Adjustment result;
	ASSERT_EQ(adjust(equations, 0.05, &result, nullptr), AdjustmentOutcome::solved);
	DenseOracle oracle = denseOracle(equations);
	for (int j = 0; j < stations; j++)
		EXPECT_NEAR(result.xSd[j], result.sd0 * std::sqrt(oracle.inverse(j, j)), 1e-10)
		    << "station " << j;
	for (std::size_t i = 0; i < equations.value.size(); i++)
		EXPECT_NEAR(result.redundancy[i], oracle.redundancy[i], 1e-9) << "row " << i;
}

TEST(Adjustment, SingularNetworkNamesTheUnfixedUnknowns)
{
	// Stations 0-1 tied to a datum; 2-3 tied only to each other.
	ObservationEquations equations;
	equations.unknowns = 4;
	const DesignTerm datum[] = {{0, 1}}, near[] = {{0, -1}, {1, 1}},
	    far[] = {{2, -1}, {3, 1}};
	addObservation(&equations, datum, 10, 0.01);
	addObservation(&equations, near, 1, 0.01);
	addObservation(&equations, far, 2, 0.01);
	Adjustment result;
	std::vector<int> unfixed;
	ASSERT_EQ(adjust(equations, 0.05, &result, &unfixed), AdjustmentOutcome::singular);
	ASSERT_FALSE(unfixed.empty());
	for (int j : unfixed)
		EXPECT_TRUE(j == 2 || j == 3) << j;
}

TEST(Adjustment, PlantedBlunderIsFlaggedAndNothingElse)
{
	// A ring of 12 stations each tied to its next two, noise-free but for
	// one tie 0.2 off.
	const int stations = 12;
	ObservationEquations equations;
	equations.unknowns = stations;
	const DesignTerm datum[] = {{0, 1}};
	addObservation(&equations, datum, 0, 0.001);
	std::mt19937 random(7);
	std::normal_distribution<double> noise(0, 0.01);
	int blunder = -1;
	for (int from = 0; from < stations; from++)
		for (int hop = 1; hop <= 2; hop++) {
			int to = (from + hop) % stations;
			const DesignTerm tie[] = {{from, -1}, {to, 1}};
			double value = to - from + noise(random);
			if (from == 5 && hop == 1) {
				value += 0.2;
				blunder = static_cast<int>(equations.value.size());
			}
			addObservation(&equations, tie, value, 0.01);
		}
	Adjustment result;
	ASSERT_EQ(adjust(equations, 0.05, &result, nullptr), AdjustmentOutcome::solved);
	for (std::size_t i = 0; i < equations.value.size(); i++)
		EXPECT_EQ(result.flagged[i], static_cast<int>(i) == blunder) << "row " << i
		    << " tau " << result.standardized[i] << " critical " << result.tauCritical;
}

} // namespace

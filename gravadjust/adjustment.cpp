#include "gravadjust/adjustment.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using SparseMatrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
using Factor = Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower,
    Eigen::AMDOrdering<int>>;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A pivot below this fraction of its unknown's diagonal in N leaves the
// unknown to rounding: the observations do not fix it.
constexpr double singularPivot = 1e-10;

/*
 * The entries of N^-1 = (P' L D L' P)^-1 on the pattern of L, by
 * Takahashi's recurrence, from the last column of L to the first:
 *   Z_ij = -sum_k Z_ik L_kj  (i > j),   Z_jj = 1/D_j - sum_k L_kj Z_kj,
 * k over the rows of column j of L, all of which are later than j and
 * neighbours of each other in the filled pattern, so each Z_ik needed is
 * already there.
 */
struct SparseInverse {
	const SparseMatrix *factor;  // L, strictly lower, rows sorted in each column
	std::vector<double> offDiagonal;  // Z on L's pattern, as L's values
	std::vector<double> diagonal;

	// Z_ab in the permuted order; both entries must lie on the pattern.
	double at(int a, int b) const
	{
		if (a == b)
			return diagonal[a];
		if (a < b)
			std::swap(a, b);
		const int *outer = factor->outerIndexPtr();
		const int *inner = factor->innerIndexPtr();
		const int *first = inner + outer[b], *last = inner + outer[b + 1];
		const int *found = std::lower_bound(first, last, a);
		if (found == last || *found != a)
			return 0;  // not on the pattern: N has no such entry
		return offDiagonal[found - inner];
	}
};

void takahashi(const SparseMatrix &factor, const Eigen::VectorXd &pivots,
    SparseInverse *inverse)
{
	const int n = static_cast<int>(factor.cols());
	inverse->factor = &factor;
	inverse->offDiagonal.assign(factor.nonZeros(), 0.0);
	inverse->diagonal.assign(n, 0.0);
	const int *outer = factor.outerIndexPtr();
	const int *inner = factor.innerIndexPtr();
	const double *value = factor.valuePtr();
	// Which rows are in the column at hand, by their place in it (-1 for
	// none), and the sums of its entries: each stored Z_ik (k < i, kept in
	// column k) is read once per column j whose rows hold both i and k,
	// by walking column k, with no search.
	std::vector<int> place(n, -1);
	std::vector<double> sum;
	for (int j = n - 1; j >= 0; j--) {
		const int begin = outer[j], end = outer[j + 1];
		const int count = end - begin;
		for (int p = begin; p < end; p++)
			place[inner[p]] = p - begin;
		sum.assign(count, 0.0);
		for (int a = 0; a < count; a++) {
			const int k = inner[begin + a];
			const double lk = value[begin + a];
			sum[a] += inverse->diagonal[k] * lk;
			for (int q = outer[k]; q < outer[k + 1]; q++) {
				const int c = place[inner[q]];
				if (c < 0)
					continue;
				// Z_ik with i = inner[q] > k, both rows of column j.
				const double z = inverse->offDiagonal[q];
				sum[a] += z * value[begin + c];
				sum[c] += z * lk;
			}
		}
		double diagonalSum = 0;
		for (int a = 0; a < count; a++) {
			inverse->offDiagonal[begin + a] = -sum[a];
			diagonalSum += value[begin + a] * -sum[a];
			place[inner[begin + a]] = -1;
		}
		inverse->diagonal[j] = 1.0 / pivots[j] - diagonalSum;
	}
}

} // namespace

void addObservation(ObservationEquations *equations,
    std::span<const DesignTerm> terms, double value, double sd)
{
	equations->terms.insert(equations->terms.end(), terms.begin(), terms.end());
	equations->rowStart.push_back(static_cast<int>(equations->terms.size()));
	equations->value.push_back(value);
	equations->sd.push_back(sd);
}

double chiSquareCritical(int dof, double alpha)
{
	if (dof <= 0)
		return notANumber;
	return boost::math::quantile(boost::math::complement(
	    boost::math::chi_squared_distribution<double>(dof), alpha));
}

double popeTauCritical(int dof, int observations, double alpha)
{
	if (dof < 2 || observations <= 0)
		return notANumber;
	const double level = alpha / observations;
	const double t = boost::math::quantile(boost::math::complement(
	    boost::math::students_t_distribution<double>(dof - 1), level / 2));
	return t * std::sqrt(static_cast<double>(dof)) / std::sqrt(dof - 1 + t * t);
}

AdjustmentOutcome adjust(const ObservationEquations &equations, double alpha,
    Adjustment *result, std::vector<int> *singular)
{
	const int n = static_cast<int>(equations.value.size());
	const int u = equations.unknowns;
	if (n == 0 || u == 0)
		return AdjustmentOutcome::noObservations;

	// N = A'PA, lower triangle, and A'PL.
	std::vector<Eigen::Triplet<double, int>> entries;
	Eigen::VectorXd rightSide = Eigen::VectorXd::Zero(u);
	for (int i = 0; i < n; i++) {
		const double weight = 1.0 / (equations.sd[i] * equations.sd[i]);
		for (int p = equations.rowStart[i]; p < equations.rowStart[i + 1]; p++) {
			const DesignTerm &a = equations.terms[p];
			rightSide[a.unknown] += weight * a.coefficient * equations.value[i];
			for (int q = equations.rowStart[i]; q < equations.rowStart[i + 1]; q++) {
				const DesignTerm &b = equations.terms[q];
				if (b.unknown >= a.unknown)
					entries.emplace_back(b.unknown, a.unknown,
					    weight * a.coefficient * b.coefficient);
			}
		}
	}
	SparseMatrix normal(u, u);
	normal.setFromTriplets(entries.begin(), entries.end());
	entries = {};

	Factor factor(normal);
	const Eigen::VectorXd &pivots = factor.vectorD();
	const auto &order = factor.permutationP().indices();  // unknown j at order[j]
	std::vector<int> unfixed;
	for (int j = 0; j < u; j++) {
		const double d = normal.coeff(j, j);
		if (!(d > 0) || !(pivots[order[j]] > singularPivot * d))
			unfixed.push_back(j);
	}
	if (factor.info() != Eigen::Success || !unfixed.empty()) {
		if (singular != nullptr)
			*singular = unfixed;
		return AdjustmentOutcome::singular;
	}

	Adjustment &r = *result;
	r = Adjustment{};
	Eigen::VectorXd x = factor.solve(rightSide);
	r.x.assign(x.data(), x.data() + u);
	r.observations = n;
	r.dof = n - u;
	r.alpha = alpha;

	r.residual.resize(n);
	r.adjustedValue.resize(n);
	for (int i = 0; i < n; i++) {
		double ax = 0;
		for (int p = equations.rowStart[i]; p < equations.rowStart[i + 1]; p++)
			ax += equations.terms[p].coefficient * r.x[equations.terms[p].unknown];
		r.adjustedValue[i] = ax;
		r.residual[i] = ax - equations.value[i];
		r.vtpv += r.residual[i] * r.residual[i] / (equations.sd[i] * equations.sd[i]);
	}
	if (r.dof > 0) {
		r.sd0 = std::sqrt(r.vtpv / r.dof);
		r.chi2Critical = chiSquareCritical(r.dof, alpha);
		r.accepted = r.vtpv <= r.chi2Critical;
	} else {
		r.sd0 = notANumber;
		r.chi2Critical = notANumber;
		r.accepted = true;
	}
	r.tauCritical = popeTauCritical(r.dof, n, alpha);

	SparseInverse inverse;
	const SparseMatrix &lower = factor.matrixL().nestedExpression();
	takahashi(lower, pivots, &inverse);
	const double scale = r.dof > 0 ? r.sd0 : 1.0;
	r.xSd.resize(u);
	for (int j = 0; j < u; j++)
		r.xSd[j] = scale * std::sqrt(std::max(0.0, inverse.diagonal[order[j]]));

	r.redundancy.resize(n);
	r.standardized.assign(n, notANumber);
	r.flagged.assign(n, false);
	for (int i = 0; i < n; i++) {
		double quadratic = 0;  // a N^-1 a'
		for (int p = equations.rowStart[i]; p < equations.rowStart[i + 1]; p++) {
			const DesignTerm &a = equations.terms[p];
			for (int q = equations.rowStart[i]; q < equations.rowStart[i + 1]; q++) {
				const DesignTerm &b = equations.terms[q];
				quadratic += a.coefficient * b.coefficient *
				    inverse.at(order[a.unknown], order[b.unknown]);
			}
		}
		const double variance = equations.sd[i] * equations.sd[i];
		double redundancy = 1.0 - quadratic / variance;
		// Rounding leaves a few ulps around 0 for an unchecked observation.
		if (redundancy < 1e-12)
			redundancy = 0;
		r.redundancy[i] = redundancy;
		if (r.dof > 0 && redundancy > 0) {
			r.standardized[i] = r.residual[i] /
			    (r.sd0 * equations.sd[i] * std::sqrt(redundancy));
			r.flagged[i] = std::fabs(r.standardized[i]) > r.tauCritical;
		}
	}
	return AdjustmentOutcome::solved;
}

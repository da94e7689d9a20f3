/*
 * Weighted least squares of a linear network, as a relative-gravity
 * survey needs it: the observation equations A X = L + v with weights
 * P = 1/SD^2, solved through sparse normal equations N = A'PA (Eigen's
 * SimplicialLDLT, minimum-degree ordered), with the statistics that judge
 * the result: the degrees of freedom, the standard deviation of unit
 * weight SD0, the global chi-square test of v'Pv, the redundancy number
 * of every observation and Pope's tau test of its standardized residual.
 *
 * The unknowns' SDs are SD0 sqrt(diag N^-1).  N^-1 is never formed:
 * only its entries on the pattern of the factor L are computed, by
 * Takahashi's recurrence (Takahashi, Fagan and Chen 1973; Erisman and
 * Tinney 1975), which holds every entry that an observation's
 * a N^-1 a' needs (two unknowns of one observation are neighbours in N),
 * so that the cost follows the factor, not the square of the unknowns.
 *
 * Units are the caller's (mGal for gravity); SDs are a priori, so that
 * SD0 = 1 when the SDs are right.
 */
#ifndef GRAVADJUST_ADJUSTMENT_H
#define GRAVADJUST_ADJUSTMENT_H

#include <span>
#include <vector>

struct DesignTerm {
	int unknown;         // 0 .. unknowns - 1
	double coefficient;  // its entry in the row of A
};

// The observation equations, row by row.
struct ObservationEquations {
	int unknowns = 0;
	std::vector<int> rowStart{0};  // row i holds terms rowStart[i] .. rowStart[i + 1] - 1
	std::vector<DesignTerm> terms;
	std::vector<double> value;  // L
	std::vector<double> sd;     // a priori SD of each row, > 0
};

// Appends the observation terms = value with its a priori SD (> 0).
// An unknown named twice in terms has its coefficients summed.
void addObservation(ObservationEquations *equations,
    std::span<const DesignTerm> terms, double value, double sd);

struct Adjustment {
	std::vector<double> x;     // the adjusted unknowns
	std::vector<double> xSd;   // SD0 sqrt((N^-1)_jj); with dof 0, sqrt((N^-1)_jj)
	std::vector<double> residual;      // v = A X - L, per observation
	std::vector<double> adjustedValue; // A X
	std::vector<double> redundancy;    // r = p (1/p - a N^-1 a'), 0..1
	// tau = v / (SD0 sd sqrt(r)); NaN where r is 0 (an observation the
	// network does not check) or dof is 0.
	std::vector<double> standardized;
	std::vector<bool> flagged;  // |tau| > tauCritical
	int observations = 0;
	int dof = 0;         // observations - unknowns
	double vtpv = 0;     // v'Pv, the chi-square statistic
	double sd0 = 0;      // sqrt(v'Pv / dof); NaN when dof is 0
	double alpha = 0.05;
	double chi2Critical = 0;  // the chi-square quantile at 1 - alpha, dof degrees; NaN for dof 0
	bool accepted = true;     // v'Pv <= chi2Critical (true when dof is 0: nothing to test)
	// Pope's critical tau for dof degrees of freedom at the level
	// alpha / observations per observation (Bonferroni), from Student's t
	// with dof - 1 degrees: tau = t sqrt(dof) / sqrt(dof - 1 + t^2)
	// (Pope 1976, NOAA Technical Report NOS 65 NGS 1).  NaN for dof < 2.
	double tauCritical = 0;
};

enum class AdjustmentOutcome {
	solved,
	// N is singular: *singular lists unknowns whose pivot vanished,
	// each a direction the observations do not fix.
	singular,
	noObservations,
};

/*
 * Adjusts the equations at significance level alpha (0 < alpha < 1).
 * On singular, *result is untouched and singular (when not nullptr)
 * receives the unknowns named above, in increasing order.
 */
AdjustmentOutcome adjust(const ObservationEquations &equations, double alpha,
    Adjustment *result, std::vector<int> *singular);

// The upper alpha quantile of chi-square with dof (> 0) degrees.
double chiSquareCritical(int dof, double alpha);

// Pope's critical tau as in Adjustment::tauCritical; NaN for dof < 2.
double popeTauCritical(int dof, int observations, double alpha);

#endif

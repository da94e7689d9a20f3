// The ocean loading's eleven waves with their nodal modulation.
#include "elastic/loading_tide.h"

#include "model_constants.h"
#include "elastic/phasor.h"
#include "elastic/tide_catalogue.h"

#include <cmath>
#include <cstddef>

namespace tide {
namespace {

// The eleven loading waves: Doodson's numbers for tau, s, h, p and the
// phase in degrees, in the column order of a BLQ file.
struct LoadingWave {
	int k[4];
	double phase;
};
constexpr LoadingWave loadingWaves[oceanLoadingWaves] = {
	{{2, 0, 0, 0}, 0},     // M2
	{{2, 2, -2, 0}, 0},    // S2
	{{2, -1, 0, 1}, 0},    // N2
	{{2, 2, 0, 0}, 0},     // K2
	{{1, 1, 0, 0}, 90},    // K1
	{{1, -1, 0, 0}, -90},  // O1
	{{1, 1, -2, 0}, -90},  // P1
	{{1, -2, 0, 1}, -90},  // Q1
	{{0, 2, 0, 0}, 0},     // MF
	{{0, 1, 0, -1}, 0},    // MM
	{{0, 0, 2, 0}, 0},     // SSA
};

// The nodal modulation of a loading wave: its group in the catalogue, the
// waves of degree 2 with the same numbers for tau, s, h, p and ps that
// differ only in N', as complex amplitudes relative to the main wave's, so
// that the group is the main wave times f e^(iu) = sum of ratio e^(i k5 N').
struct NodalGroup {
	int count;
	int k5[maxSidelines];
	Phasor ratio[maxSidelines];
};

constexpr bool sameGroup(const CatalogueWave &w, const LoadingWave &l)
{
	if (w.degree != 2 || w.k[5] != 0)
		return false;
	for (int j = 0; j < 4; j++)
		if (w.k[j] != l.k[j])
			return false;
	for (int j = 6; j < argumentCount; j++)
		if (w.k[j] != 0)
			return false;
	return true;
}

constexpr std::array<NodalGroup, oceanLoadingWaves> nodalGroups = [] {
	std::array<NodalGroup, oceanLoadingWaves> groups{};
	for (int j = 0; j < oceanLoadingWaves; j++) {
		NodalGroup &g = groups[static_cast<std::size_t>(j)];
		// A wave is the real part of (C - i S) e^(i alpha).
		Phasor main{0, 0};
		for (const CatalogueWave &w : tamuraCatalogue)
			if (sameGroup(w, loadingWaves[j]) && w.k[4] == 0)
				main = {w.c0, -w.s0};
		double norm = main.re * main.re + main.im * main.im;
		for (const CatalogueWave &w : tamuraCatalogue)
			if (sameGroup(w, loadingWaves[j]) && g.count < maxSidelines) {
				Phasor z{w.c0, -w.s0};
				g.k5[g.count] = w.k[4];
				g.ratio[g.count] = {(z.re * main.re + z.im * main.im) / norm,
				                    (z.im * main.re - z.re * main.im) / norm};
				g.count++;
			}
	}
	return groups;
}();

consteval bool everyGroupHasItsMainWave()
{
	for (const NodalGroup &g : nodalGroups) {
		bool found = false;
		for (int i = 0; i < g.count; i++)
			found = found || (g.k5[i] == 0 && g.ratio[i].re == 1 && g.ratio[i].im == 0);
		if (!found || g.count >= maxSidelines)
			return false;
	}
	return true;
}
static_assert(everyGroupHasItsMainWave());

// f e^(iu) of each loading wave at the node's argument N' (degrees).
void nodalFactors(double nodeDegrees, Phasor factor[oceanLoadingWaves])
{
	Phasor power[2 * 3 + 1];
	powers(std::fmod(nodeDegrees, 360.0) * degree, 3, power);
	for (int j = 0; j < oceanLoadingWaves; j++) {
		const NodalGroup &g = nodalGroups[static_cast<std::size_t>(j)];
		Phasor f{0, 0};
		for (int i = 0; i < g.count; i++) {
			Phasor term = g.ratio[i] * power[g.k5[i] + 3];
			f.re += term.re;
			f.im += term.im;
		}
		factor[j] = f;
	}
}

// A loading wave's argument chi in degrees, tau given at Greenwich.
double loadingArgument(const LoadingWave &w, double tau,
                       const std::array<double, argumentCount> &degrees)
{
	return w.k[0] * tau + w.k[1] * degrees[sArgument] + w.k[2] * degrees[hArgument] +
	       w.k[3] * degrees[pArgument];
}

}  // namespace

// tau is taken at Greenwich, since the phases are Greenwich lags.
double loadingTide(const OceanLoading &loading,
                   const std::array<double, argumentCount> &degrees,
                   double longitude)
{
	Phasor nodal[oceanLoadingWaves];
	nodalFactors(degrees[nodeArgument], nodal);
	double tau = degrees[tauArgument] - longitude;
	double sum = 0;
	for (int j = 0; j < oceanLoadingWaves; j++) {
		const LoadingWave &w = loadingWaves[j];
		double chi = loadingArgument(w, tau, degrees) + w.phase;
		Phasor wave = phasor(std::fmod(chi - loading.phase[j], 360.0) * degree) * nodal[j];
		sum += loading.amplitude[j] * wave.re;
	}
	return sum;
}

// f e^(iu) e^(i chi) is the sum over the group of ratio e^(i (chi + k5 N')),
// a term for each, which a step turns by e^(i (dchi + k5 dN')).
int loadingTerms(const OceanLoading &loading,
                 const std::array<double, argumentCount> &degrees,
                 const std::array<double, argumentCount> &stepDegrees,
                 double longitude, Phasor *now, Phasor *turn, int *order,
                 double *turnAngle)
{
	double tau = degrees[tauArgument] - longitude;
	double node = degrees[nodeArgument], nodeStep = stepDegrees[nodeArgument];
	int terms = 0;
	for (int j = 0; j < oceanLoadingWaves; j++) {
		const LoadingWave &w = loadingWaves[j];
		const NodalGroup &g = nodalGroups[static_cast<std::size_t>(j)];
		double chi = loadingArgument(w, tau, degrees) + w.phase - loading.phase[j];
		double chiStep = loadingArgument(w, stepDegrees[tauArgument], stepDegrees);
		for (int i = 0; i < g.count; i++) {
			Phasor z = phasor(std::fmod(chi + g.k5[i] * node, 360.0) * degree) * g.ratio[i];
			now[terms] = {loading.amplitude[j] * z.re, loading.amplitude[j] * z.im};
			double angle = std::fmod(chiStep + g.k5[i] * nodeStep, 360.0) * degree;
			turn[terms] = phasor(angle);
			if (order != nullptr)
				order[terms] = w.k[0];
			if (turnAngle != nullptr)
				turnAngle[terms] = angle;
			terms++;
		}
	}
	return terms;
}

}  // namespace tide

// The Wahr-Dehant factors by degree, order and latitude.
#include "elastic/gravimetric_factors.h"

#include <array>
#include <cmath>

namespace tide {
namespace {

struct FactorRow {
	int degree, order;
	double g0, gPlus, gMinus;  // delta = G0 + Gp Lp + Gm Lm
};

// Dehant (1987, Phys. Earth Planet. Inter. 49, 97-116, Tables 7-9;
// degree 4 from Dehant et al. 1989, Table 6).
constexpr std::array<FactorRow, 12> wahrDehant{{
	// l  m  G0      Gp         Gm
	{2, 0, 1.1576, -0.0016,   0.0054},
	{2, 1, 1.1542, -0.0018,   0},
	{2, 2, 1.1600, -0.0010,   0},
	{3, 0, 1.0728,  0,        0},
	{3, 1, 1.0728,  0,        0},
	{3, 2, 1.0728,  0,        0},
	{3, 3, 1.0728, -0.0010,   0},
	{4, 0, 1.0363,  0,        0},
	{4, 1, 1.0363,  0,        0},
	{4, 2, 1.0363,  0,        0},
	{4, 3, 1.0363,  0,        0},
	{4, 4, 1.0363, -0.000315, 0},
}};

}  // namespace

LatitudeFunctions latitudeFunctions(int l, int m, double c)
{
	double c2 = c * c;
	switch (l * 10 + m) {
	case 20: {
		// Pbar40 = 3/8 (35c^4 - 30c^2 + 3), Pbar20 = sqrt(5/4) (3c^2 - 1) and
		// Pbar00 = 1.  The denominator vanishes at 35.26 degrees; its
		// magnitude is held at 0.1 or more.
		double d = 3 * c2 - 1;
		if (std::fabs(d) < 0.1)
			d = d < 0 ? -0.1 : 0.1;
		return {3.0 / 8 / std::sqrt(5.0 / 4) * (35 * c2 * c2 - 30 * c2 + 3) / d,
		        1 / std::sqrt(5.0 / 4) / d};
	}
	// Pbar41 = sqrt(45/8) s c (7c^2 - 3) over Pbar21 = sqrt(15) c s.
	case 21: return {std::sqrt(45.0 / 8) / std::sqrt(15.0) * (7 * c2 - 3), 0};
	// Pbar42 = sqrt(45/16) s^2 (7c^2 - 1) over Pbar22 = sqrt(15/4) s^2.
	case 22: return {std::sqrt(45.0 / 16) / std::sqrt(15.0 / 4) * (7 * c2 - 1), 0};
	// Pbar53 = sqrt(385/128) s^3 (9c^2 - 1) over Pbar33 = sqrt(35/8) s^3.
	case 33: return {std::sqrt(385.0 / 128) / std::sqrt(35.0 / 8) * (9 * c2 - 1), 0};
	// Pbar64 = sqrt(819/256) s^4 (11c^2 - 1) over Pbar44 = sqrt(315/64) s^4.
	case 44: return {std::sqrt(819.0 / 256) / std::sqrt(315.0 / 64) * (11 * c2 - 1), 0};
	}
	return {0, 0};
}

double latitudeFactor(int l, int m, double c)
{
	for (const FactorRow &row : wahrDehant)
		if (row.degree == l && row.order == m) {
			LatitudeFunctions f = latitudeFunctions(l, m, c);
			return row.g0 + row.gPlus * f.plus + row.gMinus * f.minus;
		}
	return NAN;
}

}  // namespace tide

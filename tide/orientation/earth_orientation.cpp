// The Earth's orientation between the days of a file, and the gravity of
// its rotation.
#include "orientation/earth_orientation.h"

#include "model_constants.h"

#include <algorithm>
#include <cmath>

namespace tide {
namespace {

// The Earth's mean angular velocity, rad/s (IERS Conventions 2010,
// table 1.1; GRS80), and the gravimetric factor of the rotational
// deformation, the 1.16 of the Conventions' 7.1.4 and of gravimetry.
constexpr double earthRotationRate = 7.292115e-5;
constexpr double rotationalFactor = 1.16;

// The secular pole of the IERS Conventions (2010, 7.1.4, as updated in
// 2018): milliarcseconds and their yearly rates, from 2000.0.
constexpr double secularPoleX = 55.0, secularPoleXRate = 1.677;
constexpr double secularPoleY = 320.5, secularPoleYRate = 3.460;
constexpr double daysPerJulianYear = 365.25;

}  // namespace

bool servesMoment(const EarthOrientation &eop, int64_t mjd, double secondOfDay)
{
	return (mjd >= firstServedMjd(eop) && mjd < lastServedMjd(eop)) ||
	       (mjd == lastServedMjd(eop) && secondOfDay == 0);
}

Orientation orientationAt(const EarthOrientation &eop, MeanPole pole, int64_t mjd,
                          double secondOfDay)
{
	const std::vector<OrientationDay> &d = eop.days;
	const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(d.size());
	std::ptrdiff_t i = static_cast<std::ptrdiff_t>(mjd - eop.firstMjd);
	double f = secondOfDay / secondsPerDay;
	// 0 h of the last day: its own values, the last day's step for the rate.
	bool last = i == n - 1;
	std::ptrdiff_t from = last ? i - 1 : i;

	// Lagrange's cubic through the four days around, the window kept
	// within the file at its ends.
	std::ptrdiff_t first = std::clamp<std::ptrdiff_t>(i - 1, 0, n - 4);
	double p = static_cast<double>(i - first) + f;
	double w[4] = {-(p - 1) * (p - 2) * (p - 3) / 6, p * (p - 2) * (p - 3) / 2,
	               -p * (p - 1) * (p - 3) / 2, p * (p - 1) * (p - 2) / 6};
	Orientation o{};
	for (int k = 0; k < 4; k++) {
		o.x += w[k] * d[static_cast<std::size_t>(first + k)].x;
		o.y += w[k] * d[static_cast<std::size_t>(first + k)].y;
	}
	if (pole == MeanPole::iers2018) {
		double years = (static_cast<double>(mjd) + f - j2000Mjd) / daysPerJulianYear;
		o.x -= (secularPoleX + secularPoleXRate * years) / 1000;
		o.y -= (secularPoleY + secularPoleYRate * years) / 1000;
	}
	o.x *= arcsecond;
	o.y *= arcsecond;

	const OrientationDay &day = d[static_cast<std::size_t>(from)];
	const OrientationDay &next = d[static_cast<std::size_t>(from + 1)];
	double step = ut1Step(day, next);
	o.ut1Rate = step / secondsPerDay;
	o.ut1MinusUtc = last ? next.ut1MinusUtc : day.ut1MinusUtc + f * step;
	o.lod = last ? next.lod : day.lod + f * (next.lod - day.lod);
	return o;
}

RotationFactors rotationFactors(double latitude, double longitude)
{
	constexpr double scale = rotationalFactor * earthRotationRate * earthRotationRate *
	                         equatorialRadius * microgalPerMs2;
	double phi = latitude * degree, lambda = longitude * degree;
	double cosPhi = std::cos(phi);
	return {-scale * std::sin(2 * phi) * std::cos(lambda),
	        scale * std::sin(2 * phi) * std::sin(lambda),
	        -2 * scale * cosPhi * cosPhi / secondsPerDay};
}

}  // namespace tide

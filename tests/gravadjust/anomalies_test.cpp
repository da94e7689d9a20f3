// Normal gravity and the anomalies against published values: GRS80's
// normal gravity at the equator and the poles (Moritz 2000: 978032.67715
// and 983218.63685 mGal), and the rounded gradients of Hinze et al. 2005
// (0.3086 mGal/m free air; the Bouguer slab 0.1119 mGal/m at 2670 kg/m^3).
#include "gravadjust/anomalies.h"
#include "gravadjust/network.h"

#include <gtest/gtest.h>

namespace {

TEST(Anomalies, NormalGravityOfGrs80)
{
	EXPECT_NEAR(normalGravity(0), 978032.67715, 1e-5);
	EXPECT_NEAR(normalGravity(90), 983218.63685, 1e-4);
	EXPECT_NEAR(normalGravity(-90), 983218.63685, 1e-4);
	EXPECT_NEAR(normalGravity(45), normalGravity(-45), 1e-9);
}

TEST(Anomalies, CorrectionsWithHeight)
{
	// At 45 degrees sin^2 = 1/2: -(0.3087691 - 0.0002199) h + 7.2125e-8 h^2.
	EXPECT_NEAR(heightCorrection(45, 1000), -308.5492 + 0.072125, 1e-6);
	EXPECT_NEAR(atmosphericCorrection(0), 0.874, 1e-12);
	EXPECT_NEAR(atmosphericCorrection(1000), 0.874 - 0.099 + 0.00356, 1e-12);
	// The slab: 2 pi G rho per metre.
	const double g = 980000, h = 100;
	EXPECT_NEAR(freeAirAnomaly(g, 45, h) - bouguerAnomaly(g, 45, h, 2670), 11.197, 1e-3);
	EXPECT_NEAR(freeAirAnomaly(g, 0, h), g - 978032.67715 + 30.87691 - 7.2125e-4 +
	    0.874 - 0.0099 + 3.56e-5, 1e-6);
}

TEST(Anomalies, PressureCorrection)
{
	// At sea level the normal pressure is 1013.25 hPa; 10 hPa above it
	// gives 3 microGal.  At 1000 m the normal pressure is 898.75 hPa (ISO
	// 2533's standard atmosphere).
	EXPECT_NEAR(pressureCorrection(1023.25, 0), 0.003, 1e-12);
	EXPECT_NEAR(pressureCorrection(898.75, 1000), 0, 0.3e-3 * 0.1);
}

} // namespace

#include "run_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string degsplit = DEGSPLIT_PATH;
const std::string degjoin = DEGJOIN_PATH;

// Half a unit of the sixth decimal of the seconds plus half a unit of the
// eighth decimal of the degrees, and a few units in the last place.
double tolerance(double angle)
{
	return 0.5e-6 / 3600 + 0.5e-8 + 4 * std::fabs(angle) * 2.3e-16;
}

TEST(AngleRoundTrip, DegjoinGivesBackWhatDegsplitSplit)
{
	std::mt19937_64 random(20051);
	std::uniform_real_distribution<double> turn(-360.0, 360.0);
	std::uniform_real_distribution<double> belowOne(-1.0, 1.0);
	std::uniform_real_distribution<double> wide(-2e9, 2e9);
	std::uniform_int_distribution<int> minute(-24000, 24000);
	std::uniform_int_distribution<int> step(-3, 3);

	std::vector<double> angles;
	for (int i = 0; i < 1500; i++)
		angles.push_back(turn(random));
	for (int i = 0; i < 1000; i++)
		angles.push_back(belowOne(random));
	for (int i = 0; i < 200; i++)
		angles.push_back(wide(random));
	// From -999 to -1000 degsplit writes degrees of -999, which degjoin
	// must not take for its end marker; -999 itself is degsplit's.
	std::uniform_real_distribution<double> nearMarker(-1000.0, -999.0);
	for (int i = 0; i < 500; i++) {
		double x = nearMarker(random);
		if (x != -999.0)
			angles.push_back(x);
	}
	for (double x : {-999.5, -999.0 - 1.0 / 3600, -999.0 - 1e-6 / 3600, -999.999999999959,
	         std::nextafter(-1000.0, 0.0)})
		angles.push_back(x);
	// On and a few units in the last place beside whole minutes, where
	// the seconds come out near 0 or 60.
	for (int i = 0; i < 1000; i++) {
		double x = minute(random) / 60.0;
		for (int k = step(random); k != 0; k += k < 0 ? 1 : -1)
			x = std::nextafter(x, k < 0 ? -HUGE_VAL : HUGE_VAL);
		angles.push_back(x);
	}

	std::string input;
	char number[32];
	for (double x : angles) {
		std::snprintf(number, sizeof number, "%.17g\n", x);
		input += number;
	}
	ProgramResult split = runProgram({degsplit}, input + "-999\n");
	ASSERT_EQ(split.status, 0) << split.err;
	ProgramResult joined = runProgram({degjoin}, split.out + "-999 0 0\n");
	ASSERT_EQ(joined.status, 0) << joined.err;

	std::vector<std::string> dms = splitLines(split.out);
	std::vector<std::string> back = splitLines(joined.out);
	ASSERT_EQ(back.size(), angles.size());
	for (std::size_t i = 0; i < angles.size(); i++) {
		double x = std::strtod(back[i].c_str(), nullptr);
		EXPECT_NEAR(x, angles[i], tolerance(angles[i]))
		    << "angle " << angles[i] << " split as" << dms[i];
	}
}

}  // namespace

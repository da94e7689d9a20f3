/*
 * The model's published reference results: TamEarthTide at three stations
 * and moments, in microgal to four decimals, as the model's documentation
 * gives them.  They are not computed here; every component that reaches the
 * model checks itself against them.  Tests that cannot include this header
 * carry the same values and cite it: tests/kel/kel_test.py,
 * tests/install/check_kel.py and tests/install/CMakeLists.txt (the value
 * that examples/noon.c, a user's program of the installed library, prints).
 */
#ifndef TESTS_SUPPORT_REFERENCE_TIDES_H
#define TESTS_SUPPORT_REFERENCE_TIDES_H

#include <array>
#include <cstdint>

struct ReferenceTide {
	// TamEarthTide's arguments, in its order.
	int32_t year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;
	double microgal;      // the published result
	const char *printed;  // the same, as "%.4f" prints it
};

inline constexpr std::array<ReferenceTide, 3> referenceTides{{
	{2000, 1, 1, 12, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 35.8823, "35.8823"},
	{2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0, -13.2720, "-13.2720"},
	{2010, 3, 20, 6, 30, 15, 10.5, -33.9, 250.0, 66.07, 2.0, 52.3167, "52.3167"},
}};

#endif

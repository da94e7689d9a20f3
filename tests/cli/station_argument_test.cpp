// The station operands of the tide programs against the bounds of the
// library (tide_bounds.h), which every front end keeps.
#include "cli/station_argument.h"
#include "tide_bounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Seventeen significant digits bring any double back exactly, and %g drops trailing zeros, so a
// bound of 90 would print as "90".
std::string shortest(double value)
{
	char text[32];
	std::snprintf(text, sizeof text, "%.17g", value);
	return text;
}

TEST(StationArgument, EachOperandWithinTheLibrarysBounds)
{
	// The rows just outside are made by adding digits to this text, which works only while a bound
	// prints without a point or exponent: "90" becomes "90.001". The lowest elevation must also be
	// negative, so that the added ".1" takes it further down.
	const std::string north = shortest(tideLatitudeLimit);
	const std::string east = shortest(tideLongitudeLimit);
	const std::string low = shortest(tideLowestElevation);
	const std::string high = shortest(tideHighestElevation);
	struct Case {
		std::string latitude, longitude, elevation;
		bool taken;
	} cases[] = {
	    {north, east, high, true},
	    {"-" + north, "-" + east, low, true},
	    {north + ".001", "0", "0", false},
	    {"0", east + ".001", "0", false},
	    {"0", "-" + east + ".001", "0", false},
	    {"0", "0", high + ".1", false},
	    {"0", "0", low + ".1", false},
	};
	for (const Case &c : cases) {
		StationArgument station = {-1, -1, -1};
		testing::internal::CaptureStderr();
		bool taken = stationArgument(c.latitude.c_str(), c.longitude.c_str(),
		    c.elevation.c_str(), &station);
		std::string err = testing::internal::GetCapturedStderr();
		const std::string what = c.latitude + " " + c.longitude + " " + c.elevation;
		EXPECT_EQ(taken, c.taken) << what;
		// Only the presence of a message is checked here, not its words.
		EXPECT_EQ(err.empty(), c.taken) << what;
		if (taken) {
			EXPECT_EQ(station.latitude, std::stod(c.latitude)) << what;
			EXPECT_EQ(station.longitude, std::stod(c.longitude)) << what;
			EXPECT_EQ(station.elevation, std::stod(c.elevation)) << what;
		}
	}
}

// The usage texts that show STATION_USAGE state the bounds that are kept.
TEST(StationArgument, TheUsageLinesNameTheBounds)
{
	const std::string usage = STATION_USAGE;
	// Built from the library's constants, so changing a bound without its usage line fails here.
	// The elevation's range is not looked for.
	EXPECT_NE(usage.find("lat (-" + shortest(tideLatitudeLimit) + " to " +
	    shortest(tideLatitudeLimit) + ")"), std::string::npos) << usage;
	EXPECT_NE(usage.find("lon (-" + shortest(tideLongitudeLimit) + " to " +
	    shortest(tideLongitudeLimit) + ")"), std::string::npos) << usage;
}

}  // namespace

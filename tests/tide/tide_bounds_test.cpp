// The bounds every front end keeps: the checks that name what is beyond
// them, and the models' entry points, which give NaN there and a value
// at the very edges.
#include "tide.h"
#include "tide_bounds.h"
#include "tide_elastic.h"
#include "tide_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One call of tideCheckStation and its outcome. The refusal text serves twice: a null pointer
// expects status 0 and an empty message, and a text expects -1 and exactly that message.
struct StationCase {
	double longitude, latitude, elevation;
	const char *refusal;  // nullptr: within the bounds
};

// The ends themselves are accepted, so both poles, -360 and 360 degrees, -12000 and 100000 pass,
// while 90.0000001 fails. A NaN or an infinity gets the wording "not a finite number" in place of
// the range. In the last row every argument is out of range and the latitude is reported, although
// the longitude comes first in the call.
const StationCase stationCases[] = {
	{0, 45, 0, nullptr},
	{-360, 90, -12000, nullptr},
	{360, -90, 100000, nullptr},
	{0, 90.0000001, 0, "latitude 90.0000001 is not within -90 to 90"},
	{0, -1000, 0, "latitude -1000 is not within -90 to 90"},
	{0, NAN, 0, "latitude nan is not a finite number"},
	{360.5, 45, 0, "longitude 360.5 is not within -360 to 360"},
	{-INFINITY, 45, 0, "longitude -inf is not a finite number"},
	{0, 45, 1e308, "elevation 1e+308 is not within -12000 to 100000"},
	{0, 45, 6371000000, "elevation 6371000000 is not within -12000 to 100000"},
	{0, 45, -12000.5, "elevation -12000.5 is not within -12000 to 100000"},
	// The first argument at fault is named.
	{1000, 1000, 1e308, "latitude 1000 is not within -90 to 90"},
};

TEST(TideBounds, StationsBeyondTheBoundsAreNamed)
{
	for (const StationCase &c : stationCases) {
		// Starting from an empty string lets the comparison below hold for an accepted station
		// whether the check leaves the buffer alone or empties it.
		char message[160] = "";
		int status = tideCheckStation(c.longitude, c.latitude, c.elevation, message,
		                              sizeof message);
		EXPECT_EQ(status, c.refusal ? -1 : 0) << message;
		EXPECT_EQ(std::string(message), c.refusal ? c.refusal : "");
	}
}

// One call of tideCheckMoment. The zone offset is in hours and is subtracted from the clock time
// to reach UT; the time scale difference is in seconds, so its limit of 86400 is one day.
struct MomentCase {
	int32_t year, month, day, hour, minute;
	double second, zoneOffset, timeScaleDiff;
	const char *refusal;
};

// The rows fix an order of checks. The year, month and day of the month are judged before the
// range of dates: 1900-02-29 is refused as no day of that month, not as a date too early. The zone
// is applied after that, and a message with "in UT" gives the shifted date: 23:00 on 2100-02-28 at
// -1.5 h is 24.5 h, thus 2100-03-01. A date already out of range as written is refused without "in
// UT", even when its time rounds up to midnight of the first good day.
const MomentCase momentCases[] = {
	{2005, 6, 15, 12, 0, 0, 0, 0, nullptr},
	{1900, 3, 1, 0, 0, 0, 0, 0, nullptr},
	{2100, 2, 28, 23, 59, 59.999, 0, 0, nullptr},
	// Hours composed in floating point make this 24 h; it is within.
	{2100, 2, 28, 23, 59, 59.99999999999999, 0, 0, nullptr},
	{1900, 2, 28, 23, 59, 59.99999999999999, 0, 0,
	 "date 1900-02-28 is not within 1900-03-01 to 2100-02-28"},
	{2004, 2, 29, 0, 0, 0, -24, 86400, nullptr},
	{2000, 2, 29, 0, 0, 0, 0, 0, nullptr},  // a century that is a leap year
	{2100, 3, 1, 0, 0, 0, 0, 0, "date 2100-03-01 is not within 1900-03-01 to 2100-02-28"},
	{1900, 2, 28, 23, 59, 59, 0, 0, "date 1900-02-28 is not within 1900-03-01 to 2100-02-28"},
	// The zone moves the moment across an end of the dates.
	{1900, 3, 1, 0, 30, 0, 1, 0, "date 1900-02-28 in UT is not within 1900-03-01 to 2100-02-28"},
	{2100, 2, 28, 23, 0, 0, -1.5, 0, "date 2100-03-01 in UT is not within 1900-03-01 to 2100-02-28"},
	{26, 6, 15, 0, 0, 0, 0, 0, "year 26 is not within 1900 to 2100"},
	{INT32_MAX, 6, 15, 0, 0, 0, 0, 0, "year 2147483647 is not within 1900 to 2100"},
	{2005, 0, 15, 0, 0, 0, 0, 0, "month 0 is not within 1 to 12"},
	{2005, 13, 15, 0, 0, 0, 0, 0, "month 13 is not within 1 to 12"},
	{2005, 6, 31, 0, 0, 0, 0, 0, "day 31 is not a day of 2005-06"},
	{2005, 6, 0, 0, 0, 0, 0, 0, "day 0 is not a day of 2005-06"},
	{1900, 2, 29, 0, 0, 0, 0, 0, "day 29 is not a day of 1900-02"},
	{2005, 6, 15, 24, 0, 0, 0, 0, "hour 24 is not within 0 to 23"},
	{2005, 6, 15, 99999, 0, 0, 0, 0, "hour 99999 is not within 0 to 23"},
	{2005, 6, 15, -1, 0, 0, 0, 0, "hour -1 is not within 0 to 23"},
	{2005, 6, 15, 0, 60, 0, 0, 0, "minute 60 is not within 0 to 59"},
	{2005, 6, 15, 0, 0, 60, 0, 0, "second 60 is not within 0 to 60, 60 excluded"},
	{2005, 6, 15, 0, 0, -0.5, 0, 0, "second -0.5 is not within 0 to 60, 60 excluded"},
	{2005, 6, 15, 0, 0, NAN, 0, 0, "second nan is not within 0 to 60, 60 excluded"},
	{2005, 6, 15, 0, 0, 0, 24.5, 0, "zoneOffset 24.5 is not within -24 to 24"},
	{2005, 6, 15, 0, 0, 0, NAN, 0, "zoneOffset nan is not a finite number"},
	{2005, 6, 15, 0, 0, 0, 0, 1e6, "timeScaleDiff 1000000 is not within -86400 to 86400"},
	{2005, 6, 15, 0, 0, 0, 0, INFINITY, "timeScaleDiff inf is not a finite number"},
};

TEST(TideBounds, MomentsBeyondTheBoundsAreNamed)
{
	for (const MomentCase &c : momentCases) {
		char message[160] = "";
		int status = tideCheckMoment(c.year, c.month, c.day, c.hour, c.minute, c.second,
		                             c.zoneOffset, c.timeScaleDiff, message, sizeof message);
		EXPECT_EQ(status, c.refusal ? -1 : 0) << message;
		EXPECT_EQ(std::string(message), c.refusal ? c.refusal : "");
	}
}

// One call of tideCheckSeries: a start in whole seconds, a step in seconds and a number of values.
// Step and count are 64 bits wide, and their product can exceed 32 bits, as in the rows with a
// step of 2147483647.
struct SeriesCase {
	int32_t year, month, day, hour, minute, second;
	int64_t step, count;
	const char *refusal;
};

// The last value has to start before 2100-03-01 00:00. From midnight of 2100-02-28 there are 86400
// s left, so a step of 3600 allows 24 values, the last at 23:00. From 1900-03-01 there are 73049
// days or 6311433600 s: a third value at 4294967294 s fits, a fourth at 6442450941 s does not. A
// count of 0 is accepted, yet its start date is still checked.
const SeriesCase seriesCases[] = {
	{2005, 6, 15, 0, 0, 0, 60, 1440, nullptr},
	{2100, 2, 28, 0, 0, 0, 60, 1440, nullptr},  // the last day, to its last minute
	{2100, 2, 28, 0, 0, 0, 1, 86400, nullptr},
	{2100, 2, 28, 0, 0, 0, 1, 86401,
	 "count 86401 runs past 2100-02-28: at most 86400 values at 1 s from the first"},
	{2100, 2, 28, 0, 0, 0, 3600, 100,
	 "count 100 runs past 2100-02-28: at most 24 values at 3600 s from the first"},
	{1900, 3, 1, 0, 0, 0, 2147483647, 3, nullptr},  // 68 years a step
	{1900, 3, 1, 0, 0, 0, 2147483647, 4,
	 "count 4 runs past 2100-02-28: at most 3 values at 2147483647 s from the first"},
	{2005, 6, 15, 0, 0, 0, 60, 0, nullptr},
	{2005, 6, 99, 0, 0, 0, 60, 3, "day 99 is not a day of 2005-06"},
	{2100, 3, 1, 0, 0, 0, 60, 0, "date 2100-03-01 is not within 1900-03-01 to 2100-02-28"},
	{2005, 6, 15, 0, 0, 0, 0, 3, "interval 0 is not a positive number of seconds"},
	{2005, 6, 15, 0, 0, 0, 60, -1, "count -1 is not 0 or more"},
};

TEST(TideBounds, SeriesBeyondTheDatesAreNamed)
{
	for (const SeriesCase &c : seriesCases) {
		char message[160] = "";
		int status = tideCheckSeries(c.year, c.month, c.day, c.hour, c.minute, c.second,
		                             c.step, c.count, message, sizeof message);
		EXPECT_EQ(status, c.refusal ? -1 : 0) << message;
		EXPECT_EQ(std::string(message), c.refusal ? c.refusal : "");
	}
}

// Eight bytes hold seven characters and the terminator, hence "latitud". With no buffer at all the
// status must still come back, so a caller may ask only whether a station is accepted.
TEST(TideBounds, MessagesAreCutToTheirRoom)
{
	char message[8];
	EXPECT_EQ(tideCheckStation(0, 1000, 0, message, sizeof message), -1);
	EXPECT_STREQ(message, "latitud");
	EXPECT_EQ(tideCheckStation(0, 1000, 0, nullptr, 0), -1);
}

// Each entry point of the models, at one station and one moment of UTC.
struct EntryPoint {
	const char *name;
	// A plain function pointer, so the lambdas in the table can capture nothing; each one builds
	// whatever station it needs from its arguments on every call.
	double (*tide)(double longitude, double latitude, double elevation, int32_t year,
	               int32_t month, int32_t day, int32_t hour, int32_t minute);
};

// Builds a station even from refused coordinates, so the status of prepareTideStation is
// deliberately not looked at. Without the assignments after it, a NaN from a refused station could
// not be put down to the coordinates themselves.
TideStation stationFor(TideModel model, double longitude, double latitude, double elevation)
{
	TideStation station;
	char message[160];
	// Refused beyond the bounds; the members are set all the same, so
	// that the station's own functions are asked what they do there.
	prepareTideStation(&station, model, longitude, latitude, elevation, nullptr, message,
	                   sizeof message);
	station.model = model;
	station.longitude = longitude;
	station.latitude = latitude;
	station.elevation = elevation;
	// The elastic model keeps data of its own in the station, which a refused preparation cannot
	// be relied on to have filled, so it is computed here from the same coordinates.
	if (model == elasticModel)
		elasticStation(&station.elastic, longitude, latitude, elevation, wahrDehantFactors,
		               nullptr);
	return station;
}

// Reads one moment through the series function. Taking the second value tests that each value is
// judged by its own time and not by the start of the series: for 24:00 on 2100-02-28 the series
// starts at 23:59, within the dates, and value[1] must still be NaN.
double seriesValue(TideModel model, double longitude, double latitude, double elevation,
                   int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
{
	TideStation station = stationFor(model, longitude, latitude, elevation);
	double value[2];
	// The moment asked for is the second value of the series.
	stationTideSeries(&station, year, month, day, hour, minute - 1, 0, 60, 2, value);
	return value[1];
}

// Adapters that bring the differing argument orders to one signature, so that a single table of
// edge cases runs through them all. The name is only used to tell failures apart.
const EntryPoint entryPoints[] = {
	{"TamEarthTide", [](double lon, double lat, double h, int32_t y, int32_t mo, int32_t d,
	                    int32_t hr, int32_t mi) {
		 // The two trailing zeros are the time scale difference and the zone offset, which leaves
		 // the moment in UTC like the other entries; a later test varies them.
		 return TamEarthTide(y, mo, d, hr, mi, 0, lon, lat, h, 0.0, 0.0);
	 }},
	{"elasticEarthTide", [](double lon, double lat, double h, int32_t y, int32_t mo,
	                        int32_t d, int32_t hr, int32_t mi) {
		 return elasticEarthTide(y, mo, d, hr, mi, 0, lon, lat, h, nullptr);
	 }},
	{"stationTide classical", [](double lon, double lat, double h, int32_t y, int32_t mo,
	                             int32_t d, int32_t hr, int32_t mi) {
		 TideStation s = stationFor(classicalModel, lon, lat, h);
		 return stationTide(&s, y, mo, d, hr, mi, 0);
	 }},
	{"stationTide elastic", [](double lon, double lat, double h, int32_t y, int32_t mo,
	                           int32_t d, int32_t hr, int32_t mi) {
		 TideStation s = stationFor(elasticModel, lon, lat, h);
		 return stationTide(&s, y, mo, d, hr, mi, 0);
	 }},
	{"stationTideSeries classical", [](double lon, double lat, double h, int32_t y,
	                                   int32_t mo, int32_t d, int32_t hr, int32_t mi) {
		 return seriesValue(classicalModel, lon, lat, h, y, mo, d, hr, mi);
	 }},
	{"stationTideSeries elastic", [](double lon, double lat, double h, int32_t y,
	                                 int32_t mo, int32_t d, int32_t hr, int32_t mi) {
		 return seriesValue(elasticModel, lon, lat, h, y, mo, d, hr, mi);
	 }},
};

// A station and a moment given to every entry point, with finite telling whether a number or NaN
// must come back.
struct EdgeCase {
	double longitude, latitude, elevation;
	int32_t year, month, day, hour, minute;
	bool finite;
};

// Unlike tideCheckMoment, which refuses hour 24 by its field, the entry points are expected to
// carry such a time over and judge the resulting date. The earliest accepted row uses minute 1,
// not 0, because seriesValue starts a minute earlier and its first value then falls on 00:00 of
// 1900-03-01.
const EdgeCase edgeCases[] = {
	{0, 45, 0, 2005, 6, 15, 12, 0, true},
	{-360, -90, -12000, 1900, 3, 1, 0, 1, true},
	{360, 90, 100000, 2100, 2, 28, 23, 59, true},
	{0, 45, 0, 2100, 2, 28, 24, 0, false},  // counted on to 2100 March 1
	{0, 45, 0, 1900, 3, 1, 0, -1, false},   // counted back to 1900 February 28
	{0, 45, 0, 2100, 3, 1, 0, 1, false},
	{0, 45, 0, 26, 6, 15, 0, 1, false},
	{0, 1000, 0, 2005, 6, 15, 12, 0, false},
	{0, 45, 1e308, 2005, 6, 15, 12, 0, false},
	{0, 45, 6371000000, 2005, 6, 15, 12, 0, false},
	{720, 45, 0, 2005, 6, 15, 12, 0, false},
	{NAN, 45, 0, 2005, 6, 15, 12, 0, false},
};

TEST(TideBounds, EveryEntryPointGivesNaNBeyondTheBounds)
{
	for (const EntryPoint &entry : entryPoints)
		for (const EdgeCase &c : edgeCases) {
			double value = entry.tide(c.longitude, c.latitude, c.elevation, c.year, c.month,
			                          c.day, c.hour, c.minute);
			EXPECT_EQ(std::isfinite(value), c.finite)
			    << entry.name << " at " << c.latitude << " " << c.longitude << " "
			    << c.elevation << " m, " << c.year << "-" << c.month << "-" << c.day << " "
			    << c.hour << ":" << c.minute << ": " << value;
			// An infinity would also pass the check above as not finite, so NaN is asked for
			// separately.
			if (!c.finite) {
				EXPECT_TRUE(std::isnan(value)) << entry.name << ": " << value;
			}
		}
}

// Each refused call spoils one clock argument and leaves the other at 0. The value 1e300 is finite
// and 25 is just past the 24 h limit, so a test for finiteness alone would not be enough.
TEST(TideBounds, TamEarthTideKeepsItsClockWithinBounds)
{
	EXPECT_TRUE(std::isfinite(TamEarthTide(2005, 6, 15, 12, 0, 0, 0, 45, 0, 69.184, 2.0)));
	EXPECT_TRUE(std::isnan(TamEarthTide(2005, 6, 15, 12, 0, 0, 0, 45, 0, NAN, 0)));
	EXPECT_TRUE(std::isnan(TamEarthTide(2005, 6, 15, 12, 0, 0, 0, 45, 0, 1e300, 0)));
	EXPECT_TRUE(std::isnan(TamEarthTide(2005, 6, 15, 12, 0, 0, 0, 45, 0, 0, 25)));
	EXPECT_TRUE(std::isnan(TamEarthTide(2005, 6, 15, 12, 0, 0, 0, 45, 0, 0, INFINITY)));
}

// A series across an end of the dates has NaN beyond it and, within, the
// values that start within.
TEST(TideBounds, SeriesAcrossAnEndOfTheDates)
{
	for (TideModel model : {classicalModel, elasticModel}) {
		TideStation station = stationFor(model, 3.8657, 43.6289, 50);
		std::vector<double> across(6), within(3);
		// Six hourly values from 21:00 fall at 21, 22 and 23 h on the last day and then at 0, 1
		// and 2 h on March 1, so indices 3 to 5 are beyond the end.
		stationTideSeries(&station, 2100, 2, 28, 21, 0, 0, 3600, 6, across.data());
		stationTideSeries(&station, 2100, 2, 28, 21, 0, 0, 3600, 3, within.data());
		// The comparison is exact, with no tolerance: asking for more values, even ones past the
		// end, must not change those before it.
		for (int k = 0; k < 3; k++)
			EXPECT_EQ(across[k], within[k]) << model << " " << k;
		for (int k = 3; k < 6; k++)
			EXPECT_TRUE(std::isnan(across[k])) << model << " " << k;

		std::vector<double> from(4);
		// Here the start itself is out of range. The values at 22 and 23 h are NaN and index 2 is
		// midnight of March 1, the first value of the second series.
		stationTideSeries(&station, 1900, 2, 28, 22, 0, 0, 3600, 6, across.data());
		stationTideSeries(&station, 1900, 3, 1, 0, 0, 0, 3600, 4, from.data());
		for (int k = 0; k < 2; k++)
			EXPECT_TRUE(std::isnan(across[k])) << model << " " << k;
		// Exact equality again, this time between series with different starts, so a value may
		// depend on its moment but not on how many steps led to it.
		for (int k = 0; k < 4; k++)
			EXPECT_EQ(across[k + 2], from[k]) << model << " " << k;
	}
}

TEST(TideBounds, StationsBeyondTheBoundsAreNotPrepared)
{
	TideStation station;
	char message[160];
	EXPECT_EQ(prepareTideStation(&station, classicalModel, 0, 45, 1e308, nullptr, message,
	                             sizeof message), -1);
	EXPECT_STREQ(message, "elevation 1e+308 is not within -12000 to 100000");
	// The expected message is about the latitude, so the bounds are reported ahead of any trouble
	// with the named file, and the test does not need that file to exist.
	EXPECT_EQ(prepareTideStation(&station, elasticModel, 0, 95, 0, "any.blq", message,
	                             sizeof message), -1);
	EXPECT_STREQ(message, "latitude 95 is not within -90 to 90");
}

}  // namespace

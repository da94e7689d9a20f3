// A station's tide for moments one after another, as a log's records
// come, against the tide of each moment on its own (stationTide): the
// classical model's bit for bit, the elastic model's to 1e-9 microgal.
// The moments are those of logs as they are: at 1 Hz for hours, across
// the ends of a day and a year and the leap second of 2016, with a second
// missed now and then, a second repeated, a step back, an hour lost, a
// stretch at 0.5 Hz, at 10 s and 7 s, and one at no regular step, and in
// 1968, when TT - UTC changed within the day.
#include "tide_station.h"
#include "utc_time.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

constexpr double elasticTolerance = 1e-9;  // microgal

struct Stretch {
	int64_t steps[8];  // seconds between records, repeated in turn; 0 ends
	int count;         // records
};

struct Log {
	const char *name;
	sys_seconds start;
	std::vector<Stretch> stretches;
};

// Each stretch starts one step of its own after the last record.
std::vector<Clock> recordsOf(const Log &log)
{
	std::vector<Clock> records;
	sys_seconds at = log.start;
	bool first = true;
	for (const Stretch &s : log.stretches) {
		int kinds = 0;
		while (kinds < 8 && s.steps[kinds] != 0)
			kinds++;
		for (int n = 0; n < s.count; n++) {
			if (!first)
				at += seconds(s.steps[n % kinds]);
			first = false;
			records.push_back(clockOf(at));
		}
	}
	return records;
}

const std::vector<Log> &logs()
{
	static const std::vector<Log> all = {
		{"1 Hz across a year's end and past 3600 records",
		 sys_days(2025y / December / 31) + 22h + 30min,
		 {{{1}, 9000}}},
		{"1 Hz, a second missed, repeated, a step back, an hour lost",
		 sys_days(2026y / June / 15) + 8h + 59min + 50s,
		 {{{1}, 100}, {{2}, 1}, {{1}, 50}, {{-1, 1}, 6}, {{1}, 40}, {{-7}, 1},
		  {{1}, 80}, {{3600}, 1}, {{1}, 100}}},
		{"every 10 s, then every 7 s",
		 sys_days(2026y / March / 3) + 6h,
		 {{{10}, 300}, {{7}, 300}}},
		{"0.5 Hz, then no regular step, across a day's end",
		 sys_days(2026y / June / 15) + 23h + 50min,
		 {{{2}, 400}, {{3, 1, 4, 1, 5, 9, 2, 6}, 400}}},
		{"1 Hz over the leap second of 2016",
		 sys_days(2016y / December / 31) + 23h + 50min,
		 {{{1}, 1200}}},
		{"1 Hz in 1968, TT - UTC changing within the day",
		 sys_days(1968y / May / 1) + 12h,
		 {{{1}, 300}}},
		{"1 Hz across a day's end in 2021, a second missed",
		 sys_days(2021y / June / 30) + 23h + 55min,
		 {{{1}, 400}, {{2}, 1}, {{1}, 100}}},
	};
	return all;
}

TEST(TideSequence, LogsAreAsTheyClaim)
{
	const std::vector<Log> &all = logs();
	std::vector<Clock> year = recordsOf(all[0]);
	EXPECT_GT(year.size(), 3600u);
	EXPECT_NE(year.front().year, year.back().year);
	std::vector<Clock> gaps = recordsOf(all[1]);
	EXPECT_EQ(gaps[100].second, (gaps[99].second + 2) % 60);
	std::vector<Clock> leap = recordsOf(all[4]);
	EXPECT_EQ(leap.front().year, 2016);
	EXPECT_EQ(leap.back().year, 2017);
	std::vector<Clock> dayEnd = recordsOf(all[6]);
	EXPECT_NE(dayEnd.front().day, dayEnd.back().day);
}

struct Model {
	const char *name;
	TideModel model;
	const char *loadingPath;
	const char *orientationPath;
};

const Model models[] = {
	{"classical", classicalModel, nullptr, nullptr},
	{"elastic", elasticModel, nullptr, nullptr},
	{"elastic with ocean loading", elasticModel, SAMPLE_LOADING, nullptr},
	{"elastic with the Earth's orientation of 2020-2021", elasticModel, SAMPLE_LOADING,
	 EARTH_ORIENTATION_DIR "/eopc04_IAU2000.2020-2021"},
	{"elastic with the Earth's orientation over the leap second of 2016", elasticModel,
	 nullptr, EARTH_ORIENTATION_DIR "/eopc04_IAU2000.2016-12-2017-01"},
};

// The sample loading file's station, Montpellier.
constexpr double longitude = 3.8657, latitude = 43.6289, elevation = 50;

TidePreparedStation *stationFor(const Model &model)
{
	TidePreparedStation *station = tideStationNew(model.model, longitude, latitude, elevation);
	char message[256];
	if (model.loadingPath != nullptr) {
		EXPECT_EQ(tideStationSetLoading(station, model.loadingPath, message, sizeof message), 0)
		    << message;
	}
	if (model.orientationPath != nullptr) {
		EXPECT_EQ(tideStationSetEarthOrientation(station, model.orientationPath, message,
		                                         sizeof message),
		          0)
		    << message;
	}
	return station;
}

// Whether the station's files serve every record of the log.
bool serves(const TidePreparedStation *station, const std::vector<Clock> &records)
{
	char message[256];
	for (const Clock *c : {&records.front(), &records.back()})
		if (tideStationCovers(station, c->year, c->month, c->day, c->hour, c->minute,
		                      c->second, 0, message, sizeof message) < 0)
			return false;
	return true;
}

TEST(TideSequence, EachRecordHasTheTideOfItsMoment)
{
	for (const Model &model : models) {
		TidePreparedStation *station = stationFor(model);
		TideSequence *sequence = tideSequenceNew(station);
		int logsServed = 0;
		for (const Log &log : logs()) {
			std::vector<Clock> records = recordsOf(log);
			if (!serves(station, records))
				continue;
			logsServed++;
			double largest = 0;
			std::size_t differing = 0, where = 0;
			for (std::size_t n = 0; n < records.size(); n++) {
				const Clock &c = records[n];
				double got = tideSequenceTide(sequence, c.year, c.month, c.day, c.hour,
				                              c.minute, c.second);
				double single = tideStationTide(station, c.year, c.month, c.day, c.hour,
				                                c.minute, c.second);
				if (model.model == classicalModel) {
					if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(single) &&
					    differing++ == 0)
						where = n;
				} else if (!(std::fabs(got - single) <= largest)) {
					largest = std::fabs(got - single);
					where = n;
				}
			}
			EXPECT_EQ(differing, 0u) << model.name << ", " << log.name << ": first at record "
			                         << where;
			EXPECT_LE(largest, elasticTolerance) << model.name << ", " << log.name
			                                     << ": at record " << where;
		}
		EXPECT_GT(logsServed, 0) << model.name;
		tideSequenceFree(sequence);
		tideStationFree(station);
	}
}

TEST(TideSequence, MonthOutsideTheYearGivesNaNAndTheSequenceGoesOn)
{
	for (const Model &model : models) {
		if (model.orientationPath != nullptr)
			continue;
		TidePreparedStation *station = stationFor(model);
		TideSequence *sequence = tideSequenceNew(station);
		for (int32_t second = 0; second < 40; second++) {
			int32_t month = second == 20 ? 13 : second == 21 ? 0 : 6;
			double got = tideSequenceTide(sequence, 2026, month, 15, 9, 0, second);
			if (month != 6) {
				EXPECT_TRUE(std::isnan(got)) << model.name << ", month " << month;
				continue;
			}
			double single = tideStationTide(station, 2026, 6, 15, 9, 0, second);
			EXPECT_NEAR(got, single, model.model == classicalModel ? 0 : elasticTolerance)
			    << model.name << ", second " << second;
		}
		tideSequenceFree(sequence);
		tideStationFree(station);
	}
}

// A moment beyond the Earth-orientation file's span has no value, and the
// moments after it, back within the span, have theirs.
TEST(TideSequence, MomentsBeyondTheEarthOrientationFileHaveNone)
{
	TidePreparedStation *station = stationFor(models[3]);
	TideSequence *sequence = tideSequenceNew(station);
	EXPECT_TRUE(std::isnan(tideSequenceTide(sequence, 2022, 1, 1, 0, 0, 1)));
	for (int32_t second = 0; second < 5; second++)
		EXPECT_NEAR(tideSequenceTide(sequence, 2021, 12, 30, 12, 0, second),
		            tideStationTide(station, 2021, 12, 30, 12, 0, second), elasticTolerance);
	tideSequenceFree(sequence);
	tideStationFree(station);
}

}  // namespace

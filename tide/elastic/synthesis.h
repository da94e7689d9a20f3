/*
 * elasticTide (tide_elastic.h) at a second that may carry a fraction.
 * Internal to the library; not installed.
 */
#ifndef TIDE_ELASTIC_SYNTHESIS_H
#define TIDE_ELASTIC_SYNTHESIS_H

#include "elastic/fundamental_arguments.h"
#include "elastic/loading_tide.h"
#include "elastic/tide_catalogue.h"
#include "tide_elastic.h"
#include "time/time_scale.h"
#include "elastic/wave_sums.h"

#include <cstddef>
#include <cstdint>

namespace tide {

// The tide at a prepared station at a moment in UTC, microgal; for a whole
// second, elasticTide's value bit for bit.  NaN for a month outside 1-12,
// and for a second that is not a number or of magnitude 2^53 or more.
double elasticTideAt(const ElasticStation &station, int32_t year,
                     int32_t month, int32_t day, int32_t hour, int32_t minute,
                     double second);

// The same at a moment of the time scale, which may carry UT1 - UTC.
double elasticTideAt(const ElasticStation &station, const Moment &m);

// count values from moment m on, step seconds apart, all within m's UTC
// day, as elasticTideSeries makes them (by the bands' envelopes, or for a
// few values each wave turned on); UT1 - UTC and its rate turn the Earth
// through the day.
void elasticDaySeries(const ElasticStation &station, const Moment &m,
                      int32_t step, size_t count, double *values);

// Waves as the series holds them, each a phasor and its turn over one
// step (wave_sums.h), padded with zero waves to whole lanes.
template <std::size_t Limit>
struct WaveColumns {
	double re[Limit], im[Limit];
	double turnRe[Limit], turnIm[Limit];
	std::size_t count;
};

constexpr std::size_t wholeLanes(std::size_t waves)
{
	return (waves + waveLanes - 1) / waveLanes * waveLanes;
}

// The series' waves: the catalogue's, then the loading's terms.
using SeriesWaves = WaveColumns<wholeLanes(catalogueWaves + loadingTermLimit)>;

// The catalogue's waves whose amplitudes change with time (C1, S1).
consteval std::size_t countDriftingWaves()
{
	std::size_t n = 0;
	for (const CatalogueWave &w : tamuraCatalogue)
		n += w.c1 != 0 || w.s1 != 0;
	return n;
}
inline constexpr std::size_t driftingWaves = countDriftingWaves();
using DriftWaves = WaveColumns<wholeLanes(driftingWaves)>;

// What the synthesis keeps from one moment of a station for the next:
// the waves as the series holds them, and beside them the rates of the
// amplitudes that change, which the series holds for a day, as waves of
// their own; and the values of the next runBlock steps, which the waves
// are turned on to at once, as the series turns them.
inline constexpr int runBlock = 32;
struct ElasticRun {
	bool started;
	int64_t mjd;          // the UTC day of the waves
	double ttMinusUtc;    // seconds, on that day
	double t;             // TT, Julian centuries, at the waves' start
	int64_t step;         // seconds of one turn
	int turns;            // since the waves' start
	int64_t blockStart;   // second of the day of the first value kept
	int blockCount;       // values kept
	double blockWaves[runBlock];   // microgal
	double blockDrifts[runBlock];  // microgal per Julian century
	int64_t lastSecond;   // second of the day of the last moment
	int64_t lastGap;      // seconds from the moment before to the last
	double lastValue;     // microgal
	SeriesWaves waves;    // amplitudes at t
	DriftWaves drifts;    // their rates
};

// A run before its first moment.
void startElasticRun(ElasticRun &run);

/*
 * elasticTide (microgal) at the station at a UTC clock time (month 1-12,
 * whole seconds), to 1e-9 microgal.  A moment that lies a whole number of
 * steps on from the last, within the values kept or the next runBlock,
 * takes its value from them; a moment at the same second, the same value;
 * any other starts the waves afresh with the step from the last moment,
 * as do the second of two gaps alike that differ from the step (a log at
 * 10 s), a new UTC day, a change of TT - UTC, and every runTurnLimit
 * turns, before the rounding of the turns adds up.
 */
inline constexpr int runTurnLimit = 3600;
double elasticRunTide(ElasticRun &run, const ElasticStation &station,
                      int32_t year, int32_t month, int32_t day, int32_t hour,
                      int32_t minute, int32_t second);

// The same at a moment of the time scale in whole seconds, which may carry
// UT1 - UTC: its value and rate at the moment that starts the waves turn
// them on, as they do through a day of elasticDaySeries.
double elasticRunTide(ElasticRun &run, const ElasticStation &station, const Moment &m);

}  // namespace tide

#endif

// A station prepared once for the model a front end chose.
#include "tide_station.h"

#include "classical/tidal_gravity.h"
#include "elastic/synthesis.h"
#include "tide.h"

#include <cmath>
#include <cstdio>
#include <new>

extern "C" int prepareTideStation(TideStation *station, TideModel model,
                                  double longitude, double latitude,
                                  double elevation, const char *loadingPath,
                                  char *message, size_t size)
{
	*station = TideStation{};
	station->model = model;
	station->longitude = longitude;
	station->latitude = latitude;
	station->elevation = elevation;
	if (model != elasticModel) {
		if (loadingPath == nullptr)
			return 0;
		std::snprintf(message, size, "%s: ocean loading needs the elastic model",
		              loadingPath);
		return -1;
	}
	OceanLoading loading;
	if (loadingPath != nullptr &&
	    readOceanLoading(loadingPath, longitude, latitude, &loading, message, size) != 0)
		return -1;
	elasticStation(&station->elastic, longitude, latitude, elevation,
	               wahrDehantFactors, loadingPath != nullptr ? &loading : nullptr);
	return 0;
}

extern "C" double stationTide(const TideStation *station, int32_t year,
                              int32_t month, int32_t day, int32_t hour,
                              int32_t minute, double second)
{
	if (station->model == elasticModel)
		return tide::elasticTideAt(station->elastic, year, month, day, hour,
		                           minute, second);
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53))
		return NAN;
	return tide::tamEarthTideAt(year, month, day,
	                            tide::universalTime(hour, minute, second, 0.0),
	                            station->longitude, station->latitude,
	                            station->elevation, 0.0);
}

extern "C" void stationTideSeries(const TideStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second,
                                  int32_t stepSeconds, size_t count,
                                  double *values)
{
	if (station->model == elasticModel) {
		elasticTideSeries(&station->elastic, year, month, day, hour, minute,
		                  second, stepSeconds, count, values);
		return;
	}
	if (month < 1 || month > 12 || stepSeconds <= 0) {
		for (size_t n = 0; n < count; n++)
			values[n] = NAN;
		return;
	}
	tide::tamEarthTideSeries(year, month, day, hour, minute, second,
	                         stepSeconds, count, station->longitude,
	                         station->latitude, station->elevation, values);
}

namespace {

// What a sequence keeps, by model, in its state.
union SequenceState {
	tide::ClassicalRun classical;
	tide::ElasticRun elastic;
};
static_assert(sizeof(SequenceState) <= sizeof(TideSequence::state));
static_assert(alignof(SequenceState) <= alignof(decltype(TideSequence::state)));

SequenceState &stateOf(TideSequence *sequence)
{
	return *std::launder(reinterpret_cast<SequenceState *>(sequence->state.bytes));
}

}  // namespace

extern "C" void startTideSequence(TideSequence *sequence, const TideStation *station)
{
	sequence->station = station;
	SequenceState *state = new (sequence->state.bytes) SequenceState;
	if (station->model == elasticModel)
		tide::startElasticRun(state->elastic);
	else
		state->classical = tide::classicalRun(station->longitude, station->latitude,
		                                      station->elevation);
}

extern "C" double sequenceTide(TideSequence *sequence, int32_t year, int32_t month,
                               int32_t day, int32_t hour, int32_t minute,
                               int32_t second)
{
	const TideStation *station = sequence->station;
	if (station->model == elasticModel)
		return tide::elasticRunTide(stateOf(sequence).elastic, station->elastic, year,
		                            month, day, hour, minute, second);
	if (month < 1 || month > 12)
		return NAN;
	return tide::classicalRunTide(stateOf(sequence).classical, year, month, day, hour,
	                              minute, second);
}

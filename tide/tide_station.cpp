// A station prepared once for the model a front end chose.
#include "tide_station.h"

#include "bounds/bounds.h"
#include "classical/tidal_gravity.h"
#include "elastic/synthesis.h"
#include "model_constants.h"
#include "orientation/earth_orientation.h"
#include "tide.h"
#include "tide_bounds.h"
#include "time/time_scale.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace {

// What a sequence keeps of the moment before, by model.
union ModelRun {
	tide::ClassicalRun classical;
	tide::ElasticRun elastic;
};

/*
 * What a station's models keep of it: its place and what each model
 * prepares once (the elastic model its ElasticStation).  The library's
 * own layout, behind the handle TidePreparedStation, so that a model added
 * later keeps its state here without changing the interface; the fixed
 * TideStation of prepareTideStation's callers is filled from it, and read
 * back into it, for the models it has room for.
 */
struct ModelState {
	double longitude = NAN, latitude = NAN, elevation = NAN;  // NaN: at no place
	ElasticStation elastic{};
};

/*
 * A model as a station runs it: one entry each, in TideModel's order, so
 * that every function below dispatches through the table and a model
 * added later is an entry here (and its enumerator in tide_station.h).
 */
struct StationModel {
	TideModel model;
	// Whether the station may take ocean loading; the message names the
	// elastic model, the one that does.
	bool takesLoading;
	// Fills what the model keeps of a station whose place is set, with the
	// loading when given.
	void (*prepare)(ModelState &station, const OceanLoading *loading);
	// stationTide and stationTideSeries for a station of the model.
	double (*tide)(const ModelState &station, int32_t year, int32_t month, int32_t day,
	               int32_t hour, int32_t minute, double second);
	void (*series)(const ModelState &station, int32_t year, int32_t month, int32_t day,
	               int32_t hour, int32_t minute, int32_t second, int32_t stepSeconds,
	               size_t count, double *values);
	// A sequence's first state, and its tide at a clock time.
	void (*startRun)(const ModelState &station, ModelRun &run);
	double (*runTide)(ModelRun &run, const ModelState &station, int32_t year, int32_t month,
	                  int32_t day, int32_t hour, int32_t minute, int32_t second);
	// The same at a moment of the time scale that carries UT1 - UTC, for the
	// Earth's orientation: the tide, count values within the moment's UTC
	// day, a sequence's tide.  nullptr for a model that takes no orientation
	// (the message names the elastic model, the one that does).
	double (*tideAt)(const ModelState &station, const tide::Moment &m);
	void (*daySeries)(const ModelState &station, const tide::Moment &m, int32_t stepSeconds,
	                  size_t count, double *values);
	double (*runTideAt)(ModelRun &run, const ModelState &station, const tide::Moment &m);
};

// The classical model: TamEarthTide, held to the bounds here, since the
// model itself checks nothing.

void prepareClassical(ModelState &, const OceanLoading *)
{
}

double classicalTide(const ModelState &s, int32_t year, int32_t month, int32_t day,
                     int32_t hour, int32_t minute, double second)
{
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53))
		return NAN;
	double ut = tide::universalTime(hour, minute, second, 0.0);
	if (!tide::stationWithinBounds(s.longitude, s.latitude, s.elevation) ||
	    !tide::momentWithinDates(year, month, day, hour, minute, second))
		return NAN;
	return tide::tamEarthTideAt(year, month, day, ut, s.longitude, s.latitude, s.elevation,
	                            0.0);
}

void classicalSeries(const ModelState &s, int32_t year, int32_t month, int32_t day,
                     int32_t hour, int32_t minute, int32_t second, int32_t stepSeconds,
                     size_t count, double *values)
{
	if (!tide::stationWithinBounds(s.longitude, s.latitude, s.elevation)) {
		std::fill(values, values + count, NAN);
		return;
	}
	tide::seriesInDates(year, month, day, hour, minute, second, stepSeconds,
	    count, values, [&](const tide::CivilMoment &m, size_t n, double *part) {
		tide::tamEarthTideSeries(m.year, m.month, m.day, m.hour, m.minute,
		                         m.second, stepSeconds, n, s.longitude,
		                         s.latitude, s.elevation, part);
	});
}

void startClassicalRun(const ModelState &s, ModelRun &run)
{
	run.classical = tide::classicalRun(s.longitude, s.latitude, s.elevation);
}

double classicalRunTide(ModelRun &run, const ModelState &, int32_t year, int32_t month,
                        int32_t day, int32_t hour, int32_t minute, int32_t second)
{
	return tide::classicalRunTide(run.classical, year, month, day, hour, minute, second);
}

// The elastic model, which holds itself to the bounds.

void prepareElastic(ModelState &s, const OceanLoading *loading)
{
	elasticStation(&s.elastic, s.longitude, s.latitude, s.elevation, wahrDehantFactors,
	               loading);
}

double elasticTide(const ModelState &s, int32_t year, int32_t month, int32_t day,
                   int32_t hour, int32_t minute, double second)
{
	return tide::elasticTideAt(s.elastic, year, month, day, hour, minute, second);
}

void elasticSeries(const ModelState &s, int32_t year, int32_t month, int32_t day,
                   int32_t hour, int32_t minute, int32_t second, int32_t stepSeconds,
                   size_t count, double *values)
{
	elasticTideSeries(&s.elastic, year, month, day, hour, minute, second, stepSeconds, count,
	                  values);
}

void startElasticRun(const ModelState &, ModelRun &run)
{
	tide::startElasticRun(run.elastic);
}

double elasticRunTide(ModelRun &run, const ModelState &s, int32_t year, int32_t month,
                      int32_t day, int32_t hour, int32_t minute, int32_t second)
{
	return tide::elasticRunTide(run.elastic, s.elastic, year, month, day, hour, minute,
	                            second);
}

double elasticTideAt(const ModelState &s, const tide::Moment &m)
{
	return tide::elasticTideAt(s.elastic, m);
}

void elasticDaySeries(const ModelState &s, const tide::Moment &m, int32_t stepSeconds,
                      size_t count, double *values)
{
	tide::elasticDaySeries(s.elastic, m, stepSeconds, count, values);
}

double elasticRunTideAt(ModelRun &run, const ModelState &s, const tide::Moment &m)
{
	return tide::elasticRunTide(run.elastic, s.elastic, m);
}

constexpr StationModel stationModels[] = {
	{classicalModel, false, prepareClassical, classicalTide, classicalSeries,
	 startClassicalRun, classicalRunTide, nullptr, nullptr, nullptr},
	{elasticModel, true, prepareElastic, elasticTide, elasticSeries, startElasticRun,
	 elasticRunTide, elasticTideAt, elasticDaySeries, elasticRunTideAt},
};

constexpr bool inModelOrder()
{
	for (size_t i = 0; i < std::size(stationModels); i++)
		if (stationModels[i].model != static_cast<TideModel>(i))
			return false;
	return true;
}
static_assert(inModelOrder(), "stationModels[model] is the entry of model");

// The entry of a model; nullptr for a value that names none.
const StationModel *stationModel(TideModel model)
{
	auto n = static_cast<size_t>(model);
	return n < std::size(stationModels) ? &stationModels[n] : nullptr;
}

// Prepares state for the model of entry, as prepareTideStation does:
// refused, the state is left at no place, where every model answers NaN,
// so that a caller who goes on is never given a number.
int prepareState(ModelState *state, const StationModel &entry, double longitude,
                 double latitude, double elevation, const char *loadingPath, char *message,
                 size_t size)
{
	*state = ModelState{};
	entry.prepare(*state, nullptr);
	if (tideCheckStation(longitude, latitude, elevation, message, size) != 0)
		return -1;
	if (loadingPath != nullptr && !entry.takesLoading) {
		std::snprintf(message, size, "%s: ocean loading needs the elastic model",
		              loadingPath);
		return -1;
	}
	OceanLoading loading;
	if (loadingPath != nullptr &&
	    readOceanLoading(loadingPath, longitude, latitude, &loading, message, size) != 0)
		return -1;
	state->longitude = longitude;
	state->latitude = latitude;
	state->elevation = elevation;
	entry.prepare(*state, loadingPath != nullptr ? &loading : nullptr);
	return 0;
}

// The state in a TideStation's fixed layout.
ModelState stateOf(const TideStation &station)
{
	ModelState state;
	state.longitude = station.longitude;
	state.latitude = station.latitude;
	state.elevation = station.elevation;
	state.elastic = station.elastic;
	return state;
}

}  // namespace

extern "C" int prepareTideStation(TideStation *station, TideModel model,
                                  double longitude, double latitude,
                                  double elevation, const char *loadingPath,
                                  char *message, size_t size)
{
	char none[1];
	message = tide::messageRoom(message, size, none);
	if (station == nullptr) {
		std::snprintf(message, size, "no station to prepare");
		return -1;
	}
	*station = TideStation{};
	station->model = model;
	const StationModel *entry = stationModel(model);
	if (entry == nullptr) {
		std::snprintf(message, size, "no tide model %d", static_cast<int>(model));
		return -1;
	}
	ModelState state;
	const int result = prepareState(&state, *entry, longitude, latitude, elevation,
	                                loadingPath, message, size);
	station->longitude = state.longitude;
	station->latitude = state.latitude;
	station->elevation = state.elevation;
	station->elastic = state.elastic;
	return result;
}

extern "C" double stationTide(const TideStation *station, int32_t year,
                              int32_t month, int32_t day, int32_t hour,
                              int32_t minute, double second)
{
	const StationModel *entry = station != nullptr ? stationModel(station->model) : nullptr;
	if (entry == nullptr)
		return NAN;
	return entry->tide(stateOf(*station), year, month, day, hour, minute, second);
}

extern "C" void stationTideSeries(const TideStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second,
                                  int32_t stepSeconds, size_t count,
                                  double *values)
{
	if (values == nullptr)
		return;
	const StationModel *entry = station != nullptr ? stationModel(station->model) : nullptr;
	if (entry == nullptr) {
		std::fill(values, values + count, NAN);
		return;
	}
	entry->series(stateOf(*station), year, month, day, hour, minute, second, stepSeconds,
	              count, values);
}

struct TidePreparedStation {
	// The models' state: the place, the ocean loading; at no place when
	// the place given is beyond the bounds.
	ModelState state;
	const StationModel *model;  // the entry of the model
	double longitude, latitude, elevation;  // the place as given
	bool hasOrientation;
	tide::EarthOrientation orientation;
	tide::MeanPole meanPole;
	tide::RotationFactors rotation;
};

namespace {

// "2021-12-31T00:00Z" of a day, or with the second of the day (and its
// fraction, where it has one, to the microsecond).
void formatMoment(int64_t mjd, double secondOfDay, bool withSeconds, char (&text)[64])
{
	const std::chrono::year_month_day date = dateOfMjd(mjd);
	long second = static_cast<long>(secondOfDay);
	double fraction = secondOfDay - static_cast<double>(second);
	if (withSeconds) {
		int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld",
		                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
		                      static_cast<unsigned>(date.day()), second / 3600, second / 60 % 60,
		                      second % 60);
		// ".25" of "0.250000", to the microsecond, never rounded up to a
		// whole second; nothing below a microsecond.
		char digits[16] = "0.";
		if (fraction > 0)
			std::snprintf(digits, sizeof digits, "%.6f", std::fmin(fraction, 0.999999));
		std::size_t end = std::strlen(digits);
		while (end > 2 && digits[end - 1] == '0')
			digits[--end] = '\0';
		std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%sZ",
		              end > 2 ? digits + 1 : "");
	} else {
		std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
		              static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
	}
}

// The last day whose row the value at a served moment is made from: the
// cubic's four days, or the day alone at its 0 h.
int64_t lastDayUsed(const tide::EarthOrientation &eop, const tide::Moment &m)
{
	if (m.secondOfDay == 0)
		return m.mjd;
	int64_t first = std::clamp<int64_t>(m.mjd - 1, eop.firstMjd, tide::lastServedMjd(eop) - 3);
	return first + 3;
}

// The Earth's orientation at a served moment, turning the moment's Earth.
tide::Orientation orient(const TidePreparedStation &s, tide::Moment *m)
{
	tide::Orientation o = tide::orientationAt(s.orientation, s.meanPole, m->mjd, m->secondOfDay);
	m->ut1MinusUtc = o.ut1MinusUtc;
	m->ut1Rate = o.ut1Rate;
	return o;
}

// The pole tide and the length-of-day term through a UTC day: a cubic in
// the fraction of the day, as x and y are (the secular pole and the
// length of day are linear), so Newton's form through its values at the
// thirds of the day gives every moment's for a few operations.
struct DayCubic {
	double value, first, second, third;  // at 0, and Newton's differences

	double at(double dayFraction) const
	{
		double u = 3 * dayFraction;
		return value + u * (first + (u - 1) * (second + (u - 2) * third));
	}
};

DayCubic rotationThroughDay(const TidePreparedStation &s, int64_t mjd)
{
	double v[4];
	for (int j = 0; j < 4; j++)
		v[j] = tide::rotationTide(s.rotation, tide::orientationAt(s.orientation, s.meanPole, mjd,
		                                                          j * tide::secondsPerDay / 3));
	double d1[3] = {v[1] - v[0], v[2] - v[1], v[3] - v[2]};
	double d2[2] = {d1[1] - d1[0], d1[2] - d1[1]};
	return {v[0], d1[0], d2[0] / 2, (d2[1] - d2[0]) / 6};
}

/*
 * The fractions of the day, (firstSecond + k step) / 86400, of a day's
 * count moments, or nullptr for more than a day of minutes: the same for
 * every day whose first moment is at the same second, so divided out once
 * and kept for the days after (a division for each moment cost a
 * twentieth of a year's run at 1 min).  One for each thread, since a
 * prepared station may be used from any.
 */
const double *dayFractions(double firstSecond, int32_t stepSeconds, size_t count)
{
	constexpr size_t kept = 2048;
	thread_local double fractions[kept];
	thread_local double keptFirst = NAN;
	thread_local int32_t keptStep = 0;
	thread_local size_t keptCount = 0;
	if (count > kept)
		return nullptr;
	if (firstSecond != keptFirst || stepSeconds != keptStep)
		keptCount = 0;
	for (; keptCount < count; keptCount++)
		fractions[keptCount] = (firstSecond + static_cast<double>(keptCount) * stepSeconds) /
		                       tide::secondsPerDay;
	keptFirst = firstSecond;
	keptStep = stepSeconds;
	return fractions;
}

// A setter's refusal of no station or of nothing to set: "no station", or
// missing, which names what was not given.
bool refusedMissing(const TidePreparedStation *station, const char *given, const char *missing,
                    char *message, size_t size)
{
	if (station != nullptr && given != nullptr)
		return false;
	std::snprintf(message, size, "%s", station == nullptr ? "no station" : missing);
	return true;
}

}  // namespace

extern "C" TidePreparedStation *tideStationNew(TideModel model, double longitude,
                                               double latitude, double elevation)
{
	const StationModel *entry = stationModel(model);
	if (entry == nullptr)
		return nullptr;
	TidePreparedStation *s = new (std::nothrow) TidePreparedStation{};
	if (s == nullptr)
		return nullptr;
	s->model = entry;
	s->longitude = longitude;
	s->latitude = latitude;
	s->elevation = elevation;
	// Beyond the bounds the station answers NaN, and tideStationSetLoading
	// names what is wrong with the place.
	char none[1];
	prepareState(&s->state, *entry, longitude, latitude, elevation, nullptr, none, sizeof none);
	s->rotation = tide::rotationFactors(latitude, longitude);
	return s;
}

extern "C" void tideStationFree(TidePreparedStation *station)
{
	delete station;
}

extern "C" int tideStationSetLoading(TidePreparedStation *station, const char *path,
                                     char *message, size_t size)
{
	char none[1];
	message = tide::messageRoom(message, size, none);
	if (refusedMissing(station, path, "no BLQ file named", message, size))
		return -1;
	ModelState prepared;
	if (prepareState(&prepared, *station->model, station->longitude, station->latitude,
	                 station->elevation, path, message, size) != 0)
		return -1;
	station->state = prepared;
	return 0;
}

namespace {

// The Earth's orientation from path into the station, read by read (the
// whole file or a span's rows); -1 after the message.
template <typename Read>
int setEarthOrientation(TidePreparedStation *station, const char *path, char *message,
                        size_t size, Read read)
{
	char none[1];
	message = tide::messageRoom(message, size, none);
	if (refusedMissing(station, path, "no Earth-orientation file named", message, size))
		return -1;
	if (station->model->tideAt == nullptr) {
		std::snprintf(message, size, "%s: Earth orientation needs the elastic model", path);
		return -1;
	}
	tide::EarthOrientation orientation;
	if (!read(&orientation, message, size))
		return -1;
	station->orientation = std::move(orientation);
	station->hasOrientation = true;
	return 0;
}

}  // namespace

extern "C" int tideStationSetEarthOrientation(TidePreparedStation *station, const char *path,
                                              char *message, size_t size)
{
	return setEarthOrientation(station, path, message, size,
	    [path](tide::EarthOrientation *read, char *m, size_t n) {
		return tide::readEarthOrientation(path, read, m, n);
	});
}

extern "C" int tideStationSetEarthOrientationFor(TidePreparedStation *station,
                                                 const char *path, int32_t year,
                                                 int32_t month, int32_t day, int32_t hour,
                                                 int32_t minute, double second,
                                                 int64_t seconds, char *message, size_t size)
{
	// A span the moments cannot make, or longer than the models' dates,
	// is no span: the whole file.
	constexpr int64_t longestSpan = int64_t{201} * 366 * tide::secondsPerDay;
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53) || seconds < 0 ||
	    seconds > longestSpan || !tide::momentWithinDates(year, month, day, hour, minute, second))
		return tideStationSetEarthOrientation(station, path, message, size);
	const tide::Moment first = tide::utcMoment(year, month, day, hour, minute, second);
	const tide::Moment last = tide::utcMoment(year, month, day, hour, minute, second, seconds);
	return setEarthOrientation(station, path, message, size,
	    [&](tide::EarthOrientation *read, char *m, size_t n) {
		return tide::readEarthOrientationSpan(path, first.mjd, last.mjd, read, m, n);
	});
}

extern "C" int tideStationSetMeanPole(TidePreparedStation *station, const char *name,
                                      char *message, size_t size)
{
	char none[1];
	message = tide::messageRoom(message, size, none);
	if (refusedMissing(station, name, "no mean pole named: iers2018 or reference", message,
	                   size))
		return -1;
	if (std::strcmp(name, "reference") == 0) {
		station->meanPole = tide::MeanPole::reference;
		return 0;
	}
	if (std::strcmp(name, "iers2018") == 0) {
		station->meanPole = tide::MeanPole::iers2018;
		return 0;
	}
	std::snprintf(message, size, "mean pole \"%s\" is not iers2018 or reference", name);
	return -1;
}

extern "C" int tideStationCovers(const TidePreparedStation *station, int32_t year,
                                 int32_t month, int32_t day, int32_t hour, int32_t minute,
                                 double second, int64_t seconds, char *message, size_t size)
{
	char none[1];
	message = tide::messageRoom(message, size, none);
	if (station == nullptr) {
		std::snprintf(message, size, "no station");
		return -1;
	}
	if (tide::checkSpanWithinDates(year, month, day, hour, minute, second, seconds, message,
	                               size) != 0)
		return -1;
	if (!station->hasOrientation)
		return 0;
	const tide::EarthOrientation &eop = station->orientation;
	tide::Moment start = tide::utcMoment(year, month, day, hour, minute, second);
	tide::Moment end = tide::utcMoment(year, month, day, hour, minute, second, seconds);
	bool startServed = tide::servesMoment(eop, start.mjd, start.secondOfDay);
	if (!startServed || !tide::servesMoment(eop, end.mjd, end.secondOfDay)) {
		// The first moment not served, of those a whole number of seconds
		// after the start: the start itself, or the first after 0 h of the
		// file's last day.
		tide::Moment outside = start;
		if (startServed) {
			double toLast = static_cast<double>(tide::lastServedMjd(eop) - start.mjd) *
			                    tide::secondsPerDay - start.secondOfDay;
			outside = tide::utcMoment(year, month, day, hour, minute, second,
			                          static_cast<int64_t>(std::floor(toLast)) + 1);
		}
		// The file's whole span named, though only some of its rows may
		// have been read; a moment within it but outside the rows read
		// for the span the station was prepared for is named as such.
		bool before = outside.mjd < eop.fileFirstMjd;
		char at[64], first[64], last[64];
		formatMoment(outside.mjd, outside.secondOfDay, true, at);
		if (!before && outside.mjd < eop.fileLastMjd) {
			formatMoment(tide::firstServedMjd(eop), 0, false, first);
			formatMoment(tide::lastServedMjd(eop), 0, false, last);
			std::snprintf(message, size, "%s: %s is outside the rows read for the span the "
			              "station was prepared for, %sT00:00Z to %sT00:00Z",
			              eop.path.c_str(), at, first, last);
			return -1;
		}
		formatMoment(eop.fileFirstMjd, 0, false, first);
		formatMoment(eop.fileLastMjd, 0, false, last);
		std::snprintf(message, size, "%s: %s is outside its span, %sT00:00Z to %sT00:00Z; %s",
		              eop.path.c_str(), at, first, last,
		              before ? tide::earlierOrientationFiles : tide::laterOrientationFiles);
		return -1;
	}
	if (lastDayUsed(eop, end) < eop.firstPredictedMjd)
		return 0;
	char from[64];
	formatMoment(eop.firstPredictedMjd, 0, false, from);
	std::snprintf(message, size, "%s: predicted values used, from %s on", eop.path.c_str(),
	              from);
	return 1;
}

extern "C" double tideStationTide(const TidePreparedStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  double second)
{
	if (station == nullptr)
		return NAN;
	const ModelState &s = station->state;
	if (!station->hasOrientation)
		return station->model->tide(s, year, month, day, hour, minute, second);
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53))
		return NAN;
	tide::Moment m = tide::utcMoment(year, month, day, hour, minute, second);
	if (!tide::momentWithinDates(year, month, day, hour, minute, second) ||
	    !tide::servesMoment(station->orientation, m.mjd, m.secondOfDay))
		return NAN;
	tide::Orientation o = orient(*station, &m);
	return station->model->tideAt(s, m) + tide::rotationTide(station->rotation, o);
}

extern "C" void tideStationSeries(const TidePreparedStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second, int32_t stepSeconds, size_t count,
                                  double *values)
{
	if (station == nullptr || values == nullptr) {
		stationTideSeries(nullptr, year, month, day, hour, minute, second, stepSeconds, count,
		                  values);
		return;
	}
	const ModelState &s = station->state;
	if (!station->hasOrientation || month < 1 || month > 12 || stepSeconds <= 0) {
		station->model->series(s, year, month, day, hour, minute, second, stepSeconds, count,
		                       values);
		return;
	}
	// A UTC day at a time, as the elastic series goes: UT1 - UTC moves
	// linearly through each day, so its value and rate at the day's first
	// moment turn the Earth through the day; the pole's cubic and the
	// length of day are added moment by moment.
	const tide::EarthOrientation &eop = station->orientation;
	size_t done = 0;
	while (done < count) {
		tide::Moment m = tide::utcMoment(year, month, day, hour, minute, second,
		                                 static_cast<int64_t>(done) * stepSeconds);
		size_t inDay = static_cast<size_t>((tide::secondsPerDay - 1 - m.secondOfDay) /
		                                   stepSeconds) + 1;
		size_t n = std::min(count - done, inDay);
		double *day = values + done;
		done += n;
		size_t served = !tide::servesMoment(eop, m.mjd, m.secondOfDay) ? 0
		                : m.mjd == tide::lastServedMjd(eop)             ? 1
		                                                                : n;
		std::fill(day + served, day + n, NAN);
		if (served == 0)
			continue;
		const double firstSecond = m.secondOfDay;
		const tide::Orientation first = orient(*station, &m);
		station->model->daySeries(s, m, stepSeconds, served, day);
		if (served == 1) {
			day[0] += tide::rotationTide(station->rotation, first);
			continue;
		}
		const DayCubic cubic = rotationThroughDay(*station, m.mjd);
		const double *fraction = dayFractions(firstSecond, stepSeconds, served);
		for (size_t k = 0; k < served; k++)
			day[k] += cubic.at(fraction != nullptr ? fraction[k] :
			    (firstSecond + static_cast<double>(k) * stepSeconds) / tide::secondsPerDay);
	}
	// Held to the dates, as every series is.
	size_t first, end;
	tide::CivilMoment start;
	tide::seriesWithinDates(year, month, day, hour, minute, second, stepSeconds, count, &first,
	                        &end, &start);
	std::fill(values, values + first, NAN);
	std::fill(values + std::max(first, end), values + count, NAN);
}

struct TideSequence {
	const TidePreparedStation *station;
	bool placeWithinBounds;  // the station's, checked once
	// The last date found within the dates: a log's records come a day
	// at a time, and each need not look at the calendar again.
	int32_t datedYear, datedMonth, datedDay;
	ModelRun run;
};

extern "C" TideSequence *tideSequenceNew(const TidePreparedStation *station)
{
	if (station == nullptr)
		return nullptr;
	TideSequence *sequence = new (std::nothrow) TideSequence;
	if (sequence == nullptr)
		return nullptr;
	sequence->station = station;
	const ModelState &s = station->state;
	sequence->placeWithinBounds = tide::stationWithinBounds(s.longitude, s.latitude, s.elevation);
	sequence->datedYear = sequence->datedMonth = sequence->datedDay = 0;
	station->model->startRun(station->state, sequence->run);
	return sequence;
}

extern "C" void tideSequenceFree(TideSequence *sequence)
{
	delete sequence;
}

extern "C" double tideSequenceTide(TideSequence *sequence, int32_t year, int32_t month,
                                   int32_t day, int32_t hour, int32_t minute, int32_t second)
{
	if (sequence == nullptr)
		return NAN;
	const TidePreparedStation &p = *sequence->station;
	const ModelState &s = p.state;
	if (month < 1 || month > 12 || !sequence->placeWithinBounds)
		return NAN;
	bool withinItsDay = hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
	                    second < 60;
	if (!withinItsDay || year != sequence->datedYear || month != sequence->datedMonth ||
	    day != sequence->datedDay) {
		if (!tide::instantWithinDates(year, month, day,
		                              tide::universalTime(hour, minute, second, 0.0)))
			return NAN;
		if (withinItsDay) {
			sequence->datedYear = year;
			sequence->datedMonth = month;
			sequence->datedDay = day;
		}
	}
	if (!p.hasOrientation)
		return p.model->runTide(sequence->run, s, year, month, day, hour, minute, second);
	tide::Moment m = tide::utcMoment(year, month, day, hour, minute, second);
	if (!tide::servesMoment(p.orientation, m.mjd, m.secondOfDay))
		return NAN;
	tide::Orientation o = orient(p, &m);
	return p.model->runTideAt(sequence->run, s, m) + tide::rotationTide(p.rotation, o);
}

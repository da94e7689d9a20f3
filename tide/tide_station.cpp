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
	if (checkTideStation(longitude, latitude, elevation, message, size) != 0)
		return -1;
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
	double ut = tide::universalTime(hour, minute, second, 0.0);
	if (!tide::stationWithinBounds(station->longitude, station->latitude,
	                               station->elevation) ||
	    !tide::instantWithinDates(year, month, day, ut))
		return NAN;
	return tide::tamEarthTideAt(year, month, day, ut,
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
	if (!tide::stationWithinBounds(station->longitude, station->latitude,
	                               station->elevation)) {
		for (size_t n = 0; n < count; n++)
			values[n] = NAN;
		return;
	}
	tide::seriesInDates(year, month, day, hour, minute, second, stepSeconds,
	    count, values, [&](const tide::CivilMoment &m, size_t n, double *part) {
		tide::tamEarthTideSeries(m.year, m.month, m.day, m.hour, m.minute,
		                         m.second, stepSeconds, n, station->longitude,
		                         station->latitude, station->elevation, part);
	});
}

struct TidePreparedStation {
	TideStation station;  // the model, the place, the ocean loading
	bool hasOrientation;
	tide::EarthOrientation orientation;
	tide::MeanPole meanPole;
	tide::RotationFactors rotation;
};

namespace {

// "2021-12-31T00:00Z" of a day, or with the second of the day.
void formatMoment(int64_t mjd, double secondOfDay, bool withSeconds, char (&text)[64])
{
	using namespace std::chrono;
	// MJD 40587 is 1970 January 1, the clock's epoch.
	year_month_day date{sys_days{days{mjd - 40587}}};
	long second = static_cast<long>(secondOfDay);
	if (withSeconds)
		std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ",
		              static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
		              static_cast<unsigned>(date.day()), second / 3600, second / 60 % 60,
		              second % 60);
	else
		std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
		              static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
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

}  // namespace

extern "C" TidePreparedStation *tideStationNew(TideModel model, double longitude,
                                               double latitude, double elevation)
{
	TidePreparedStation *s = new (std::nothrow) TidePreparedStation{};
	if (s == nullptr)
		return nullptr;
	char unused[1];
	prepareTideStation(&s->station, model, longitude, latitude, elevation, nullptr, unused,
	                   sizeof unused);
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
	const TideStation &s = station->station;
	TideStation prepared;
	if (prepareTideStation(&prepared, s.model, s.longitude, s.latitude, s.elevation, path,
	                       message, size) != 0)
		return -1;
	station->station = prepared;
	return 0;
}

extern "C" int tideStationSetEarthOrientation(TidePreparedStation *station, const char *path,
                                              char *message, size_t size)
{
	if (station->station.model != elasticModel) {
		std::snprintf(message, size, "%s: Earth orientation needs the elastic model", path);
		return -1;
	}
	tide::EarthOrientation read;
	if (!tide::readEarthOrientation(path, &read, message, size))
		return -1;
	station->orientation = std::move(read);
	station->hasOrientation = true;
	return 0;
}

extern "C" int tideStationSetMeanPole(TidePreparedStation *station, const char *name,
                                      char *message, size_t size)
{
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
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53)) {
		std::snprintf(message, size, "month %d is not in 1-12", month);
		return -1;
	}
	if (!station->hasOrientation)
		return 0;
	const tide::EarthOrientation &eop = station->orientation;
	tide::Moment start = tide::utcMoment(year, month, day, hour, minute, second);
	tide::Moment end = tide::utcMoment(year, month, day, hour, minute, second, seconds);
	bool startServed = tide::servesMoment(eop, start.mjd, start.secondOfDay);
	if (!startServed || !tide::servesMoment(eop, end.mjd, end.secondOfDay)) {
		const tide::Moment &outside = startServed ? end : start;
		char at[64], first[64], last[64];
		formatMoment(outside.mjd, outside.secondOfDay, true, at);
		formatMoment(tide::firstServedMjd(eop), 0, false, first);
		formatMoment(tide::lastServedMjd(eop), 0, false, last);
		std::snprintf(message, size, "%s: %s is outside its span, %sT00:00Z to %sT00:00Z",
		              eop.path.c_str(), at, first, last);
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
	const TideStation &s = station->station;
	if (!station->hasOrientation)
		return stationTide(&s, year, month, day, hour, minute, second);
	if (month < 1 || month > 12 || !(std::fabs(second) < 0x1p53))
		return NAN;
	tide::Moment m = tide::utcMoment(year, month, day, hour, minute, second);
	if (!tide::instantWithinDates(year, month, day, tide::universalTime(hour, minute, second, 0.0)) ||
	    !tide::servesMoment(station->orientation, m.mjd, m.secondOfDay))
		return NAN;
	tide::Orientation o = orient(*station, &m);
	return tide::elasticTideAt(s.elastic, m) + tide::rotationTide(station->rotation, o);
}

extern "C" void tideStationSeries(const TidePreparedStation *station, int32_t year,
                                  int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second, int32_t stepSeconds, size_t count,
                                  double *values)
{
	const TideStation &s = station->station;
	if (!station->hasOrientation || month < 1 || month > 12 || stepSeconds <= 0) {
		stationTideSeries(&s, year, month, day, hour, minute, second, stepSeconds, count,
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
		tide::elasticDaySeries(s.elastic, m, stepSeconds, served, day);
		if (served == 1) {
			day[0] += tide::rotationTide(station->rotation, first);
			continue;
		}
		const DayCubic cubic = rotationThroughDay(*station, m.mjd);
		for (size_t k = 0; k < served; k++)
			day[k] += cubic.at((firstSecond + static_cast<double>(k) * stepSeconds) /
			                   tide::secondsPerDay);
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
	union {
		tide::ClassicalRun classical;
		tide::ElasticRun elastic;
	} run;
};

extern "C" TideSequence *tideSequenceNew(const TidePreparedStation *station)
{
	TideSequence *sequence = new (std::nothrow) TideSequence;
	if (sequence == nullptr)
		return nullptr;
	sequence->station = station;
	const TideStation &s = station->station;
	if (s.model == elasticModel)
		tide::startElasticRun(sequence->run.elastic);
	else
		sequence->run.classical = tide::classicalRun(s.longitude, s.latitude, s.elevation);
	return sequence;
}

extern "C" void tideSequenceFree(TideSequence *sequence)
{
	delete sequence;
}

extern "C" double tideSequenceTide(TideSequence *sequence, int32_t year, int32_t month,
                                   int32_t day, int32_t hour, int32_t minute, int32_t second)
{
	const TidePreparedStation &p = *sequence->station;
	const TideStation &s = p.station;
	if (month < 1 || month > 12 ||
	    !tide::stationWithinBounds(s.longitude, s.latitude, s.elevation) ||
	    !tide::instantWithinDates(year, month, day, tide::universalTime(hour, minute, second, 0.0)))
		return NAN;
	if (s.model != elasticModel)
		return tide::classicalRunTide(sequence->run.classical, year, month, day, hour, minute,
		                              second);
	if (!p.hasOrientation)
		return tide::elasticRunTide(sequence->run.elastic, s.elastic, year, month, day, hour,
		                            minute, second);
	tide::Moment m = tide::utcMoment(year, month, day, hour, minute, second);
	if (!tide::servesMoment(p.orientation, m.mjd, m.secondOfDay))
		return NAN;
	tide::Orientation o = orient(p, &m);
	return tide::elasticRunTide(sequence->run.elastic, s.elastic, m) +
	       tide::rotationTide(p.rotation, o);
}

// TT - UTC: the leap seconds of UTC and, before them, the rates of the
// early UTC and a fit of TT - UT.
#include "time/calendar.h"
#include "model_constants.h"
#include "tide_elastic.h"
#include "time/time_scale.h"

#include <array>
#include <cmath>

namespace {

constexpr double ttMinusTai = 32.184;  // seconds, by definition of TT

struct LeapSecond {
	int32_t year, month;  // UTC from day 1 of this month, 0 h
	double taiMinusUtc;   // seconds
};

// TAI - UTC from each leap second on, as IERS Bulletin C lists them.  The
// last row is 2017 January 1; add a row when the IERS announces another.
constexpr std::array<LeapSecond, 28> leapSeconds{{
	{1972, 1, 10}, {1972, 7, 11}, {1973, 1, 12}, {1974, 1, 13},
	{1975, 1, 14}, {1976, 1, 15}, {1977, 1, 16}, {1978, 1, 17},
	{1979, 1, 18}, {1980, 1, 19}, {1981, 7, 20}, {1982, 7, 21},
	{1983, 7, 22}, {1985, 7, 23}, {1988, 1, 24}, {1990, 1, 25},
	{1991, 1, 26}, {1992, 7, 27}, {1993, 7, 28}, {1994, 7, 29},
	{1996, 1, 30}, {1997, 7, 31}, {1999, 1, 32}, {2006, 1, 33},
	{2009, 1, 34}, {2012, 7, 35}, {2015, 7, 36}, {2017, 1, 37},
}};

struct EarlyUtc {
	int32_t year, month, day;  // from this date, 0 h UTC
	double offset;             // seconds
	double referenceDay;       // MJD
	double rate;               // seconds per day
};

// 1961-1971, when UTC ran at a rate of its own:
// TAI - UTC = offset + (MJD - referenceDay) * rate (USNO, tai-utc.dat).
constexpr std::array<EarlyUtc, 13> earlyUtc{{
	{1961, 1, 1, 1.4228180, 37300, 0.001296},
	{1961, 8, 1, 1.3728180, 37300, 0.001296},
	{1962, 1, 1, 1.8458580, 37665, 0.0011232},
	{1963, 11, 1, 1.9458580, 37665, 0.0011232},
	{1964, 1, 1, 3.2401300, 38761, 0.001296},
	{1964, 4, 1, 3.3401300, 38761, 0.001296},
	{1964, 9, 1, 3.4401300, 38761, 0.001296},
	{1965, 1, 1, 3.5401300, 38761, 0.001296},
	{1965, 3, 1, 3.6401300, 38761, 0.001296},
	{1965, 7, 1, 3.7401300, 38761, 0.001296},
	{1965, 9, 1, 3.8401300, 38761, 0.001296},
	{1966, 1, 1, 4.3131700, 39126, 0.002592},
	{1968, 2, 1, 4.2131700, 39126, 0.002592},
}};

// TT - UT before UTC: the polynomials of Espenak and Meeus (2006, Five
// Millennium Canon of Solar Eclipses, NASA TP-2006-214141) for 1900-1961,
// in the decimal year y; held at the 1900 value before.
double ttMinusUtBefore1961(double y)
{
	if (y < 1900)
		y = 1900;
	if (y < 1920) {
		double t = y - 1900;
		return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
	}
	if (y < 1941) {
		double t = y - 1920;
		return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
	}
	double t = y - 1950;
	return 29.07 + t * (0.407 + t * (-1.0 / 233 + t / 2547));
}

}  // namespace

namespace {

// The days the rows above begin, counted once when compiled: the readers
// of whole Earth-orientation files ask for thousands of days.
template <std::size_t n, typename Row, typename Day>
constexpr std::array<int64_t, n> firstDays(const std::array<Row, n> &rows, Day dayOf)
{
	std::array<int64_t, n> days{};
	for (std::size_t i = 0; i < n; i++)
		days[i] = dayOf(rows[i]);
	return days;
}

constexpr auto leapSecondDays = firstDays(leapSeconds, [](const LeapSecond &leap) {
	return modifiedJulianDay(leap.year, leap.month, 1);
});
constexpr auto earlyUtcDays = firstDays(earlyUtc, [](const EarlyUtc &early) {
	return modifiedJulianDay(early.year, early.month, early.day);
});

}  // namespace

double tide::ttMinusUtcOfDay(int64_t mjd, double dayFraction)
{
	for (std::size_t i = leapSeconds.size(); i-- > 0;)
		if (mjd >= leapSecondDays[i])
			return ttMinusTai + leapSeconds[i].taiMinusUtc;
	for (std::size_t i = earlyUtc.size(); i-- > 0;)
		if (const EarlyUtc *early = &earlyUtc[i]; mjd >= earlyUtcDays[i])
			return ttMinusTai + early->offset +
			       (static_cast<double>(mjd) + dayFraction - early->referenceDay) *
			           early->rate;
	return ttMinusUtBefore1961(2000 + (static_cast<double>(mjd) + dayFraction - tide::j2000Mjd) / 365.25);
}

extern "C" double ttMinusUtc(int32_t year, int32_t month, int32_t day,
                             double dayFraction)
{
	if (month < 1 || month > 12 || !std::isfinite(dayFraction))
		return NAN;
	return tide::ttMinusUtcOfDay(modifiedJulianDay(year, month, day), dayFraction);
}

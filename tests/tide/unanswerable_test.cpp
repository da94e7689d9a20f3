// Every public function of the library, asked what it cannot compute: a
// NaN, an infinity, a value one step beyond its bounds (the next double,
// the next integer) and a NULL pointer give NaN, NULL or -1 with a
// message, never a number that looks right, and never a crash; the value
// at the very bound is still answered.
#include "tide.h"
#include "tide_bounds.h"
#include "tide_elastic.h"
#include "tide_station.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// The next double beyond x, away from the bounds' inside.
double above(double x)
{
	// The step is one unit in the last place: above(90.0) is about 90.00000000000001. No double
	// lies between the two, so a bound tested with both is pinned exactly.
	return std::nextafter(x, inf);
}

// Around zero the step is far smaller: below(0.0) is about -4.9e-324, the negative number nearest
// to zero.
double below(double x)
{
	return std::nextafter(x, -inf);
}

// Hannover, for the stations.
constexpr double longitude = 9.7144, latitude = 52.3868, elevation = 110;
// Montpellier, the station of the sample BLQ file.
constexpr double mtplLongitude = 3.8657, mtplLatitude = 43.6289;

double stationTideAt(TideModel model, double lon, double lat, double h)
{
	// A handle is expected even for a place beyond the bounds. The refusal has to show later, as
	// NaN from the tide, and not as a null pointer here.
	TidePreparedStation *station = tideStationNew(model, lon, lat, h);
	if (station == nullptr)
		return -1e300;  // fails every expectation below
	double value = tideStationTide(station, 2005, 6, 15, 12, 0, 0);
	tideStationFree(station);
	return value;
}

// Each value of a series of three at the station, NaN when any is NaN.
double stationSeriesAt(TideModel model, double lon, double lat, double h)
{
	TidePreparedStation *station = tideStationNew(model, lon, lat, h);
	if (station == nullptr)
		return -1e300;
	double values[3];
	// Three moments from 12:00:00 on, 60 seconds apart.
	tideStationSeries(station, 2005, 6, 15, 12, 0, 0, 60, 3, values);
	tideStationFree(station);
	// One number stands for all three: a single NaN makes the result NaN, so an answered case
	// needs a number at each of the three moments.
	return std::isnan(values[0]) || std::isnan(values[1]) || std::isnan(values[2])
	           ? NAN : values[0];
}

double sequenceTideAt(TideModel model, double lon, double lat, double h)
{
	TidePreparedStation *station = tideStationNew(model, lon, lat, h);
	if (station == nullptr)
		return -1e300;
	// The sequence is made from the station and freed before it, in the reverse order of their
	// making.
	TideSequence *sequence = tideSequenceNew(station);
	double value = sequence ? tideSequenceTide(sequence, 2005, 6, 15, 12, 0, 0) : -1e300;
	tideSequenceFree(sequence);
	tideStationFree(station);
	return value;
}

// A fixed-layout station after prepareTideStation, refused or not.
double preparedTideAt(TideModel model, double lon, double lat, double h, const char *blq)
{
	// The station starts without values and the status of the preparation is not looked at. A
	// refused preparation must therefore itself leave the structure in a state from which
	// stationTide gives NaN.
	TideStation station;
	char message[256];
	prepareTideStation(&station, model, lon, lat, h, blq, message, sizeof message);
	return stationTide(&station, 2005, 6, 15, 12, 0, 0);
}

double elasticStationTideAt(double lon, double lat, double h)
{
	ElasticStation station;
	// No message buffer is handed over here, so a refused place can show only in the tide computed
	// from the station afterwards.
	elasticStation(&station, lon, lat, h, wahrDehantFactors, nullptr);
	return elasticTide(&station, 2005, 6, 15, 12, 0, 0);
}

double epsilnCosine(double t, double step)
{
	// Both outputs start at 0, which is not NaN, so a refusal that leaves either of them unwritten
	// does not pass for a proper one. Any mixture, such as -1 with a finite sine, gives -1e300,
	// and a case that waits for NaN then fails.
	double c = 0, s = 0;
	int32_t status = epsiln(&c, &s, t, step);
	// A refusal is -1 with NaN in both; an answer 0 with both finite.
	if (status == 0 && std::isfinite(c) && std::isfinite(s))
		return c;
	return status == -1 && std::isnan(c) && std::isnan(s) ? NAN : -1e300;
}

// One call and what is expected of it. The call is kept as a function and not as its result, so
// that it runs inside the test, where a failure can be reported under its text.
struct ValueCase {
	std::string call;
	std::function<double()> value;
	bool answered;  // a finite value, else NaN
};

// The ends of T in centuries. They stand at namespace scope, so the lambdas below can use them
// without capturing them.
const double tFirst = tideFirstCentury, tLast = tideLastCentury;

std::vector<ValueCase> valueCases()
{
	// Where a bound is tested, the value at the bound is answered and its neighbour beyond is not.
	// Some arguments have wider limits than their names suggest: utstart takes hour 30, minute 75
	// and a zone of 26, which make 30 + 1.25 - 26 = 5.25 hours, and etstart counts January 32 on
	// as February 1. A month outside 1 to 12 is refused instead of being carried into another
	// year.
	std::vector<ValueCase> cases = {
	    {"utstart(0, 0, 0, NaN)", [] { return utstart(0, 0, 0, NAN); }, false},
	    {"utstart(0, 0, 0, inf)", [] { return utstart(0, 0, 0, inf); }, false},
	    {"utstart(0, 0, 0, -inf)", [] { return utstart(0, 0, 0, -inf); }, false},
	    {"utstart(30, 75, 0, 26)", [] { return utstart(30, 75, 0, 26); }, true},

	    {"etstart(1900, 3, 1, 0, 0)", [] { return etstart(1900, 3, 1, 0, 0); }, true},
	    {"etstart(1900, 3, 1, -0, 0) one step before",
	     [] { return etstart(1900, 3, 1, below(0.0), 0); }, false},
	    {"etstart(2100, 2, 28, 24 - step, 0)",
	     [] { return etstart(2100, 2, 28, below(24.0), 0); }, true},
	    {"etstart(2100, 2, 28, 24, 0)", [] { return etstart(2100, 2, 28, 24, 0); }, false},
	    {"etstart(3000, 1, 1, 0, 0)", [] { return etstart(3000, 1, 1, 0, 0); }, false},
	    {"etstart(2005, 1, 32, 0, 0)", [] { return etstart(2005, 1, 32, 0, 0); }, true},
	    {"etstart(2005, 0, 1, 0, 0)", [] { return etstart(2005, 0, 1, 0, 0); }, false},
	    {"etstart(2005, 13, 1, 0, 0)", [] { return etstart(2005, 13, 1, 0, 0); }, false},
	    {"etstart(2005, 6, 1, NaN, 0)", [] { return etstart(2005, 6, 1, NAN, 0); }, false},
	    {"etstart(2005, 6, 1, inf, 0)", [] { return etstart(2005, 6, 1, inf, 0); }, false},
	    {"etstart(2005, 6, 1, 0, 86400)", [] { return etstart(2005, 6, 1, 0, 86400); }, true},
	    {"etstart(2005, 6, 1, 0, 86400 + step)",
	     [] { return etstart(2005, 6, 1, 0, above(86400.0)); }, false},
	    {"etstart(2005, 6, 1, 0, NaN)", [] { return etstart(2005, 6, 1, 0, NAN); }, false},

	    {"gast(0, first T, 0)", [] { return gast(0, tFirst, 0); }, true},
	    {"gast(0, first T - step, 0)", [] { return gast(0, below(tFirst), 0); }, false},
	    {"gast(0, last T, 0)", [] { return gast(0, tLast, 0); }, true},
	    {"gast(0, last T + step, 0)", [] { return gast(0, above(tLast), 0); }, false},
	    {"gast(NaN, 0, 0)", [] { return gast(NAN, 0, 0); }, false},
	    {"gast(inf, 0, 0)", [] { return gast(inf, 0, 0); }, false},
	    {"gast(0, NaN, 0)", [] { return gast(0, NAN, 0); }, false},
	    {"gast(0, 0, -inf)", [] { return gast(0, 0, -inf); }, false},
	    {"gast(0, 0, -86400 - step)", [] { return gast(0, 0, below(-86400.0)); }, false},

	    {"epsiln(first T, 1)", [] { return epsilnCosine(tFirst, 1); }, true},
	    {"epsiln(first T - step, 0)", [] { return epsilnCosine(below(tFirst), 0); }, false},
	    {"epsiln(last T + step, 0)", [] { return epsilnCosine(above(tLast), 0); }, false},
	    {"epsiln(0, 1 + step)", [] { return epsilnCosine(0, above(1.0)); }, false},
	    {"epsiln(0, NaN)", [] { return epsilnCosine(0, NAN); }, false},
	    {"epsiln(NaN, 0)", [] { return epsilnCosine(NAN, 0); }, false},
	    // A NULL pointer: -1, and NaN where the other points.
	    {"epsiln(NULL, sine, 0, 0)", [] {
		     // The sine starts as a number, so finding NaN in it proves that epsiln wrote through
		     // the pointer it did get. The lambda turns a proper refusal into NaN and anything
		     // else into -1e300, which fails the case.
		     double sine = 0;
		     return epsiln(nullptr, &sine, 0, 0) == -1 && std::isnan(sine) ? NAN : -1e300;
	     }, false},
	    {"epsiln(cosine, NULL, 0, 0)", [] {
		     // The same with the pointers exchanged. Together the two cases show that neither
		     // argument is written through before it is checked, and that neither is skipped
		     // because the other is missing.
		     double cosine = 0;
		     return epsiln(&cosine, nullptr, 0, 0) == -1 && std::isnan(cosine) ? NAN : -1e300;
	     }, false},

	    {"ttMinusUtc(2021, 6, 1, 0.5)", [] { return ttMinusUtc(2021, 6, 1, 0.5); }, true},
	    {"ttMinusUtc(2021, 6, 1, NaN)", [] { return ttMinusUtc(2021, 6, 1, NAN); }, false},
	    {"ttMinusUtc(2021, 6, 1, inf)", [] { return ttMinusUtc(2021, 6, 1, inf); }, false},
	    {"ttMinusUtc(2021, 6, 1, -inf)", [] { return ttMinusUtc(2021, 6, 1, -inf); }, false},
	    {"ttMinusUtc(2021, 13, 1, 0)", [] { return ttMinusUtc(2021, 13, 1, 0); }, false},

	    {"gravimetricFactor(2, 0, 0, 90, 100000)",
	     [] { return gravimetricFactor(2, 0, 0, 90, 100000); }, true},
	    {"gravimetricFactor(2, 0, 0, 1000, 0)",
	     [] { return gravimetricFactor(2, 0, 0, 1000, 0); }, false},
	    {"gravimetricFactor(2, 0, 0, 90 + step, 0)",
	     [] { return gravimetricFactor(2, 0, 0, above(90.0), 0); }, false},
	    {"gravimetricFactor(2, 0, 0, NaN, 0)",
	     [] { return gravimetricFactor(2, 0, 0, NAN, 0); }, false},
	    {"gravimetricFactor(2, 0, 0, 0, 100000 + step)",
	     [] { return gravimetricFactor(2, 0, 0, 0, above(100000.0)); }, false},
	    {"gravimetricFactor(2, 0, 0, 0, -inf)",
	     [] { return gravimetricFactor(2, 0, 0, 0, -inf); }, false},
	    {"gravimetricFactor(2, 1, 90, 0, 0)",
	     [] { return gravimetricFactor(2, 1, 90, 0, 0); }, true},
	    {"gravimetricFactor(2, 1, 90 + step, 0, 0)",
	     [] { return gravimetricFactor(2, 1, above(90.0), 0, 0); }, false},
	    {"gravimetricFactor(2, 1, -step, 0, 0)",
	     [] { return gravimetricFactor(2, 1, below(0.0), 0, 0); }, false},
	    {"gravimetricFactor(2, 1, NaN, 0, 0)",
	     [] { return gravimetricFactor(2, 1, NAN, 0, 0); }, false},
	    {"gravimetricFactor(2, -1, 15, 0, 0)",
	     [] { return gravimetricFactor(2, -1, 15, 0, 0); }, false},

	    {"elasticTide(NULL)", [] { return elasticTide(nullptr, 2005, 6, 15, 12, 0, 0); }, false},
	    {"elasticStation at latitude 1000",
	     [] { return elasticStationTideAt(0, 1000, 0); }, false},
	    {"elasticStation at elevation 1e308",
	     [] { return elasticStationTideAt(0, 45, 1e308); }, false},
	    {"stationTide(NULL)", [] { return stationTide(nullptr, 2005, 6, 15, 12, 0, 0); }, false},
	    {"tideStationTide(NULL)",
	     [] { return tideStationTide(nullptr, 2005, 6, 15, 12, 0, 0); }, false},
	    {"tideSequenceTide(NULL)",
	     [] { return tideSequenceTide(nullptr, 2005, 6, 15, 12, 0, 0); }, false},
	    // Refused preparations leave stations that answer nothing.
	    {"prepareTideStation classical at elevation 1e308",
	     [] { return preparedTideAt(classicalModel, 0, 45, 1e308, nullptr); }, false},
	    {"prepareTideStation elastic at latitude 1000",
	     [] { return preparedTideAt(elasticModel, 0, 1000, 0, nullptr); }, false},
	    {"prepareTideStation elastic, BLQ file missing",
	     [] { return preparedTideAt(elasticModel, mtplLongitude, mtplLatitude, 0,
	                                "/nonexistent/ocean.blq"); }, false},
	    {"prepareTideStation classical with a BLQ file",
	     [] { return preparedTideAt(classicalModel, mtplLongitude, mtplLatitude, 0,
	                                SAMPLE_LOADING); }, false},
	    {"prepareTideStation elastic with the BLQ file",
	     [] { return preparedTideAt(elasticModel, mtplLongitude, mtplLatitude, 0,
	                                SAMPLE_LOADING); }, true},
	};

	// The five series of T at, and one step beyond, each end of T.
	struct Series {
		// The five functions share one signature, a double to a double, so a table of function
		// pointers can cross each of them with each argument below.
		const char *name;
		double (*f)(double);
	} series[] = {{"sunlon", sunlon}, {"sundis", sundis}, {"fmoonl", fmoonl},
	              {"fmoonb", fmoonb}, {"fmoond", fmoond}};
	// The T of 20 lies 2000 years after 2000: an ordinary finite number, yet far outside the
	// dates. It catches a check that looks only for NaN and infinity.
	struct Argument {
		const char *name;
		double t;
		bool answered;
	} arguments[] = {{"first T", tFirst, true}, {"first T - step", below(tFirst), false},
	                 {"last T", tLast, true},   {"last T + step", above(tLast), false},
	                 {"20", 20, false},         {"NaN", NAN, false},
	                 {"inf", inf, false},       {"-inf", -inf, false}};
	// Five series times eight arguments make 40 cases. The lambda copies s and a, because both
	// tables are gone by the time the test calls it.
	for (const Series &s : series)
		for (const Argument &a : arguments)
			cases.push_back({std::string(s.name) + "(" + a.name + ")",
			                 [s, a] { return s.f(a.t); }, a.answered});

	// Each double of the one-moment models not a number, and infinite.
	for (double bad : {double{NAN}, inf, -inf})
		for (int position = 0; position < 5; position++) {
			// Everything starts from values known to be good, and one position is then spoilt. A
			// NaN can therefore come only from the argument named in the case.
			double x[5] = {longitude, latitude, elevation, 0, 0};
			x[position] = bad;
			cases.push_back({"TamEarthTide double " + std::to_string(position) + " " +
			                         std::to_string(bad),
			                 [x] { return TamEarthTide(2005, 6, 15, 12, 0, 0, x[0], x[1],
			                                           x[2], x[3], x[4]); }, false});
			// The elastic function takes just the first three doubles. The time-scale difference
			// and the zone offset, positions 3 and 4, belong to TamEarthTide alone, so each bad
			// value makes eight cases.
			if (position < 3)
				cases.push_back({"elasticEarthTide double " +
				                         std::to_string(position) + " " +
				                         std::to_string(bad),
				                 [x] { return elasticEarthTide(2005, 6, 15, 12, 0, 0, x[0],
				                                               x[1], x[2], nullptr); }, false});
		}

	// Each double of the one-moment models at its bound and one step
	// beyond: longitude, latitude, elevation, time-scale difference, zone.
	struct Bound {
		// The index into the array of five doubles below, in the order given above.
		int position;
		// The elevation is the one argument whose limits are not symmetric: it runs from -12000 to
		// 100000. A change to one of its limits must not be mirrored to the other.
		double at, beyond;
	} bounds[] = {{0, 360, above(360.0)},          {0, -360, below(-360.0)},
	              {1, 90, above(90.0)},            {1, -90, below(-90.0)},
	              {2, 100000, above(100000.0)},    {2, -12000, below(-12000.0)},
	              {3, 86400, above(86400.0)},      {3, -86400, below(-86400.0)},
	              {4, 24, above(24.0)},            {4, -24, below(-24.0)}};
	// Each bound is used twice, first at its own value, where an answer is due, then one step
	// beyond, where NaN is.
	for (const Bound &b : bounds)
		for (bool beyond : {false, true}) {
			// A fresh array for each case, which the lambdas below copy. Only one argument sits at
			// its bound; the others stay well inside theirs.
			double x[5] = {longitude, latitude, elevation, 0, 0};
			x[b.position] = beyond ? b.beyond : b.at;
			// std::to_string prints six decimals, so 360 and the double after it both read
			// 360.000000. The added "+ step" is what tells the two cases apart in a failure
			// report.
			std::string what = " double " + std::to_string(b.position) + " at " +
			                   std::to_string(x[b.position]) + (beyond ? " + step" : "");
			cases.push_back({"TamEarthTide" + what, [x] {
				                 return TamEarthTide(2005, 6, 15, 12, 0, 0, x[0], x[1], x[2],
				                                     x[3], x[4]);
			                 }, !beyond});
			// The three bounds on the place hold for both models, so the elastic one gets the same
			// numbers and the same expectation.
			if (b.position < 3)
				cases.push_back({"elasticEarthTide" + what, [x] {
					                 return elasticEarthTide(2005, 6, 15, 12, 0, 0, x[0], x[1],
					                                         x[2], nullptr);
				                 }, !beyond});
		}
	// The first and the last second of the dates, and one beyond each.
	struct Moment {
		// The fields are whole numbers, so the nearest moment beyond an end is a full second away.
		// Second -1 of 1900 March 1 falls on the last day of February, and second 60 of 23:59 on
		// 2100 February 28 is the midnight that begins March 1.
		int32_t year, month, day, hour, minute, second;
		bool answered;
	} moments[] = {{1900, 3, 1, 0, 0, 0, true},     {1900, 3, 1, 0, 0, -1, false},
	               {2100, 2, 28, 23, 59, 59, true}, {2100, 2, 28, 23, 59, 60, false}};
	// Both models are asked at each moment, since they are held to the same first and last second.
	for (const Moment &m : moments) {
		std::string when = " at " + std::to_string(m.year) + "-" + std::to_string(m.month) +
		                   "-" + std::to_string(m.day) + " second " + std::to_string(m.second);
		cases.push_back({"TamEarthTide" + when, [m] {
			                 return TamEarthTide(m.year, m.month, m.day, m.hour, m.minute,
			                                     m.second, longitude, latitude, elevation, 0, 0);
		                 }, m.answered});
		cases.push_back({"elasticEarthTide" + when, [m] {
			                 return elasticEarthTide(m.year, m.month, m.day, m.hour, m.minute,
			                                         m.second, longitude, latitude, elevation,
			                                         nullptr);
		                 }, m.answered});
	}
	// The station's double second a step before the first moment.
	for (TideModel model : {classicalModel, elasticModel})
		cases.push_back({std::string("stationTide ") +
		                     (model == classicalModel ? "classical" : "elastic") +
		                     " at 1900-03-01 0 h less a step",
		                 [model] {
			                 // stationTide takes its second as a double, so it can be asked about
			                 // a moment closer to the edge than the whole seconds above. A number
			                 // as small as below(0.0) vanishes in rounding once it is added to any
			                 // ordinary one, so this case tells whether its sign is noticed before
			                 // that.
			                 TideStation station;
			                 // The null message with size 0 gives no room for text; the place is
			                 // good, so only the moment asked for below is out of bounds.
			                 prepareTideStation(&station, model, longitude, latitude, elevation,
			                                    nullptr, nullptr, 0);
			                 return stationTide(&station, 1900, 3, 1, 0, 0, below(0.0));
		                 }, false});

	// The station handle, its series and a sequence, at places beyond the
	// bounds, for both models: NaN, never the 0.0 of a station left empty.
	struct Place {
		// The name ends up in the text of the case, after the function and the model.
		const char *name;
		// Inside the braces of the table below, the words longitude, latitude and elevation mean
		// the Hannover constants, not these members. Each row but the first replaces one of the
		// three.
		double longitude, latitude, elevation;
		bool answered;
	} places[] = {{"Hannover", longitude, latitude, elevation, true},
	              {"latitude 1000", longitude, 1000, elevation, false},
	              {"latitude 90 + step", longitude, above(90.0), elevation, false},
	              {"elevation 1e308", longitude, latitude, 1e308, false},
	              {"elevation -12000 - step", longitude, latitude, below(-12000.0), false},
	              {"longitude NaN", NAN, latitude, elevation, false},
	              {"latitude -inf", longitude, -inf, elevation, false}};
	// Two models, seven places and three ways of asking make 42 cases. Each way is a separate path
	// to the tide, so a check in one of them says nothing about the others.
	for (TideModel model : {classicalModel, elasticModel})
		for (const Place &p : places) {
			std::string where = std::string(model == classicalModel ? " classical " : " elastic ") +
			                    p.name;
			// The model and the place are copied into the lambda, as the table ends with this
			// function. The station is made, asked and freed inside the call.
			cases.push_back({"tideStationTide" + where, [model, p] {
				                 return stationTideAt(model, p.longitude, p.latitude, p.elevation);
			                 }, p.answered});
			cases.push_back({"tideStationSeries" + where, [model, p] {
				                 return stationSeriesAt(model, p.longitude, p.latitude, p.elevation);
			                 }, p.answered});
			cases.push_back({"tideSequenceTide" + where, [model, p] {
				                 return sequenceTideAt(model, p.longitude, p.latitude, p.elevation);
			                 }, p.answered});
		}
	return cases;
}

TEST(Unanswerable, ValuesAreNaNNeverANumber)
{
	// The expectations do not stop the loop, so one run reports every case that fails, each under
	// its own text.
	for (const ValueCase &c : valueCases()) {
		double value = c.value();
		// An answered case needs a finite value, so an infinity fails it. An unanswered case
		// accepts NaN alone, and an infinity fails that too.
		if (c.answered)
			EXPECT_TRUE(std::isfinite(value)) << c.call << " gives " << value;
		else
			EXPECT_TRUE(std::isnan(value)) << c.call << " gives " << value;
	}
}

// A station of the handle for the refusals below.
struct Handle {
	// Made together with the object and freed by its destructor. Do not copy a Handle: each copy
	// would free the same station.
	TidePreparedStation *station = tideStationNew(elasticModel, longitude, latitude, elevation);
	~Handle() { tideStationFree(station); }
};

// One call that reports by status and message. The buffer and its size are parameters, so the test
// can run the same call with room for the message and without.
struct RefusalCase {
	const char *call;
	std::function<int(char *message, size_t size)> status;
	const char *refusal;  // nullptr: answered with 0
};

// One station serves all the cases that need a good one, and lives until the program ends. The
// const covers the pointer and not the station behind it, so the setters accept it. Each setter
// case below that uses it is a refusal; one that succeeded would change the station for the cases
// after it.
const Handle handle;

// The message must match in full, so these texts change together with the library's. Where several
// arguments are wrong at once, the text also settles which check comes first.
const RefusalCase refusalCases[] = {
    {"tideStationCovers(NaN second)",
     [](char *m, size_t n) { return tideStationCovers(handle.station, 2021, 6, 1, 0, 0, NAN, 0, m, n); },
     "second nan is not a finite number"},
    {"tideStationCovers(inf second)",
     [](char *m, size_t n) { return tideStationCovers(handle.station, 2021, 6, 1, 0, 0, inf, 0, m, n); },
     "second inf is not a finite number"},
    {"tideStationCovers(1e12 s)",
     [](char *m, size_t n) {
	     // About 31,700 years in seconds, more than a 32-bit integer can hold. The message has to
	     // show the number whole, so the span must stay 64 bits wide on its way there.
	     return tideStationCovers(handle.station, 2021, 6, 1, 0, 0, 0, 1000000000000, m, n);
     },
     "seconds 1000000000000 runs past 2100-02-28"},
    {"tideStationCovers(-1 s)",
     [](char *m, size_t n) { return tideStationCovers(handle.station, 2021, 6, 1, 0, 0, 0, -1, m, n); },
     "seconds -1 is not 0 or more"},
    {"tideStationCovers(month 13)",
     [](char *m, size_t n) { return tideStationCovers(handle.station, 2021, 13, 1, 0, 0, 0, 0, m, n); },
     "month 13 is not within 1 to 12"},
    {"tideStationCovers(the last second, 0 s)",
     [](char *m, size_t n) {
	     // A span of 0 seconds asks for the moment itself, so the last second of the dates is
	     // still covered.
	     return tideStationCovers(handle.station, 2100, 2, 28, 23, 59, 59, 0, m, n);
     },
     nullptr},
    {"tideStationCovers(the last second, 1 s)",
     [](char *m, size_t n) {
	     // One second more reaches the midnight that begins 2100 March 1. The start is still good,
	     // so the message blames the span and not the date.
	     return tideStationCovers(handle.station, 2100, 2, 28, 23, 59, 59, 1, m, n);
     },
     "seconds 1 runs past 2100-02-28"},
    {"tideStationCovers(the first moment)",
     [](char *m, size_t n) { return tideStationCovers(handle.station, 1900, 3, 1, 0, 0, 0, 0, m, n); },
     nullptr},
    {"tideStationCovers(a step before the first moment)",
     [](char *m, size_t n) {
	     // However small the step, the moment belongs to the day before, and the message names
	     // that day.
	     return tideStationCovers(handle.station, 1900, 3, 1, 0, 0, below(0.0), 0, m, n);
     },
     "date 1900-02-28 is not within 1900-03-01 to 2100-02-28"},
    {"tideStationCovers(hour 2^31 - 1)",
     [](char *m, size_t n) {
	     // Some 245,000 years of hours. Turned into seconds they would overflow 32 bits, about
	     // 7.7e12, so the sum needs a wider type. The message speaks of the moment and gives no
	     // date for it.
	     return tideStationCovers(handle.station, 2021, 6, 1, INT32_MAX, 0, 0, 0, m, n);
     },
     "the moment is not within 1900-03-01 to 2100-02-28"},
    {"tideStationCovers(second 1e300)",
     [](char *m, size_t n) { return tideStationCovers(handle.station, 2021, 6, 1, 0, 0, 1e300, 0, m, n); },
     "the moment is not within 1900-03-01 to 2100-02-28"},
    {"tideStationCovers(NULL)",
     [](char *m, size_t n) { return tideStationCovers(nullptr, 2021, 6, 1, 0, 0, 0, 0, m, n); },
     "no station"},
    {"tideStationSetMeanPole(NULL name)",
     [](char *m, size_t n) { return tideStationSetMeanPole(handle.station, nullptr, m, n); },
     "no mean pole named: iers2018 or reference"},
    {"tideStationSetMeanPole(NULL station)",
     [](char *m, size_t n) { return tideStationSetMeanPole(nullptr, "reference", m, n); },
     "no station"},
    {"tideStationSetEarthOrientation(NULL path)",
     [](char *m, size_t n) { return tideStationSetEarthOrientation(handle.station, nullptr, m, n); },
     "no Earth-orientation file named"},
    {"tideStationSetEarthOrientation(NULL station)",
     [](char *m, size_t n) { return tideStationSetEarthOrientation(nullptr, "eop.txt", m, n); },
     "no station"},
    {"tideStationSetEarthOrientationFor(NULL path)",
     [](char *m, size_t n) {
	     // The moment and the span of 86400 seconds are good, so only the missing path is left to
	     // be refused.
	     return tideStationSetEarthOrientationFor(handle.station, nullptr, 2021, 6, 1, 0, 0, 0,
	                                              86400, m, n);
     },
     "no Earth-orientation file named"},
    {"tideStationSetEarthOrientationFor(NULL station)",
     [](char *m, size_t n) {
	     // The answer is about the station and not about the file, so the station is checked
	     // before the file could be missed.
	     return tideStationSetEarthOrientationFor(nullptr, "eop.txt", 2021, 6, 1, 0, 0, 0, 86400,
	                                              m, n);
     },
     "no station"},
    {"tideStationSetEarthOrientationFor(NULL station, no moment)",
     [](char *m, size_t n) {
	     // Month 13 and a span of -1 are wrong as well, yet the message must be about the station:
	     // that check comes ahead of those on the moment.
	     return tideStationSetEarthOrientationFor(nullptr, "eop.txt", 2021, 13, 1, 0, 0, 0, -1,
	                                              m, n);
     },
     "no station"},
    {"tideStationSetLoading(NULL path)",
     [](char *m, size_t n) { return tideStationSetLoading(handle.station, nullptr, m, n); },
     "no BLQ file named"},
    {"tideStationSetLoading(NULL station)",
     [](char *m, size_t n) { return tideStationSetLoading(nullptr, SAMPLE_LOADING, m, n); },
     "no station"},
    {"tideStationSetLoading at latitude 1000",
     [](char *m, size_t n) {
	     // The handle is made although its latitude is out of range, and the fault is told when
	     // loading is set. It names the latitude itself, not a distance from the station in the
	     // file.
	     TidePreparedStation *s = tideStationNew(elasticModel, mtplLongitude, 1000, 0);
	     // The status is kept so that the station can be freed before returning; the message is
	     // already in the caller's buffer.
	     int status = tideStationSetLoading(s, SAMPLE_LOADING, m, n);
	     tideStationFree(s);
	     return status;
     },
     "latitude 1000 is not within -90 to 90"},
    {"prepareTideStation(NULL)",
     [](char *m, size_t n) {
	     // The place is good and no loading file is asked for, so the missing station is the sole
	     // reason to refuse.
	     return prepareTideStation(nullptr, elasticModel, 0, 45, 0, nullptr, m, n);
     },
     "no station to prepare"},
    {"readOceanLoading(NaN longitude)",
     [](char *m, size_t n) {
	     // The text expected below starts with the file's path. SAMPLE_LOADING must be a string
	     // literal, since the compiler joins it to the literal after it.
	     OceanLoading loading;
	     return readOceanLoading(SAMPLE_LOADING, NAN, mtplLatitude, &loading, m, n);
     },
     SAMPLE_LOADING ": station asked for: longitude nan is not a finite number"},
    {"readOceanLoading(latitude 90 + step)",
     [](char *m, size_t n) {
	     // The message has to print enough digits to tell this latitude from the bound. With fewer
	     // it would claim that 90 is not within -90 to 90.
	     OceanLoading loading;
	     return readOceanLoading(SAMPLE_LOADING, mtplLongitude, above(90.0), &loading, m, n);
     },
     SAMPLE_LOADING ": station asked for: latitude 90.00000000000001 is not within -90 to 90"},
    {"readOceanLoading(NULL path)",
     [](char *m, size_t n) {
	     // Without a path there is nothing to put in front of the message, so this one stands
	     // alone.
	     OceanLoading loading;
	     return readOceanLoading(nullptr, mtplLongitude, mtplLatitude, &loading, m, n);
     },
     "no BLQ file named"},
    {"readOceanLoading(NULL loading)",
     [](char *m, size_t n) {
	     // The file and the coordinates are those of the sample, so all that is missing is
	     // somewhere to put the result.
	     return readOceanLoading(SAMPLE_LOADING, mtplLongitude, mtplLatitude, nullptr, m, n);
     },
     "no ocean loading to read into"},
};

TEST(Unanswerable, RefusalsNameWhatIsWrong)
{
	// Without a station, the cases that use it would fail with "no station" one after another and
	// hide the real reason, so the test stops here.
	ASSERT_NE(handle.station, nullptr);
	for (const RefusalCase &c : refusalCases) {
		// The buffer starts empty, so an answered case, which is compared with "", must leave no
		// text behind.
		char message[256] = "";
		int status = c.status(message, sizeof message);
		EXPECT_EQ(status, c.refusal ? -1 : 0) << c.call << ": " << message;
		EXPECT_EQ(std::string(message), c.refusal ? c.refusal : "") << c.call;
		// With no room for the message, the same status and no crash.
		EXPECT_EQ(c.status(nullptr, 0), status) << c.call;
		// A size of 100 beside a null pointer: the size alone must not be trusted. This is the
		// third run of the same call, so each case must give the same status however often it is
		// made.
		EXPECT_EQ(c.status(nullptr, 100), status) << c.call;
	}
}

// The checks and the readers take a NULL message as no room for one.
TEST(Unanswerable, ChecksTakeNoRoomForTheirMessage)
{
	EXPECT_EQ(tideCheckStation(0, NAN, 0, nullptr, 160), -1);
	// June has 30 days. The check refuses the 31st, whereas etstart counts a day past the month's
	// end on into the next month.
	EXPECT_EQ(tideCheckMoment(2005, 6, 31, 0, 0, 0, 0, 0, nullptr, 160), -1);
	// The 0 before the count of 3 is the step, and a series needs one above zero.
	EXPECT_EQ(tideCheckSeries(2005, 6, 15, 0, 0, 0, 0, 3, nullptr, 160), -1);
	TideStation station;
	// The reader has a message to give about the missing file but no room for it; the refusal must
	// still come back as the status.
	EXPECT_EQ(prepareTideStation(&station, elasticModel, 0, 45, 0, "/nonexistent/ocean.blq",
	                             nullptr, 160), -1);
}

// The series write nothing into NULL values and fill NaN for a NULL
// station or a step that is none.
TEST(Unanswerable, SeriesOfNoStationAreNaN)
{
	// These calls have no result to compare. They pass by returning, with both the station and the
	// values missing.
	elasticTideSeries(nullptr, 2005, 6, 15, 0, 0, 0, 60, 3, nullptr);
	stationTideSeries(nullptr, 2005, 6, 15, 0, 0, 0, 60, 3, nullptr);
	tideStationSeries(nullptr, 2005, 6, 15, 0, 0, 0, 60, 3, nullptr);
	// Here the station is good, so the null values have to be noticed by themselves and not by way
	// of a missing station.
	tideStationSeries(handle.station, 2005, 6, 15, 0, 0, 0, 60, 3, nullptr);
	EXPECT_EQ(tideSequenceNew(nullptr), nullptr);
	// Both functions take a null pointer and do nothing, so callers may free what was never made.
	tideSequenceFree(nullptr);
	tideStationFree(nullptr);

	ElasticStation elastic;
	// A good station, so that in the step 0 case below the step is all that is wrong.
	elasticStation(&elastic, longitude, latitude, elevation, wahrDehantFactors, nullptr);
	elasticStation(nullptr, longitude, latitude, elevation, wahrDehantFactors, nullptr);
	struct Call {
		const char *name;
		// The one lambda that uses the local station holds it by reference. That is sound because
		// the table is used up before this function ends.
		std::function<void(double *)> fill;
	} calls[] = {
	    {"elasticTideSeries(NULL)",
	     [](double *v) { elasticTideSeries(nullptr, 2005, 6, 15, 0, 0, 0, 60, 3, v); }},
	    {"elasticTideSeries(step 0)",
	     [&](double *v) { elasticTideSeries(&elastic, 2005, 6, 15, 0, 0, 0, 0, 3, v); }},
	    {"stationTideSeries(NULL)",
	     [](double *v) { stationTideSeries(nullptr, 2005, 6, 15, 0, 0, 0, 60, 3, v); }},
	    {"tideStationSeries(NULL)",
	     [](double *v) { tideStationSeries(nullptr, 2005, 6, 15, 0, 0, 0, 60, 3, v); }},
	    {"tideStationSeries(step -60)",
	     [](double *v) { tideStationSeries(handle.station, 2005, 6, 15, 0, 0, 0, -60, 3, v); }},
	};
	for (const Call &c : calls) {
		// Ordinary numbers to begin with, so each NaN found afterwards was written by the call,
		// and a series that returns early without filling all three places fails.
		double values[3] = {1, 2, 3};
		c.fill(values);
		for (double v : values)
			EXPECT_TRUE(std::isnan(v)) << c.name << " gives " << v;
	}
}

}  // namespace

// The Python 2 form of kel's tide() and tide_elastic(), with this program
// playing the interpreter: the eleven values come from the fuzzer, and
// tide_elastic takes nine of them (its second a float) without a loading
// file.  Against an independent reading of the bounds: a call beyond them
// (a station off the Earth or beyond -12 to 100 km, a month the year
// lacks, a moment, its day, hour, minute and second counted on, outside
// 1900-03-01 to 2100-02-28 in UT, a zone or time-scale difference out of
// bounds) raises ValueError naming the first argument at fault, tide_elastic's second
// beyond 32 bits OverflowError; every other call gives exactly one finite
// float, the one a direct call of the library gives (TamEarthTide bit for
// bit; the elastic model's at a whole second bit for bit, a second a hair
// below a whole one being that one, and between two seconds between their
// values, or near them where UTC steps).  Nothing leads to undefined
// behaviour.
// The series functions are not called: their interpreter functions end
// the run if they are.
#include "kel/python2_abi.h"
#include "tide.h"
#include "tide_elastic.h"

#include <chrono>
#include <string>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

struct _object {
	int32_t ints[6];
	double doubles[5];
	bool parses;
};

namespace {

PyMethodDef *registeredMethods;
int valuesBuilt;
int errorsSet;
PyObject *errorType;
std::string errorMessage;
double builtValue;
PyObject valueErrorType;
PyObject overflowErrorType;
PyObject userWarningType;
PyObject ioErrorType;
PyObject warningCategory;
PyObject resultObject;

}  // namespace

extern "C" {

PyObject *PyExc_ValueError = &valueErrorType;
PyObject *PyExc_OverflowError = &overflowErrorType;

int PyArg_ParseTuple(PyObject *args, const char *format, ...)
{
	// tide's eleven values, or tide_elastic's five integers and four
	// floats, the first of them its second; its optional loading file,
	// Earth-orientation file and mean pole are not given, so their
	// variables are left alone.
	int ints, doubles;
	if (std::strcmp(format, "iiiiiiddddd") == 0)
		ints = 6, doubles = 5;
	else if (std::strcmp(format, "iiiiidddd|zzz") == 0)
		ints = 5, doubles = 4;
	else
		std::abort();
	if (!args->parses)
		return 0;
	va_list ap;
	va_start(ap, format);
	for (int i = 0; i < ints; i++)
		*va_arg(ap, int *) = args->ints[i];
	for (int i = 0; i < doubles; i++)
		*va_arg(ap, double *) = args->doubles[i];
	va_end(ap);
	return 1;
}

PyObject *Py_BuildValue(const char *format, ...)
{
	if (std::strcmp(format, "d") != 0)
		std::abort();
	va_list ap;
	va_start(ap, format);
	builtValue = va_arg(ap, double);
	va_end(ap);
	valuesBuilt++;
	return &resultObject;
}

void PyErr_SetString(PyObject *exception, const char *message)
{
	if (exception != PyExc_ValueError && exception != PyExc_OverflowError)
		std::abort();
	errorType = exception;
	errorMessage = message;
	errorsSet++;
}

int PyModule_AddStringConstant(PyObject *, const char *, const char *)
{
	return 0;
}

// The module's warning category, made at its registration.
PyObject *PyExc_UserWarning = &userWarningType;
PyObject *PyExc_IOError = &ioErrorType;
PyObject *PyErr_NewException(char *, PyObject *base, PyObject *)
{
	return base == PyExc_UserWarning ? &warningCategory : nullptr;
}
int PyModule_AddObject(PyObject *, const char *, PyObject *) { return 0; }
void Py_IncRef(PyObject *) {}

// What only a call with a file, or short of memory, uses.
void PySys_WriteStderr(const char *, ...) { std::abort(); }
PyObject *PyErr_NoMemory() { std::abort(); }
PyObject *PyErr_SetFromErrnoWithFilename(PyObject *, const char *) { std::abort(); }
int PyErr_WarnEx(PyObject *, const char *, Py_ssize_t) { std::abort(); }

// What only the series functions use.
int PyErr_CheckSignals() { std::abort(); }
void Py_DecRef(PyObject *) { std::abort(); }
PyObject *PyImport_ImportModule(const char *) { std::abort(); }
PyObject *PyObject_CallMethod(PyObject *, char *, char *, ...) { std::abort(); }
PyObject *PyString_FromStringAndSize(const char *, Py_ssize_t) { std::abort(); }

PyObject *Py_InitModule4(const char *, PyMethodDef *methods, const char *,
                         PyObject *, int)
{
	registeredMethods = methods;
	return &resultObject;
}

void initkel();
}

namespace {

// The arguments of a call: tide's eleven, of which tide_elastic takes the
// first five integers, then its second as the first double and the three
// doubles of the station.
struct Call {
	int32_t year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;
};

bool within(double x, double low, double high)
{
	return std::isfinite(x) && x >= low && x <= high;
}

// The seconds from 1970-01-01 of the call's fields with the whole second
// given, counted on; the month within 1 to 12, the year within 20000.
int64_t momentSeconds(const Call &c, double wholeSecond)
{
	namespace cal = std::chrono;
	const cal::sys_days monthStart{cal::year{c.year} / static_cast<int>(c.month) / 1};
	return (monthStart.time_since_epoch().count() + c.day - 1) * int64_t{86400} +
	       int64_t{c.hour} * 3600 + int64_t{c.minute} * 60 + static_cast<int64_t>(wholeSecond);
}

// The name of the station's first argument beyond the bounds, or nullptr.
const char *stationFault(const Call &c)
{
	if (!within(c.latitude, -90, 90))
		return "latitude";
	if (!within(c.longitude, -360, 360))
		return "longitude";
	if (!within(c.elevation, -12000, 100000))
		return "elevation";
	return nullptr;
}

// The name of the first argument beyond the bounds, as kel checks them:
// a month and a year the calendar names, the moment's fields (which count
// on: then the moment they name, against the dates, naming the field
// beyond its range that counts farthest), then the zone and the
// time-scale difference, then the moment's date in UT, then the station;
// nullptr when all are within.
const char *firstFault(const Call &c, double second, bool elastic)
{
	namespace cal = std::chrono;
	if (c.year < 1900 || c.year > 2100) {
		if (c.month < 1 || c.month > 12 || c.year < -20000 || c.year > 20000)
			return "year";
	} else if (c.month < 1 || c.month > 12) {
		return "month";
	}
	const cal::year_month month{cal::year{c.year}, cal::month{static_cast<unsigned>(c.month)}};
	const int64_t monthDays = static_cast<unsigned>((month / cal::last).day());
	const double fraction = second - std::floor(second);
	const int64_t at = momentSeconds(c, std::floor(second));
	const int64_t day = at >= 0 ? at / 86400 : -((-at + 86399) / 86400);
	auto dayNumber = [](cal::year_month_day d) {
		return static_cast<int64_t>(cal::sys_days(d).time_since_epoch().count());
	};
	const int64_t first = dayNumber(cal::year{1900} / 3 / 1);
	const int64_t after = dayNumber(cal::year{2100} / 3 / 1);
	struct Field {
		const char *name;
		bool beyond;
		double seconds;
	} fields[] = {{"day", c.day < 1 || c.day > monthDays, std::fabs(double(c.day)) * 86400},
	              {"hour", c.hour < 0 || c.hour > 23, std::fabs(double(c.hour)) * 3600},
	              {"minute", c.minute < 0 || c.minute > 59, std::fabs(double(c.minute)) * 60},
	              {"second", !(second >= 0 && second < 60), std::fabs(second)}};
	const Field *farthest = nullptr;
	for (const Field &f : fields)
		if (f.beyond && (farthest == nullptr || f.seconds > farthest->seconds))
			farthest = &f;
	if (farthest == nullptr && (c.year < 1900 || c.year > 2100))
		return "year";
	if (farthest != nullptr && (day < first || day >= after))
		return farthest->name;
	double zone = elastic ? 0.0 : c.zoneOffset;
	if (!within(zone, -24, 24))
		return "zoneOffset";
	if (!elastic && !within(c.timeScaleDiff, -86400, 86400))
		return "timeScaleDiff";
	// In UT the moment in whole seconds, its fraction below the next.
	if (zone == 0) {
		if (day < first || day >= after)
			return "date";
		return stationFault(c);
	}
	// Elsewhere the moment in UT, in hours from 0 h of the day the clock
	// names, as hour + minute / 60 + second / 3600 - zone of its calendar
	// fields, against the whole hours to each end of the dates.
	const int64_t inDay = at - day * 86400;
	double ut = static_cast<double>(inDay / 3600) + static_cast<double>(inDay / 60 % 60) / 60.0 +
	            (static_cast<double>(inDay % 60) + fraction) / 3600.0 - zone;
	if (!(ut >= static_cast<double>((first - day) * 24) &&
	      ut < static_cast<double>((after - day) * 24)))
		return "date";
	return stationFault(c);
}

// tide_elastic's second as kel takes it: a second a hair below a whole
// one, whose fraction rounds up with the seconds of the minute
// (59 + 0.9999999999999996 is 60), is that whole second.  A second
// beyond 32 bits is refused before it is held.
double heldSecond(double second)
{
	if (!(second >= INT32_MIN && second <= INT32_MAX))
		return second;
	const double whole = std::floor(second);
	const auto ofMinute = static_cast<double>((static_cast<int64_t>(whole) % 60 + 60) % 60);
	return ofMinute + (second - whole) >= ofMinute + 1 ? whole + 1 : second;
}

// The seconds by which TT - UTC steps at the end of the UTC day of the
// whole second at, from 1970-01-01, when the next second is the next
// day's 0 h (its 0.1 s steps before 1972, a leap second since), else 0.
double utcStepAfter(int64_t at)
{
	namespace cal = std::chrono;
	if ((at + 1) % 86400 != 0)
		return 0;
	const cal::sys_days next{cal::days{(at + 1) / 86400}};
	const cal::year_month_day before{next - cal::days{1}}, after{next};
	auto of = [](cal::year_month_day d, double fraction) {
		return ttMinusUtc(static_cast<int>(d.year()), static_cast<int>(unsigned(d.month())),
		                  static_cast<int>(unsigned(d.day())), fraction);
	};
	return of(after, 0.0) - of(before, 1.0);
}

// Values near the bounds, now and then, so that both sides of each are
// met: the fuzzer's raw numbers lie far beyond them almost always.
int32_t near(int32_t x, int32_t low, int32_t high)
{
	int64_t span = int64_t{high} - low + 3;
	return static_cast<int32_t>(low - 1 + ((int64_t{x} % span) + span) % span);
}

double near(double x, double limit)
{
	return std::fmod(x, limit * 1.1);
}

PyObject *callOf(const Call &c, bool elastic, double second)
{
	PyObject args{};
	args.parses = true;
	int32_t ints[6] = {c.year, c.month, c.day, c.hour, c.minute, c.second};
	double doubles[5] = {c.longitude, c.latitude, c.elevation, c.timeScaleDiff, c.zoneOffset};
	std::memcpy(args.ints, ints, sizeof ints);
	if (elastic) {
		double elasticDoubles[4] = {second, c.longitude, c.latitude, c.elevation};
		std::memcpy(args.doubles, elasticDoubles, sizeof elasticDoubles);
	} else {
		std::memcpy(args.doubles, doubles, sizeof doubles);
	}
	valuesBuilt = errorsSet = 0;
	errorType = nullptr;
	errorMessage.clear();
	return registeredMethods[elastic ? 1 : 0].ml_meth(nullptr, &args);
}

bool sameBits(double a, double b)
{
	return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Call c;
	double second;
	if (size < 6 * sizeof(int32_t) + 5 * sizeof(double))
		return 0;
	std::memcpy(&c.year, data, 6 * sizeof(int32_t));
	std::memcpy(&c.longitude, data + 6 * sizeof(int32_t), 5 * sizeof(double));
	std::memcpy(&second, data + 6 * sizeof(int32_t) + 3 * sizeof(double), sizeof second);
	if (registeredMethods == nullptr)
		initkel();
	if (size % 7 == 0) {
		// A parse that fails: its exception is the interpreter's.
		PyObject args{};
		args.parses = false;
		for (int function = 0; function < 2; function++) {
			valuesBuilt = errorsSet = 0;
			if (registeredMethods[function].ml_meth(nullptr, &args) != nullptr ||
			    valuesBuilt != 0 || errorsSet != 0)
				std::abort();
		}
		return 0;
	}
	if (size % 3 != 0) {
		c.year = near(c.year, 1900, 2100);
		c.month = near(c.month, 1, 12);
		c.day = near(c.day, 1, 31);
		c.hour = near(c.hour, 0, 23);
		c.minute = near(c.minute, 0, 59);
		c.second = near(c.second, 0, 59);
		c.longitude = near(c.longitude, 360);
		c.latitude = near(c.latitude, 90);
		c.elevation = std::fmod(c.elevation, 120000.0) - 15000;
		c.timeScaleDiff = near(c.timeScaleDiff, 86400);
		c.zoneOffset = near(c.zoneOffset, 24);
		second = std::fmod(second, 61.0);
	}

	for (int function = 0; function < 2; function++) {
		bool elastic = function == 1;
		double s = elastic ? second : c.second;
		double held = elastic ? heldSecond(s) : s;
		// tide_elastic's float second beyond 32 bits is an OverflowError,
		// before any bound.
		bool overflows = elastic && !std::isnan(s) && !(s >= INT32_MIN && s <= INT32_MAX);
		// Its not-a-number second is named before any other argument.
		const char *fault = overflows ? nullptr : elastic && std::isnan(s) ? "second"
		                                                                   : firstFault(c, held, elastic);
		PyObject *result = callOf(c, elastic, s);
		if (overflows || fault != nullptr) {
			PyObject *raises = overflows ? PyExc_OverflowError : PyExc_ValueError;
			if (result != nullptr || valuesBuilt != 0 || errorsSet != 1 || errorType != raises)
				std::abort();
			if (fault != nullptr && errorMessage.compare(0, std::strlen(fault) + 1,
			                                             std::string(fault) + " ") != 0)
				std::abort();
			continue;
		}
		if (result == nullptr || valuesBuilt != 1 || errorsSet != 0 || !std::isfinite(builtValue))
			std::abort();
		if (!elastic) {
			if (!sameBits(builtValue, TamEarthTide(c.year, c.month, c.day, c.hour, c.minute,
			        c.second, c.longitude, c.latitude, c.elevation, c.timeScaleDiff,
			        c.zoneOffset)))
				std::abort();
			continue;
		}
		// The elastic model at the whole seconds on either side; a moment
		// between them lies between their values, the tide being a
		// straight line over a second to far below these 1e-6 microgal.
		double whole = std::floor(held);
		auto at = [&](double t) {
			return elasticEarthTide(c.year, c.month, c.day, c.hour, c.minute,
			                        static_cast<int32_t>(t), c.longitude, c.latitude,
			                        c.elevation, nullptr);
		};
		double before = at(whole);
		if (whole == held) {
			if (!sameBits(builtValue, before))
				std::abort();
			continue;
		}
		double after = at(whole + 1);
		if (!std::isfinite(after))
			continue;  // the next second is past the dates
		// In the last second of a UTC day whose TT - UTC steps at its end,
		// a moment keeps the day's own TT - UTC while the next second has
		// the next day's: the Moon and the Sun stand where they would
		// a step later or earlier, the Earth turned the same.  Its value may
		// lie beyond the next second's by the step times the tide's
		// rate, which never reaches 0.03 microgal a second.
		const int64_t wholeAt = momentSeconds(c, whole);
		const double slack = 1e-6 + std::fabs(utcStepAfter(wholeAt)) * 0.03;
		if (!(builtValue >= std::fmin(before, after) - slack &&
		      builtValue <= std::fmax(before, after) + slack))
			std::abort();
	}
	return 0;
}

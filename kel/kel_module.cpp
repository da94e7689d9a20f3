/*
 * kel: the earth-tide models as Python functions,
 *
 *	kel.tide(year, month, day, hour, minute, second,
 *	         longitude, latitude, elevation, timeScaleDiff, zoneOffset)
 *	kel.tide_elastic(year, month, day, hour, minute, second,
 *	         longitude, latitude, elevation[, loadingFile[, eopFile[,
 *	         meanPole]]])
 *	kel.tide_series(year, month, day, hour, minute, second, interval,
 *	         count, longitude, latitude, elevation)
 *	kel.tide_elastic_series(year, month, day, hour, minute, second,
 *	         interval, count, longitude, latitude, elevation[, loadingFile[,
 *	         eopFile[, meanPole]]])
 *
 * The first two return TamEarthTide of the same eleven values, and the
 * elastic-Earth tide in UTC with the ocean loading of a BLQ file and the
 * Earth's orientation of an IERS or ETERNA file when they are named, in
 * microgal, as a float; the series functions return the
 * values of the same models in UTC at count moments interval seconds
 * apart as an array.array('d').  kel.__version__ is the suite's version.
 *
 * The one source builds the module for Python 3, against the stable
 * interface that every Python 3 from 3.6 on loads, with keyword arguments,
 * and for Python 2, positional only as it has always been.
 */
#ifdef KEL_PYTHON2_ABI
#include "kel/python2_abi.h"
#else
#include <Python.h>
#endif

#include "civil/civil_time.h"
#include "cli/suite_version.h"
#include "text/printable_text.h"
#include "cli/station_files.h"
#include "tide.h"
#include "tide_bounds.h"
#include "tide_station.h"
#include "text/wrapped_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// "i" converts to int; the model takes 32-bit integers.
static_assert(INT_MIN == INT32_MIN && INT_MAX == INT32_MAX);

// The module's text for help() under Python 3 (Python 2's has none).
[[maybe_unused]] static const char kelDoc[] =
"Earth-tide gravity correction for one station at one moment or a series.\n"
"\n"
"tide() gives the tidal acceleration of gravity that the Moon and the Sun\n"
"cause, along the plumb line and positive upward, in microgal\n"
"(1 microgal = 1e-8 m/s^2): the computation that tidetable prints for\n"
"every minute of a day.  tide_elastic() gives it from the elastic-Earth\n"
"model, as tidetable -e does, with the ocean loading of a BLQ file when\n"
"one is named.  tide_series() and tide_elastic_series() give the same\n"
"values in UTC for any number of moments at a fixed interval, as an\n"
"array.array of doubles, which numpy.asarray() takes without a copy.\n"
"\n"
"Every argument may be given by position or by its name.  __version__ is\n"
"the version of the field-survey suite the module comes with.";

// The first lines give help() and inspect the call's signature.
static const char tideDoc[] =
"tide($module, year, month, day, hour, minute, second, longitude, latitude,"
" elevation, timeScaleDiff, zoneOffset)\n"
"--\n"
"\n"
"Tidal gravity effect of the Moon and the Sun at one station and moment.\n"
"\n"
"Eleven arguments, by position in this order or by name, the first six\n"
"integers:\n"
"  year           year, four digits\n"
"  month          month, 1-12\n"
"  day            day of the month, 1-31\n"
"  hour           hour of the clock time\n"
"  minute         minute of the clock time\n"
"  second         second of the clock time\n"
"  longitude      longitude of the station, decimal degrees, positive east\n"
"  latitude       geodetic latitude, decimal degrees, positive north\n"
"  elevation      height above the reference ellipsoid, metres\n"
"  timeScaleDiff  seconds added to Universal Time for the Moon and the\n"
"                 Sun: TT - UTC (69.184 since 2017), or 0.0\n"
"  zoneOffset     time-zone offset of the clock time, hours, east of\n"
"                 Greenwich positive; subtracted to give Universal Time\n"
"\n"
"Returns a float, the tidal acceleration along the plumb line, positive\n"
"upward, in microgal.  For a clock time in Universal Time, as tidetable\n"
"uses, pass 0.0 for both timeScaleDiff and zoneOffset.  Day, hour, minute\n"
"and second count on as the model counts them: day 32 of January is\n"
"1 February, hour 24 the next day's 0 h, minute 75 1 h 15 min, second\n"
"3600 an hour, so a day of the year or a second of the day may be given.\n"
"\n"
"Raises TypeError for a missing, repeated or unknown argument or a value\n"
"of the wrong type, OverflowError for an integer outside 32 bits, and\n"
"ValueError, naming the argument, for a station or moment beyond what the\n"
"models answer for: latitude -90 to 90, longitude -360 to 360, elevation\n"
"-12000 to 100000 m, a month of 1-12, a zoneOffset of -24 to 24, a\n"
"time-scale difference of -86400 to 86400 s, and the moment (counted on,\n"
"in UT) on a date of 1900-03-01 to 2100-02-28.";

static const char tideElasticDocStart[] =
"tide_elastic($module, year, month, day, hour, minute, second, longitude,"
" latitude, elevation, loadingFile=None, eopFile=None, meanPole=None)\n"
"--\n"
"\n"
"Tidal gravity effect at one station and moment, elastic-Earth model.\n"
"\n"
"The body tide of the Moon, the Sun and the planets from a harmonic\n"
"development of the tide-generating potential, each wave with the\n"
"gravimetric factor of an elastic Earth for its frequency and the\n"
"station's latitude, and the ocean loading when a file gives it; with an\n"
"Earth-orientation file, the pole tide, the length-of-day term and\n"
"UT1-UTC in the Earth's rotation.\n"
"\n"
"Nine arguments and three optional, by position in this order or by name,\n"
"the first five integers:\n"
"  year         year, four digits\n"
"  month        month, 1-12\n"
"  day          day of the month, 1-31\n"
"  hour         hour, UTC\n"
"  minute       minute, UTC\n"
"  second       second, UTC, an integer or a float\n"
"  longitude    longitude of the station, decimal degrees, positive east\n"
"  latitude     geodetic latitude, decimal degrees, positive north\n"
"  elevation    height above the reference ellipsoid, metres\n"
"  loadingFile  path (a str) of a BLQ file of the ocean loading of\n"
"               gravity for the eleven main waves, as the loading\n"
"               service writes it; None or left out: the body tide alone\n";

// Its eopFile row, written with the layouts of the file it reads.
static const char tideElasticEopFile[] =
"path of an Earth-orientation file (%s): x and y cubically between days,"
" UT1-UTC linearly; None: none";

static const char tideElasticDocEnd[] =
"  meanPole     None or 'reference': x and y as published, from the IERS\n"
"               reference pole, as gravimetry takes them; 'iers2018': from\n"
"               the secular pole of the IERS Conventions (2010, 2018)\n"
"\n"
"The time is UTC; the model takes care of TT - UTC itself.  The files\n"
"are read once: called again with the same paths and station, while the\n"
"files keep their size and modification time, the function uses what it\n"
"read.  Predicted values of the Earth's orientation are noted with a\n"
"kel.PredictedValuesWarning (a UserWarning) through the warnings module.\n"
"\n"
"Returns a float, the tidal acceleration along the plumb line, positive\n"
"upward, in microgal.  The atmosphere is left out, and the pole tide\n"
"without an eopFile.\n"
"\n"
"Raises TypeError for a missing, repeated or unknown argument or a value\n"
"of the wrong type, OverflowError for an integer or a second outside\n"
"32 bits, the OSError that open() raises for a file that cannot be\n"
"opened (FileNotFoundError, PermissionError; IOError in Python 2), with\n"
"its name, and ValueError for a station or moment beyond the bounds of\n"
"tide() (day, hour, minute and second count on, as there), a second that\n"
"is not a number, a file that is refused, with a message naming the\n"
"file (and the line), a moment outside the eopFile's span, with the\n"
"span, a meanPole other than 'reference' or 'iers2018', and a meanPole\n"
"without an eopFile.";

// The documentation of tide_elastic(), its eopFile row made from the list
// of layouts; made once, when the method table is.
static const char *tideElasticDoc()
{
	static const std::string doc = [] {
		char row[256];
		std::snprintf(row, sizeof row, tideElasticEopFile, orientationLayoutList());
		return tideElasticDocStart + wrappedText(row, "  eopFile      ", 15, 72) + "\n" +
		       tideElasticDocEnd;
	}();
	return doc.c_str();
}

static const char tideSeriesDoc[] =
"tide_series($module, year, month, day, hour, minute, second, interval,"
" count, longitude, latitude, elevation)\n"
"--\n"
"\n"
"Tidal gravity effect of the Moon and the Sun at moments in UTC a\n"
"fixed interval apart, as an array of doubles.\n"
"\n"
"Eleven arguments, by position in this order or by name, the first eight\n"
"integers:\n"
"  year       year of the first moment, four digits\n"
"  month      month, 1-12\n"
"  day        day of the month, 1-31\n"
"  hour       hour, UTC\n"
"  minute     minute, UTC\n"
"  second     second, UTC\n"
"  interval   seconds from one moment to the next, 1 or more\n"
"  count      number of moments, 0 to 100000000\n"
"  longitude  longitude of the station, decimal degrees, positive east\n"
"  latitude   geodetic latitude, decimal degrees, positive north\n"
"  elevation  height above the reference ellipsoid, metres\n"
"\n"
"Returns an array.array('d') of count values in microgal, positive\n"
"upward: value k is tide() at the first moment plus k * interval\n"
"seconds, with timeScaleDiff and zoneOffset 0.0.  The series runs over\n"
"days, months and years as the calendar does; numpy.asarray() takes the\n"
"array without a copy.\n"
"\n"
"Raises TypeError for a missing, repeated or unknown argument or a value\n"
"of the wrong type, OverflowError for an integer outside 32 bits or a\n"
"series that runs beyond 32-bit days, ValueError for a station or first\n"
"moment beyond the bounds of tide(), a series that runs past 2100-02-28,\n"
"an interval below 1 and a count below 0 or above 100000000, and\n"
"MemoryError when the array does not fit.";

static const char tideElasticSeriesDoc[] =
"tide_elastic_series($module, year, month, day, hour, minute, second,"
" interval, count, longitude, latitude, elevation, loadingFile=None,"
" eopFile=None, meanPole=None)\n"
"--\n"
"\n"
"Tidal gravity effect from the elastic-Earth model at moments in UTC a\n"
"fixed interval apart, as an array of doubles.\n"
"\n"
"Eleven arguments and three optional, by position in this order or by\n"
"name, the first eight integers:\n"
"  year         year of the first moment, four digits\n"
"  month        month, 1-12\n"
"  day          day of the month, 1-31\n"
"  hour         hour, UTC\n"
"  minute       minute, UTC\n"
"  second       second, UTC\n"
"  interval     seconds from one moment to the next, 1 or more\n"
"  count        number of moments, 0 to 100000000\n"
"  longitude    longitude of the station, decimal degrees, positive east\n"
"  latitude     geodetic latitude, decimal degrees, positive north\n"
"  elevation    height above the reference ellipsoid, metres\n"
"  loadingFile  path (a str) of a BLQ file of the ocean loading, as for\n"
"               tide_elastic(); None or left out: the body tide alone\n"
"  eopFile      path of an Earth-orientation file, as for tide_elastic()\n"
"  meanPole     None, 'reference' or 'iers2018', as for tide_elastic()\n"
"\n"
"Returns an array.array('d') of count values in microgal, positive\n"
"upward: value k is tide_elastic() at the first moment plus\n"
"k * interval seconds, to 1e-5 microgal, for several times less than as\n"
"many calls cost.  numpy.asarray() takes the array without a copy.\n"
"\n"
"Raises TypeError for a missing, repeated or unknown argument or a value\n"
"of the wrong type, OverflowError for an integer outside 32 bits or a\n"
"series that runs beyond 32-bit days, ValueError for a station or first\n"
"moment beyond the bounds of tide(), a series that runs past 2100-02-28,\n"
"an interval below 1, a count below 0 or above 100000000, a file that\n"
"cannot be read or is refused and a series that leaves the eopFile's\n"
"span, and MemoryError when the array does not fit.";

// kel.PredictedValuesWarning, the category of the note that predicted
// values of the Earth's orientation are used, a UserWarning of kel's own
// so that a script can filter it; made with the module.
static PyObject *predictedValuesWarning;

// Makes the warning category and adds it to the module; false with the
// exception set.
static bool addWarningCategory(PyObject *module)
{
	predictedValuesWarning = PyErr_NewException(
	    const_cast<char *>("kel.PredictedValuesWarning"), PyExc_UserWarning, nullptr);
	if (predictedValuesWarning == nullptr)
		return false;
	// The module takes one reference; the module's functions keep theirs.
	Py_IncRef(predictedValuesWarning);
	if (PyModule_AddObject(module, "PredictedValuesWarning", predictedValuesWarning) != 0) {
		Py_DecRef(predictedValuesWarning);
		return false;
	}
	return true;
}

// The functions proper take the argument tuple and the keywords (none
// from Python 2).
using Implementation = PyObject *(*)(PyObject *args, PyObject *keywords);

static PyObject *tide(PyObject *args, PyObject *keywords);
static PyObject *tideElastic(PyObject *args, PyObject *keywords);
static PyObject *tideSeries(PyObject *args, PyObject *keywords);
static PyObject *tideElasticSeries(PyObject *args, PyObject *keywords);

// A method table entry for an implementation: Python 3 passes keywords
// (the table holds the function under the common type, as the interpreter
// expects), Python 2 the positional tuple alone.
#if PY_MAJOR_VERSION >= 3
template <Implementation function>
static PyObject *method(PyObject *, PyObject *args, PyObject *keywords)
{
	return function(args, keywords);
}

template <Implementation function>
static constexpr PyMethodDef entry(const char *name, const char *doc)
{
	return {name, reinterpret_cast<PyCFunction>(
	    reinterpret_cast<void (*)()>(method<function>)),
	    METH_VARARGS | METH_KEYWORDS, doc};
}
#else
template <Implementation function>
static PyObject *method(PyObject *, PyObject *args)
{
	return function(args, nullptr);
}

template <Implementation function>
static constexpr PyMethodDef entry(const char *name, const char *)
{
	return {name, method<function>, METH_VARARGS, nullptr};
}
#endif

static PyMethodDef kelMethods[] = {
	entry<tide>("tide", tideDoc),
	entry<tideElastic>("tide_elastic", tideElasticDoc()),
	entry<tideSeries>("tide_series", tideSeriesDoc),
	entry<tideElasticSeries>("tide_elastic_series", tideElasticSeriesDoc),
	{nullptr, nullptr, 0, nullptr},
};

#if PY_MAJOR_VERSION >= 3
static PyModuleDef kelModule = {
	PyModuleDef_HEAD_INIT,
	"kel",          // m_name
	kelDoc,         // m_doc
	0,              // m_size: no module state
	kelMethods,     // m_methods
	nullptr,        // m_slots
	nullptr,        // m_traverse
	nullptr,        // m_clear
	nullptr,        // m_free
};

PyMODINIT_FUNC PyInit_kel(void)
{
	PyObject *module = PyModule_Create(&kelModule);
	if (module != nullptr &&
	    (PyModule_AddStringConstant(module, "__version__", SUITE_VERSION) != 0 ||
	     !addWarningCategory(module))) {
		Py_DECREF(module);
		return nullptr;
	}
	return module;
}
#else
// PYTHON_API_VERSION is the extension interface version of the headers
// the module is built with; an interpreter of another version warns at
// every import.  A failed registration, or a failed addition of the
// version, leaves its exception for the import to report.
PyMODINIT_FUNC initkel(void)
{
	// Python 2 scripts have always seen the module without documentation;
	// Python 3 gets it for help().
	PyObject *module = Py_InitModule4("kel", kelMethods, nullptr, nullptr,
	    PYTHON_API_VERSION);
	if (module != nullptr &&
	    PyModule_AddStringConstant(module, "__version__", SUITE_VERSION) == 0)
		addWarningCategory(module);
}
#endif

// Python 3 takes the arguments by position or by name, Python 2 by
// position only.
template <typename... Out>
static int parseArguments(PyObject *args, PyObject *keywords,
                          const char *format, const char *const *names,
                          Out... out)
{
#if PY_MAJOR_VERSION >= 3
	return PyArg_ParseTupleAndKeywords(args, keywords, format,
	    const_cast<char **>(names), out...);
#else
	(void)keywords;
	(void)names;
	return PyArg_ParseTuple(args, format, out...);
#endif
}

// ValueError with a message of the library (which may name a file of
// any bytes): shown as well-formed UTF-8, which Python takes as a str.
static void raiseValueError(const char *message)
{
	PyErr_SetString(PyExc_ValueError, printable(message, ShownOn::wellFormed).c_str());
}

// A number as the shortest text that reads back as it (the library's
// messages show numbers so).
static std::string shortestText(double x)
{
	char text[32];
	if (std::fabs(x) < 1e15 && x == std::trunc(x)) {
		std::snprintf(text, sizeof text, "%.0f", x);
		return text;
	}
	for (int digits = 1; digits <= 17; digits++) {
		std::snprintf(text, sizeof text, "%.*g", digits, x);
		if (std::strtod(text, nullptr) == x)
			break;
	}
	return text;
}

// The bounds every front end keeps (tide_bounds.h); false with
// ValueError set, naming the argument, for a station or a moment beyond
// them.
static bool stationInBounds(double longitude, double latitude, double elevation)
{
	char message[160];
	if (tideCheckStation(longitude, latitude, elevation, message, sizeof message) == 0)
		return true;
	raiseValueError(message);
	return false;
}

static bool momentInBounds(int year, int month, int day, int hour, int minute,
                           double second, double zoneOffset, double timeScaleDiff)
{
	char message[160];
	if (tideCheckMoment(year, month, day, hour, minute, second, zoneOffset,
	    timeScaleDiff, message, sizeof message) == 0)
		return true;
	raiseValueError(message);
	return false;
}

/*
 * The same for a moment whose day, hour, minute and second count on, as
 * the models count them (day 32 of January is February 1, hour 24 the
 * next day's 0 h, second 3600 an hour).  The month names a month of the
 * year.  Fields within their ranges are checked as they stand; fields
 * that count on are held to the moment they name: beyond the dates, the
 * field that counts farthest is named ("hour 24 counts the moment on
 * beyond 2100-02-28"), and within them the moment in UT is checked in the
 * calendar's own fields.
 */
static bool countedMomentInBounds(int year, int month, int day, int hour, int minute,
                                  double second, double zoneOffset, double timeScaleDiff)
{
	// Years beyond these are refused by the year alone, before the
	// calendar below (whose years stop at 32767) is asked; a moment
	// within them whose fields are all in their ranges is never far.
	constexpr int calendarYears = 20000;
	if (month < 1 || month > 12 || year < -calendarYears || year > calendarYears ||
	    std::isnan(second))
		return momentInBounds(year, month, day, hour, minute, second, zoneOffset,
		    timeScaleDiff);
	using namespace std::chrono;
	const year_month fieldMonth = std::chrono::year(year) / static_cast<int>(month);
	const double whole = std::floor(second);  // within 32 bits here
	const double fraction = second - whole;
	const sys_seconds at = sys_days(fieldMonth / 1) + days(int64_t{day} - 1) + hours(hour) +
	    minutes(minute) + seconds(static_cast<int64_t>(whole));
	const sys_days date = floor<days>(at);
	const hh_mm_ss<seconds> clock(at - date);
	// The int32 fields count on by up to some six million years; beyond
	// some 27,000 years from the dates the calendar is not asked.
	constexpr int64_t farDays = 10000000;
	const sys_days first = 1900y / March / 1, dayAfter = 2100y / March / 1;
	const int64_t fromDates = (date - first).count();
	const bool far = fromDates < -farDays || fromDates > farDays;
	const year_month_day ymd = far ? year_month_day{} : year_month_day(date);
	const bool counted = far || ymd.year() / ymd.month() != fieldMonth ||
	    static_cast<unsigned>(ymd.day()) != static_cast<unsigned>(day) ||
	    clock.hours().count() != hour || clock.minutes().count() != minute ||
	    !(second >= 0 && second < 60);
	if (!counted)
		return momentInBounds(year, month, day, hour, minute, second, zoneOffset,
		    timeScaleDiff);
	if (far || date < first || date >= dayAfter) {
		// Of the fields beyond their ranges, the one that counts the
		// moment farthest, in seconds.
		const unsigned monthDays = static_cast<unsigned>((fieldMonth / last).day());
		struct Field {
			const char *name;
			bool beyond;
			double value, seconds;
		} fields[] = {
		    {"day", day < 1 || static_cast<unsigned>(day) > monthDays, static_cast<double>(day),
		     std::fabs(static_cast<double>(day)) * static_cast<double>(secondsPerDay)},
		    {"hour", hour < 0 || hour > 23, static_cast<double>(hour),
		     std::fabs(static_cast<double>(hour)) * 3600},
		    {"minute", minute < 0 || minute > 59, static_cast<double>(minute),
		     std::fabs(static_cast<double>(minute)) * 60},
		    {"second", !(second >= 0 && second < 60), second, std::fabs(second)}};
		const Field *farthest = std::max_element(std::begin(fields), std::end(fields),
		    [](const Field &a, const Field &b) {
			    return a.beyond != b.beyond ? b.beyond : a.seconds < b.seconds;
		    });
		char message[160];
		std::snprintf(message, sizeof message, "%s %s counts the moment %s",
		    farthest->name, shortestText(farthest->value).c_str(),
		    date < first ? "back before 1900-03-01" : "on beyond 2100-02-28");
		PyErr_SetString(PyExc_ValueError, message);
		return false;
	}
	return momentInBounds(static_cast<int>(ymd.year()),
	    static_cast<int>(static_cast<unsigned>(ymd.month())),
	    static_cast<int>(static_cast<unsigned>(ymd.day())),
	    static_cast<int>(clock.hours().count()),
	    static_cast<int>(clock.minutes().count()),
	    static_cast<double>(clock.seconds().count()) + fraction, zoneOffset,
	    timeScaleDiff);
}

/*
 * A second a hair below a whole one (-1e-86, -4e-16) has a fraction that
 * rounds up with the seconds of its minute (59 + 0.9999999999999996 is
 * 60): it is that whole second, for the bounds and the model alike, so
 * that a moment the bounds take in is never one the model puts on the
 * day before.  Exact for every second within 32 bits.
 */
static double wholeWhereRoundsUp(double second)
{
	const double whole = std::floor(second);
	const double ofMinute = whole - 60 * std::floor(whole / 60);
	return ofMinute + (second - whole) >= ofMinute + 1 ? whole + 1 : second;
}

static PyObject *tide(PyObject *args, PyObject *keywords)
{
	static const char *const names[] = {"year", "month", "day", "hour",
	    "minute", "second", "longitude", "latitude", "elevation",
	    "timeScaleDiff", "zoneOffset", nullptr};
	int year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;

	if (!parseArguments(args, keywords, "iiiiiiddddd", names, &year, &month,
	    &day, &hour, &minute, &second, &longitude, &latitude, &elevation,
	    &timeScaleDiff, &zoneOffset))
		return nullptr;

	// The fields go to the model as received; it counts them on.
	if (!countedMomentInBounds(year, month, day, hour, minute, second,
	    zoneOffset, timeScaleDiff) || !stationInBounds(longitude, latitude, elevation))
		return nullptr;

	return Py_BuildValue("d", TamEarthTide(year, month, day, hour, minute,
	    second, longitude, latitude, elevation, timeScaleDiff, zoneOffset));
}

/*
 * The station last prepared for the elastic model, kept so that a script
 * calling again and again for one station reads and checks its files
 * once.  The key is the station, the mean pole, and each file's path with
 * what stat says of it: the file's identity (device, inode) and its change
 * time to the nanosecond, which every write, truncation, rename onto it or
 * utime(2) moves and no caller can set back (a size and a modification
 * time can be restored, so a file rewritten in place would keep its old
 * values).  The same path naming another file, or the file changed, is
 * read again, and a file that is gone is an error as on a first call.
 * The interpreter's lock, held throughout every call, guards it.
 */
struct FileKey {
	bool given;
	char path[PATH_MAX];
	dev_t device;
	ino_t inode;
	timespec changed;
};

struct PreparedStation {
	bool valid;
	double longitude, latitude, elevation;
	FileKey loading, orientation;
	char meanPole[16];
	TidePreparedStation *station;
};
static PreparedStation lastElasticStation;

// The kept station goes with the module, when a host unloads it.
static struct KeptStationRelease {
	~KeptStationRelease() { tideStationFree(lastElasticStation.station); }
} keptStationRelease;

// The key of the file at path (null for none); false when it cannot be
// looked at, or is longer than any path the system opens, which is left
// to the reader to say.
static bool fileKey(const char *path, FileKey *key)
{
	*key = FileKey{};
	if (path == nullptr)
		return true;
	struct stat file {};
	if (std::strlen(path) >= sizeof key->path || stat(path, &file) != 0)
		return false;
	key->given = true;
	std::snprintf(key->path, sizeof key->path, "%s", path);
	key->device = file.st_dev;
	key->inode = file.st_ino;
	key->changed = file.st_ctim;
	return true;
}

static bool sameFile(const FileKey &a, const FileKey &b)
{
	return a.given == b.given && (!a.given || (std::strcmp(a.path, b.path) == 0 &&
	    a.device == b.device && a.inode == b.inode &&
	    a.changed.tv_sec == b.changed.tv_sec &&
	    a.changed.tv_nsec == b.changed.tv_nsec));
}

// Whether the file at path (null for none) opens for reading; false with
// the error Python's own open() raises for it, with the file's name:
// FileNotFoundError, PermissionError, IsADirectoryError (IOError in
// Python 2).  What is wrong inside a file is the readers' to say.
static bool fileOpens(const char *path)
{
	if (path == nullptr)
		return true;
	// Without blocking, so that a FIFO or a terminal named by mistake is
	// left to the readers to refuse rather than waited on here.
	int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd >= 0) {
		struct stat file {};
		bool directory = fstat(fd, &file) == 0 && S_ISDIR(file.st_mode);
		close(fd);
		if (!directory)
			return true;
		errno = EISDIR;
	}
#if PY_MAJOR_VERSION >= 3
	PyErr_SetFromErrnoWithFilename(PyExc_OSError, path);
#else
	PyErr_SetFromErrnoWithFilename(PyExc_IOError, path);
#endif
	return false;
}

// What a station is made of, as a script names it.
struct ElasticRequest {
	double longitude, latitude, elevation;
	const char *loadingFile, *eopFile, *meanPole;
};

// The elastic model's station for the request, kept in lastElasticStation
// until a call for another; null with ValueError set, the reader's
// message, when a file cannot be read or is refused.
static const TidePreparedStation *prepareElasticStation(const ElasticRequest &request)
{
	if (!stationInBounds(request.longitude, request.latitude, request.elevation))
		return nullptr;
	// The programs refuse a mean pole without the file it is for.
	if (request.meanPole != nullptr && request.eopFile == nullptr) {
		PyErr_SetString(PyExc_ValueError,
		    "meanPole needs an Earth-orientation file (eopFile)");
		return nullptr;
	}
	PreparedStation &kept = lastElasticStation;
	FileKey loading, orientation;
	bool keyed = fileKey(request.loadingFile, &loading) &&
	    fileKey(request.eopFile, &orientation);
	const char *meanPole = request.meanPole != nullptr ? request.meanPole : "reference";
	if (keyed && kept.valid && kept.longitude == request.longitude &&
	    kept.latitude == request.latitude && kept.elevation == request.elevation &&
	    sameFile(kept.loading, loading) && sameFile(kept.orientation, orientation) &&
	    std::strcmp(kept.meanPole, meanPole) == 0)
		return kept.station;

	if (!fileOpens(request.loadingFile) || !fileOpens(request.eopFile))
		return nullptr;
	tideStationFree(kept.station);
	kept = PreparedStation{};
	char message[PATH_MAX + 128];
	TidePreparedStation *station = stationFromFiles(elasticModel,
	    request.longitude, request.latitude, request.elevation,
	    {request.loadingFile, request.eopFile, meanPole}, message, sizeof message);
	if (station == nullptr && message[0] == '\0') {
		PyErr_NoMemory();
		return nullptr;
	}
	if (station == nullptr) {
		// A file that opened and is refused for what it holds.
		raiseValueError(message);
		return nullptr;
	}
	kept.station = station;
	kept.valid = keyed && std::strlen(meanPole) < sizeof kept.meanPole;
	kept.longitude = request.longitude;
	kept.latitude = request.latitude;
	kept.elevation = request.elevation;
	kept.loading = loading;
	kept.orientation = orientation;
	std::snprintf(kept.meanPole, sizeof kept.meanPole, "%s", meanPole);
	return station;
}

// Whether the station's Earth-orientation file serves the moments from the
// one given to seconds later; false with ValueError set, naming the file
// and its span.  Predicted values are noted with a PredictedValuesWarning,
// which the warnings module shows once for each place of a script that
// calls, or turns into an error, as the script's filters say; false
// with the exception set when it is one.
static bool spanServed(const TidePreparedStation *station, int year, int month,
                       int day, int hour, int minute, double second, int64_t seconds)
{
	char message[PATH_MAX + 128];
	int served = tideStationCovers(station, year, month, day, hour, minute,
	    second, seconds, message, sizeof message);
	if (served < 0) {
		raiseValueError(message);
		return false;
	}
	return served != 1 || PyErr_WarnEx(predictedValuesWarning,
	    printable(message, ShownOn::wellFormed).c_str(), 1) == 0;
}

static PyObject *tideElastic(PyObject *args, PyObject *keywords)
{
	static const char *const names[] = {"year", "month", "day", "hour",
	    "minute", "second", "longitude", "latitude", "elevation",
	    "loadingFile", "eopFile", "meanPole", nullptr};
	int year, month, day, hour, minute;
	double second;
	ElasticRequest request{};

	if (!parseArguments(args, keywords, "iiiiidddd|zzz", names, &year, &month,
	    &day, &hour, &minute, &second, &request.longitude, &request.latitude,
	    &request.elevation, &request.loadingFile, &request.eopFile,
	    &request.meanPole))
		return nullptr;
	// The second, a float, within the range the integers have.
	if (std::isnan(second)) {
		PyErr_SetString(PyExc_ValueError, "second is not a number");
		return nullptr;
	}
	if (!(second >= INT32_MIN && second <= INT32_MAX)) {
		char message[64];
		std::snprintf(message, sizeof message,
		    "second %g is outside 32 bits", second);
		PyErr_SetString(PyExc_OverflowError, message);
		return nullptr;
	}
	second = wholeWhereRoundsUp(second);
	if (!countedMomentInBounds(year, month, day, hour, minute, second, 0.0, 0.0))
		return nullptr;

	const TidePreparedStation *station = prepareElasticStation(request);
	if (station == nullptr ||
	    !spanServed(station, year, month, day, hour, minute, second, 0))
		return nullptr;

	return Py_BuildValue("d", tideStationTide(station, year, month, day, hour,
	    minute, second));
}

// A series fills an array.array('d') in pieces of this many values, so
// that it never needs more than its own size, and a signal (Control-C)
// ends a long one between two pieces.
static constexpr size_t seriesPiece = 4096;

// The longest series: 800 MB of values, more than a century at one
// minute; a longer one is surely a mistake, refused before any memory
// is taken.
static constexpr Py_ssize_t maxSeriesCount = 100000000;

// The series' first moment as given; each piece starts from it with the
// seconds so far counted into the day and the second of the day.
struct SeriesStart {
	int year, month, day, hour, minute, second;
};

// The day (counted on from the month's first) and the second of the day
// of the moment offset seconds after start's day and second; false when
// the day leaves 32 bits.
static bool countedOn(const SeriesStart &start, int64_t offset,
                      int32_t *day, int32_t *second)
{
	const std::chrono::seconds seconds{start.second + offset};
	const std::chrono::days days = std::chrono::floor<std::chrono::days>(seconds);
	int64_t counted = start.day + days.count();
	if (counted < INT32_MIN || counted > INT32_MAX)
		return false;
	*day = static_cast<int32_t>(counted);
	*second = static_cast<int32_t>((seconds - days).count());
	return true;
}

// The checks both series functions make of their arguments; false with
// the exception set.
static bool seriesArguments(const SeriesStart &start, int interval,
                            Py_ssize_t count)
{
	char message[160];
	if (tideCheckMoment(start.year, start.month, start.day, start.hour,
	    start.minute, start.second, 0.0, 0.0, message, sizeof message) != 0) {
		raiseValueError(message);
		return false;
	}
	if (interval < 1) {
		std::snprintf(message, sizeof message,
		    "interval %d is not a positive number of seconds", interval);
		PyErr_SetString(PyExc_ValueError, message);
		return false;
	}
	if (count < 0 || count > maxSeriesCount) {
		std::snprintf(message, sizeof message,
		    "count %lld is not in 0-%lld", static_cast<long long>(count),
		    static_cast<long long>(maxSeriesCount));
		PyErr_SetString(PyExc_ValueError, message);
		return false;
	}
	int32_t day, second;
	if (count > 0 && !countedOn(start, static_cast<int64_t>(count - 1) *
	    interval, &day, &second)) {
		PyErr_SetString(PyExc_OverflowError,
		    "the series runs beyond 32-bit days");
		return false;
	}
	// Its last moment within the models' dates.
	if (tideCheckSeries(start.year, start.month, start.day, start.hour,
	    start.minute, start.second, interval, count, message, sizeof message) != 0) {
		raiseValueError(message);
		return false;
	}
	return true;
}

// n values of the station's model into values, from the series' start
// with its day and second counted on: for either kind of station.
static void seriesValues(const TideStation &station, const SeriesStart &start,
                         int32_t day, int32_t second, int interval, size_t n,
                         double *values)
{
	stationTideSeries(&station, start.year, start.month, day, start.hour,
	    start.minute, second, interval, n, values);
}

static void seriesValues(const TidePreparedStation &station,
                         const SeriesStart &start, int32_t day, int32_t second,
                         int interval, size_t n, double *values)
{
	tideStationSeries(&station, start.year, start.month, day, start.hour,
	    start.minute, second, interval, n, values);
}

// An array.array('d') of count values of the prepared station's model,
// made through the array module (the stable interface of Python 3.6
// lends no buffer to write into); null with the exception set.
template <typename Station>
static PyObject *seriesArray(const Station &station,
                             const SeriesStart &start, int interval,
                             Py_ssize_t count)
{
#if PY_MAJOR_VERSION >= 3
	static const char extend[] = "frombytes";
#else
	static const char extend[] = "fromstring";
#endif
	PyObject *arrayModule = PyImport_ImportModule("array");
	if (arrayModule == nullptr)
		return nullptr;
	PyObject *series = PyObject_CallMethod(arrayModule,
	    const_cast<char *>("array"), const_cast<char *>("s"), "d");
	Py_DECREF(arrayModule);
	if (series == nullptr)
		return nullptr;

	std::array<double, seriesPiece> values;
	for (size_t done = 0; done < static_cast<size_t>(count);) {
		if (PyErr_CheckSignals() != 0) {
			Py_DECREF(series);
			return nullptr;
		}
		size_t n = std::min(seriesPiece, static_cast<size_t>(count) - done);
		int32_t day = 0, second = 0;
		// Checked for the last value, so true for every earlier one.
		countedOn(start, static_cast<int64_t>(done) * interval, &day,
		    &second);
		seriesValues(station, start, day, second, interval, n, values.data());
		PyObject *bytes = PyBytes_FromStringAndSize(
		    reinterpret_cast<const char *>(values.data()),
		    static_cast<Py_ssize_t>(n * sizeof values[0]));
		if (bytes == nullptr) {
			Py_DECREF(series);
			return nullptr;
		}
		PyObject *added = PyObject_CallMethod(series,
		    const_cast<char *>(extend), const_cast<char *>("O"), bytes);
		Py_DECREF(bytes);
		if (added == nullptr) {
			Py_DECREF(series);
			return nullptr;
		}
		Py_DECREF(added);
		done += n;
	}
	return series;
}

static PyObject *tideSeries(PyObject *args, PyObject *keywords)
{
	static const char *const names[] = {"year", "month", "day", "hour",
	    "minute", "second", "interval", "count", "longitude", "latitude",
	    "elevation", nullptr};
	SeriesStart start;
	int interval;
	Py_ssize_t count;
	double longitude, latitude, elevation;

	if (!parseArguments(args, keywords, "iiiiiiinddd", names, &start.year,
	    &start.month, &start.day, &start.hour, &start.minute, &start.second,
	    &interval, &count, &longitude, &latitude, &elevation))
		return nullptr;
	if (!seriesArguments(start, interval, count))
		return nullptr;

	TideStation station;
	char message[128];
	if (prepareTideStation(&station, classicalModel, longitude, latitude,
	    elevation, nullptr, message, sizeof message) != 0) {
		raiseValueError(message);
		return nullptr;
	}
	return seriesArray(station, start, interval, count);
}

static PyObject *tideElasticSeries(PyObject *args, PyObject *keywords)
{
	static const char *const names[] = {"year", "month", "day", "hour",
	    "minute", "second", "interval", "count", "longitude", "latitude",
	    "elevation", "loadingFile", "eopFile", "meanPole", nullptr};
	SeriesStart start;
	int interval;
	Py_ssize_t count;
	ElasticRequest request{};

	if (!parseArguments(args, keywords, "iiiiiiinddd|zzz", names, &start.year,
	    &start.month, &start.day, &start.hour, &start.minute, &start.second,
	    &interval, &count, &request.longitude, &request.latitude,
	    &request.elevation, &request.loadingFile, &request.eopFile,
	    &request.meanPole))
		return nullptr;
	if (!seriesArguments(start, interval, count))
		return nullptr;

	const TidePreparedStation *station = prepareElasticStation(request);
	if (station == nullptr || !spanServed(station, start.year, start.month,
	    start.day, start.hour, start.minute, start.second,
	    count > 0 ? static_cast<int64_t>(count - 1) * interval : 0))
		return nullptr;
	// A signal handler, run between two pieces, may call in again and
	// prepare another station in the kept one's place: the series holds
	// the station itself while it runs, and gives it back after.
	PreparedStation held = lastElasticStation;
	lastElasticStation = PreparedStation{};
	PyObject *series = seriesArray(*station, start, interval, count);
	if (lastElasticStation.station == nullptr)
		lastElasticStation = held;
	else
		tideStationFree(held.station);
	return series;
}

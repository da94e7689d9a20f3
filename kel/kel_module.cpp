/*
 * kel: the earth-tide models as Python functions,
 *
 *	kel.tide(year, month, day, hour, minute, second,
 *	         longitude, latitude, elevation, timeScaleDiff, zoneOffset)
 *	kel.tide_elastic(year, month, day, hour, minute, second,
 *	         longitude, latitude, elevation[, loadingFile])
 *
 * which return TamEarthTide of the same eleven values, and the
 * elastic-Earth tide in UTC with the ocean loading of a BLQ file when one
 * is named, in microgal, as a float.  The one source builds the module for
 * Python 3, against the stable interface that every Python 3 from 3.6 on
 * loads, and for Python 2.
 */
#ifdef KEL_PYTHON2_ABI
#include "python2_abi.h"
#else
#include <Python.h>
#endif

#include "tide.h"
#include "tide_station.h"

#include <climits>
#include <cstdint>
#include <cstdio>

// "i" converts to int; the model takes 32-bit integers.
static_assert(INT_MIN == INT32_MIN && INT_MAX == INT32_MAX);

// Python 2 scripts have always seen the module without documentation;
// Python 3 gets it for help().
static constexpr const char *documentation(const char *text)
{
	return PY_MAJOR_VERSION >= 3 ? text : nullptr;
}

static const char kelDoc[] =
"Earth-tide gravity correction for one station at one moment.\n"
"\n"
"tide() gives the tidal acceleration of gravity that the Moon and the Sun\n"
"cause, along the plumb line and positive upward, in microgal\n"
"(1 microgal = 1e-8 m/s^2): the computation that tidetable prints for\n"
"every minute of a day.  tide_elastic() gives it from the elastic-Earth\n"
"model, as tidetable -e does, with the ocean loading of a BLQ file when\n"
"one is named.";

// The first lines give help() and inspect the call's signature.
static const char tideDoc[] =
"tide($module, year, month, day, hour, minute, second, longitude, latitude,"
" elevation, timeScaleDiff, zoneOffset, /)\n"
"--\n"
"\n"
"Tidal gravity effect of the Moon and the Sun at one station and moment.\n"
"\n"
"Eleven positional arguments, in this order, the first six integers:\n"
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
"uses, pass 0.0 for both timeScaleDiff and zoneOffset.\n"
"\n"
"Raises TypeError for another number of arguments, a keyword or a value\n"
"of the wrong type, OverflowError for an integer outside 32 bits, and\n"
"ValueError for a month outside 1-12.";

static const char tideElasticDoc[] =
"tide_elastic($module, year, month, day, hour, minute, second, longitude,"
" latitude, elevation, loadingFile=None, /)\n"
"--\n"
"\n"
"Tidal gravity effect at one station and moment, elastic-Earth model.\n"
"\n"
"The body tide of the Moon, the Sun and the planets from a harmonic\n"
"development of the tide-generating potential, each wave with the\n"
"gravimetric factor of an elastic Earth for its frequency and the\n"
"station's latitude, and the ocean loading when a file gives it.\n"
"\n"
"Nine positional arguments, in this order, the first six integers, and\n"
"one optional:\n"
"  year         year, four digits\n"
"  month        month, 1-12\n"
"  day          day of the month, 1-31\n"
"  hour         hour, UTC\n"
"  minute       minute, UTC\n"
"  second       second, UTC\n"
"  longitude    longitude of the station, decimal degrees, positive east\n"
"  latitude     geodetic latitude, decimal degrees, positive north\n"
"  elevation    height above the reference ellipsoid, metres\n"
"  loadingFile  path (a str) of a BLQ file whose first station gives the\n"
"               ocean loading of gravity for the eleven main waves;\n"
"               None or left out: the body tide alone\n"
"\n"
"The time is UTC; the model takes care of TT - UTC itself.\n"
"\n"
"Returns a float, the tidal acceleration along the plumb line, positive\n"
"upward, in microgal.  The pole tide and the atmosphere are left out.\n"
"\n"
"Raises TypeError for another number of arguments, a keyword or a value\n"
"of the wrong type, OverflowError for an integer outside 32 bits, and\n"
"ValueError for a month outside 1-12 and for a loading file that cannot\n"
"be read or is malformed, with a message naming the file (and the line).";

static PyObject *tide(PyObject *self, PyObject *args);
static PyObject *tideElastic(PyObject *self, PyObject *args);

static PyMethodDef kelMethods[] = {
	{"tide", tide, METH_VARARGS, documentation(tideDoc)},
	{"tide_elastic", tideElastic, METH_VARARGS,
	    documentation(tideElasticDoc)},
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
	return PyModule_Create(&kelModule);
}
#else
// PYTHON_API_VERSION is the extension interface version of the headers
// the module is built with; an interpreter of another version warns at
// every import.  A failed registration leaves its exception for the
// import to report.
PyMODINIT_FUNC initkel(void)
{
	Py_InitModule4("kel", kelMethods, documentation(kelDoc), nullptr,
	    PYTHON_API_VERSION);
}
#endif

// The models' month tables have twelve entries; false with ValueError
// set for a month outside them.
static bool monthInYear(int month)
{
	if (month >= 1 && month <= 12)
		return true;
	char message[64];
	std::snprintf(message, sizeof message, "month %d is not in 1-12", month);
	PyErr_SetString(PyExc_ValueError, message);
	return false;
}

static PyObject *tide(PyObject *, PyObject *args)
{
	int year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;

	if (!PyArg_ParseTuple(args, "iiiiiiddddd", &year, &month, &day,
	    &hour, &minute, &second, &longitude, &latitude, &elevation,
	    &timeScaleDiff, &zoneOffset))
		return nullptr;

	if (!monthInYear(month))
		return nullptr;

	return Py_BuildValue("d", TamEarthTide(year, month, day, hour, minute,
	    second, longitude, latitude, elevation, timeScaleDiff, zoneOffset));
}

static PyObject *tideElastic(PyObject *, PyObject *args)
{
	int year, month, day, hour, minute, second;
	double longitude, latitude, elevation;
	const char *loadingFile = nullptr;

	if (!PyArg_ParseTuple(args, "iiiiiiddd|z", &year, &month, &day,
	    &hour, &minute, &second, &longitude, &latitude, &elevation,
	    &loadingFile))
		return nullptr;
	if (!monthInYear(month))
		return nullptr;

	// The reader's message names the file but does not tell an unopened
	// file from a malformed one, so both are ValueError.
	TideStation station;
	char message[PATH_MAX + 128];
	if (prepareTideStation(&station, elasticModel, longitude, latitude,
	    elevation, loadingFile, message, sizeof message) != 0) {
		PyErr_SetString(PyExc_ValueError, message);
		return nullptr;
	}

	return Py_BuildValue("d", stationTide(&station, year, month, day, hour,
	    minute, second));
}

/*
 * kel: the earth-tide model as a Python function,
 *
 *	kel.tide(year, month, day, hour, minute, second,
 *	         longitude, latitude, elevation, timeScaleDiff, zoneOffset)
 *
 * which returns TamEarthTide of the same eleven values, in microgal, as a
 * float.  The one source builds the module for Python 3 and for Python 2.
 */
#ifdef KEL_PYTHON2_ABI
#include "python2_abi.h"
#else
#include <Python.h>
#endif

#include "tide.h"

#include <climits>
#include <cstdint>
#include <cstdio>

// "i" converts to int; the model takes 32-bit integers.
static_assert(INT_MIN == INT32_MIN && INT_MAX == INT32_MAX);

static PyObject *tide(PyObject *self, PyObject *args);

static PyMethodDef kelMethods[] = {
	{"tide", tide, METH_VARARGS, nullptr},
	{nullptr, nullptr, 0, nullptr},
};

#if PY_MAJOR_VERSION >= 3
static PyModuleDef kelModule = {
	PyModuleDef_HEAD_INIT,
	"kel",          // m_name
	nullptr,        // m_doc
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
// Extension interface version of the Python 2 generation the module was
// written for.
static const int kelApiVersion = 1012;

// A failed registration leaves its exception for the import to report.
PyMODINIT_FUNC initkel(void)
{
	Py_InitModule4("kel", kelMethods, nullptr, nullptr, kelApiVersion);
}
#endif

static PyObject *tide(PyObject *, PyObject *args)
{
	int year, month, day, hour, minute, second;
	double longitude, latitude, elevation, timeScaleDiff, zoneOffset;

	if (!PyArg_ParseTuple(args, "iiiiiiddddd", &year, &month, &day,
	    &hour, &minute, &second, &longitude, &latitude, &elevation,
	    &timeScaleDiff, &zoneOffset))
		return nullptr;

	// The model's month table has twelve entries.
	if (month < 1 || month > 12) {
		char message[64];
		std::snprintf(message, sizeof message,
		    "month %d is not in 1-12", month);
		PyErr_SetString(PyExc_ValueError, message);
		return nullptr;
	}

	return Py_BuildValue("d", TamEarthTide(year, month, day, hour, minute,
	    second, longitude, latitude, elevation, timeScaleDiff, zoneOffset));
}

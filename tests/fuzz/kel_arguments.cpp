// The Python 2 form of kel's tide() and tide_elastic(), with this program
// playing the interpreter: the eleven values come from the fuzzer, and
// tide_elastic takes nine of them (its second a float) without a loading
// file.  A month outside 1-12 raises ValueError and never reaches a
// model, and so does tide_elastic's second when it is not a number, or
// OverflowError beyond 32 bits; every other call gives exactly one float;
// nothing leads to undefined behaviour.  The series functions are not
// called: their interpreter functions end the run if they are.
#include "python2_abi.h"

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
PyObject valueErrorType;
PyObject overflowErrorType;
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
	(void)va_arg(ap, double);
	va_end(ap);
	valuesBuilt++;
	return &resultObject;
}

void PyErr_SetString(PyObject *exception, const char *message)
{
	if ((exception != PyExc_ValueError && exception != PyExc_OverflowError) ||
	    (std::strstr(message, "month") == nullptr &&
	     std::strstr(message, "second") == nullptr))
		std::abort();
	errorType = exception;
	errorsSet++;
}

int PyModule_AddStringConstant(PyObject *, const char *, const char *)
{
	return 0;
}

// What only a call with an Earth-orientation file, or short of memory, uses.
void PySys_WriteStderr(const char *, ...) { std::abort(); }
PyObject *PyErr_NoMemory() { std::abort(); }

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	PyObject args{};
	if (size < sizeof args.ints + sizeof args.doubles)
		return 0;
	std::memcpy(args.ints, data, sizeof args.ints);
	std::memcpy(args.doubles, data + sizeof args.ints, sizeof args.doubles);
	args.parses = size % 7 != 0;  // now and then the parse fails

	if (registeredMethods == nullptr)
		initkel();
	int32_t month = args.ints[1];
	bool monthInYear = args.parses && month >= 1 && month <= 12;
	double second = args.doubles[0];  // tide_elastic's
	for (int function = 0; function < 2; function++) {  // tide, tide_elastic
		// What a call whose arguments parse must raise, if anything.
		PyObject *raises = monthInYear ? nullptr : PyExc_ValueError;
		if (function == 1 && monthInYear) {
			if (std::isnan(second))
				raises = PyExc_ValueError;
			else if (!(second >= INT32_MIN && second <= INT32_MAX))
				raises = PyExc_OverflowError;
		}
		valuesBuilt = errorsSet = 0;
		errorType = nullptr;
		PyObject *result = registeredMethods[function].ml_meth(nullptr, &args);
		bool gaveValue = result == &resultObject && valuesBuilt == 1 && errorsSet == 0;
		bool failed = result == nullptr && valuesBuilt == 0 &&
		    (args.parses ? errorsSet == 1 && errorType == raises : errorsSet == 0);
		if (args.parses && raises == nullptr ? !gaveValue : !failed)
			std::abort();
	}
	return 0;
}

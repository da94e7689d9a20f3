// The Python 2 form of kel's tide() and tide_elastic(), with this program
// playing the interpreter: the eleven values come from the fuzzer, and
// tide_elastic takes the first nine without a loading file.  A month
// outside 1-12 raises ValueError and never reaches a model; every other
// month gives exactly one float; nothing leads to undefined behaviour.
#include "python2_abi.h"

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
PyObject valueErrorType;
PyObject resultObject;

}  // namespace

extern "C" {

PyObject *PyExc_ValueError = &valueErrorType;

int PyArg_ParseTuple(PyObject *args, const char *format, ...)
{
	// tide_elastic's optional loading file is not given: its variable is
	// left alone.
	int doubles;
	if (std::strcmp(format, "iiiiiiddddd") == 0)
		doubles = 5;
	else if (std::strcmp(format, "iiiiiiddd|z") == 0)
		doubles = 3;
	else
		std::abort();
	if (!args->parses)
		return 0;
	va_list ap;
	va_start(ap, format);
	for (int32_t value : args->ints)
		*va_arg(ap, int *) = value;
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
	if (exception != PyExc_ValueError || std::strstr(message, "month") == nullptr)
		std::abort();
	errorsSet++;
}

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
	bool monthInYear = month >= 1 && month <= 12;
	if (!args.parses)
		monthInYear = false;
	for (int function = 0; function < 2; function++) {  // tide, tide_elastic
		valuesBuilt = errorsSet = 0;
		PyObject *result = registeredMethods[function].ml_meth(nullptr, &args);
		if (monthInYear ? (result != &resultObject || valuesBuilt != 1 || errorsSet != 0)
		                : (result != nullptr || valuesBuilt != 0 ||
		                   errorsSet != (args.parses ? 1 : 0)))
			std::abort();
	}
	return 0;
}

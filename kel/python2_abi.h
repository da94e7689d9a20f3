/*
 * The part of the Python 2 C interface that the kel module uses, for
 * building the module where no Python 2 headers are installed.  Only what
 * the module needs is declared, laid out as the interpreter's binary
 * interface has it, so the module built with these declarations loads
 * into a real Python 2 interpreter.
 */
#ifndef KEL_PYTHON2_ABI_H
#define KEL_PYTHON2_ABI_H

#include <limits.h>
#include <stdint.h>
#include <sys/types.h>

#define PY_MAJOR_VERSION 2

/* The extension interface version of every Python 2.7 release, the only
 * Python 2 still in use; an interpreter of another version warns at each
 * import of a module that passes a different one to Py_InitModule4. */
#define PYTHON_API_VERSION 1013

#ifdef __cplusplus
#define PyMODINIT_FUNC extern "C" void
extern "C" {
#else
#define PyMODINIT_FUNC void
#endif

/* Python objects; only pointers to them pass through the module, which
 * gives back its references through the interpreter's function. */
typedef struct _object PyObject;

/* Sizes and counts: ssize_t on every platform where it exists. */
typedef ssize_t Py_ssize_t;

/* A module-level function: the module object (null) and the argument
 * tuple in, a new reference or null with an exception set out. */
typedef PyObject *(*PyCFunction)(PyObject *, PyObject *);

/* One entry of a method table, which ends with an all-null entry. */
struct PyMethodDef {
	const char *ml_name;
	PyCFunction ml_meth;
	int ml_flags;
	const char *ml_doc;
};
typedef struct PyMethodDef PyMethodDef;

/* The positional arguments arrive as one tuple; no keywords. */
#define METH_VARARGS 0x0001

extern PyObject *PyExc_OverflowError;
extern PyObject *PyExc_ValueError;
extern PyObject *PyExc_IOError;
extern PyObject *PyExc_UserWarning;

int PyArg_ParseTuple(PyObject *args, const char *format, ...);
PyObject *Py_BuildValue(const char *format, ...);
void PyErr_SetString(PyObject *exception, const char *message);
PyObject *PyErr_NoMemory(void);
/* Runs the handlers of signals that arrived; -1 when one raised. */
int PyErr_CheckSignals(void);

/* Writes to sys.stderr, at most 1,000 bytes. */
void PySys_WriteStderr(const char *format, ...);

void Py_IncRef(PyObject *object);
void Py_DecRef(PyObject *object);
#define Py_DECREF(object) Py_DecRef(object)

/* An error of the C library's errno, with the file's name, as open()
 * raises it: an IOError(errno, strerror, filename); null. */
PyObject *PyErr_SetFromErrnoWithFilename(PyObject *type, const char *filename);

/* A new exception class (the warning category of the module): its dotted
 * name, its base class, no dictionary. */
PyObject *PyErr_NewException(char *name, PyObject *base, PyObject *dict);
/* Adds an object to the module under the name, taking the reference on
 * success; -1 on failure. */
int PyModule_AddObject(PyObject *module, const char *name, PyObject *value);
/* warnings.warn(text, category, stacklevel): 0, or -1 when the warning
 * became an exception. */
int PyErr_WarnEx(PyObject *category, const char *text, Py_ssize_t stacklevel);

/* What the series functions use to make an array.array: Python 2's str
 * is the bytes type of Python 3, under the name Python 2 headers also
 * give it. */
PyObject *PyImport_ImportModule(const char *name);
PyObject *PyObject_CallMethod(PyObject *object, char *name, char *format, ...);
PyObject *PyString_FromStringAndSize(const char *bytes, Py_ssize_t size);
#define PyBytes_FromStringAndSize PyString_FromStringAndSize

int PyModule_AddStringConstant(PyObject *module, const char *name,
                               const char *value);

/*
 * Interpreters whose Py_ssize_t (the width of size_t) is wider than int
 * export the registration function as Py_InitModule4_64, so that modules
 * built for the older int-sized interface fail to load; the headers
 * rename the call, and so does this one.
 */
#if SIZE_MAX > UINT_MAX
#define Py_InitModule4 Py_InitModule4_64
#endif
PyObject *Py_InitModule4(const char *name, PyMethodDef *methods,
                         const char *doc, PyObject *self, int apiVersion);

#ifdef __cplusplus
}
#endif

#endif

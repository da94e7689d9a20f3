// Loads the Python 2 form of kel into this program, which plays the
// interpreter's part: it provides the interpreter functions the module
// imports, calls initkel as an import would, and calls tide through the
// registered method table.  Written from the interpreter's binary
// interface, independently of the module's own declarations.
#include "reference_tides.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

// The interpreter's objects, as far as this host needs them.  The tag is
// the interpreter's own, so that the module's functions have the type
// through which this host calls them.
struct _object {
	bool parses = true;        // an argument tuple: does it convert?
	int integers[6] = {};
	double doubles[5] = {};
	double value = 0;          // a float
};
using HostObject = _object;

namespace {

using Function = HostObject *(*)(HostObject *self, HostObject *args);

struct MethodEntry {
	const char *name;
	Function function;
	int flags;
	const char *doc;
};

// What the module asked of the interpreter.
struct Calls {
	int registrations = 0;
	std::string moduleName;
	MethodEntry *methods = nullptr;
	const char *moduleDoc = nullptr;
	HostObject *self = nullptr;
	int apiVersion = 0;

	std::string parseFormat;
	int builds = 0;
	std::string buildFormat;

	int errors = 0;
	HostObject *exception = nullptr;
	std::string message;
};

Calls calls;
HostObject moduleObject;
HostObject typeError;
HostObject valueError;
HostObject result;

}  // namespace

extern "C" {

HostObject *PyExc_ValueError = &valueError;

// The registration function as the interpreter exports it: interpreters
// whose size_t is wider than int give it another name.
#if SIZE_MAX > UINT_MAX
HostObject *Py_InitModule4_64(const char *name, MethodEntry *methods,
                              const char *doc, HostObject *self, int apiVersion)
#else
HostObject *Py_InitModule4(const char *name, MethodEntry *methods,
                           const char *doc, HostObject *self, int apiVersion)
#endif
{
	calls.registrations++;
	calls.moduleName = name;
	calls.methods = methods;
	calls.moduleDoc = doc;
	calls.self = self;
	calls.apiVersion = apiVersion;
	return &moduleObject;
}

// Only the module's own format is understood.
int PyArg_ParseTuple(HostObject *args, const char *format, ...)
{
	calls.parseFormat = format;
	if (!args->parses || std::strcmp(format, "iiiiiiddddd") != 0) {
		calls.exception = &typeError;
		return 0;
	}
	va_list ap;
	va_start(ap, format);
	for (int value : args->integers)
		*va_arg(ap, int *) = value;
	for (double value : args->doubles)
		*va_arg(ap, double *) = value;
	va_end(ap);
	return 1;
}

HostObject *Py_BuildValue(const char *format, ...)
{
	calls.builds++;
	calls.buildFormat = format;
	va_list ap;
	va_start(ap, format);
	result.value = va_arg(ap, double);
	va_end(ap);
	return &result;
}

void PyErr_SetString(HostObject *exception, const char *message)
{
	calls.errors++;
	calls.exception = exception;
	calls.message = message;
}

}  // extern "C"

namespace {

struct Case {
	int integers[6];
	double doubles[5];
	double expected;
};

class Python2Module : public testing::Test {
protected:
	void *module = nullptr;

	void SetUp() override
	{
		calls = Calls();
		module = dlopen(KEL2_PATH, RTLD_NOW | RTLD_LOCAL);
		ASSERT_NE(module, nullptr) << dlerror();
		void *init = dlsym(module, "initkel");
		ASSERT_NE(init, nullptr) << dlerror();
		reinterpret_cast<void (*)()>(init)();
		ASSERT_EQ(calls.registrations, 1);
		ASSERT_NE(calls.methods, nullptr);
	}

	void TearDown() override
	{
		if (module != nullptr)
			dlclose(module);
	}

	HostObject *callTide(HostObject *args)
	{
		return calls.methods[0].function(nullptr, args);
	}
};

HostObject tuple(const Case &c)
{
	HostObject args;
	std::memcpy(args.integers, c.integers, sizeof args.integers);
	std::memcpy(args.doubles, c.doubles, sizeof args.doubles);
	return args;
}

Case caseOf(const ReferenceTide &r)
{
	return {{r.year, r.month, r.day, r.hour, r.minute, r.second},
	        {r.longitude, r.latitude, r.elevation, r.timeScaleDiff, r.zoneOffset},
	        r.microgal};
}

const Case reference[] = {caseOf(referenceTides[0]), caseOf(referenceTides[1]),
                          caseOf(referenceTides[2])};

TEST_F(Python2Module, RegistersTideAlone)
{
	EXPECT_EQ(calls.moduleName, "kel");
	EXPECT_EQ(calls.moduleDoc, nullptr);
	EXPECT_EQ(calls.self, nullptr);
	EXPECT_EQ(calls.apiVersion, 1013);

	const MethodEntry &tide = calls.methods[0];
	EXPECT_STREQ(tide.name, "tide");
	EXPECT_NE(tide.function, nullptr);
	EXPECT_EQ(tide.flags, 1);
	EXPECT_EQ(tide.doc, nullptr);

	const MethodEntry &end = calls.methods[1];
	EXPECT_EQ(end.name, nullptr);
	EXPECT_EQ(end.function, nullptr);
	EXPECT_EQ(end.flags, 0);
	EXPECT_EQ(end.doc, nullptr);
}

TEST_F(Python2Module, TideGivesTheReferenceResults)
{
	for (const Case &c : reference) {
		calls.builds = 0;
		HostObject args = tuple(c);
		HostObject *value = callTide(&args);
		EXPECT_EQ(calls.parseFormat, "iiiiiiddddd");
		ASSERT_EQ(value, &result);
		EXPECT_EQ(calls.builds, 1);
		EXPECT_EQ(calls.buildFormat, "d");
		EXPECT_NEAR(value->value, c.expected, 0.00005) << c.integers[0];
	}
	EXPECT_EQ(calls.errors, 0);
}

TEST_F(Python2Module, FailedParseReturnsNullAndComputesNothing)
{
	HostObject args = tuple(reference[0]);
	args.parses = false;
	EXPECT_EQ(callTide(&args), nullptr);
	EXPECT_EQ(calls.builds, 0);
	// The parser's exception stays in place.
	EXPECT_EQ(calls.errors, 0);
	EXPECT_EQ(calls.exception, &typeError);
}

TEST_F(Python2Module, MonthOutsideTheTableRaisesValueError)
{
	for (int month : {0, 13, -1, INT_MAX, INT_MIN}) {
		calls.builds = 0;
		calls.errors = 0;
		HostObject args = tuple(reference[0]);
		args.integers[1] = month;
		EXPECT_EQ(callTide(&args), nullptr) << month;
		EXPECT_EQ(calls.builds, 0) << month;
		EXPECT_EQ(calls.errors, 1) << month;
		EXPECT_EQ(calls.exception, &valueError) << month;
		EXPECT_NE(calls.message.find("month"), std::string::npos);
		EXPECT_NE(calls.message.find(std::to_string(month)),
		    std::string::npos) << calls.message;
	}
}

}  // namespace

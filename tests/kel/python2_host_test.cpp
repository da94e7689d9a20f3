// Loads the Python 2 form of kel into this program, which plays the
// interpreter's part: it provides the interpreter functions the module
// imports, calls initkel as an import would, and calls the functions
// through the registered method table.  Written from the interpreter's
// binary interface, independently of the module's own declarations.
#include "reference_tides.h"
#include "scratch_dir.h"
#include "cli/suite_version.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/types.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

// The interpreter's objects, as far as this host needs them.  The tag is
// the interpreter's own, so that the module's functions have the type
// through which this host calls them.
struct _object {
	// An argument tuple: its numbers in order, the optional loading file,
	// Earth-orientation file and mean pole, and whether it converts at all.
	bool parses = true;
	std::vector<double> numbers;
	const char *loadingFile = nullptr;
	const char *eopFile = nullptr;
	const char *meanPole = nullptr;

	double value = 0;            // a float
	std::string bytes;           // a str
	bool isArray = false;        // an array.array
	std::string typecode;
	std::vector<double> items;
	int references = 1;          // of the objects this host makes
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
	std::map<std::string, std::string> constants;

	std::string parseFormat;
	int builds = 0;
	std::string buildFormat;
	std::vector<std::string> imports;
	int signalAtCheck = -1;
	int signalChecks = 0;

	int errors = 0;
	HostObject *exception = nullptr;
	std::string message;
	int errnoValue = 0;    // of an error raised from errno
	std::string filename;  // and its file
	std::string stderrText;

	// The exception classes the module made (name and base) and the
	// objects it added to itself.
	std::map<std::string, HostObject *> classes;
	std::map<std::string, HostObject *> objects;
	// The warnings it gave: category and text.
	std::vector<std::pair<HostObject *, std::string>> warnings;
};

Calls calls;
HostObject moduleObject;
HostObject arrayModule;
HostObject typeError;
HostObject overflowError;
HostObject valueError;
HostObject ioError;
HostObject userWarning;
HostObject memoryError;
HostObject madeClass;  // the one class the module makes
HostObject result;
// The objects the module has this host make: strings, arrays and the
// results of their methods.
std::deque<HostObject> made;

HostObject *make()
{
	return &made.emplace_back();
}

}  // namespace

extern "C" {

HostObject *PyExc_OverflowError = &overflowError;
HostObject *PyExc_ValueError = &valueError;
HostObject *PyExc_IOError = &ioError;
HostObject *PyExc_UserWarning = &userWarning;

HostObject *PyErr_SetFromErrnoWithFilename(HostObject *type, const char *filename)
{
	calls.errors++;
	calls.exception = type;
	calls.errnoValue = errno;
	calls.filename = filename;
	return nullptr;
}

HostObject *PyErr_NewException(char *name, HostObject *base, HostObject *dict)
{
	if (dict != nullptr)
		return nullptr;
	calls.classes[name] = base;
	madeClass.references = 1;
	return &madeClass;
}

int PyModule_AddObject(HostObject *module, const char *name, HostObject *value)
{
	if (module != &moduleObject)
		return -1;
	calls.objects[name] = value;
	value->references--;  // the module's now
	return 0;
}

int PyErr_WarnEx(HostObject *category, const char *text, ssize_t)
{
	calls.warnings.emplace_back(category, text);
	return 0;
}

void Py_IncRef(HostObject *object)
{
	object->references++;
}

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

int PyModule_AddStringConstant(HostObject *module, const char *name,
                               const char *value)
{
	if (module != &moduleObject)
		return -1;
	calls.constants[name] = value;
	return 0;
}

// The conversions the module's formats use: "i" to int, "n" to ssize_t,
// "d" to double and, after "|", optional "z"s, each a string or None,
// which as in the interpreter leave their variables alone when not given.
// The tuple must hold as many values as the format asks for.
int PyArg_ParseTuple(HostObject *args, const char *format, ...)
{
	calls.parseFormat = format;
	std::string required(format, std::strcspn(format, "|"));
	bool optionalFile = std::strcmp(format + required.size(), "|zzz") == 0;
	bool known = required.find_first_not_of("ind") == std::string::npos &&
	    (format[required.size()] == '\0' || optionalFile);
	bool strings = args->loadingFile != nullptr || args->eopFile != nullptr ||
	    args->meanPole != nullptr;
	if (!args->parses || !known || args->numbers.size() != required.size() ||
	    (strings && !optionalFile)) {
		calls.exception = &typeError;
		return 0;
	}
	va_list ap;
	va_start(ap, format);
	for (size_t k = 0; k < required.size(); k++) {
		double number = args->numbers[k];
		switch (required[k]) {
		case 'i':
			*va_arg(ap, int *) = static_cast<int>(number);
			break;
		case 'n':
			*va_arg(ap, ssize_t *) = static_cast<ssize_t>(number);
			break;
		default:
			*va_arg(ap, double *) = number;
			break;
		}
	}
	if (optionalFile) {
		for (const char *given : {args->loadingFile, args->eopFile, args->meanPole}) {
			const char **to = va_arg(ap, const char **);
			if (given != nullptr)
				*to = given;
		}
	}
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

HostObject *PyErr_NoMemory(void)
{
	calls.errors++;
	calls.exception = &memoryError;
	return nullptr;
}

void PySys_WriteStderr(const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	char text[1001];
	std::vsnprintf(text, sizeof text, format, ap);
	va_end(ap);
	calls.stderrText += text;
}

// A signal's handler raises at the given check, if any.
int PyErr_CheckSignals(void)
{
	return calls.signalAtCheck >= 0 &&
	    calls.signalChecks++ == calls.signalAtCheck ? -1 : 0;
}

void Py_DecRef(HostObject *object)
{
	object->references--;
}

HostObject *PyImport_ImportModule(const char *name)
{
	calls.imports.push_back(name);
	if (std::strcmp(name, "array") != 0)
		return nullptr;
	arrayModule.references++;
	return &arrayModule;
}

HostObject *PyString_FromStringAndSize(const char *bytes, ssize_t size)
{
	HostObject *string = make();
	string->bytes.assign(bytes, static_cast<size_t>(size));
	return string;
}

// array.array(typecode) and an array's fromstring(str), the only methods
// the module calls; anything else fails as an unknown attribute would.
HostObject *PyObject_CallMethod(HostObject *object, const char *name,
                                const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	HostObject *called = nullptr;
	if (object == &arrayModule && std::strcmp(name, "array") == 0 &&
	    std::strcmp(format, "s") == 0) {
		called = make();
		called->isArray = true;
		called->typecode = va_arg(ap, const char *);
	} else if (object->isArray && std::strcmp(name, "fromstring") == 0 &&
	    std::strcmp(format, "O") == 0) {
		const HostObject *string = va_arg(ap, HostObject *);
		size_t count = string->bytes.size() / sizeof(double);
		size_t had = object->items.size();
		object->items.resize(had + count);
		std::memcpy(object->items.data() + had, string->bytes.data(),
		    count * sizeof(double));
		called = make();  // None
	}
	va_end(ap);
	return called;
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
		made.clear();
		arrayModule.references = 1;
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

	// Entries 0-3 of the method table: tide, tide_elastic, tide_series,
	// tide_elastic_series.
	HostObject *call(int entry, HostObject *args)
	{
		return calls.methods[entry].function(nullptr, args);
	}
};

// The tuple of a case's first count numbers: tide takes eleven,
// tide_elastic nine.
HostObject tuple(const Case &c, size_t count = 11)
{
	HostObject args;
	args.numbers.assign(std::begin(c.integers), std::end(c.integers));
	args.numbers.insert(args.numbers.end(), std::begin(c.doubles),
	    std::end(c.doubles));
	args.numbers.resize(count);
	return args;
}

// A series' tuple: the moment, the interval and count, the station.
HostObject seriesTuple(std::initializer_list<double> moment, double interval,
                       double count, std::initializer_list<double> station)
{
	HostObject args;
	args.numbers.assign(moment);
	args.numbers.push_back(interval);
	args.numbers.push_back(count);
	args.numbers.insert(args.numbers.end(), station);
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

// The elastic-Earth model's check values at Hannover (52.3868 N, 9.7144 E,
// 110 m), in UTC, computed with ETERNA 3.4 (Wenzel; KSM03 catalogue,
// Wahr-Dehant factors).
const Case elasticReference[] = {
	{{1990, 1, 1, 0, 0, 0}, {9.7144, 52.3868, 110}, 50.7728},
	{{1990, 1, 1, 1, 0, 0}, {9.7144, 52.3868, 110}, 63.8890},
};

TEST_F(Python2Module, RegistersTheFunctionsAndTheVersion)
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

	const MethodEntry &elastic = calls.methods[1];
	EXPECT_STREQ(elastic.name, "tide_elastic");
	EXPECT_NE(elastic.function, nullptr);
	EXPECT_NE(elastic.function, tide.function);
	EXPECT_EQ(elastic.flags, 1);
	EXPECT_EQ(elastic.doc, nullptr);

	// The series functions are positional only, as the others.
	const char *seriesNames[] = {"tide_series", "tide_elastic_series"};
	for (int k = 0; k < 2; k++) {
		const MethodEntry &series = calls.methods[2 + k];
		EXPECT_STREQ(series.name, seriesNames[k]);
		EXPECT_NE(series.function, nullptr);
		for (int other = 0; other < 2 + k; other++)
			EXPECT_NE(series.function, calls.methods[other].function);
		EXPECT_EQ(series.flags, 1);
		EXPECT_EQ(series.doc, nullptr);
	}

	const MethodEntry &end = calls.methods[4];
	EXPECT_EQ(end.name, nullptr);
	EXPECT_EQ(end.function, nullptr);
	EXPECT_EQ(end.flags, 0);
	EXPECT_EQ(end.doc, nullptr);

	EXPECT_EQ(calls.constants,
	    (std::map<std::string, std::string>{{"__version__", SUITE_VERSION}}));
	// The category of the predicted-values note, a UserWarning of its
	// own, as kel.PredictedValuesWarning; the module keeps a reference.
	EXPECT_EQ(calls.classes, (std::map<std::string, HostObject *>{
	    {"kel.PredictedValuesWarning", &userWarning}}));
	EXPECT_EQ(calls.objects, (std::map<std::string, HostObject *>{
	    {"PredictedValuesWarning", &madeClass}}));
	EXPECT_EQ(madeClass.references, 1);
}

TEST_F(Python2Module, FunctionsGiveTheReferenceResults)
{
	struct Function {
		int entry;
		const char *format;
		size_t arguments;
		const Case *cases;
		size_t count;
		double tolerance;
	};
	const Function functions[] = {
		{0, "iiiiiiddddd", 11, reference, std::size(reference), 0.00005},
		{1, "iiiiidddd|zzz", 9, elasticReference, std::size(elasticReference), 0.01},
	};
	for (const Function &f : functions) {
		for (const Case &c : std::span(f.cases, f.count)) {
			calls.builds = 0;
			HostObject args = tuple(c, f.arguments);
			HostObject *value = call(f.entry, &args);
			EXPECT_EQ(calls.parseFormat, f.format);
			ASSERT_EQ(value, &result);
			EXPECT_EQ(calls.builds, 1);
			EXPECT_EQ(calls.buildFormat, "d");
			EXPECT_NEAR(value->value, c.expected, f.tolerance)
			    << f.format << " " << c.integers[0] << " " << c.integers[3];
		}
	}
	EXPECT_EQ(calls.errors, 0);
}

// A series is an array.array('d') of the single values at the same
// moments: here 5,000 minutes from 23:58 on the last day of February 2004
// (a leap day after it), more than one piece of the module's filling and
// across five days' ends; every reference the module took is given back.
TEST_F(Python2Module, SeriesAreArraysOfTheSingleValues)
{
	using namespace std::chrono;
	const sys_seconds first = sys_days(2004y / February / 28) + 23h + 58min;
	struct Series {
		int entry, single;
		const char *format;
		double tolerance;
	};
	for (const Series &s : {Series{2, 0, "iiiiiiinddd", 0.0},
	                        Series{3, 1, "iiiiiiinddd|zzz", 1e-5}}) {
		made.clear();
		HostObject args = seriesTuple({2004, 2, 28, 23, 58, 0}, 60, 5000,
		                              {-150.75, 60.25, 1200});
		HostObject *series = call(s.entry, &args);
		EXPECT_EQ(calls.parseFormat, s.format);
		ASSERT_NE(series, nullptr) << calls.message;
		EXPECT_TRUE(series->isArray);
		EXPECT_EQ(series->typecode, "d");
		ASSERT_EQ(series->items.size(), 5000u);
		EXPECT_EQ(series->references, 1);
		for (const HostObject &object : made)
			EXPECT_EQ(object.references, &object == series ? 1 : 0);
		EXPECT_EQ(arrayModule.references, 1);

		for (size_t k = 0; k < series->items.size(); k += 7) {
			const sys_seconds at = first + minutes(k);
			const year_month_day date(floor<days>(at));
			const hh_mm_ss<seconds> clock(at - floor<days>(at));
			Case moment = {{static_cast<int>(date.year()),
			    static_cast<int>(static_cast<unsigned>(date.month())),
			    static_cast<int>(static_cast<unsigned>(date.day())),
			    static_cast<int>(clock.hours().count()),
			    static_cast<int>(clock.minutes().count()), 0},
			    {-150.75, 60.25, 1200, 0, 0}, 0};
			HostObject single = tuple(moment, s.entry == 2 ? 11 : 9);
			ASSERT_EQ(call(s.single, &single), &result);
			EXPECT_NEAR(series->items[k], result.value, s.tolerance)
			    << s.format << " value " << k;
		}
	}
	EXPECT_EQ(calls.errors, 0);
}

// A signal whose handler raises ends a series between two pieces, and
// the array made so far is given back.
TEST_F(Python2Module, SignalEndsASeries)
{
	for (int entry : {2, 3}) {
		made.clear();
		calls.signalChecks = 0;
		calls.signalAtCheck = 2;
		HostObject args = seriesTuple({2005, 6, 15, 0, 0, 0}, 1, 20000,
		                              {0, 45, 0});
		EXPECT_EQ(call(entry, &args), nullptr);
		EXPECT_EQ(calls.signalChecks, 3);
		ASSERT_FALSE(made.empty());
		EXPECT_TRUE(made.front().isArray);
		EXPECT_EQ(made.front().items.size(), 2 * 4096u);
		for (const HostObject &object : made)
			EXPECT_EQ(object.references, 0);
		EXPECT_EQ(arrayModule.references, 1);
	}
}

TEST_F(Python2Module, BadSeriesRaiseValueErrorAndMakeNoArray)
{
	struct Bad {
		double month, interval, count;
		const char *message;
	};
	const Bad cases[] = {
		{13, 60, 10, "month 13 is not within 1 to 12"},
		{6, 0, 10, "interval 0 is not a positive number of seconds"},
		{6, -60, 10, "interval -60 is not a positive number of seconds"},
		{6, 60, -1, "count -1 is not in 0-100000000"},
		{6, 60, 100000001, "count 100000001 is not in 0-100000000"},
	};
	for (int entry : {2, 3}) {
		for (const Bad &bad : cases) {
			calls.errors = 0;
			made.clear();
			HostObject args = seriesTuple({2005, bad.month, 15, 0, 0, 0},
			                              bad.interval, bad.count, {0, 45, 0});
			EXPECT_EQ(call(entry, &args), nullptr) << bad.message;
			EXPECT_EQ(calls.errors, 1) << bad.message;
			EXPECT_EQ(calls.exception, &valueError) << bad.message;
			EXPECT_EQ(calls.message, bad.message);
			EXPECT_TRUE(made.empty()) << bad.message;
		}
	}
}

// Python 2's open() raises IOError(errno, strerror, filename) for a file
// it cannot open, and so does kel, for either file.
TEST_F(Python2Module, UnopenedFileRaisesIOErrorWithItsName)
{
	ScratchDir dir;
	const std::string missing = dir.file("kel-no-such-file.blq");
	const std::string folder = dir.file("");
	struct Case {
		const std::string &path;
		bool orientation;
		int errnoValue;
	} cases[] = {{missing, false, ENOENT}, {folder, false, EISDIR},
	             {missing, true, ENOENT}, {folder, true, EISDIR}};
	for (const Case &c : cases) {
		calls.builds = calls.errors = 0;
		calls.exception = nullptr;
		HostObject args = tuple(elasticReference[0], 9);
		(c.orientation ? args.eopFile : args.loadingFile) = c.path.c_str();
		EXPECT_EQ(call(1, &args), nullptr) << c.path;
		EXPECT_EQ(calls.builds, 0);
		EXPECT_EQ(calls.errors, 1);
		EXPECT_EQ(calls.exception, &ioError) << c.path;
		EXPECT_EQ(calls.errnoValue, c.errnoValue) << c.path;
		EXPECT_EQ(calls.filename, c.path);
	}
}

// Python 2 takes the Earth-orientation file and the mean pole as the
// tenth and eleventh positional arguments after the loading file.
TEST_F(Python2Module, EarthOrientationFileAndMeanPoleArePositional)
{
	auto elasticAt = [this](std::initializer_list<double> numbers, const char *eopFile,
	                        const char *meanPole) {
		calls.errors = 0;
		HostObject args;
		args.numbers = numbers;
		args.eopFile = eopFile;
		args.meanPole = meanPole;
		HostObject *value = call(1, &args);
		return value != nullptr ? value->value : NAN;
	};
	const std::initializer_list<double> june2020 = {2020, 6, 1, 0, 0, 0, 10, 45, 0};
	double without = elasticAt(june2020, nullptr, nullptr);
	double with = elasticAt(june2020, SAMPLE_C04, nullptr);
	double secular = elasticAt(june2020, SAMPLE_C04, "iers2018");
	// The pole tide there and then: -0.68 microgal from the reference
	// pole, -0.30 from the secular one, the length of day -0.03 in both.
	EXPECT_NEAR(with - without, -0.71, 0.01);
	EXPECT_NEAR(secular - without, -0.33, 0.01);

	EXPECT_TRUE(std::isnan(elasticAt({2022, 1, 1, 0, 0, 0, 10, 45, 0}, SAMPLE_C04, nullptr)));
	EXPECT_EQ(calls.exception, &valueError);
	EXPECT_NE(calls.message.find("is outside its span, 2020-01-01T00:00Z to 2021-12-31T00:00Z"),
	          std::string::npos) << calls.message;
	EXPECT_TRUE(std::isnan(elasticAt(june2020, SAMPLE_C04, "iers2010")));
	EXPECT_EQ(calls.message, "mean pole \"iers2010\" is not iers2018 or reference");
}

TEST_F(Python2Module, FailedParseReturnsNullAndComputesNothing)
{
	for (int function : {0, 1, 2, 3}) {
		calls.builds = 0;
		calls.errors = 0;
		calls.exception = nullptr;
		made.clear();
		HostObject args = function == 0 ? tuple(reference[0])
		    : function == 1 ? tuple(elasticReference[0], 9)
		    : seriesTuple({2005, 6, 15, 0, 0, 0}, 60, 10, {0, 45, 0});
		args.parses = false;
		EXPECT_EQ(call(function, &args), nullptr);
		EXPECT_EQ(calls.builds, 0) << function;
		EXPECT_TRUE(made.empty()) << function;
		// The parser's exception stays in place.
		EXPECT_EQ(calls.errors, 0) << function;
		EXPECT_EQ(calls.exception, &typeError) << function;
	}
}

TEST_F(Python2Module, MonthOutsideTheTableRaisesValueError)
{
	for (int function : {0, 1}) {
		for (int month : {0, 13, -1, INT_MAX, INT_MIN}) {
			calls.builds = 0;
			calls.errors = 0;
			HostObject args = function == 0 ? tuple(reference[0])
			                                : tuple(elasticReference[0], 9);
			args.numbers[1] = month;
			EXPECT_EQ(call(function, &args), nullptr) << month;
			EXPECT_EQ(calls.builds, 0) << month;
			EXPECT_EQ(calls.errors, 1) << month;
			EXPECT_EQ(calls.exception, &valueError) << month;
			EXPECT_NE(calls.message.find("month"), std::string::npos);
			EXPECT_NE(calls.message.find(std::to_string(month)),
			    std::string::npos) << calls.message;
		}
	}
}

}  // namespace

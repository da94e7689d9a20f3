"""kel's functions, single values and series, as a Python script sees
them, under Python 2.7 and Python 3.

Run with KEL_DIR (or PYTHONPATH) naming the folder of the module for this
interpreter and TIDETABLE naming the built tidetable program.
"""
import array
import contextlib
import datetime
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import unittest
import warnings

PYTHON3 = sys.version_info[0] >= 3

if "KEL_DIR" in os.environ:
    sys.path.insert(0, os.environ["KEL_DIR"])


def import_kel():
    """Imports kel with the process's standard error (the descriptor, so
    that the interpreter's warnings and anything the module itself might
    write are caught alike) going to a file; returns the module and what
    was written."""
    sys.stderr.flush()
    saved = os.dup(2)
    with tempfile.TemporaryFile() as capture:
        os.dup2(capture.fileno(), 2)
        try:
            import kel
        finally:
            sys.stderr.flush()
            os.dup2(saved, 2)
            os.close(saved)
        capture.seek(0)
        return kel, capture.read()


kel, IMPORT_STDERR = import_kel()

# The model's published reference results (tests/support/reference_tides.h):
# year, month, day, hour, minute, second, longitude, latitude, elevation,
# time-scale difference (s), time-zone offset (h); microgal.
REFERENCE = [
    ((2000, 1, 1, 12, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0), "35.8823"),
    ((2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0), "-13.2720"),
    ((2010, 3, 20, 6, 30, 15, 10.5, -33.9, 250.0, 66.07, 2.0), "52.3167"),
]

ARGS = REFERENCE[2][0]

ARGUMENT_NAMES = ["year", "month", "day", "hour", "minute", "second",
                  "longitude", "latitude", "elevation", "timeScaleDiff",
                  "zoneOffset"]

# Check values of the elastic-Earth model computed with ETERNA 3.4
# (Wenzel; KSM03 catalogue, Wahr-Dehant factors) at Hannover, 52.3868 N,
# 9.7144 E, 110 m, in UTC; microgal.
HANNOVER = (9.7144, 52.3868, 110.0)
ELASTIC_REFERENCE = [
    ((1990, 1, 1, 0, 0, 0) + HANNOVER, 50.7728),
    ((1990, 1, 1, 1, 0, 0) + HANNOVER, 63.8890),
]

ELASTIC_ARGS = ELASTIC_REFERENCE[0][0]

ELASTIC_ARGUMENT_NAMES = ARGUMENT_NAMES[:9] + ["loadingFile", "eopFile",
                                              "meanPole"]

# The series functions' arguments: the moment, then the interval in
# seconds and the count of values, then the station (and the loading file).
SERIES_ARGUMENT_NAMES = (ARGUMENT_NAMES[:6] + ["interval", "count"]
                         + ARGUMENT_NAMES[6:9])
ELASTIC_SERIES_ARGUMENT_NAMES = SERIES_ARGUMENT_NAMES + ["loadingFile",
                                                         "eopFile", "meanPole"]
SERIES_ARGS = ARGS[:6] + (60, 3) + ARGS[6:9]
ELASTIC_SERIES_ARGS = ELASTIC_ARGS[:6] + (60, 3) + ELASTIC_ARGS[6:9]

# Both single-value functions with valid arguments and their count, for
# the checks of argument conversion that they share with the series.
FUNCTIONS = [("tide", ARGS), ("tide_elastic", ELASTIC_ARGS)]
SERIES_FUNCTIONS = [("tide_series", SERIES_ARGS),
                    ("tide_elastic_series", ELASTIC_SERIES_ARGS)]

# Each function with the names of its arguments.
SIGNATURES = [("tide", ARGUMENT_NAMES),
              ("tide_elastic", ELASTIC_ARGUMENT_NAMES),
              ("tide_series", SERIES_ARGUMENT_NAMES),
              ("tide_elastic_series", ELASTIC_SERIES_ARGUMENT_NAMES)]

# A real gravity loading record as the loading service sends it (station
# MTPL, Montpellier; nm/s2 and degrees): the suite's sample, and its
# station.
MTPL_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "examples", "montpellier.blq")
MTPL = (3.8657, 43.6289, 50.0)

# Earth-orientation files as the IERS and ETERNA publish them.
EOP_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))), "tide", "earth-orientation")
C04_FILE = os.path.join(EOP_DIR, "eopc04_IAU2000.2020-2021")
FINALS_FILE = os.path.join(EOP_DIR, "finals2000A.2021-2023")

# A station's ocean loading of gravity as the ocean-loading service gives
# it: the amplitudes (nm/s2, 0.1 microgal) and Greenwich phase lags
# (degrees) of M2 S2 N2 K2 K1 O1 P1 Q1 MF MM SSA, between two rows each of
# tilts.
LOADING_AMPLITUDES = [25.0, 8.0, 5.0, 2.0, 16.0, 11.0, 5.0, 2.0, 1.0, 0.5, 0.4]
LOADING_PHASES = [-40.0, -12.5, -60.0, -10.0, 75.0, 62.0, 74.0, 55.0, 5.0,
                  170.0, 359.0]
MICROGAL_PER_NM_S2 = 0.1
BLQ_HEADER = ("$$ Ocean loading gravity+tilt\n"
              "$$ COLUMN ORDER:  M2  S2  N2  K2  K1  O1  P1  Q1  MF  MM SSA\n"
              "$$ AMPLITUDES (nm/s2 / nrad / nrad )\n"
              "$$ PHASES (degrees)\n"
              "$$ END HEADER\n")


def blq_text(amplitudes, phases, stations=(("HANNOVER",) + HANNOVER[:2],),
             scales=(1.0,)):
    """The service's gravity file: one record for each (name, longitude,
    latitude) of stations, its amplitudes times the station's scale."""
    def row(numbers):
        return "".join(" %8.3f" % x for x in numbers) + "\n"
    tilts = row([0.5] * 11)
    text = BLQ_HEADER
    for (name, lon, lat), scale in zip(stations, scales):
        text += ("  %s\n"
                 "$$ FES2004_PP ID: test   SCF=1.0E+04,1.0E+03,1.0E+03\n"
                 "$$ %s,  GRAV TILT lon/lat: %9.4f %9.4f    0.000\n"
                 % (name, name, lon, lat))
        text += (row([scale * a for a in amplitudes]) + tilts + tilts
                 + row(phases) + tilts + tilts)
    return text


class LoadingFiles(object):
    """BLQ files written for a test into a folder of their own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp()

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w") as blq:
            blq.write(text)
        return path

    def remove(self):
        shutil.rmtree(self.folder)


@contextlib.contextmanager
def case(test, **params):
    """One case of a table: a failure names its parameters, and under
    Python 3 the other cases still run."""
    if hasattr(test, "subTest"):
        with test.subTest(**params):
            yield
    else:
        try:
            yield
        except AssertionError as error:
            raise AssertionError("%s (%r)" % (error, params))


def replaced(position, value, args=ARGS):
    args = list(args)
    args[position] = value
    return args


class TheModule(unittest.TestCase):
    def test_import_is_silent(self):
        self.assertEqual(IMPORT_STDERR, b"")

    def test_loads_the_module_built_for_this_python(self):
        expected = "kel.abi3.so" if PYTHON3 else "kel.so"
        self.assertEqual(os.path.basename(kel.__file__), expected)
        if "KEL_DIR" in os.environ:
            self.assertEqual(os.path.dirname(os.path.abspath(kel.__file__)),
                             os.path.abspath(os.environ["KEL_DIR"]))

    def test_offers_the_four_functions_and_the_warning_only(self):
        public = [name for name in dir(kel) if not name.startswith("_")]
        self.assertEqual(public, ["PredictedValuesWarning", "tide",
                                  "tide_elastic", "tide_elastic_series",
                                  "tide_series"])
        self.assertTrue(issubclass(kel.PredictedValuesWarning, UserWarning))
        self.assertEqual(kel.PredictedValuesWarning.__module__, "kel")

    def test_version_is_the_suites(self):
        # As the suite's programs print it.
        environment = dict(os.environ)
        environment.pop("LD_PRELOAD", None)
        printed = subprocess.check_output([os.environ["TIDETABLE"],
                                           "--version"], env=environment)
        self.assertEqual(printed.decode("ascii"),
                         "tidetable %s\n" % kel.__version__)
        self.assertIs(type(kel.__version__), str)

    @unittest.skipIf(PYTHON3, "Python 3 gets documentation")
    def test_python2_form_has_no_documentation(self):
        self.assertIsNone(kel.__doc__)
        for name, _ in SIGNATURES:
            with case(self, function=name):
                self.assertIsNone(getattr(kel, name).__doc__)

    @unittest.skipUnless(PYTHON3, "the Python 2 form has no documentation")
    def test_documentation(self):
        import inspect
        for word in ("microgal", "tide_elastic", "tide_series",
                     "tide_elastic_series", "array.array",
                     "numpy.asarray", "__version__", "by its name"):
            self.assertIn(word, kel.__doc__)
        # The text below each signature describes each argument on a line
        # of its own, in order and with its unit, then the result.
        series_words = ("degrees", "metres", "microgal", "UTC", "seconds",
                        "array.array('d')", "numpy.asarray", "ValueError",
                        "OverflowError", "100000000")
        for function, names, words in [
                (kel.tide, ARGUMENT_NAMES,
                 ("degrees", "metres", "seconds", "hours", "microgal",
                  "Universal Time",
                  "0.0 for both timeScaleDiff and zoneOffset")),
                (kel.tide_elastic, ELASTIC_ARGUMENT_NAMES,
                 ("degrees", "metres", "microgal", "UTC", "BLQ", "None",
                  "ValueError", "a float", "read once")),
                (kel.tide_series, SERIES_ARGUMENT_NAMES, series_words),
                (kel.tide_elastic_series, ELASTIC_SERIES_ARGUMENT_NAMES,
                 series_words + ("BLQ", "None", "1e-5"))]:
            with case(self, function=function.__name__):
                signature = inspect.signature(function)
                self.assertEqual(list(signature.parameters), names)
                for parameter in signature.parameters.values():
                    self.assertEqual(parameter.kind,
                                     parameter.POSITIONAL_OR_KEYWORD)
                doc = function.__doc__
                lines = [line.split(None, 1) for line in doc.split("\n")]
                described = [words[0] for words in lines
                             if len(words) == 2 and words[0] in names]
                self.assertEqual(described, names)
                for word in words:
                    self.assertIn(word, doc)
        for function in (kel.tide_elastic, kel.tide_elastic_series):
            loading = inspect.signature(function).parameters["loadingFile"]
            self.assertIsNone(loading.default)


class ReferenceResults(unittest.TestCase):
    def test_reference_results(self):
        for args, expected in REFERENCE:
            with case(self, args=args):
                self.assertEqual("%.4f" % kel.tide(*args), expected)

    def test_result_is_a_float(self):
        # Integers in the double positions still give a float.
        for args in [ARGS, (2005, 6, 15, 12, 0, 0, 0, 45, 0, 0, 0)]:
            with case(self, args=args):
                self.assertIs(type(kel.tide(*args)), float)


class ElasticModel(unittest.TestCase):
    def setUp(self):
        self.files = LoadingFiles()
        self.addCleanup(self.files.remove)

    def test_check_values(self):
        for args, expected in ELASTIC_REFERENCE:
            with case(self, args=args):
                value = kel.tide_elastic(*args)
                self.assertIs(type(value), float)
                self.assertAlmostEqual(value, expected, delta=0.01)
                self.assertEqual(kel.tide_elastic(*(args + (None,))), value)

    def test_result_is_a_float(self):
        for args in [(1990, 1, 1, 0, 0, 0, 10, 52, 110),
                     (1990, 1, 1, 0, 0, 0, 10, 52.0, 0.0)]:
            with case(self, args=args):
                self.assertIs(type(kel.tide_elastic(*args)), float)

    def test_loading_adds_the_waves_of_the_file(self):
        def loading(name, amplitudes, phases):
            path = self.files.write(name, blq_text(amplitudes, phases))
            return [kel.tide_elastic(*(args + (path,))) - body
                    for args, body in bodies]

        bodies = [(args, kel.tide_elastic(*args))
                  for args, _ in ELASTIC_REFERENCE]
        effect = loading("station.blq", LOADING_AMPLITUDES, LOADING_PHASES)
        # Each wave is added in proportion to its amplitude and turned
        # round by half a cycle with its phase.
        doubled = loading("doubled.blq", [2 * a for a in LOADING_AMPLITUDES],
                          LOADING_PHASES)
        opposite = loading("opposite.blq", LOADING_AMPLITUDES,
                           [p + 180.0 for p in LOADING_PHASES])
        # Nodal factors stay within a fifth of 1.
        bound = 1.2 * MICROGAL_PER_NM_S2 * sum(LOADING_AMPLITUDES)
        for k in range(len(bodies)):
            with case(self, moment=bodies[k][0][:6]):
                self.assertGreater(abs(effect[k]), 0.5)
                self.assertLessEqual(abs(effect[k]), bound)
                self.assertAlmostEqual(doubled[k], 2 * effect[k], delta=1e-9)
                self.assertAlmostEqual(opposite[k], -effect[k], delta=1e-9)
        self.assertNotAlmostEqual(effect[0], effect[1], delta=0.1)

    def test_any_bytes_give_the_readers_message(self):
        # A file of any bytes is refused with the reader's message, naming
        # the file and the line, as a str without control characters; a
        # byte-order mark before the first line is taken.
        def write(name, data):
            path = os.path.join(self.files.folder, name)
            with open(path, "wb") as blq:
                blq.write(data)
            return path

        good = blq_text(LOADING_AMPLITUDES, LOADING_PHASES).encode("ascii")
        everything = write("binary.blq", bytearray(range(256)) * 4
                           + b"\n\x9b\xff\xfe\n")
        escapes = write("escapes.blq", b"  \x1b[31mHANNOVER\xc2\x9b\xff\n"
                        + good.split(b"\n", 1)[1])
        nan = write("nan.blq", good.replace(b"   0.500", b"     nan", 1))
        for path in (everything, escapes, nan):
            with case(self, path=path):
                with self.assertRaises(ValueError) as raised:
                    kel.tide_elastic(*(ELASTIC_ARGS + (path,)))
                message = str(raised.exception)
                self.assertTrue(message.startswith(path + ":"), message)
                self.assertFalse(any(ord(c) < 0x20 or 0x7f <= ord(c) <= 0x9f
                                     for c in message), repr(message))
        with self.assertRaises(ValueError) as raised:
            kel.tide_elastic(*(ELASTIC_ARGS + (nan,)))
        self.assertIn(': "nan" is not a number', str(raised.exception))
        marked = write("marked.blq", b"\xef\xbb\xbf" + good)
        plain = write("plain.blq", good)
        self.assertEqual(kel.tide_elastic(*(ELASTIC_ARGS + (marked,))),
                         kel.tide_elastic(*(ELASTIC_ARGS + (plain,))))

    def test_unreadable_malformed_or_refused_loading_file(self):
        good = blq_text(LOADING_AMPLITUDES, LOADING_PHASES).split("\n")
        first_row = 1 + next(n for n, line in enumerate(good)
                             if "lon/lat:" in line)
        missing = os.path.join(self.files.folder, "missing.blq")
        ten = self.files.write("ten.blq", "\n".join(
            good[:first_row] + [" ".join(good[first_row].split()[:10])]
            + good[first_row + 1:]))
        short = self.files.write("short.blq", "\n".join(good[:first_row + 3]))
        empty = self.files.write("empty.blq", "$$ nothing but comments\n")
        displacement = self.files.write("displacement.blq", "\n".join(
            ["$$ Ocean loading displacement"] + good))
        # Hannover's record, 0.2 degrees of latitude (22.2 km) south.
        far = self.files.write("far.blq", blq_text(
            LOADING_AMPLITUDES, LOADING_PHASES,
            [("HANNOVER", HANNOVER[0], HANNOVER[1] + 0.2)]))
        for path, message in [
                (ten, ten + ":%d: expected 11 numbers" % (first_row + 1)),
                (short, short + ":%d: end of file, expected 11 numbers"
                 % (first_row + 4)),
                (empty, empty + ": no station"),
                (displacement, displacement + ": displacement loading, not"
                 " gravity (ask the service for gravity)"),
                (far, far + ": nearest station HANNOVER is 22.2 km away, more"
                 " than 10 km")]:
            with case(self, message=message):
                with self.assertRaises(ValueError) as raised:
                    kel.tide_elastic(*(ELASTIC_ARGS + (path,)))
                self.assertEqual(str(raised.exception), message)

    def test_file_that_does_not_open_raises_what_open_raises(self):
        # The error of Python's own open() for the path, with its errno
        # and name, for either file and either function.
        missing = os.path.join(self.files.folder, "missing.blq")
        unreadable = self.files.write("unreadable.blq", "$$\n")
        os.chmod(unreadable, 0)
        paths = [missing, self.files.folder]
        if os.geteuid() != 0:
            paths.append(unreadable)
        for path in paths:
            try:
                open(path).close()
                self.fail(path + " opens")
            except EnvironmentError as error:
                expected = error
            for name, args in [
                    ("tide_elastic", ELASTIC_ARGS + (path,)),
                    ("tide_elastic", ELASTIC_ARGS + (None, path)),
                    ("tide_elastic_series", ELASTIC_SERIES_ARGS + (path,)),
                    ("tide_elastic_series",
                     ELASTIC_SERIES_ARGS + (None, path))]:
                with case(self, path=path, function=name, count=len(args)):
                    with self.assertRaises(EnvironmentError) as raised:
                        getattr(kel, name)(*args)
                    self.assertIs(type(raised.exception), type(expected))
                    self.assertEqual(raised.exception.errno, expected.errno)
                    self.assertEqual(raised.exception.filename, path)

    @unittest.skipIf(os.geteuid() == 0,
                     "root opens a file of mode 0; run as a user to test it")
    def test_unreadable_file_is_a_permission_error(self):
        import errno
        unreadable = self.files.write("unreadable.blq", "$$\n")
        os.chmod(unreadable, 0)
        error = PermissionError if PYTHON3 else IOError
        with self.assertRaises(error) as raised:
            kel.tide_elastic(*(ELASTIC_ARGS + (unreadable,)))
        self.assertEqual(raised.exception.errno, errno.EACCES)


class BadArguments(unittest.TestCase):
    def test_wrong_count(self):
        for args in [ARGS[:10], ARGS + (0.0,), ()]:
            with case(self, count=len(args)):
                self.assertRaises(TypeError, kel.tide, *args)
        for args in [ELASTIC_ARGS[:8], ELASTIC_ARGS + ("a.blq", "b.eop", "iers2018", "d"), ()]:
            with case(self, function="tide_elastic", count=len(args)):
                self.assertRaises(TypeError, kel.tide_elastic, *args)

    @unittest.skipIf(PYTHON3, "Python 3 takes keywords")
    def test_keyword_argument(self):
        self.assertRaises(TypeError, kel.tide, *ARGS[:10], zoneOffset=2.0)
        self.assertRaises(TypeError, kel.tide, *ARGS, zoneOffset=2.0)
        self.assertRaises(TypeError, kel.tide_elastic, *ELASTIC_ARGS,
                          loadingFile="station.blq")
        self.assertRaises(TypeError, kel.tide_series, *SERIES_ARGS[:10],
                          elevation=0.0)
        self.assertRaises(TypeError, kel.tide_elastic_series,
                          *ELASTIC_SERIES_ARGS, loadingFile=None)

    @unittest.skipUnless(PYTHON3, "the Python 2 form is positional only")
    def test_missing_repeated_or_unknown_keyword(self):
        for name, names in SIGNATURES:
            args = dict(FUNCTIONS + SERIES_FUNCTIONS)[name]
            named = dict(zip(names, args))
            without_elevation = dict(named)
            del without_elevation["elevation"]
            wrong_case = dict(named)
            wrong_case["Year"] = wrong_case.pop("year")
            for label, positional, keywords in [
                    ("missing", (), without_elevation),
                    ("repeated", args, {"year": args[0]}),
                    ("unknown", (), dict(named, timezone=0.0)),
                    ("wrong case", (), wrong_case)]:
                with case(self, function=name, label=label):
                    self.assertRaises(TypeError, getattr(kel, name),
                                      *positional, **keywords)

    def test_string_in_any_position(self):
        for name, args in FUNCTIONS + SERIES_FUNCTIONS:
            for position in range(len(args)):
                with case(self, function=name, position=position):
                    self.assertRaises(TypeError, getattr(kel, name),
                                      *replaced(position, str(args[position]),
                                                args))

    def test_loading_file_not_a_string(self):
        for path in (1, 2.5, ["station.blq"]):
            for name, args in [("tide_elastic", ELASTIC_ARGS),
                               ("tide_elastic_series", ELASTIC_SERIES_ARGS)]:
                with case(self, function=name, path=path):
                    self.assertRaises(TypeError, getattr(kel, name),
                                      *(args + (path,)))

    def test_float_for_an_integer(self):
        self.assertRaises(TypeError, kel.tide, *replaced(0, 2010.0))
        self.assertRaises(TypeError, kel.tide_elastic,
                          *replaced(0, 1990.0, ELASTIC_ARGS))
        # The series' moments are whole seconds apart from a whole second.
        for name, args in SERIES_FUNCTIONS:
            for position in (0, 5, 6, 7):
                with case(self, function=name, position=position):
                    self.assertRaises(TypeError, getattr(kel, name),
                                      *replaced(position,
                                                args[position] + 0.5, args))

    def test_integer_outside_32_bits(self):
        for name, args in FUNCTIONS + SERIES_FUNCTIONS:
            for position in range(6):
                for value in (2**31, -2**31 - 1):
                    with case(self, function=name, position=position,
                              value=value):
                        self.assertRaises(OverflowError, getattr(kel, name),
                                          *replaced(position, value, args))

    def test_integer_at_the_ends_of_32_bits(self):
        # Converted, and then refused by the bounds, naming the argument;
        # but the single values count on, and 2**31 seconds, 68 years,
        # from 2010 or 1990 are still moments of the dates.
        for name, args in FUNCTIONS + SERIES_FUNCTIONS:
            for position in (0, 2, 3, 4, 5):
                for value in (2**31 - 1, -2**31):
                    if position == 5 and (name, args) in FUNCTIONS:
                        moment = datetime.datetime(*args[:6]) + \
                            datetime.timedelta(seconds=value - args[5])
                        with case(self, function=name, value=value):
                            self.assertAlmostEqual(
                                getattr(kel, name)(*replaced(position, value,
                                                             args)),
                                getattr(kel, name)(*(moment.timetuple()[:6]
                                                     + args[6:])),
                                delta=1e-6)
                        continue
                    with case(self, function=name, position=position,
                              value=value):
                        with self.assertRaises(ValueError) as raised:
                            getattr(kel, name)(*replaced(position, value,
                                                         args))
                        self.assertTrue(str(raised.exception).startswith(
                            ARGUMENT_NAMES[position] + " " + str(value)),
                            str(raised.exception))

    def test_bad_interval_or_count(self):
        # interval, count; the exception
        too_many = 100000001
        for interval, count, error in [
                (0, 3, ValueError), (-60, 3, ValueError),
                (-2**31, 3, ValueError), (60, -1, ValueError),
                (60, -2**31, ValueError), (60, too_many, ValueError),
                (1, too_many, ValueError), (60, 2**63, OverflowError),
                (2**31, 3, OverflowError),
                # The last moment beyond the 32-bit count of days.
                (2**31 - 1, 100000000, OverflowError)]:
            for name, args in SERIES_FUNCTIONS:
                with case(self, function=name, interval=interval,
                          count=count):
                    self.assertRaises(error, getattr(kel, name),
                                      *(args[:6] + (interval, count)
                                        + args[8:]))

    def test_month_outside_1_to_12(self):
        # The month is checked before a loading file is looked for.
        files = LoadingFiles()
        self.addCleanup(files.remove)
        missing = os.path.join(files.folder, "no-such-file.blq")
        for name, args in FUNCTIONS + SERIES_FUNCTIONS + [
                ("tide_elastic", ELASTIC_ARGS + (missing,)),
                ("tide_elastic_series", ELASTIC_SERIES_ARGS + (missing,))]:
            for month in (0, 13, -1, 2**31 - 1, -2**31):
                with case(self, function=name, month=month, count=len(args)):
                    with self.assertRaises(ValueError) as raised:
                        getattr(kel, name)(*replaced(1, month, args))
                    message = str(raised.exception)
                    self.assertIn("month", message)
                    self.assertIn(str(month), message)


class Bounds(unittest.TestCase):
    """What no model can answer for is refused, with a ValueError that
    names the argument, never answered with a number."""

    def test_stations_and_moments_beyond_the_bounds(self):
        # function, the arguments changed from its valid ones, the message
        table = [
            ("tide", {7: 1000.0}, "latitude 1000 is not within -90 to 90"),
            ("tide", {6: 720.0}, "longitude 720 is not within -360 to 360"),
            ("tide", {8: 1e308},
             "elevation 1e+308 is not within -12000 to 100000"),
            ("tide", {8: 6371000000.0},
             "elevation 6371000000 is not within -12000 to 100000"),
            ("tide", {6: float("nan")}, "longitude nan is not a finite number"),
            # Day, hour, minute and second count on (CountingOn, below),
            # to the dates' ends and no farther.
            ("tide", {1: 6, 2: 31}, None),
            ("tide", {2: 0}, None),
            ("tide", {3: 99999}, None),
            ("tide", {0: 2100, 1: 2, 2: 28, 3: 24, 4: 0, 10: 0.0},
             "hour 24 counts the moment on beyond 2100-02-28"),
            ("tide", {0: 1900, 1: 3, 2: 1, 3: 0, 4: 0, 5: -1, 10: 0.0},
             "second -1 counts the moment back before 1900-03-01"),
            ("tide", {2: 10**6}, "day 1000000 counts the moment on beyond"
             " 2100-02-28"),
            ("tide", {0: 2100, 1: 2, 2: 28, 3: 22, 4: 59, 5: 60, 10: -1.0},
             "date 2100-03-01 in UT is not within 1900-03-01 to 2100-02-28"),
            ("tide", {0: 2100, 1: 2, 2: 28, 3: 23, 4: 59, 5: 60, 10: -1.0},
             "second 60 counts the moment on beyond 2100-02-28"),
            ("tide", {9: float("inf")}, "timeScaleDiff inf is not a finite number"),
            ("tide", {10: 25.0}, "zoneOffset 25 is not within -24 to 24"),
            ("tide", {0: 2100, 1: 3, 2: 1, 10: 0.0},
             "date 2100-03-01 is not within 1900-03-01 to 2100-02-28"),
            ("tide", {0: 1900, 1: 3, 2: 1, 3: 0, 4: 30, 10: 1.0},
             "date 1900-02-28 in UT is not within 1900-03-01 to 2100-02-28"),
            ("tide", {0: 26}, "year 26 is not within 1900 to 2100"),
            ("tide_elastic", {7: 95.0}, "latitude 95 is not within -90 to 90"),
            ("tide_elastic", {5: 59.9999999}, None),
            ("tide_elastic", {5: 75.5}, None),
            ("tide_elastic", {1: 2, 2: 29}, None),
            ("tide_elastic", {0: 2100, 1: 2, 2: 28, 3: 23, 4: 59, 5: 60.5},
             "second 60.5 counts the moment on beyond 2100-02-28"),
            ("tide_series", {2: 99}, "day 99 is not a day of 2010-03"),
            ("tide_series", {10: 1e308},
             "elevation 1e+308 is not within -12000 to 100000"),
            ("tide_series", {0: 2100, 1: 2, 2: 28, 3: 0, 4: 0, 5: 0, 6: 3600,
                             7: 25},
             "count 25 runs past 2100-02-28: at most 24 values at 3600 s"
             " from the first"),
            ("tide_elastic_series", {9: -90.5},
             "latitude -90.5 is not within -90 to 90"),
            ("tide_elastic_series", {0: 2100, 1: 2, 2: 28, 3: 23, 4: 0, 5: 0,
                                     6: 60, 7: 60}, None),
            ("tide_elastic_series", {0: 2100, 1: 2, 2: 28, 3: 23, 4: 0, 5: 0,
                                     6: 60, 7: 61},
             "count 61 runs past 2100-02-28: at most 60 values at 60 s from"
             " the first"),
        ]
        for name, changes, refusal in table:
            args = list(dict(FUNCTIONS + SERIES_FUNCTIONS)[name])
            for position, value in changes.items():
                args[position] = value
            with case(self, function=name, args=args):
                if refusal is None:
                    result = getattr(kel, name)(*args)
                    values = result if name.endswith("_series") else [result]
                    self.assertFalse(any(math.isnan(g) or math.isinf(g)
                                         for g in values))
                    continue
                with self.assertRaises(ValueError) as raised:
                    getattr(kel, name)(*args)
                self.assertEqual(str(raised.exception), refusal)


class CountingOn(unittest.TestCase):
    """Day, hour, minute and second count on as the model counts them:
    day 32 of January is 1 February, hour 24 the next day's 0 h, minute 75
    1 h 15 min, second 3600 an hour; a script may give a day of the year
    or a second of the day."""

    def test_counted_moment_is_the_calendars(self):
        # the fields counted on, the same moment in the calendar's own,
        # and whether the model's value is the same to the bit (hour 24
        # turns the Earth by a full turn more, so equal to rounding)
        table = [
            ((2005, 1, 32, 0, 0, 0), (2005, 2, 1, 0, 0, 0), True),
            ((2005, 1, 0, 12, 0, 0), (2004, 12, 31, 12, 0, 0), True),
            ((2004, 1, 60, 6, 0, 0), (2004, 2, 29, 6, 0, 0), True),
            ((2005, 1, 365, 18, 0, 0), (2005, 12, 31, 18, 0, 0), True),
            ((2005, 6, 15, 24, 0, 0), (2005, 6, 16, 0, 0, 0), False),
            ((2005, 6, 15, 0, 75, 0), (2005, 6, 15, 1, 15, 0), True),
            ((2005, 6, 15, 0, 0, 3600), (2005, 6, 15, 1, 0, 0), True),
            ((2005, 6, 15, 0, 0, 45296), (2005, 6, 15, 12, 34, 56), False),
            ((2005, 6, 15, 0, -1, 0), (2005, 6, 14, 23, 59, 0), False),
        ]
        station = ARGS[6:9]
        for counted, calendar, same_bits in table:
            for name, extra in [("tide", (0.0, 0.0)), ("tide", (66.07, 2.0)),
                                ("tide_elastic", ())]:
                with case(self, counted=counted, function=name,
                          extra=extra):
                    function = getattr(kel, name)
                    value = function(*(counted + station + extra))
                    expected = function(*(calendar + station + extra))
                    if same_bits and name == "tide":
                        self.assertEqual(value, expected)
                    else:
                        self.assertAlmostEqual(value, expected, delta=1e-6)

    def test_zone_offset_gives_the_same_instant(self):
        # One instant as clock times of two zones, and across midnight,
        # where the counted-on hour and the zone meet.
        station = ARGS[6:10]
        for first, second in [
                ((2010, 3, 20, 6, 30, 15, 2.0), (2010, 3, 20, 4, 30, 15, 0.0)),
                ((2010, 3, 21, 1, 0, 0, 2.0), (2010, 3, 20, 23, 0, 0, 0.0)),
                ((2010, 3, 21, -1, 0, 0, 0.0), (2010, 3, 20, 23, 0, 0, 0.0)),
                ((2010, 3, 20, 0, 0, 86400 + 3600, 2.0),
                 (2010, 3, 20, 23, 0, 0, 0.0))]:
            with case(self, first=first, second=second):
                self.assertAlmostEqual(
                    kel.tide(*(first[:6] + station + first[6:])),
                    kel.tide(*(second[:6] + station + second[6:])),
                    delta=1e-6)

    def test_counted_on_as_the_model_counts(self):
        # The fields reach the model as given: what tidetable prints for
        # 1 February is what day 32 of January gives.
        self.assertEqual(
            "%.0f" % kel.tide(2005, 1, 32, 14, 25, 0, 0.0, 45.0, 0.0, 0.0,
                              0.0),
            "%.0f" % kel.tide(2005, 2, 1, 14, 25, 0, 0.0, 45.0, 0.0, 0.0,
                              0.0))
        self.assertIs(type(kel.tide(2005, 1, 32, 0, 0, 0, 0.0, 45.0, 0.0,
                                    0.0, 0.0)), float)


def moments(start, interval, count):
    """The calendar's moments start + k * interval seconds, k < count,
    as the six integers of a call."""
    first = datetime.datetime(*start)
    step = datetime.timedelta(seconds=interval)
    return [(t.year, t.month, t.day, t.hour, t.minute, t.second)
            for t in (first + k * step for k in range(count))]


# First moment, interval (s) and count: across a day's end, a leap day and
# a month's end, a year's end at an odd step, days and a second apart.
SERIES_CASES = [
    ((2005, 6, 15, 23, 50, 0), 60, 30),
    ((2004, 2, 28, 22, 0, 0), 3600, 30),
    ((2004, 12, 31, 23, 59, 30), 7, 20),
    ((2010, 3, 20, 6, 30, 15), 86401, 5),
]
SERIES_STATIONS = [(0.0, 45.0, 0.0), (10.5, -33.9, 250.0),
                   (-150.75, 60.25, 1200.0)]

# The elastic model's series comes from its day series, which keeps to
# its single values within this (microgal).
ELASTIC_SERIES_TOLERANCE = 1e-5


class Series(unittest.TestCase):
    def assert_series(self, series, expected, tolerance):
        self.assertIs(type(series), array.array)
        self.assertEqual(series.typecode, "d")
        self.assertEqual(len(series), len(expected))
        for k in range(len(expected)):
            if tolerance == 0:
                self.assertEqual(series[k], expected[k], "value %d" % k)
            else:
                self.assertAlmostEqual(series[k], expected[k],
                                       delta=tolerance, msg="value %d" % k)

    def test_values_are_those_of_tide_at_each_moment(self):
        for start, interval, count in SERIES_CASES:
            for station in SERIES_STATIONS:
                with case(self, start=start, interval=interval,
                          station=station):
                    self.assert_series(
                        kel.tide_series(*(start + (interval, count)
                                          + station)),
                        [kel.tide(*(moment + station + (0.0, 0.0)))
                         for moment in moments(start, interval, count)], 0)

    def test_values_are_those_of_tide_elastic_at_each_moment(self):
        for start, interval, count in SERIES_CASES:
            for station, loading in [(station, ()) for station
                                     in SERIES_STATIONS] + [(MTPL,
                                                             (MTPL_FILE,))]:
                with case(self, start=start, interval=interval,
                          station=station, loading=loading):
                    self.assert_series(
                        kel.tide_elastic_series(*(start + (interval, count)
                                                  + station + loading)),
                        [kel.tide_elastic(*(moment + station + loading))
                         for moment in moments(start, interval, count)],
                        ELASTIC_SERIES_TOLERANCE)

    def test_long_series(self):
        # More values than the module computes at once, checked around
        # the ends of its pieces.
        start, count = (2005, 6, 15, 12, 0, 0), 10000
        every = moments(start, 1, count)
        for function, single, tolerance, extra in [
                (kel.tide_series, kel.tide, 0, (0.0, 0.0)),
                (kel.tide_elastic_series, kel.tide_elastic,
                 ELASTIC_SERIES_TOLERANCE, ())]:
            series = function(*(start + (1, count) + MTPL))
            self.assertEqual(len(series), count)
            for k in (0, 1, 4095, 4096, 4097, 8191, 8192, 8193, count - 1):
                with case(self, function=function.__name__, value=k):
                    self.assertAlmostEqual(
                        series[k], single(*(every[k] + MTPL + extra)),
                        delta=tolerance)

    def test_first_moment_is_a_moment_of_the_calendar(self):
        # Day 32 of January, minute 75, a negative second are slips, not
        # moments: refused, as the programs refuse them.
        for counted, refusal in [
                ((2005, 1, 32, 0, 0, 0), "day 32 is not a day of 2005-01"),
                ((2005, 6, 99, 0, 0, 0), "day 99 is not a day of 2005-06"),
                ((2005, 1, 1, 0, 75, 0), "minute 75 is not within 0 to 59"),
                ((2005, 6, 15, 0, 0, -30),
                 "second -30 is not within 0 to 60, 60 excluded"),
                ((2004, 2, 28, 47, 59, 0), "hour 47 is not within 0 to 23")]:
            for function in (kel.tide_series, kel.tide_elastic_series):
                with case(self, counted=counted, function=function.__name__):
                    with self.assertRaises(ValueError) as raised:
                        function(*(counted + (600, 20) + MTPL))
                    self.assertEqual(str(raised.exception), refusal)

    def test_no_values(self):
        for name, args in SERIES_FUNCTIONS:
            with case(self, function=name):
                series = getattr(kel, name)(*(args[:7] + (0,) + args[8:]))
                self.assertEqual(series, array.array("d"))
                self.assertEqual(series.typecode, "d")

    def test_signal_ends_a_long_series(self):
        # A series of a minute's computation runs the handlers of the
        # signals that arrive, and ends with the exception one raises.
        # Signals that arrive while nothing runs the handlers come out as
        # one call after the series: the fifth call shows that the series
        # ran them.
        class Alarm(Exception):
            pass

        calls = []

        def alarm(signum, frame):
            calls.append(signum)
            if len(calls) == 5:
                raise Alarm()

        previous = signal.signal(signal.SIGALRM, alarm)
        self.addCleanup(signal.signal, signal.SIGALRM, previous)
        for name, args in SERIES_FUNCTIONS:
            with case(self, function=name):
                del calls[:]
                signal.setitimer(signal.ITIMER_REAL, 0.01, 0.01)
                try:
                    with self.assertRaises(Alarm):
                        getattr(kel, name)(*(args[:6] + (1, 100000000)
                                             + args[8:]))
                finally:
                    signal.setitimer(signal.ITIMER_REAL, 0)

    @unittest.skipUnless(PYTHON3, "memoryview of an array is Python 3's")
    def test_array_lends_its_doubles(self):
        # What numpy.asarray takes without a copy.
        for name, args in SERIES_FUNCTIONS:
            with case(self, function=name):
                series = getattr(kel, name)(*args)
                view = memoryview(series)
                self.assertEqual((view.format, view.itemsize, view.shape),
                                 ("d", 8, (3,)))
                self.assertEqual(view.tolist(), list(series))


@unittest.skipUnless(PYTHON3, "the Python 2 form is positional only")
class Keywords(unittest.TestCase):
    def test_by_name_as_by_position(self):
        for name, names in SIGNATURES:
            function = getattr(kel, name)
            args = dict(FUNCTIONS + SERIES_FUNCTIONS)[name]
            if "loadingFile" in names:
                args = args[:len(names) - 1]
            by_position = function(*args)
            named = dict(zip(names, args))
            backwards = dict(reversed(list(named.items())))
            for positional, keywords in [
                    ((), named), ((), backwards),
                    (args[:3], dict(list(named.items())[3:]))]:
                with case(self, function=name, keywords=list(keywords)):
                    self.assertEqual(function(*positional, **keywords),
                                     by_position)

    def test_loading_file_by_name(self):
        for name, args in [("tide_elastic", MTPL_ARGS),
                           ("tide_elastic_series", MTPL_SERIES_ARGS)]:
            function = getattr(kel, name)
            with case(self, function=name):
                self.assertEqual(function(*args, loadingFile=MTPL_FILE),
                                 function(*(args + (MTPL_FILE,))))
                self.assertEqual(function(*args, loadingFile=None),
                                 function(*args))
                self.assertNotEqual(function(*args, loadingFile=MTPL_FILE),
                                    function(*args))


MTPL_ARGS = (2026, 6, 15, 12, 0, 0) + MTPL
MTPL_SERIES_ARGS = (2026, 6, 15, 12, 0, 0, 3600, 24) + MTPL


class FloatSecond(unittest.TestCase):
    def test_fraction_of_a_second(self):
        def at(second):
            return kel.tide_elastic(*(ELASTIC_ARGS[:5] + (second,)
                                      + ELASTIC_ARGS[6:]))
        # Over one second the tide is a straight line to far below 1e-6
        # microgal.
        self.assertAlmostEqual(at(30.5), (at(30) + at(31)) / 2, delta=1e-6)
        self.assertNotEqual(at(30.5), at(30))
        self.assertEqual(at(30.0), at(30))

    def test_second_a_hair_below_a_whole_one_is_that_one(self):
        # -4e-16 joins the minute's 59 as 60: the moment is 0 h, for the
        # bounds and the model alike, even at the first moment served
        # and after a leap second, TT - UTC the new day's.
        station = ELASTIC_ARGS[6:]
        for date in [(1900, 3, 1), (2017, 1, 1)]:
            for second in [-4e-16, -2.4e-306]:
                with case(self, date=date, second=second):
                    self.assertEqual(
                        kel.tide_elastic(*(date + (0, 0, second) + station)),
                        kel.tide_elastic(*(date + (0, 0, 0) + station)))
        # Not so a second a hair below 1900-03-01 that stays below.
        self.assertRaises(ValueError, kel.tide_elastic,
                          *((1900, 3, 1, 0, 0, -1e-9) + station))

    def test_second_not_a_number_or_outside_32_bits(self):
        for second, error in [(float("nan"), ValueError),
                              (float("inf"), OverflowError),
                              (-float("inf"), OverflowError),
                              (2147483647.5, OverflowError),
                              (-2147483648.5, OverflowError)]:
            with case(self, second=second):
                self.assertRaises(error, kel.tide_elastic,
                                  *replaced(5, second, ELASTIC_ARGS))


def changed_loading(text):
    """The loading file with its M2 gravity amplitude doubled, in a file
    of the same size."""
    changed = text.replace("\n   22.97 ", "\n   45.94 ", 1)
    assert changed != text and len(changed) == len(text)
    return changed


def bytes_read():
    """What the process has read through read(2) so far (Linux's
    /proc/self/io), to tell a file read again from one kept."""
    with open("/proc/self/io") as io:
        for line in io:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    raise AssertionError("no rchar in /proc/self/io")


class LoadingFileCache(unittest.TestCase):
    """tide_elastic reads a loading file once; called again with the same
    path and station, it uses what it read while the file keeps its
    identity (device, inode) and its change time, which every write moves
    and no caller can set back."""

    # Whole seconds, which every Python sets exactly.
    MODIFIED = 1700000000

    def setUp(self):
        self.files = LoadingFiles()
        self.addCleanup(self.files.remove)
        with open(MTPL_FILE) as blq:
            self.original = blq.read()
        self.changed = changed_loading(self.original)

    def write(self, name, text, modified=MODIFIED):
        path = self.files.write(name, text)
        os.utime(path, (modified, modified))
        return path

    def value(self, path, station=MTPL):
        return kel.tide_elastic(*((2026, 6, 15, 12, 0, 0) + station + (path,)))

    @unittest.skipUnless(os.path.exists("/proc/self/io"),
                         "no /proc/self/io to count the bytes read")
    def test_same_file_is_not_read_again(self):
        path = self.write("station.blq", self.original)
        first = self.value(path)
        first_series = kel.tide_elastic_series(*(MTPL_SERIES_ARGS + (path,)))
        before = bytes_read()
        self.assertEqual(self.value(path), first)
        self.assertEqual(kel.tide_elastic_series(*(MTPL_SERIES_ARGS
                                                   + (path,))), first_series)
        # Less than the file: only the counter itself was read.
        self.assertLess(bytes_read() - before, len(self.original))
        os.utime(path, (self.MODIFIED + 1, self.MODIFIED + 1))
        before = bytes_read()
        self.assertEqual(self.value(path), first)
        self.assertGreaterEqual(bytes_read() - before, len(self.original))

    def test_changed_file_is_read_again(self):
        def modified(path):
            self.write("station.blq", self.changed)
            os.utime(path, (self.MODIFIED + 1, self.MODIFIED + 1))

        def rewritten_in_place(path):
            # The same size, and the modification time set back.
            self.write("station.blq", self.changed)

        def longer(path):
            self.write("station.blq", self.changed + "$$\n")

        def replaced_file(path):
            os.rename(self.write("new.blq", self.changed), path)

        # The value of the changed file, taken before the station file is
        # first read, so that the station's is the last one read.
        changed = self.value(self.write("changed.blq", self.changed))
        for change in (modified, rewritten_in_place, longer, replaced_file):
            with case(self, change=change.__name__):
                path = self.write("station.blq", self.original)
                self.assertNotEqual(self.value(path), changed)
                change(path)
                self.assertEqual(self.value(path), changed)

    def test_orientation_file_rewritten_in_place_is_read_again(self):
        with open(C04_FILE) as c04:
            original = c04.read()
        # The pole of 2020-06-01 moved by 0.0001", well within a day's
        # step, in a file of the same size.
        row = "2020   6   1  59001   0.114095"
        self.assertIn(row, original)
        changed = original.replace(row, row[:-3] + "195", 1)
        station = (2020, 6, 1, 0, 0, 0, 10.0, 45.0, 0.0, None)
        other = self.write("other.c04", changed)
        expected = kel.tide_elastic(*(station + (other,)))
        path = self.write("station.c04", original)
        first = kel.tide_elastic(*(station + (path,)))
        self.assertNotEqual(first, expected)
        self.write("station.c04", changed)
        self.assertEqual(kel.tide_elastic(*(station + (path,))), expected)

    def test_spoilt_file_is_refused(self):
        path = self.write("station.blq", self.original)
        self.value(path)
        lines = self.original.split("\n")
        self.write("station.blq", "\n".join(lines[:-4]))
        with self.assertRaises(ValueError) as raised:
            self.value(path)
        self.assertTrue(str(raised.exception).startswith(path + ":"),
                        str(raised.exception))

    def test_deleted_file_is_an_error(self):
        import errno
        path = self.write("station.blq", self.original)
        self.value(path)
        os.remove(path)
        with self.assertRaises(EnvironmentError) as raised:
            self.value(path)
        if PYTHON3:
            self.assertIs(type(raised.exception), FileNotFoundError)
        self.assertEqual(raised.exception.errno, errno.ENOENT)
        self.assertEqual(raised.exception.filename, path)

    def test_another_station_is_prepared_again(self):
        copy = self.write("copy.blq", self.original)
        path = self.write("station.blq", self.original)
        lon, lat, elevation = MTPL
        # Within a few kilometres of the file's station.
        for station in [(lon + 0.05, lat, elevation),
                        (lon, lat + 0.05, elevation),
                        (lon, lat, elevation + 500.0)]:
            with case(self, station=station):
                expected = self.value(copy, station)
                at_mtpl = self.value(path)
                self.assertNotEqual(at_mtpl, expected)
                self.assertEqual(self.value(path, station), expected)


class SameAsTidetable(unittest.TestCase):
    # latitude, longitude, elevation, year, month, day as tidetable takes
    # them, and (hour, minute) cells.
    STATIONS = [
        (("45", "0", "0", "2005", "6", "15"),
         [(0, 0), (7, 0), (12, 0), (14, 25), (23, 59)]),
        (("-33.9", "10.5", "250", "2010", "3", "20"),
         [(0, 59), (6, 30), (8, 1), (16, 0), (19, 47)]),
        (("60.25", "-150.75", "1200", "2004", "2", "29"),
         [(3, 3), (11, 58), (15, 15), (20, 0), (23, 0)]),
    ]

    def compare_cells(self, options, tide):
        """Runs tidetable with the options for each station and compares
        its cells with tide(year, month, day, hour, minute, longitude,
        latitude, elevation)."""
        tidetable = os.environ["TIDETABLE"]
        # A preloaded sanitizer runtime serves this interpreter; tidetable
        # brings its own.
        environment = dict(os.environ)
        environment.pop("LD_PRELOAD", None)
        for argv, cells in self.STATIONS:
            output = subprocess.check_output([tidetable] + options
                                             + list(argv), env=environment)
            lines = output.decode("ascii").split("\n")
            lat, lon, elevation = (float(a) for a in argv[:3])
            year, month, day = (int(a) for a in argv[3:])
            for hour, minute in cells:
                block, column = divmod(hour, 8)
                line = lines[block * 63 + 2 + minute]
                cell = line[column * 12:column * 12 + 10]
                value = tide(year, month, day, hour, minute,
                             lon, lat, elevation)
                with case(self, options=options, argv=argv, hour=hour,
                          minute=minute):
                    self.assertEqual(cell, "%02d:%02d %4.0f"
                                     % (hour, minute, value))

    def test_cells(self):
        self.compare_cells([], lambda year, month, day, hour, minute, lon,
                           lat, elevation: kel.tide(
                               year, month, day, hour, minute, 0, lon, lat,
                               elevation, 0.0, 0.0))

    def test_elastic_cells(self):
        files = LoadingFiles()
        self.addCleanup(files.remove)
        # Large enough to move every cell of the table by a few microgal,
        # and other at each station, so that both take the same record.
        path = files.write("station.blq", blq_text(
            LOADING_AMPLITUDES, LOADING_PHASES,
            [("S%d" % k, float(argv[1]), float(argv[0]))
             for k, (argv, _) in enumerate(self.STATIONS)],
            [4.0, 3.0, 2.0]))
        for options, loading in [(["-e"], ()), (["-l", path], (path,))]:
            self.compare_cells(options, lambda year, month, day, hour,
                               minute, lon, lat, elevation: kel.tide_elastic(
                                   year, month, day, hour, minute, 0, lon,
                                   lat, elevation, *loading))


class Threads(unittest.TestCase):
    def test_threads_get_the_values_of_one_thread(self):
        calls = [(2000 + k % 25, 1 + k % 12, 1 + k % 28, k % 24, k % 60,
                  k % 60, -180.0 + k * 1.7, -80.0 + k * 0.8, k * 10.0,
                  k * 0.5, (k % 5) - 2.0) for k in range(200)]
        expected = [kel.tide(*args) for args in calls]

        count = 8
        start = threading.Event()
        results = [None] * count

        def work(index):
            start.wait()
            results[index] = [kel.tide(*args) for args in calls]

        # Switch threads as often as the interpreter can.
        if PYTHON3:
            interval = sys.getswitchinterval()
            sys.setswitchinterval(1e-6)
        else:
            interval = sys.getcheckinterval()
            sys.setcheckinterval(1)
        try:
            threads = [threading.Thread(target=work, args=(i,))
                       for i in range(count)]
            for thread in threads:
                thread.start()
            start.set()
            for thread in threads:
                thread.join()
        finally:
            if PYTHON3:
                sys.setswitchinterval(interval)
            else:
                sys.setcheckinterval(interval)
        for index in range(count):
            self.assertEqual(results[index], expected)


class EarthOrientation(unittest.TestCase):
    """The pole tide, the length-of-day term and UT1-UTC from a file."""

    JUNE_2020 = (2020, 6, 1, 0, 0, 0) + (10.0, 45.0, 0.0)

    def test_file_and_mean_pole_by_position(self):
        without = kel.tide_elastic(*self.JUNE_2020)
        with_file = kel.tide_elastic(*(self.JUNE_2020 + (None, C04_FILE)))
        secular = kel.tide_elastic(*(self.JUNE_2020 +
                                     (None, C04_FILE, "iers2018")))
        # -0.68 microgal of pole tide from the reference pole there and
        # then, -0.30 from the secular pole, -0.03 of the length of day.
        self.assertAlmostEqual(with_file - without, -0.71, delta=0.01)
        self.assertAlmostEqual(secular - without, -0.33, delta=0.01)

    @unittest.skipUnless(PYTHON3, "the Python 2 form is positional only")
    def test_file_and_mean_pole_by_keyword(self):
        self.assertEqual(
            kel.tide_elastic(*self.JUNE_2020, eopFile=C04_FILE,
                             meanPole="iers2018"),
            kel.tide_elastic(*(self.JUNE_2020 +
                               (None, C04_FILE, "iers2018"))))

    def test_series_is_the_single_values(self):
        start = (2020, 12, 31, 23, 0, 0)
        station = self.JUNE_2020[6:]
        series = kel.tide_elastic_series(*(start + (600, 12) + station +
                                           (None, C04_FILE)))
        for k, value in enumerate(series):
            moment = datetime.datetime(*start) + datetime.timedelta(
                seconds=600 * k)
            single = kel.tide_elastic(*(moment.timetuple()[:6] + station +
                                        (None, C04_FILE)))
            self.assertAlmostEqual(value, single, delta=1e-5)

    def test_outside_the_span_or_an_unknown_pole_is_refused(self):
        station = self.JUNE_2020[6:]
        for args, words in [
                ((2022, 1, 1, 0, 0, 0) + station + (None, C04_FILE),
                 "is outside its span, 2020-01-01T00:00Z to 2021-12-31T00:00Z"),
                (self.JUNE_2020 + (None, C04_FILE, "iers2010"),
                 'mean pole "iers2010" is not iers2018 or reference'),
                (self.JUNE_2020 + (None, MTPL_FILE),
                 MTPL_FILE + ": looks like a BLQ ocean-loading file, not an "
                 "Earth-orientation file")]:
            with case(self, words=words):
                with self.assertRaises(ValueError) as raised:
                    kel.tide_elastic(*args)
                self.assertIn(words, str(raised.exception))
        with self.assertRaises(ValueError) as raised:
            kel.tide_elastic_series(*((2021, 12, 30, 0, 0, 0, 3600, 49) +
                                      station + (None, C04_FILE)))
        # The first moment after 0 h of the file's last day, to the second.
        self.assertIn("2021-12-31T00:00:01Z is outside its span",
                      str(raised.exception))

    def test_signal_handler_calling_in_during_a_series(self):
        # A handler that asks for another station while a series runs
        # leaves the series its own station and values.
        station = self.JUNE_2020[6:]
        # Long enough (694 days at one minute) for the timer to go off
        # within it, at the series' few nanoseconds a value.
        year = (2020, 1, 1, 0, 0, 0, 60, 1000000) + station + (None, C04_FILE)
        calls = []

        def alarm(signum, frame):
            calls.append(kel.tide_elastic(*((2020, 6, 1, 0, 0, 0, 20.0, -30.0,
                                              0.0, None, C04_FILE))))

        previous = signal.signal(signal.SIGALRM, alarm)
        self.addCleanup(signal.signal, signal.SIGALRM, previous)
        signal.setitimer(signal.ITIMER_REAL, 0.002, 0.002)
        try:
            series = kel.tide_elastic_series(*year)
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
        self.assertTrue(calls)
        self.assertEqual(series, kel.tide_elastic_series(*year))

    def test_mean_pole_without_a_file_is_refused(self):
        # As the programs refuse --mean-pole without -p.
        for name, args in [("tide_elastic", self.JUNE_2020),
                           ("tide_elastic_series",
                            self.JUNE_2020[:6] + (60, 3) + self.JUNE_2020[6:])]:
            for pole in ("iers2018", "reference"):
                with case(self, function=name, pole=pole):
                    with self.assertRaises(ValueError) as raised:
                        getattr(kel, name)(*(args + (None, None, pole)))
                    self.assertEqual(
                        str(raised.exception),
                        "meanPole needs an Earth-orientation file (eopFile)")

    def predicted(self, action):
        """The warnings of two calls served by predicted values, under the
        filter action given, and the values."""
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter(action, kel.PredictedValuesWarning)
            values = [kel.tide_elastic(*((2023, 1, day, 0, 0, 0) +
                                         self.JUNE_2020[6:] +
                                         (None, FINALS_FILE)))
                      for day in (10, 11)]
        return caught, values

    def test_predicted_values_are_a_warning_of_kel(self):
        note = FINALS_FILE + ": predicted values used, from 2022-06-03 on"
        caught, values = self.predicted("always")
        self.assertEqual([(w.category, str(w.message)) for w in caught],
                         [(kel.PredictedValuesWarning, note)] * 2)
        # Said where the script calls.
        self.assertEqual(os.path.basename(caught[0].filename),
                         os.path.basename(__file__))
        caught, quiet = self.predicted("ignore")
        self.assertEqual((caught, quiet), ([], values))
        # A script that will not use predictions makes it an error.
        with warnings.catch_warnings():
            warnings.simplefilter("error", kel.PredictedValuesWarning)
            with self.assertRaises(kel.PredictedValuesWarning) as raised:
                kel.tide_elastic(*((2023, 1, 10, 0, 0, 0) +
                                   self.JUNE_2020[6:] + (None, FINALS_FILE)))
            self.assertEqual(str(raised.exception), note)
            # Values the file measured are no warning.
            kel.tide_elastic(*((2022, 1, 10, 0, 0, 0) + self.JUNE_2020[6:] +
                               (None, FINALS_FILE)))


if __name__ == "__main__":
    unittest.main()

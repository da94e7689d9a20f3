"""kel.tide and kel.tide_elastic as a Python script sees them, under
Python 2.7 and Python 3.

Run with KEL_DIR (or PYTHONPATH) naming the folder of the module for this
interpreter and TIDETABLE naming the built tidetable program.
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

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

# Check values of the elastic-Earth model from an independent prediction
# at Hannover, 52.3868 N, 9.7144 E, 110 m, in UTC; microgal.
HANNOVER = (9.7144, 52.3868, 110.0)
ELASTIC_REFERENCE = [
    ((1990, 1, 1, 0, 0, 0) + HANNOVER, 50.7728),
    ((1990, 1, 1, 1, 0, 0) + HANNOVER, 63.8890),
]

ELASTIC_ARGS = ELASTIC_REFERENCE[0][0]

ELASTIC_ARGUMENT_NAMES = ARGUMENT_NAMES[:9] + ["loadingFile"]

# Both functions with valid arguments and their count, for the checks of
# argument conversion that they share.
FUNCTIONS = [("tide", ARGS), ("tide_elastic", ELASTIC_ARGS)]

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

    def test_offers_tide_and_tide_elastic_only(self):
        public = [name for name in dir(kel) if not name.startswith("_")]
        self.assertEqual(public, ["tide", "tide_elastic"])

    @unittest.skipIf(PYTHON3, "Python 3 gets documentation")
    def test_python2_form_has_no_documentation(self):
        self.assertIsNone(kel.__doc__)
        self.assertIsNone(kel.tide.__doc__)
        self.assertIsNone(kel.tide_elastic.__doc__)

    @unittest.skipUnless(PYTHON3, "the Python 2 form has no documentation")
    def test_documentation(self):
        import inspect
        self.assertIn("microgal", kel.__doc__)
        self.assertIn("tide_elastic", kel.__doc__)
        # The text below each signature describes each argument on a line
        # of its own, in order and with its unit, then the result.
        for function, names, words in [
                (kel.tide, ARGUMENT_NAMES,
                 ("degrees", "metres", "seconds", "hours", "microgal",
                  "Universal Time",
                  "0.0 for both timeScaleDiff and zoneOffset")),
                (kel.tide_elastic, ELASTIC_ARGUMENT_NAMES,
                 ("degrees", "metres", "microgal", "UTC", "BLQ", "None",
                  "ValueError"))]:
            with case(self, function=function.__name__):
                signature = inspect.signature(function)
                self.assertEqual(list(signature.parameters), names)
                for parameter in signature.parameters.values():
                    self.assertEqual(parameter.kind,
                                     parameter.POSITIONAL_ONLY)
                doc = function.__doc__
                lines = [line.split(None, 1) for line in doc.split("\n")]
                described = [words[0] for words in lines
                             if len(words) == 2 and words[0] in names]
                self.assertEqual(described, names)
                for word in words:
                    self.assertIn(word, doc)
        loading = inspect.signature(kel.tide_elastic).parameters["loadingFile"]
        self.assertIsNone(loading.default)


class ReferenceResults(unittest.TestCase):
    def test_reference_results(self):
        for args, expected in REFERENCE:
            with case(self, args=args):
                self.assertEqual("%.4f" % kel.tide(*args), expected)

    def test_result_is_a_float(self):
        # Integers in the double positions still give a float.
        for args in [ARGS, (2005, 6, 15, 12, 0, 0, 0, 45, 0, 0, 0),
                     (2005, 6, 15, 12, 0, 0, float("nan"), 45, 0, 0, 0)]:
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
                     (1990, 1, 1, 0, 0, 0, float("nan"), 52.0, 0.0)]:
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
                (missing, missing + ": No such file or directory"),
                (self.files.folder, self.files.folder + ": Is a directory"),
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


class BadArguments(unittest.TestCase):
    def test_wrong_count(self):
        for args in [ARGS[:10], ARGS + (0.0,), ()]:
            with case(self, count=len(args)):
                self.assertRaises(TypeError, kel.tide, *args)
        for args in [ELASTIC_ARGS[:8], ELASTIC_ARGS + ("a.blq", "b.blq"), ()]:
            with case(self, function="tide_elastic", count=len(args)):
                self.assertRaises(TypeError, kel.tide_elastic, *args)

    def test_keyword_argument(self):
        self.assertRaises(TypeError, kel.tide, *ARGS[:10], zoneOffset=2.0)
        self.assertRaises(TypeError, kel.tide, *ARGS, zoneOffset=2.0)
        self.assertRaises(TypeError, kel.tide_elastic, *ELASTIC_ARGS,
                          loadingFile="station.blq")

    def test_string_in_any_position(self):
        for name, args in FUNCTIONS:
            for position in range(len(args)):
                with case(self, function=name, position=position):
                    self.assertRaises(TypeError, getattr(kel, name),
                                      *replaced(position, str(args[position]),
                                                args))

    def test_loading_file_not_a_string(self):
        for path in (1, 2.5, ["station.blq"]):
            with case(self, path=path):
                self.assertRaises(TypeError, kel.tide_elastic,
                                  *(ELASTIC_ARGS + (path,)))

    def test_float_for_an_integer(self):
        self.assertRaises(TypeError, kel.tide, *replaced(0, 2010.0))
        self.assertRaises(TypeError, kel.tide_elastic,
                          *replaced(0, 1990.0, ELASTIC_ARGS))

    def test_integer_outside_32_bits(self):
        for name, args in FUNCTIONS:
            for position in range(6):
                for value in (2**31, -2**31 - 1):
                    with case(self, function=name, position=position,
                              value=value):
                        self.assertRaises(OverflowError, getattr(kel, name),
                                          *replaced(position, value, args))

    def test_integer_at_the_ends_of_32_bits(self):
        for name, args in FUNCTIONS:
            for position in (0, 2, 3, 4, 5):
                for value in (2**31 - 1, -2**31):
                    with case(self, function=name, position=position,
                              value=value):
                        result = getattr(kel, name)(*replaced(position, value,
                                                              args))
                        self.assertIs(type(result), float)

    def test_month_outside_1_to_12(self):
        # The month is checked before a loading file is looked for.
        missing = os.path.join(tempfile.gettempdir(), "kel-no-such-file.blq")
        for name, args in FUNCTIONS + [("tide_elastic",
                                        ELASTIC_ARGS + (missing,))]:
            for month in (0, 13, -1, 2**31 - 1, -2**31):
                with case(self, function=name, month=month, count=len(args)):
                    with self.assertRaises(ValueError) as raised:
                        getattr(kel, name)(*replaced(1, month, args))
                    message = str(raised.exception)
                    self.assertIn("month", message)
                    self.assertIn(str(month), message)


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


if __name__ == "__main__":
    unittest.main()

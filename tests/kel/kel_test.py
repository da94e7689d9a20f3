"""kel.tide as a Python script sees it, under Python 2.7 and Python 3.

Run with KEL_DIR (or PYTHONPATH) naming the folder of the module for this
interpreter and TIDETABLE naming the built tidetable program.
"""
import contextlib
import os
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


def replaced(position, value):
    args = list(ARGS)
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

    def test_offers_tide_only(self):
        public = [name for name in dir(kel) if not name.startswith("_")]
        self.assertEqual(public, ["tide"])

    @unittest.skipIf(PYTHON3, "Python 3 gets documentation")
    def test_python2_form_has_no_documentation(self):
        self.assertIsNone(kel.__doc__)
        self.assertIsNone(kel.tide.__doc__)

    @unittest.skipUnless(PYTHON3, "the Python 2 form has no documentation")
    def test_documentation(self):
        import inspect
        self.assertIn("microgal", kel.__doc__)
        signature = inspect.signature(kel.tide)
        self.assertEqual(list(signature.parameters), ARGUMENT_NAMES)
        for parameter in signature.parameters.values():
            self.assertEqual(parameter.kind, parameter.POSITIONAL_ONLY)

        # The text below the signature describes each argument on a line
        # of its own, in order and with its unit, then the result.
        doc = kel.tide.__doc__
        lines = [line.split(None, 1) for line in doc.split("\n")]
        described = [words[0] for words in lines
                     if len(words) == 2 and words[0] in ARGUMENT_NAMES]
        self.assertEqual(described, ARGUMENT_NAMES)
        for unit in ("degrees", "metres", "seconds", "hours", "microgal"):
            self.assertIn(unit, doc)
        self.assertIn("Universal Time", doc)
        self.assertIn("0.0 for both timeScaleDiff and zoneOffset", doc)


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


class BadArguments(unittest.TestCase):
    def test_wrong_count(self):
        for args in [ARGS[:10], ARGS + (0.0,), ()]:
            with case(self, count=len(args)):
                self.assertRaises(TypeError, kel.tide, *args)

    def test_keyword_argument(self):
        self.assertRaises(TypeError, kel.tide, *ARGS[:10], zoneOffset=2.0)
        self.assertRaises(TypeError, kel.tide, *ARGS, zoneOffset=2.0)

    def test_string_in_any_position(self):
        for position in range(11):
            with case(self, position=position):
                self.assertRaises(TypeError, kel.tide,
                                  *replaced(position, str(ARGS[position])))

    def test_float_for_an_integer(self):
        self.assertRaises(TypeError, kel.tide, *replaced(0, 2010.0))

    def test_integer_outside_32_bits(self):
        for position in range(6):
            for value in (2**31, -2**31 - 1):
                with case(self, position=position, value=value):
                    self.assertRaises(OverflowError, kel.tide,
                                      *replaced(position, value))

    def test_integer_at_the_ends_of_32_bits(self):
        for value in (2**31 - 1, -2**31):
            with case(self, value=value):
                self.assertIs(type(kel.tide(*replaced(2, value))), float)

    def test_month_outside_1_to_12(self):
        for month in (0, 13, -1, 2**31 - 1, -2**31):
            with case(self, month=month):
                with self.assertRaises(ValueError) as raised:
                    kel.tide(*replaced(1, month))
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

    def test_cells(self):
        tidetable = os.environ["TIDETABLE"]
        # A preloaded sanitizer runtime serves this interpreter; tidetable
        # brings its own.
        environment = dict(os.environ)
        environment.pop("LD_PRELOAD", None)
        for argv, cells in self.STATIONS:
            output = subprocess.check_output([tidetable] + list(argv),
                                             env=environment)
            lines = output.decode("ascii").split("\n")
            lat, lon, elevation = (float(a) for a in argv[:3])
            year, month, day = (int(a) for a in argv[3:])
            for hour, minute in cells:
                block, column = divmod(hour, 8)
                line = lines[block * 63 + 2 + minute]
                cell = line[column * 12:column * 12 + 10]
                value = kel.tide(year, month, day, hour, minute, 0,
                                 lon, lat, elevation, 0.0, 0.0)
                with case(self, argv=argv, hour=hour, minute=minute):
                    self.assertEqual(cell, "%02d:%02d %4.0f"
                                     % (hour, minute, value))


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

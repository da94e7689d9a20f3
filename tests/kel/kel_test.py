"""kel.tide as a Python 3 script sees it.

Run with the build's kel folder on PYTHONPATH and TIDETABLE naming the
built tidetable program.
"""
import os
import subprocess
import sys
import threading
import unittest

import kel

# The model's published reference results (tests/support/reference_tides.h):
# year, month, day, hour, minute, second, longitude, latitude, elevation,
# time-scale difference (s), time-zone offset (h); microgal.
REFERENCE = [
    ((2000, 1, 1, 12, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0), "35.8823"),
    ((2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0), "-13.2720"),
    ((2010, 3, 20, 6, 30, 15, 10.5, -33.9, 250.0, 66.07, 2.0), "52.3167"),
]

ARGS = REFERENCE[2][0]


class ReferenceResults(unittest.TestCase):
    def test_reference_results(self):
        for args, expected in REFERENCE:
            with self.subTest(args=args):
                self.assertEqual("%.4f" % kel.tide(*args), expected)

    def test_result_is_a_float(self):
        # Integers in the double positions still give a float.
        for args in [ARGS, (2005, 6, 15, 12, 0, 0, 0, 45, 0, 0, 0),
                     (2005, 6, 15, 12, 0, 0, float("nan"), 45, 0, 0, 0)]:
            with self.subTest(args=args):
                self.assertIs(type(kel.tide(*args)), float)

    def test_module_offers_tide_only(self):
        public = [name for name in dir(kel) if not name.startswith("_")]
        self.assertEqual(public, ["tide"])
        self.assertIsNone(kel.__doc__)


class BadArguments(unittest.TestCase):
    def test_wrong_count(self):
        for args in [ARGS[:10], ARGS + (0.0,), ()]:
            with self.subTest(count=len(args)):
                self.assertRaises(TypeError, kel.tide, *args)

    def test_keyword_argument(self):
        self.assertRaises(TypeError, kel.tide, *ARGS[:10], zoneOffset=2.0)
        self.assertRaises(TypeError, kel.tide, *ARGS, zoneOffset=2.0)

    def test_string_in_any_position(self):
        for position in range(11):
            args = list(ARGS)
            args[position] = str(args[position])
            with self.subTest(position=position):
                self.assertRaises(TypeError, kel.tide, *args)

    def test_float_for_an_integer(self):
        args = list(ARGS)
        args[0] = 2010.0
        self.assertRaises(TypeError, kel.tide, *args)

    def test_integer_outside_32_bits(self):
        for position in range(6):
            for value in (2**31, -2**31 - 1):
                args = list(ARGS)
                args[position] = value
                with self.subTest(position=position, value=value):
                    self.assertRaises(OverflowError, kel.tide, *args)

    def test_integer_at_the_ends_of_32_bits(self):
        for value in (2**31 - 1, -2**31):
            args = list(ARGS)
            args[2] = value
            self.assertIs(type(kel.tide(*args)), float)

    def test_month_outside_1_to_12(self):
        for month in (0, 13, -1, 2**31 - 1, -2**31):
            args = list(ARGS)
            args[1] = month
            with self.subTest(month=month):
                with self.assertRaises(ValueError) as raised:
                    kel.tide(*args)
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
            run = subprocess.run([tidetable, *argv], capture_output=True,
                                 text=True, check=True, env=environment)
            lines = run.stdout.split("\n")
            lat, lon, elevation = (float(a) for a in argv[:3])
            year, month, day = (int(a) for a in argv[3:])
            for hour, minute in cells:
                block, column = divmod(hour, 8)
                line = lines[block * 63 + 2 + minute]
                cell = line[column * 12:column * 12 + 10]
                value = kel.tide(year, month, day, hour, minute, 0,
                                 lon, lat, elevation, 0.0, 0.0)
                with self.subTest(argv=argv, hour=hour, minute=minute):
                    self.assertEqual(cell, "%02d:%02d %4.0f"
                                     % (hour, minute, value))


class Threads(unittest.TestCase):
    def test_threads_get_the_values_of_one_thread(self):
        calls = [(2000 + k % 25, 1 + k % 12, 1 + k % 28, k % 24, k % 60,
                  k % 60, -180.0 + k * 1.7, -80.0 + k * 0.8, k * 10.0,
                  k * 0.5, (k % 5) - 2.0) for k in range(200)]
        expected = [kel.tide(*args) for args in calls]

        count = 8
        start = threading.Barrier(count)
        results = [None] * count

        def work(index):
            start.wait()
            results[index] = [kel.tide(*args) for args in calls]

        interval = sys.getswitchinterval()
        sys.setswitchinterval(1e-6)
        try:
            threads = [threading.Thread(target=work, args=(i,))
                       for i in range(count)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
        finally:
            sys.setswitchinterval(interval)
        for index in range(count):
            self.assertEqual(results[index], expected)


if __name__ == "__main__":
    unittest.main()

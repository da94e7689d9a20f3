#!/usr/bin/env python3
"""Costs of kel as a script meets them, in interleaved repetitions, with
the median of each ratio:

 - a day at one second (86,400 values) from tide_series against a Python
   loop of tide calls over the same moments (the calls alone: the loop's
   argument tuples are made beforehand).  The same for tide_elastic_series
   and tide_elastic, and the same at one minute (86,400 values, 60 days),
   where the classical model's T, held to 84 s in these years, changes at
   most values.  Each case has the goal the README promises: the
   classical series at one second about twenty times less than the loop
   (20), at one minute less (1); the elastic series several times less (3).
 - a thousand tide_elastic calls for one station with a loading file,
   which is read once, against a thousand without one, and against a
   thousand that alternate between two copies of the file, so that each
   call reads its file as it would without the kept station.

Each ratio is taken within a repetition and printed as min, median and
max over the repetitions; the goal is judged on the median.

Usage: bench/kel_bench.py [BUILD [REPETITIONS]]
"""
import datetime
import os
import shutil
import statistics
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 7
sys.path.insert(0, os.path.join(build, "kel"))
import kel  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
loading_file = os.path.join(here, "..", "examples", "montpellier.blq")
station = (3.8657, 43.6289, 50.0)  # the file's station, Montpellier
start = (2026, 6, 15, 0, 0, 0)


def seconds(work):
    begin = time.perf_counter()
    work()
    return time.perf_counter() - begin


def compare(label, unit, contenders, goal=None):
    """Times each contender (name, count, work) once per repetition, in
    turn, and prints its median cost per unit and, for each later
    contender, the min, median and max of the ratios of its time to the
    first's within a repetition, and whether the last ratio's median
    reaches the goal."""
    times = {name: [] for name, _, _ in contenders}
    ratios = {name: [] for name, _, _ in contenders[1:]}
    for _ in range(repetitions):
        measured = {name: seconds(work) / count
                    for name, count, work in contenders}
        first = contenders[0][0]
        for name in ratios:
            ratios[name].append(measured[name] / measured[first])
        for name, value in measured.items():
            times[name].append(value)
    print(label)
    for name, _, _ in contenders:
        print("  %-34s %9.3f us per %s" % (
            name, 1e6 * statistics.median(times[name]), unit))
    for name in ratios:
        ratio = statistics.median(ratios[name])
        print("  ratio %-28s min %7.2f  median %7.2f  max %7.2f" % (
            name, min(ratios[name]), ratio, max(ratios[name])))
    if goal is not None:
        print("  goal: ratio %g or more: %s" % (goal, "met" if ratio >= goal
                                               else "NOT met"))


def clock_fields(moment):
    return (moment.year, moment.month, moment.day, moment.hour, moment.minute,
            moment.second)


def series_against_loop(interval):
    count = 86400
    # Each moment as a clock shows it, every field within its range, so
    # that the loop runs whether or not the model counts fields on.
    first = datetime.datetime(*start)
    moments = [clock_fields(first + datetime.timedelta(seconds=k * interval))
               for k in range(count)]
    for series, single, extra, goal in [
            (kel.tide_series, kel.tide, (0.0, 0.0), 20 if interval == 1 else 1),
            (kel.tide_elastic_series, kel.tide_elastic, (), 3)]:
        calls = [moment + station + extra for moment in moments]
        # The same values, or the comparison means nothing.
        values = series(*(start + (interval, count) + station))
        for k in (0, count // 2, count - 1):
            assert abs(values[k] - single(*calls[k])) < 1e-5, k
        compare("%s of %d values at %d s against a loop of %s" % (
            series.__name__, count, interval, single.__name__), "value", [
                (series.__name__, count,
                 lambda: series(*(start + (interval, count) + station))),
                ("loop over " + single.__name__, count,
                 lambda: [single(*call) for call in calls])], goal=goal)


def loading_file_calls():
    calls = 1000
    folder = tempfile.mkdtemp()
    try:
        copies = [os.path.join(folder, name) for name in ("a.blq", "b.blq")]
        for copy in copies:
            shutil.copyfile(loading_file, copy)
        args = [(2026, 6, 15, k // 60 % 24, k % 60, 0) + station
                for k in range(calls)]
        compare("%d calls of tide_elastic at one station" % calls, "call", [
            ("without a loading file", calls,
             lambda: [kel.tide_elastic(*a) for a in args]),
            ("with one loading file (kept)", calls,
             lambda: [kel.tide_elastic(*(a + (copies[0],))) for a in args]),
            ("alternating two files (read)", calls,
             lambda: [kel.tide_elastic(*(a + (copies[k % 2],)))
                      for k, a in enumerate(args)])])
    finally:
        shutil.rmtree(folder)


series_against_loop(1)
series_against_loop(60)
loading_file_calls()

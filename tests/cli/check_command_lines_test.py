#!/usr/bin/env python3
"""Tests of check_command_lines.py's table of programs (--programs) on a
program of their own, sound or with one fault at a time."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_command_lines.py")
sys.path.insert(0, os.path.join(HERE, os.pardir, "support"))
from scratch_programs import scratch_programs  # noqa: E402

# greet as the suite's programs behave, but for the fault that FAULT, in
# the checker's environment, names.
GREET = """#!%s
import errno, os, sys
fault = os.environ.get("FAULT", "")
usage = "usage: greet name\\n"


def out(text):
    try:
        os.write(1, text.encode())
    except OSError as e:
        if e.errno == errno.EPIPE and fault != "complains of a closed pipe":
            sys.exit(1)
        if fault != "ignores a full disk":
            sys.stderr.write("greet: standard output: %%s\\n" %% os.strerror(e.errno))
            sys.exit(1)
    sys.exit(0)


if sys.argv[1:] == ["--help"]:
    if fault == "help on standard error":
        sys.stderr.write(usage)
        sys.exit(0)
    out(usage + ("  name: whom to greet\\n" if fault == "help goes on" else ""))
if sys.argv[1:] == ["--version"]:
    out("greet %%s\\n" %% ("0.9" if fault == "an old version" else "2.5.1"))
out("hello, %%s\\n" %% sys.argv[1])
""" % sys.executable


class CheckPrograms(unittest.TestCase):
    def setUp(self):
        self.root, self.env_file = scratch_programs(self, {"greet": GREET})
        # The usage texts, the sample files (none) and the table of
        # command lines (empty) beside them.
        with open(os.path.join(self.root, "greet-usage.err"), "w") as f:
            f.write("usage: @PROGRAM@ name\n")
        self.samples = os.path.join(self.root, "samples")
        os.mkdir(self.samples)
        self.commands = os.path.join(self.root, "commands.tsv")
        open(self.commands, "w").close()

    def check(self, row, fault="", built="greet"):
        table = os.path.join(self.root, "programs.tsv")
        with open(table, "w") as f:
            f.write("# program\t--help\t--version\ta run that prints\n" + row + "\n")
        done = subprocess.run([sys.executable, CHECKER, "--programs=" + table,
                               "--built=" + built, "--version=2.5.1",
                               "--usages=" + self.root, self.env_file, self.samples,
                               self.commands],
                              env=dict(os.environ, FAULT=fault),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              universal_newlines=True, timeout=60)
        return done.returncode, done.stdout

    def test_a_sound_program_passes(self):
        status, report = self.check("greet\tusage\tgreet @VERSION@\tgreet world")
        self.assertEqual(status, 0, report)
        self.assertIn("1 rows, 0 failed", report)
        status, report = self.check("greet\tusage, then more\tgreet @VERSION@\tgreet world",
                                    fault="help goes on")
        self.assertEqual(status, 0, report)

    def test_each_fault_is_named(self):
        row = "greet\tusage\tgreet @VERSION@\tgreet world"
        cases = {
            "help on standard error": "--help: standard error",
            "help goes on": "--help: standard output is not the usage text",
            "an old version": "--version: standard output b'greet 0.9\\n'",
            "ignores a full disk": "`greet world > /dev/full`: status 0",
            "complains of a closed pipe": "`greet world` to a reader that has gone: status 1"
                                          " and standard error b'greet: standard output:"
                                          " Broken pipe\\n'",
        }
        for fault, said in cases.items():
            with self.subTest(fault):
                status, report = self.check(row, fault=fault)
                self.assertEqual(status, 1, report)
                self.assertIn(said, report)
                self.assertIn("1 rows, 1 failed", report)
        status, report = self.check("greet\tusage, then more\tgreet @VERSION@\tgreet world")
        self.assertEqual(status, 1, report)
        self.assertIn("not the usage text, then more", report)

    def test_every_program_built_has_its_row(self):
        status, report = self.check("greet\tusage\tgreet @VERSION@\tgreet world",
                                    built="greet,wave")
        self.assertEqual(status, 1, report)
        self.assertIn("no row for wave, a program of the suite", report)
        status, report = self.check("greet\tusage\tgreet @VERSION@\tgreet world", built="")
        self.assertEqual(status, 0, report)
        self.assertIn("greet left out, not built", report)


if __name__ == "__main__":
    unittest.main()

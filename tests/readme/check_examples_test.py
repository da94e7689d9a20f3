#!/usr/bin/env python3
"""Tests of check_examples.py on small Markdown files of their own."""
import os
import subprocess
import sys
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_examples.py")
sys.path.insert(0, os.path.join(HERE, os.pardir, "support"))
from scratch_programs import scratch_programs  # noqa: E402


class CheckExamples(unittest.TestCase):
    def setUp(self):
        # A program that only the environment file puts on PATH.
        self.root, self.env_file = scratch_programs(
            self, {"greet": '#!/bin/sh\necho "hello, $1"\n'})

    def check(self, markdown):
        path = os.path.join(self.root, "README.md")
        with open(path, "w") as f:
            f.write(textwrap.dedent(markdown))
        done = subprocess.run([sys.executable, CHECKER, self.env_file,
                               self.root, path],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              universal_newlines=True, timeout=60)
        return done.returncode, done.stdout

    def test_outputs_as_shown_pass(self):
        cases = {
            "program from the environment file, two commands": """\
                ```console
                $ greet world
                hello, world
                $ printf '\\tx\\n\\n'
                \tx

                ```
                """,
            "standard error in order with standard output": """\
                ```console
                $ echo a; echo b >&2; echo c
                a
                b
                c
                ```
                """,
            "a command that prints nothing, run from the root": """\
                ~~~~console
                $ test -f env.sh
                $ cat nonexistent 2>/dev/null || echo missing
                missing
                ~~~~
                """,
        }
        for name, markdown in cases.items():
            with self.subTest(name):
                status, report = self.check(markdown)
                self.assertEqual(status, 0, report)
                self.assertIn("print what is shown", report)

    def test_other_blocks_are_not_run(self):
        marker = os.path.join(self.root, "ran")
        status, report = self.check("""\
            ```sh
            $ touch ran
            ```
            ```
            $ touch ran
            ```

                $ touch ran

            ```console
            $ echo checked
            checked
            ```
            """)
        self.assertEqual(status, 0, report)
        self.assertFalse(os.path.exists(marker))
        self.assertIn("1 commands", report)

    def test_differences_fail_and_name_the_block(self):
        cases = {
            "other text": ("""\
                Text.

                ```console
                $ greet you
                hello, me
                ```
                """, "README.md:3: console block, `greet you`"),
            "a line more than shown": ("""\
                ```console
                $ printf 'a\\nb\\n'
                a
                ```
                """, "README.md:1: console block, `printf"),
            "a line less than shown": ("""\
                ```console
                $ echo a
                a

                ```
                """, "README.md:1: console block, `echo a`"),
            "a missing program": ("""\
                ```console
                $ no-such-program-here
                ```
                """, "README.md:1: console block, `no-such-program-here`"),
            "text before the first command": ("""\
                ```console
                hello
                $ echo hello
                ```
                """, "README.md:1: console block does not begin"),
            "no console block at all": ("""\
                ```sh
                echo hello
                ```
                """, "README.md: no console blocks"),
        }
        for name, (markdown, message) in cases.items():
            with self.subTest(name):
                status, report = self.check(markdown)
                self.assertEqual(status, 1, report)
                self.assertIn(message, report)

    def test_a_failing_block_does_not_hide_the_others(self):
        status, report = self.check("""\
            ```console
            $ echo one
            two
            ```
            ```console
            $ echo three
            four
            ```
            """)
        self.assertEqual(status, 1, report)
        self.assertIn("README.md:1:", report)
        self.assertIn("README.md:5:", report)
        self.assertIn("+three", report)


if __name__ == "__main__":
    unittest.main()

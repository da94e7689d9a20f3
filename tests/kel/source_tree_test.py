"""`import kel` from the top of the source tree, where the source folder
kel/ comes first on the path: without the built module's folder on
PYTHONPATH it fails with a message that says how to get it; with it, the
built module is what the import gives.  Python 2.7 and 3 alike.

An installed kel in the site folders is left out of the path.

Run with SOURCE_DIR naming the top of the source tree and KEL_DIR the
folder of the module for this interpreter.
"""
import os
import subprocess
import sys
import unittest

SOURCE_DIR = os.environ["SOURCE_DIR"]
KEL_DIR = os.environ["KEL_DIR"]
PROBE = ("import kel; "
         "print(kel.__file__); "
         "print('%.4f' % kel.tide(2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0))")


def run_at_top(pythonpath):
    environment = dict(os.environ)
    environment.pop("PYTHONPATH", None)
    if pythonpath is not None:
        environment["PYTHONPATH"] = pythonpath
    # -S: no site folders, where an installed kel would be found instead.
    child = subprocess.Popen([sys.executable, "-S", "-c", PROBE], cwd=SOURCE_DIR,
                             env=environment, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, universal_newlines=True)
    out, err = child.communicate()
    return child.returncode, out, err


class SourceTreeTop(unittest.TestCase):
    def test_without_the_built_module_says_how_to_get_it(self):
        status, out, err = run_at_top(None)
        self.assertNotEqual(status, 0)
        self.assertEqual(out, "")
        self.assertEqual(err.splitlines()[-1],
                         "ImportError: kel is not built, or its folder is not on "
                         "PYTHONPATH: from the top of the source tree, build it "
                         "(sh tools/setup run) and source build/env.sh "
                         "(. build/env.sh), which puts it there")

    def test_with_its_folder_on_the_path_gives_the_built_module(self):
        status, out, err = run_at_top(KEL_DIR)
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "")  # no warning of the hand-over, on 2.7 either
        where, value = out.splitlines()
        self.assertEqual(os.path.dirname(os.path.realpath(where)),
                         os.path.realpath(KEL_DIR))
        self.assertEqual(value, "-13.2720")


if __name__ == "__main__":
    unittest.main()

"""Imports the module kel from the folder given as the only argument and
checks tide against the published reference values."""
import os
import sys

folder = os.path.abspath(sys.argv[1])
sys.path.insert(0, folder)
import kel  # noqa: E402

if os.path.dirname(os.path.abspath(kel.__file__)) != folder:
    sys.exit("kel loaded from %s, not from %s" % (kel.__file__, folder))

# The model's published reference results (tests/support/reference_tides.h).
cases = [
    ((2000, 1, 1, 12, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0), "35.8823"),
    ((2005, 6, 15, 12, 0, 0, 0.0, 45.0, 0.0, 0.0, 0.0), "-13.2720"),
    ((2010, 3, 20, 6, 30, 15, 10.5, -33.9, 250.0, 66.07, 2.0), "52.3167"),
]
failed = False
for arguments, reference in cases:
    value = kel.tide(*arguments)
    text = "%.4f" % value
    print("kel.tide%s = %s" % (arguments, text))
    if not isinstance(value, float) or text != reference:
        print("  expected %s" % reference)
        failed = True
sys.exit(1 if failed else 0)

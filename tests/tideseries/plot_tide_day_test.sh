#!/bin/sh
# tools/plot-tide-day as a user runs it from any folder: the picture goes
# into the current folder, or where -o says, never into the source tree;
# -z draws the day of a zone, the day its clocks go back included; a zone
# tideseries refuses draws nothing.
# Usage: plot_tide_day_test.sh SOURCE_DIR TIDESERIES_DIR
set -eu
source=$1
PATH=$2:$PATH
export PATH
work=$(mktemp -d "${TMPDIR:-/tmp}/plot-tide-day-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
	echo "FAIL: $*" >&2
	exit 1
}
is_png() {
	[ "$(od -An -c -N4 "$1" | tr -d ' ')" = "211PNG" ]
}
cd "$work"
touch started
"$source/tools/plot-tide-day" > out.txt 2> err.txt || fail "default run: $(cat err.txt)"
is_png tide-day-2026-06-15.png || fail "no picture in the current folder"
grep -qx "plot-tide-day: tide-day-2026-06-15.png" out.txt || fail "not named: $(cat out.txt)"

"$source/tools/plot-tide-day" -o pictures/paris.png -z Europe/Paris 2026-10-25 > /dev/null ||
	fail "-o and -z"
is_png pictures/paris.png || fail "no picture where -o says"
[ ! -e tide-day-2026-10-25.png ] || fail "-o ignored"

"$source/tools/plot-tide-day" -z +05:45 2026-06-16 > /dev/null || fail "-z offset"
is_png tide-day-2026-06-16.png || fail "no picture for -z +05:45"

if "$source/tools/plot-tide-day" -z Europe/Pariss 2026-06-17 > /dev/null 2> err.txt; then
	fail "a zone not in the database was taken"
fi
grep -q 'zone "Europe/Pariss" is not a time zone' err.txt || fail "message: $(cat err.txt)"
[ ! -e tide-day-2026-06-17.png ] || fail "a picture of a refused run"

written=$(find "$source" -name '*.png' -newer started)
[ -z "$written" ] || fail "wrote into the source tree: $written"
echo "plot-tide-day: pictures in the current folder, with -o and -z"

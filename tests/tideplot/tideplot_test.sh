#!/bin/sh
# tideplot as a user runs it from any folder.  What it hands gnuplot is
# seen through a gnuplot of the test's own first on PATH, which keeps the
# script and the rows and writes a stand-in picture: the curves asked
# for, the instants in order across the day the clocks go back, the ticks
# on the zone's clock.  Then, where gnuplot is installed, the real
# pictures: in the current folder or where -o says, never into the
# source tree, and none for a run tideseries refuses.
# Usage: tideplot_test.sh TIDEPLOT SOURCE_DIR
set -eu
tideplot=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tideplot-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
	echo "FAIL: $*" >&2
	exit 1
}
is_png() {
	[ "$(od -An -c -N4 "$1" | tr -d ' ')" = "211PNG" ]
}
real_gnuplot=$(command -v gnuplot || true)

mkdir "$work/spy"
cat > "$work/spy/gnuplot" <<'SPY'
#!/bin/sh
# Keeps the script and the rows it names, and draws a stand-in picture.
cp "$1" "$SPY_DIR/plot.gp"
data=$(sed -n 's/^plot "\([^"]*\)".*/\1/p' "$1" | head -n 1)
cp "$data" "$SPY_DIR/day.dat"
picture=$(sed -n 's/^set output "\(.*\)"$/\1/p' "$1")
printf '\211PNG spy\n' > "$picture"
SPY
chmod +x "$work/spy/gnuplot"
export SPY_DIR="$work/spy"
spy() {
	PATH=$work/spy:$PATH "$tideplot" "$@"
}
blq=$source/examples/montpellier.blq
mtpl="43.6289 3.8657 50"

cd "$work"
# The day the clocks of Paris go back: 25 hours of instants, drawn in
# their order; 03:00 of the clock comes 4 hours after 00:00, and the
# change is marked where 02:58 CEST is followed by 02:00 CET.
spy -l "$blq" -z Europe/Paris $mtpl 2026-10-25 > out.txt || fail "spy run"
# The data's numbers have a decimal point, which awk reads as one only in
# a locale that writes numbers so: the C locale, whatever the caller's.
LC_ALL=C awk 'NR > 1 && $1 <= last { print "x goes back at line " NR ": " last " then " $1; bad = 1 }
    NR > 1 && ($2 - prior > 5 || prior - $2 > 5) { print "jump at line " NR; bad = 1 }
    { last = $1; prior = $2 } END { exit bad }' spy/day.dat || fail "not drawn against the instants"
[ "$(wc -l < spy/day.dat)" -eq 750 ] || fail "$(wc -l < spy/day.dat) instants, not 25 hours at 2 minutes"
[ "$(awk 'END { print NF }' spy/day.dat)" -eq 4 ] || fail "not three curves with -l"
grep -q '"03:00" 4,' spy/plot.gp || fail "03:00 not 4 hours in: $(grep xtics spy/plot.gp)"
grep -q 'clocks back by 1:00, 03:00 to 02:00" at 3,' spy/plot.gp ||
	fail "change not marked: $(grep label spy/plot.gp)"
grep -qx "tideplot: tide-2026-10-25.png" out.txt || fail "not named: $(cat out.txt)"

# The default model alone, one curve; -e beside it; a span of days.
spy 45 0 0 2026-06-15 > /dev/null || fail "default model"
[ "$(awk 'END { print NF }' spy/day.dat)" -eq 2 ] || fail "more than the default curve"
! grep -q 'clocks' spy/plot.gp || fail "a change of the clock in UTC"
spy -e 45 0 0 2026-06-15 2026-06-17 > out.txt || fail "-e over three days"
[ "$(awk 'END { print NF }' spy/day.dat)" -eq 3 ] || fail "not two curves with -e"
[ "$(wc -l < spy/day.dat)" -eq 2160 ] || fail "$(wc -l < spy/day.dat) instants in three days"
grep -qx "tideplot: tide-2026-06-15-2026-06-17.png" out.txt || fail "span not named: $(cat out.txt)"

if [ -z "$real_gnuplot" ]; then
	echo "tideplot: the pictures left out: no gnuplot (Debian package gnuplot-nox)"
	exit 77
fi
rm -f ./*.png
touch started
"$tideplot" -l "$blq" $mtpl 2026-06-15 > out.txt 2> err.txt || fail "default run: $(cat err.txt)"
is_png tide-2026-06-15.png || fail "no picture in the current folder"
"$tideplot" -o pictures/paris.png -z Europe/Paris -e $mtpl 2026-10-25 > /dev/null || fail "-o and -z"
is_png pictures/paris.png || fail "no picture where -o says"
[ ! -e tide-2026-10-25.png ] || fail "-o ignored"
if "$tideplot" -z Europe/Pariss 45 0 0 2026-06-17 > /dev/null 2> err.txt; then
	fail "a zone not in the database was taken"
fi
grep -q 'zone "Europe/Pariss" is not a time zone' err.txt || fail "message: $(cat err.txt)"
[ ! -e tide-2026-06-17.png ] || fail "a picture of a refused run"
# In a locale that writes numbers with a decimal comma (a Turkish one,
# which tools/install-deps test makes), the picture is drawn all the same.
if locale -a 2>/dev/null | grep -qx tr_TR.utf8; then
	LC_ALL=tr_TR.UTF-8 "$tideplot" -o comma.png $mtpl 2026-06-15 > /dev/null 2> err.txt ||
		fail "in a locale of decimal commas: $(cat err.txt)"
	is_png comma.png || fail "no picture in a locale of decimal commas"
else
	echo "tideplot: no Turkish locale, so no run in a locale of decimal commas"
fi
written=$(find "$source" -name '*.png' -newer started)
[ -z "$written" ] || fail "wrote into the source tree: $written"
echo "tideplot: the rows drawn, and pictures in the current folder and with -o"

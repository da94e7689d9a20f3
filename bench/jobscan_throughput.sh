#!/bin/sh
# jobscan against an awk program that prints the same listing, on two
# generated DC files: a mixed one, where short note and job records are
# common, and one of positions and vectors only.  The awk output is checked
# byte for byte against jobscan's first.  The two programs run in turn,
# each into /dev/null, RUNS times; the script prints the median time of each
# and the per-round ratios awk / jobscan as min, median and max, with the
# goal of the mixed file (5 or more) and whether the median meets it.
#
# usage: bench/jobscan_throughput.sh [jobscan [megabytes]]
#   jobscan    the program to measure (default build/jobscan/jobscan)
#   megabytes  size of each generated file (default 40)
# AWK names the awk to compare with (default mawk), RUNS the number of
# rounds (default 7).
set -eu
. "$(dirname "$0")/round_ratios.sh"

JOBSCAN=${1:-build/jobscan/jobscan}
MEGABYTES=${2:-40}
AWK=${AWK:-mawk}
RUNS=${RUNS:-7}
OPTIONS=-hpv123jn

[ -x "$JOBSCAN" ] || { echo "no program $JOBSCAN; build it first" >&2; exit 1; }
command -v "$AWK" >/dev/null || { echo "no $AWK to compare with" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/jobscan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# One block of 1000 records, each record type chosen by its share of
# every ten records: "notes jobs positions vectors qc other".
block() {
	$AWK -v shares="$1" 'BEGIN {
		srand(4)
		n = split(shares, share, " ")
		for (i = 0; i < 1000; i++) {
			r = i % 10
			for (k = 1; k <= n && r >= share[k]; k++)
				r -= share[k]
			if (k == 1)
				printf "13  Rod height checked at station %d\n", i
			else if (k == 2)
				printf "10  JOB%04d\n", i
			else if (k == 3 || k == 4)
				printf "%sGP%-16s%-16.4f%-16.4f%-16.3f%-16s%d%d%-16.7f%-16.7f\n",
				    (k == 3 ? "66" : "67"), "PT" i,
				    4500000 + rand() * 1000, 600000 + rand() * 1000,
				    100 + rand() * 50, "FEAT" (i % 7),
				    1 + i % 7, 1 + i % 9, rand() / 50, rand() / 20
			else if (k == 5)
				printf "%sGP%-60s\n", (i % 3 ? "62" : "59"), "qc record"
			else
				printf "08GP%-40s\n", "record of another type"
		}
	}'
}

# A header record, then blocks up to the size.
dcfile() {
	printf '00GP%-16s%-4s%-16s123121\n' "TSC1 v2.10" 0042 "2026-12-22 10:15"
	block "$1" > "$work/block"
	target=$((MEGABYTES * 1048576))
	size=0
	blocksize=$(wc -c < "$work/block")
	while [ "$size" -lt "$target" ]; do
		cat "$work/block"
		size=$((size + blocksize))
	done
}

dcfile "4 2 1 1 1 1" > "$work/mixed.dc"
dcfile "0 0 5 5 0 0" > "$work/points.dc"

# The listing of jobscan -hpv123jn.
awkprogram='
BEGIN {
	split("Degrees Grads Mils", t, " "); for (i = 1; i <= 3; i++) angle[i ""] = t[i]
	split("Meters,Feet,US Feet", t, ","); for (i = 1; i <= 3; i++) dist[i ""] = t[i]
	split("mm Hg,in Hg,mbar", t, ","); for (i = 1; i <= 3; i++) press[i ""] = t[i]
	temp["1"] = "C"; temp["2"] = "F"
	split("North-East-Elev East-North-Elev Y-X-Z", t, " "); for (i = 1; i <= 3; i++) order[i ""] = t[i]
	dir["1"] = "CW"; dir["2"] = "CCW"
	split("User Input,Autonomous,RTK Float/RTCM,RTK Fixed,Copied Pt,RTCM Code,WAAS", t, ",")
	for (i = 1; i <= 7; i++) method[i ""] = t[i]
	split("Normal,Control,AsBuilt,Check,BackSight,Del. Normal,Del. Control,Del. AsBuilt,Del. Check,Del. BackSight", t, ",")
	for (i = 1; i <= 9; i++) class[i ""] = t[i]
	class[":"] = t[10]
	qc = "QC records not yet implemented"
}
function code(table, c) { return (c in table) ? table[c] : "Unknown" }
function point(word, form) {
	printf word " from %s for %s ( %s , %s , %s ) +- (" form ", " form ") method:%s class:%s feat:[%s]\n",
	    substr($0, 3, 2), substr($0, 5, 16), substr($0, 21, 16),
	    substr($0, 37, 16), substr($0, 53, 16),
	    substr($0, 87, 16) + 0, substr($0, 103, 16) + 0,
	    code(method, substr($0, 85, 1)), code(class, substr($0, 86, 1)),
	    substr($0, 69, 16)
}
{ type = substr($0, 1, 2) }
type == "00" {
	printf "HEADER from %s Version:%16s Serial#:%4s Timestamp:%16s units: %s %s %s %s %s %s\n",
	    substr($0, 3, 2), substr($0, 5, 16), substr($0, 21, 4), substr($0, 25, 16),
	    code(angle, substr($0, 41, 1)), code(dist, substr($0, 42, 1)),
	    code(press, substr($0, 43, 1)), code(temp, substr($0, 44, 1)),
	    code(order, substr($0, 45, 1)), code(dir, substr($0, 46, 1))
}
type == "10" { printf "JOB name: %-16s\n", substr($0, 5, 16) }
type == "13" { printf "NOTE %-60s\n", substr($0, 5, 60) }
type == "66" { point("POS", "%.3f") }
type == "67" { point("VEC", "%.3g") }
type == "59" || type == "60" || type == "62" { print qc }
'

for f in mixed points; do
	"$JOBSCAN" $OPTIONS "$work/$f.dc" > "$work/jobscan.out"
	$AWK "$awkprogram" "$work/$f.dc" > "$work/awk.out"
	if ! cmp -s "$work/jobscan.out" "$work/awk.out"; then
		echo "awk and jobscan $OPTIONS disagree on the $f file" >&2
		exit 1
	fi
done
rm -f "$work/jobscan.out" "$work/awk.out"

# Wall-clock nanoseconds of one run into /dev/null.
elapsed() {
	start=$(date +%s%N)
	"$@" > /dev/null
	echo $(($(date +%s%N) - start))
}

median() {
	sort -n | $AWK '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

awkname=$($AWK -W version 2>&1 | head -n 1) || true
echo "jobscan $OPTIONS against $awkname, medians of $RUNS interleaved runs"
for f in mixed points; do
	: > "$work/times"
	i=0
	while [ "$i" -lt "$RUNS" ]; do
		js=$(elapsed "$JOBSCAN" $OPTIONS "$work/$f.dc")
		aw=$(elapsed $AWK "$awkprogram" "$work/$f.dc")
		echo "$js $aw" >> "$work/times"
		i=$((i + 1))
	done
	js=$(cut -d' ' -f1 < "$work/times" | median)
	aw=$(cut -d' ' -f2 < "$work/times" | median)
	bytes=$(wc -c < "$work/$f.dc")
	$AWK -v f="$f" -v b="$bytes" -v js="$js" -v aw="$aw" 'BEGIN {
		printf "%-7s %5.1f MB: jobscan %.3f s, awk %.3f s (medians)\n",
		    f, b / 1048576, js / 1e9, aw / 1e9
	}'
	if [ "$f" = mixed ]; then
		$AWK '{ print $2 / $1 }' "$work/times" |
			print_ratio "awk / jobscan, $f file" at-least 5
	else
		$AWK '{ print $2 / $1 }' "$work/times" | print_ratio "awk / jobscan, $f file"
	fi
done

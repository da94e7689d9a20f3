#!/bin/sh
# Throughput of jobscan on a large DC file of mixed records, beside
# `cat FILE > /dev/null` and beside an awk program that prints the same
# position lines as `jobscan -p` with substr and printf.
#
# usage: bench/jobscan_throughput.sh [jobscan [megabytes]]
#   jobscan    the program to measure (default build/jobscan/jobscan)
#   megabytes  size of the generated file (default 100)
# AWK names the awk to compare with (default awk).
set -eu

JOBSCAN=${1:-build/jobscan/jobscan}
MEGABYTES=${2:-100}
AWK=${AWK:-awk}
RUNS=3

[ -x "$JOBSCAN" ] || { echo "no program $JOBSCAN; build it first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/jobscan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
dc=$work/bench.dc
block=$work/block.dc

# One block of 1000 records: positions and vectors in full width, short
# notes and job names, QC records and a record type jobscan does not know.
$AWK 'BEGIN {
	srand(4)
	for (i = 0; i < 1000; i++) {
		r = i % 10
		if (r == 0)
			printf "10  JOB%04d\n", i
		else if (r == 1)
			printf "13  Rod height checked at station %d\n", i
		else if (r == 2)
			printf "62GP%-60s\n", "qc record"
		else if (r == 3)
			printf "08GP%-40s\n", "record of another type"
		else
			printf "%sGP%-16s%-16.4f%-16.4f%-16.3f%-16s%d%d%-16.7f%-16.7f\n",
			    (r % 2 ? "67" : "66"), "PT" i,
			    4500000 + rand() * 1000, 600000 + rand() * 1000,
			    100 + rand() * 50, "FEAT" (i % 7),
			    1 + i % 7, 1 + i % 9, rand() / 50, rand() / 20
	}
}' > "$block"
{
	printf '00GP%-16s%-4s%-16s123121\n' "TSC1 v2.10" 0042 "2026-12-22 10:15"
	target=$((MEGABYTES * 1048576))
	size=0
	blocksize=$(wc -c < "$block")
	while [ "$size" -lt "$target" ]; do
		cat "$block"
		size=$((size + blocksize))
	done
} > "$dc"
bytes=$(wc -c < "$dc")

# Position lines in the form jobscan -p prints them.
awkprogram='
BEGIN {
	split("User Input,Autonomous,RTK Float/RTCM,RTK Fixed,Copied Pt,RTCM Code,WAAS", m, ",")
	split("Normal,Control,AsBuilt,Check,BackSight,Del. Normal,Del. Control,Del. AsBuilt,Del. Check,Del. BackSight", c, ",")
	for (i = 1; i <= 7; i++) method[i ""] = m[i]
	for (i = 1; i <= 9; i++) class[i ""] = c[i]
	class[":"] = c[10]
}
substr($0, 1, 2) == "66" {
	mt = substr($0, 85, 1); cl = substr($0, 86, 1)
	printf "POS from %s for %s ( %s , %s , %s ) +- (%.3f, %.3f) method:%s class:%s feat:[%s]\n",
	    substr($0, 3, 2), substr($0, 5, 16), substr($0, 21, 16),
	    substr($0, 37, 16), substr($0, 53, 16),
	    substr($0, 87, 16) + 0, substr($0, 103, 16) + 0,
	    (mt in method) ? method[mt] : "Unknown",
	    (cl in class) ? class[cl] : "Unknown", substr($0, 69, 16)
}'

# The awk program must print what jobscan prints, or the race is unfair.
"$JOBSCAN" -p "$dc" > "$work/jobscan.out"
$AWK "$awkprogram" "$dc" > "$work/awk.out"
if ! cmp -s "$work/jobscan.out" "$work/awk.out"; then
	echo "awk and jobscan -p disagree" >&2
	exit 1
fi
rm -f "$work/jobscan.out" "$work/awk.out"

# Best wall-clock time of RUNS runs of a command, in seconds.
best() {
	bestns=
	i=0
	while [ "$i" -lt "$RUNS" ]; do
		start=$(date +%s%N)
		"$@" > /dev/null
		ns=$(($(date +%s%N) - start))
		if [ -z "$bestns" ] || [ "$ns" -lt "$bestns" ]; then
			bestns=$ns
		fi
		i=$((i + 1))
	done
	echo "$bestns"
}

cat_ns=$(best cat "$dc")
jobscan_ns=$(best "$JOBSCAN" -hpvjn "$dc")
jobscan_p_ns=$(best "$JOBSCAN" -p "$dc")
awk_ns=$(best $AWK "$awkprogram" "$dc")

awkname=$($AWK -W version 2>/dev/null | head -n 1) || true
[ -n "$awkname" ] || awkname=$AWK

echo "file: $bytes bytes of mixed DC records, best of $RUNS runs"
echo "awk: $awkname"
$AWK -v b="$bytes" -v cat="$cat_ns" -v js="$jobscan_ns" -v jp="$jobscan_p_ns" \
    -v aw="$awk_ns" 'BEGIN {
	mb = b / 1048576
	printf "%-22s %8.3f s %9.1f MB/s\n", "cat > /dev/null", cat / 1e9, mb / (cat / 1e9)
	printf "%-22s %8.3f s %9.1f MB/s\n", "jobscan -hpvjn", js / 1e9, mb / (js / 1e9)
	printf "%-22s %8.3f s %9.1f MB/s\n", "jobscan -p", jp / 1e9, mb / (jp / 1e9)
	printf "%-22s %8.3f s %9.1f MB/s\n", "awk, position lines", aw / 1e9, mb / (aw / 1e9)
	printf "jobscan -hpvjn is %.1f times as fast as awk (goal: 5)\n", aw / js
	printf "jobscan -p is %.1f times as fast as awk\n", aw / jp
}'

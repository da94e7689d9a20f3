#!/bin/sh
# Times degsplit and degjoin on ten million angles each against an awk
# program that prints the same lines byte for byte (checked with cmp
# first), in interleaved runs, and prints the ratios
# awk time / program time as min, median and max over the runs; the goal
# is 5 or more for each filter, on the median.
# Usage: bench/angles_bench.sh [degsplit [degjoin [runs]]]
set -eu
. "$(dirname "$0")/round_ratios.sh"

degsplit=${1:-build/angles/degsplit}
degjoin=${2:-build/angles/degjoin}
runs=${3:-5}
count=10000000

for p in "$degsplit" "$degjoin"; do
	[ -x "$p" ] || { echo "not a program: $p" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# degsplit's conversion, with its carry of seconds that print as 60 and
# its -0 for angles above -1 degree.
cat >"$work/split.awk" <<'EOF'
{
	for (i = 1; i <= NF; i++) {
		x = $i + 0
		if (x == -999)
			exit
		neg = x < 0
		if (neg)
			x = -x
		d = int(x)
		f = x - d
		m = int(60 * f)
		s = (f - m / 60) * 3600
		if (s <= 0)
			s = 0
		if (s >= 59.9999995) {
			s = 0
			if (++m == 60) {
				m = 0
				d++
			}
		}
		if (neg && d == 0)
			printf "\t-0 %d %f\n", m, s
		else
			printf "\t%d %d %f\n", neg ? -d : d, m, s
	}
}
EOF

# degjoin's: the sign is the one the degrees are written with, and zero
# has none.
cat >"$work/join.awk" <<'EOF'
{
	for (i = 1; i <= NF; i++) {
		if (n == 0)
			neg = $i ~ /^-/
		v[n++] = $i + 0
		if (n == 1 && v[0] == -999)
			exit
		if (n < 3)
			continue
		n = 0
		d = neg ? -v[0] : v[0]
		r = (v[2] / 60 + v[1]) / 60 + d
		if (neg)
			r = -r
		if (r == 0)
			r = 0
		printf "\t%.8f\n", r
	}
}
EOF

# The same angles every time: a whole turn each way, ten decimals.
awk -v n=$count 'BEGIN {
	srand(1)
	for (i = 0; i < n; i++)
		printf "%.10f\n", rand() * 720 - 360
	print -999
}' >"$work/degrees"

# Both outputs must be the same bytes, or the times compare nothing.
"$degsplit" <"$work/degrees" >"$work/dms"
awk -f "$work/split.awk" <"$work/degrees" | cmp - "$work/dms" ||
	{ echo "degsplit and split.awk print different lines" >&2; exit 1; }
echo "-999 0 0" >>"$work/dms"
"$degjoin" <"$work/dms" >"$work/join.out"
awk -f "$work/join.awk" <"$work/dms" | cmp - "$work/join.out" ||
	{ echo "degjoin and join.awk print different lines" >&2; exit 1; }
[ "$(wc -l <"$work/join.out")" -eq $count ] ||
	{ echo "degjoin printed the wrong number of lines" >&2; exit 1; }
rm -f "$work/join.out"

# Wall-clock seconds of one run of a command reading the file $1.
elapsed()
{
	input=$1
	shift
	start=$(date +%s.%N)
	"$@" <"$input" >/dev/null
	end=$(date +%s.%N)
	echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
}

median()
{
	sort -g | awk '{ v[NR] = $1 } END {
		print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

awkName=$(awk -W version 2>/dev/null | head -n 1) || true
[ -n "$awkName" ] || awkName=$(awk --version 2>/dev/null | head -n 1) || true
echo "$count angles each way, $runs interleaved runs; awk is ${awkName:-unknown}"
printf '%-10s %10s %10s\n' "" program awk
for name in degsplit degjoin; do
	if [ $name = degsplit ]; then
		input=$work/degrees program=$degsplit script=$work/split.awk
	else
		input=$work/dms program=$degjoin script=$work/join.awk
	fi
	: >"$work/times"
	i=0
	while [ $i -lt "$runs" ]; do
		p=$(elapsed "$input" "$program")
		a=$(elapsed "$input" awk -f "$script")
		echo "$p $a" >>"$work/times"
		i=$((i + 1))
	done
	p=$(awk '{ print $1 }' "$work/times" | median)
	a=$(awk '{ print $2 }' "$work/times" | median)
	printf '%-10s %8.3f s %8.3f s (medians)\n' $name "$p" "$a"
	awk '{ print $2 / $1 }' "$work/times" | print_ratio "awk / $name" at-least 5
done

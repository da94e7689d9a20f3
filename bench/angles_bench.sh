#!/bin/sh
# Times degsplit and degjoin on one million angles each beside an awk
# program doing the same conversion, and prints the ratios.  The awk
# programs follow the plain algorithm (no carry of 60 seconds, no -0), so
# they do a little less than the programs.
# Usage: bench/angles_bench.sh [degsplit [degjoin [runs]]]
set -eu

degsplit=${1:-build/angles/degsplit}
degjoin=${2:-build/angles/degjoin}
runs=${3:-5}
count=1000000

for p in "$degsplit" "$degjoin"; do
	[ -x "$p" ] || { echo "not a program: $p" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
		if (neg)
			d = -d
		printf "\t%d %d %f\n", d, m, s
	}
}
EOF

cat >"$work/join.awk" <<'EOF'
{
	for (i = 1; i <= NF; i++) {
		v[n++] = $i + 0
		if (n == 1 && v[0] == -999)
			exit
		if (n < 3)
			continue
		n = 0
		d = v[0]
		neg = d < 0
		if (neg)
			d = -d
		r = (v[2] / 60 + v[1]) / 60 + d
		if (neg)
			r = -r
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
"$degsplit" <"$work/degrees" >"$work/dms"
echo "-999 0 0" >>"$work/dms"

# Best wall-clock time of $runs runs of a command reading the file $1, in
# seconds; its output goes to $work/out.
best()
{
	input=$1
	shift
	bestTime=
	i=0
	while [ $i -lt "$runs" ]; do
		start=$(date +%s.%N)
		"$@" <"$input" >"$work/out"
		end=$(date +%s.%N)
		bestTime=$(echo "$start $end ${bestTime:-1e9}" |
			awk '{ t = $2 - $1; print (t < $3) ? t : $3 }')
		i=$((i + 1))
	done
	lines=$(wc -l <"$work/out")
	[ "$lines" -eq $count ] || { echo "$*: $lines lines, not $count" >&2; exit 1; }
	echo "$bestTime"
}

awkName=$(awk -W version 2>/dev/null | head -n 1) || true
[ -n "$awkName" ] || awkName=$(awk --version 2>/dev/null | head -n 1) || true
echo "$count angles each way, best of $runs runs; awk is ${awkName:-unknown}"
printf '%-10s %10s %10s %10s\n' "" program awk awk/program
for name in degsplit degjoin; do
	if [ $name = degsplit ]; then
		program=$(best "$work/degrees" "$degsplit")
		baseline=$(best "$work/degrees" awk -f "$work/split.awk")
	else
		program=$(best "$work/dms" "$degjoin")
		baseline=$(best "$work/dms" awk -f "$work/join.awk")
	fi
	echo "$name $program $baseline" |
		awk '{ printf "%-10s %8.3f s %8.3f s %10.2f\n", $1, $2, $3, $3 / $2 }'
done

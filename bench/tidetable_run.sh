#!/bin/sh
# Whole-run time of tidetable beside process start-up alone (`true`), in
# interleaved rounds: each round runs RUNS of one and RUNS of the other,
# which goes first alternating from round to round, so that a change in
# the machine's load touches both sides of a round's ratio alike.  The
# ratio of each round is printed as min, median and max over the rounds.
# No goal is set for it: it says how much of a table's run is the model
# and its output rather than the start of a process.
# Usage: bench/tidetable_run.sh [BUILD] [RUNS] [ROUNDS]
set -eu
build=${1:-build}
runs=${2:-50}
rounds=${3:-9}
tidetable=$build/tidetable/tidetable
[ -x "$tidetable" ] || { echo "build $tidetable first (make)" >&2; exit 1; }
# The program, not the shell's builtin.
true_cmd=/bin/true
[ -x "$true_cmd" ] || true_cmd=/usr/bin/true

# Seconds for RUNS runs of a command, output discarded.
runs_time()
{
	start=$(date +%s.%N)
	i=0
	while [ $i -lt "$runs" ]; do
		"$@" >/dev/null
		i=$((i + 1))
	done
	end=$(date +%s.%N)
	awk -v s="$start" -v e="$end" 'BEGIN { print e - s }'
}

round=1
results=
while [ $round -le "$rounds" ]; do
	if [ $((round % 2)) -eq 1 ]; then
		t_table=$(runs_time "$tidetable" 45 0 0 2005 6 15)
		t_true=$(runs_time "$true_cmd")
	else
		t_true=$(runs_time "$true_cmd")
		t_table=$(runs_time "$tidetable" 45 0 0 2005 6 15)
	fi
	results="$results $t_table:$t_true"
	round=$((round + 1))
done
echo "$results" | tr ' ' '\n' | awk -F: -v n="$runs" '
NF == 2 {
	k++; table[k] = 1000 * $1 / n; start[k] = 1000 * $2 / n; ratio[k] = $1 / $2
	printf "round %d: tidetable %.2f ms per run, true %.2f ms per run\n", k, table[k], start[k]
}
function sort(a, n,    i, j, t) {
	for (i = 2; i <= n; i++)
		for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
}
function middle(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
END {
	sort(ratio, k)
	m = middle(ratio, k)
	printf "\n%-58s min %7.3f  median %7.3f  max %7.3f  (no goal)\n",
	    "tidetable run / true run", ratio[1], m, ratio[k]
}'

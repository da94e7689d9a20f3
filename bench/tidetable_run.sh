#!/bin/sh
# Whole-run time of tidetable beside process start-up alone (`true`).
# Usage: bench/tidetable_run.sh [BUILD] [RUNS]
set -eu
build=${1:-build}
runs=${2:-200}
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

t_table=$(runs_time "$tidetable" 45 0 0 2005 6 15)
t_true=$(runs_time "$true_cmd")
awk -v a="$t_table" -v b="$t_true" -v n="$runs" 'BEGIN {
	printf "tidetable: %.2f ms per run\n", 1000 * a / n
	printf "true:      %.2f ms per run\n", 1000 * b / n
	printf "ratio:     %.1f\n", a / b
}'

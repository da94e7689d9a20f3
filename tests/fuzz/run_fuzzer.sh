#!/bin/sh
# Runs one libFuzzer target for a bounded time from a copy of its seeds.
# Usage: run_fuzzer.sh FUZZER SEEDS WORKDIR SECONDS
set -eu
fuzzer=$1 seeds=$2 work=$3 seconds=$4

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
[ -d "$seeds" ] && cp "$seeds"/* "$work/corpus/" 2>/dev/null || true

# libFuzzer exits non-zero on a crash, a leak, a timeout or running out of
# memory, and leaves the input under artifacts/.
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
	-print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus"

#!/usr/bin/env bash
# `make bench` stopped by SIGTERM cleans up as after Ctrl-C: its work directory (tens of MB
# of references and traces under TMPDIR) goes, and it ends with status 143.
#   bench_terminated.sh SOURCE BUILD
set -euo pipefail
source_dir=$1 build=$2

source "$(dirname "$0")/../support/script_prelude.sh"

mkdir "$scratch/tmp"
TMPDIR=$scratch/tmp python3 -B "$source_dir/bench/bench.py" --build "$build" \
  >"$scratch/bench.log" 2>&1 &
bench=$!
# Stopped once it is at work: its directory made and the references being built in it.
for _ in $(seq 600); do
  work=("$scratch"/tmp/dalvo-bench-*)
  [[ -d ${work[0]} ]] && [[ -n $(ls -A "${work[0]}") ]] && break
  kill -0 "$bench" 2>/dev/null || { cat "$scratch/bench.log"; fail "the benchmark ended early"; }
  sleep 0.05
done
[[ -d ${work[0]} ]] || fail "the benchmark made no work directory in 30 s"
echo "work directory holds $(du -sk "${work[0]}" | cut -f1) KiB when stopped"
kill -TERM "$bench"
status=0
timeout 60 tail --pid="$bench" -f /dev/null || fail "the benchmark did not end within 60 s"
wait "$bench" || status=$?
((status == 143)) || { cat "$scratch/bench.log"; fail "status $status after SIGTERM, not 143"; }
left=$(find "$scratch/tmp" -mindepth 1)
[[ -z $left ]] || fail "left under TMPDIR: $left"
echo "stopped with status $status, nothing left under TMPDIR"

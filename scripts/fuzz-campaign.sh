#!/usr/bin/env bash
# A long fuzz campaign: each libFuzzer target runs until it has made QUORIN_FUZZ_RUNS executions
# (10 million by default) or QUORIN_FUZZ_MINUTES minutes have passed (30), starting from its seeds in
# fuzz/corpus. What it found that reaches new code is minimised back into fuzz/corpus/<target>, so
# the test command's short runs start from there. Ends with a table: executions, seconds, coverage,
# features and corpus files before and after, per target.
#
#   scripts/fuzz-campaign.sh [target ...]     (default: every target; names as in build/fuzz/fuzz)
#
# A finding stops that target; its input is kept in build/fuzz/findings and the script exits 1 at
# the end. Runs at the lowest scheduling priority, so it can use a machine's idle time.
# QUORIN_FUZZ_TABLE names another table file, so that two campaigns can run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${QUORIN_FUZZ_RUNS:-10000000}
minutes=${QUORIN_FUZZ_MINUTES:-30}
cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz -j "$(nproc)" >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for target in build/fuzz/fuzz/fuzz_*; do targets+=("$(basename "$target")"); done
fi

# The targets' scratch files (the readers meet their inputs as files) live in memory where the
# machine has a tmpfs: the durable writes' fsync then does not wait on a disk, which makes the
# ledger's target eight times quicker, and the scratch folders go with the run.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
# Diagnostic lines (a server notice, say) go to a log in the scratch folder, not the user's own.
export QUORIN_CONFIG_HOME=$work/config
table=${QUORIN_FUZZ_TABLE:-build/fuzz/campaign.txt}
printf '%-28s %12s %8s %8s %8s %8s %s\n' target executions seconds cov ft corpus result | tee "$table"
failed=0
for name in "${targets[@]}"; do
  target=build/fuzz/fuzz/$name
  [ -x "$target" ] || { echo "fuzz-campaign: no target $name" >&2; exit 2; }
  seeds=fuzz/corpus/${name#fuzz_}
  mkdir -p "$seeds" "$work/$name"
  before=$(find "$seeds" -type f | wc -l)
  started=$(date +%s)
  result=clean
  if ! nice -n 19 "$target" -runs="$runs" -max_total_time=$((minutes * 60)) -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/" "$work/$name" "$seeds" >"$work/$name.log" 2>&1; then
    result=FOUND
    failed=1
    mkdir -p build/fuzz/findings && cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* build/fuzz/findings/ 2>/dev/null || true
    tail -40 "$work/$name.log" >&2
  fi
  seconds=$(($(date +%s) - started))
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || true)
  [ -n "$executions" ] || executions=$(grep -o '^#[0-9]*' "$work/$name.log" | tail -1 | tr -d '#')
  cov=$(grep -o 'cov: [0-9]*' "$work/$name.log" | tail -1 | grep -o '[0-9]*' || echo 0)
  ft=$(grep -o 'ft: [0-9]*' "$work/$name.log" | tail -1 | grep -o '[0-9]*' || echo 0)
  # Keep only what adds coverage: merge the seeds and the campaign's finds into a fresh folder.
  if [ "$result" = clean ]; then
    mkdir -p "$work/$name.min"
    nice -n 19 "$target" -merge=1 -rss_limit_mb=2048 "$work/$name.min" "$seeds" "$work/$name" >"$work/$name.merge.log" 2>&1
    if [ -n "$(ls -A "$work/$name.min")" ]; then
      rm -rf "$seeds" && mkdir -p "$seeds" && cp "$work/$name.min"/* "$seeds"/
    fi
  fi
  after=$(find "$seeds" -type f | wc -l)
  printf '%-28s %12s %8s %8s %8s %8s %s\n' "$name" "$executions" "$seconds" "$cov" "$ft" "$before->$after" "$result" | tee -a "$table"
done
echo "fuzz-campaign: table in $table"
exit $failed

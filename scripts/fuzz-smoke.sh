#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while from its seed corpus.
# A finding stops the script with the fuzzer's report and the input that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QUORIN_FUZZ_SECONDS:-10}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# The targets' scratch files (the readers meet their inputs as files) live in memory where the
# machine has a tmpfs: the durable writes' fsync then does not wait on a disk, which makes the
# ledger's target eight times quicker, and the scratch folders go with the run.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
# Diagnostic lines (a server notice, say) go to a log in the scratch folder, not the user's own.
export QUORIN_CONFIG_HOME=$work/config
for target in build/fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds="fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$work/" "$corpus" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    mkdir -p build/fuzz/findings && cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* build/fuzz/findings/ 2>/dev/null || true
    echo "fuzz: $name found a fault (inputs kept in build/fuzz/findings)"
    exit 1
  fi
  echo "fuzz: $name ran ${seconds}s clean ($(grep -o 'cov: [0-9]*' "$work/$name.log" | tail -1))"
done

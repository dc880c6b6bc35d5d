#!/usr/bin/env bash
# Runs the display, receive-path and start-up benchmarks of the release build and prints every ratio beside
# its goal, in one run. Usage: bench/ratios.sh [build folder] (default build/release);
# REPETITIONS=n sets the repetitions whose median is taken (default 5).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build/release}"
repetitions="${REPETITIONS:-5}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

for program in display_blit_bench display_bench light_bench protocol_bench startup_bench world_frame_bench; do
  binary="$build/bench/$program"
  if [[ ! -x "$binary" ]]; then
    echo "missing $binary: cmake --build --preset release --target $program" >&2
    continue
  fi
  filter='.*'
  [[ $program == display_blit_bench ]] && filter='^(Blit|SdlBlit|MemcpyRows)'
  [[ $program == display_bench ]] && filter='^(DrawPC2Frame|SdlBlitKeyedRleFrame|PresentFrame|MemcpyFrame)'
  [[ $program == protocol_bench ]] && filter='^(BM_ReassembleAndDispatch|BM_PlainCopy)'
  [[ $program == world_frame_bench ]] && filter='^(WholeFrame/0|SdlBlitReplay/0)'
  runs=$repetitions
  # Whole-program runs: their iterations are fixed inside, and the way in makes a new character.
  [[ $program == startup_bench ]] && runs=1
  # Run from the scratch folder: the display programs leave a settings file where they start.
  if ! (cd "$out" && QUORIN_HEADLESS=1 "$binary" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
      --benchmark_report_aggregates_only=true --benchmark_out="$out/$program.json" --benchmark_out_format=json \
      >/dev/null 2>"$out/$program.log"); then
    echo "$program failed:" >&2
    cat "$out/$program.log" >&2
  fi
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); medians of $repetitions repetitions, processor time"
python3 "$here/ratios.py" "$out"/*.json

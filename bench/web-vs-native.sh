#!/usr/bin/env bash
# The level frame in WebAssembly (node) against the same frames native, run
# in turn in one go so that both see the same machine: the median frame of
# each run, then the median of those and of the pairs' ratios. Also prints
# native BM_LevelFrame from the same run, and the web program's size.
# Usage: bench/web-vs-native.sh [NATIVE_BUILD_DIR [WEB_BUILD_DIR [RUNS]]]
set -euo pipefail
cd "$(dirname "$0")/.."
native_dir=${1:-build}
web_dir=${2:-build-web}
runs=${3:-5}
native="$native_dir/bench/tessaril-frame-timer"
web="$web_dir/tessaril-frame-timer.js"
for program in "$native" "$web"; do
  [ -f "$program" ] || { echo "web-vs-native: $program is missing" >&2; exit 1; }
done

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
frame_ms() { sed -n 's/^level frame: median \([0-9.]*\) ms.*/\1/p'; }

natives=() webs=() ratios=()
for ((i = 1; i <= runs; ++i)); do
  n=$("$native" | frame_ms)
  w=$(node "$web" | frame_ms)
  r=$(awk -v w="$w" -v n="$n" 'BEGIN {printf "%.2f", w / n}')
  echo "run $i: native $n ms, wasm $w ms, ratio $r"
  natives+=("$n") webs+=("$w") ratios+=("$r")
done
n=$(printf '%s\n' "${natives[@]}" | median)
w=$(printf '%s\n' "${webs[@]}" | median)
r=$(printf '%s\n' "${ratios[@]}" | median)
echo "level frame, median of $runs runs: native $n ms, wasm $w ms; wasm/native ratio $r (median of the pairs)"
if [ -x "$native_dir/bench/tessaril-bench" ]; then
  "$native_dir/bench/tessaril-bench" --benchmark_filter='BM_LevelFrame$' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^BM_LevelFrame_median' || true
fi
js="$web_dir/tessaril-sim.js" wasm="$web_dir/tessaril-sim.wasm"
if [ -f "$js" ] && [ -f "$wasm" ]; then
  size=$(cat "$js" "$wasm" | wc -c)
  packed=$(( $(gzip -9c "$js" | wc -c) + $(gzip -9c "$wasm" | wc -c) ))
  echo "tessaril-sim: .js + .wasm $((size / 1024)) KiB, $((packed / 1024)) KiB with gzip -9"
fi

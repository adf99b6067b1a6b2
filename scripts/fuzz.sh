#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang in build-clang and runs
# them all at once, each for SECONDS (default 600), seeded from the real data
# (build/data, the key recordings), after replaying the crashes found so far
# (tests/fuzz/corpus/TARGET/). A crash, leak, timeout over 1 s or allocation
# over 256 MB fails the run; its input is left in build-clang/fuzz/TARGET/.
# Prints each target's executions, coverage and verdict.
# Usage: scripts/fuzz.sh [SECONDS]      (FUZZ_BUILD_DIR, FUZZ_DATA_DIR to move them;
#        FUZZ_TIMEOUT=S for a run of one input longer than S seconds to fail, default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${FUZZ_BUILD_DIR:-build-clang}
data=${FUZZ_DATA_DIR:-build/data}
targets=(fuzz_image_list fuzz_wave_list fuzz_wave_list_stb fuzz_key_script fuzz_command_line)

if [ ! -f "$data/Grafik.dxg" ]; then
  echo "fuzz: $data/Grafik.dxg is missing; run scripts/setup.sh build first" >&2
  exit 1
fi
# Only the fuzz targets and what they link are built here, warning-free; the
# clang build of the tests is scripts/check-clang.sh's.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTESSARIL_FUZZ=ON -DTESSARIL_TESTS=ON \
  -DTESSARIL_WERROR=ON -DTESSARIL_PREBUILT_DATA="$PWD/$data" >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-6}" --target "${targets[@]}"

work="$build/fuzz"
seeds_of() {
  case "$1" in
    fuzz_image_list) echo "$data/Grafik.dxg" ;;
    fuzz_wave_list | fuzz_wave_list_stb) echo "$data/Sound.dxw $data/Musik1.dxw" ;;
    fuzz_key_script) echo tests/recordings/*.keys ;;
    fuzz_command_line) echo "$work/command_line_seeds/"* ;;
  esac
}
mkdir -p "$work/command_line_seeds"
printf -- '--window\0--data\0%s' "$data" >"$work/command_line_seeds/window"
printf -- '--fullscreen\0--scale\0sharp\0--replay\0tests/recordings/level1.keys\0--trace\0/dev/null' \
  >"$work/command_line_seeds/replay"
printf -- '--record\0/tmp/x.keys\0--verbose' >"$work/command_line_seeds/record"

# A small quarantine: AddressSanitizer's default alone would pass the RSS limit.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
limits=(-rss_limit_mb=256 -malloc_limit_mb=256 -timeout="${FUZZ_TIMEOUT:-1}")
pids=()
for target in "${targets[@]}"; do
  dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/found"
  cp $(seeds_of "$target") "$dir/corpus/"
  (
    regressions=(tests/fuzz/corpus/"$target"/*)
    if [ -e "${regressions[0]}" ]; then
      "$build/tests/fuzz/$target" "${limits[@]}" "${regressions[@]}" >"$dir/regressions.log" 2>&1 ||
        { echo "fuzz: $target fails on a kept input, see $dir/regressions.log" >&2; exit 1; }
    fi
    "$build/tests/fuzz/$target" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/found/" "$dir/corpus" >"$dir/run.log" 2>&1
  ) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$work/$target/run.log"
  if wait "${pids[$i]}"; then verdict=clean; else verdict="FAILED (see $work/$target/)"; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" 2>/dev/null | grep -o '[0-9]*$' || echo 0)
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" 2>/dev/null | tail -1 || true)
  echo "fuzz: $target: ${runs:-0} runs in ${seconds} s, ${coverage:-no coverage line}: $verdict"
done
exit $failed

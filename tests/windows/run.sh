#!/usr/bin/env bash
# The Windows build under wine: the headless test suite built for Windows,
# the Windows simulator's replays against the native simulator's traces, its
# one-line errors on broken data, and its data found in folders of any name.
# Needs no display and no sound card: wine gets a prefix of its own, and
# ALSA a null device in a private HOME.
# Usage: tests/windows/run.sh [WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
win_dir=${1:-build-windows}
native_dir=${2:-build}
source tests/windows/wine_env.sh
started=$SECONDS

work=$(mktemp -d)
cleanup() {
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT
wine_env "$work"
unset DISPLAY
wine_boot
echo "windows: wine prefix ready after $((SECONDS - started)) s"

failures=0 passes=0
pass() { passes=$((passes + 1)); }
fail() {
  echo "windows: FAIL: $*"
  failures=$((failures + 1))
}

# The suite, in shards run side by side.
shards=${WINDOWS_TEST_SHARDS:-$(($(nproc 2>/dev/null || echo 2) > 4 ? 4 : $(nproc 2>/dev/null || echo 2)))}
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$wine" "$win_dir/tests/windows/tessaril-tests.exe" \
    --gtest_brief=1 >"$work/shard-$i.log" 2>&1 &
  pids+=($!)
done
for ((i = 0; i < shards; i++)); do
  if wait "${pids[$i]}"; then
    pass
  else
    cat "$work/shard-$i.log"
    fail "the test suite's shard $i of $shards"
  fi
done
grep -h '^\[  PASSED  \]\|^\[  FAILED  \]' "$work"/shard-*.log | sed 's/^/windows: suite: /'
echo "windows: test suite done after $((SECONDS - started)) s"

# Replays: the recorded level to its digest, and a second script, each trace
# the very bytes of the native simulator's.
sim="$win_dir/tessaril-sim.exe"
native_sim="$native_dir/tessaril-sim"
data="$native_dir/data"
frames=$(awk '$1 == "frames" {print $2}' tests/recordings/level1.expected)
digest=$(awk '$1 == "sha256" {print $2}' tests/recordings/level1.expected)
for run in "tests/recordings/level1.keys $frames" "tests/scripts/start_game.keys 600"; do
  read -r keys n <<<"$run"
  "$wine" "$sim" --data "$data" --keys "$keys" --frames "$n" --trace "$work/windows.jsonl"
  "$native_sim" --data "$data" --keys "$keys" --frames "$n" --trace "$work/native.jsonl"
  if cmp -s "$work/windows.jsonl" "$work/native.jsonl"; then pass; else fail "$keys: the trace differs from the native one"; fi
done
"$wine" "$sim" --data "$data" --keys tests/recordings/level1.keys --frames "$frames" --trace - |
  tail -n 1 >"$work/last.jsonl"
if [ "$(sha256sum <"$work/last.jsonl" | cut -d' ' -f1)" = "$digest" ]; then pass; else fail "level1.keys does not end on level1.expected's digest"; fi

# Broken data: the native simulator's one line (with Windows' separator
# before the file's name) and status 2.
flip_byte() { printf '\xff' | dd of="$1/$2" bs=1 seek="$3" conv=notrunc status=none; }
cases=(
  "a damaged picture (CRC):flip_byte DIR Grafik.dxg 5000"
  "a damaged music stream (CRC):flip_byte DIR Musik1.dxw 400000"
  "a missing effects file:rm DIR/Sound.dxw"
)
for entry in "${cases[@]}"; do
  name=${entry%%:*}
  command=${entry#*:}
  dir="$work/data"
  rm -rf "$dir" && cp -rL "$data" "$dir"
  ${command//DIR/$dir}
  win_status=0 native_status=0
  win_error=$("$wine" "$sim" --data "$dir" --keys tests/recordings/level1.keys --frames 760 2>&1 >/dev/null) || win_status=$?
  native_error=$("$native_sim" --data "$dir" --keys tests/recordings/level1.keys --frames 760 2>&1 >/dev/null) || native_status=$?
  if [ "$win_status" -eq 2 ] && [ "$native_status" -eq 2 ] && [ "${win_error//\\//}" = "$native_error" ] &&
    [ "$(printf '%s\n' "$win_error" | wc -l)" -eq 1 ]; then
    pass
  else
    fail "$name: status $win_status, '$win_error'; the native one: status $native_status, '$native_error'"
  fi
done

# The game's folder under a name beyond ASCII: the simulator and data/ beside
# it, started from elsewhere with no --data.
for folder in "Spiele-Ü" "ゲーム"; do
  home="$work/$folder"
  mkdir -p "$home"
  cp "$sim" "$home/" && cp -rL "$data" "$home/data"
  if (cd / && "$wine" "$home/tessaril-sim.exe" --frames 2 --trace -) | grep -q '"GameScreen":1,'; then pass; else fail "$folder: the data beside the program were not found"; fi
done

echo "windows: done after $((SECONDS - started)) s"
echo "windows: $passes passed, $failures failed"
[ "$failures" -eq 0 ]

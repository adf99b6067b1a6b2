#!/usr/bin/env bash
# The whole replay of tests/recordings/level1.keys with its trace written,
# by the native simulator and by tessaril-sim.exe under wine, in turn, as
# a test starts them: /usr/lib/wine/wine64 straight, in a booted prefix
# whose wineserver and services are running (wine_stay), and once more with
# the prefix's wineserver ended before each run (a cold start). Prints each
# one's wall times (the median of ROUNDS), the ratio of the medians, and
# what a trivial start costs (tessaril-sim.exe --help); the traces must be
# the same bytes.
#   tests/windows/measure-replay.sh [WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR [ROUNDS]]]
set -euo pipefail
cd "$(dirname "$0")/../.."
win_dir=${1:-build-windows}
native_dir=${2:-build}
rounds=${3:-7}
source tests/windows/wine_env.sh
frames=$(awk '$1 == "frames" {print $2}' tests/recordings/level1.expected)
keys=tests/recordings/level1.keys
data="$native_dir/data"

work=$(mktemp -d)
cleanup() {
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT
wine_env "$work"
wine_boot
wine_stay

seconds() {  # seconds COMMAND...: the wall time of one run
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null
  t1=$(date +%s%N)
  awk -v ns="$((t1 - t0))" 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
native() { "$native_dir/tessaril-sim" --data "$data" --keys "$keys" --frames "$frames" --trace "$work/native.jsonl"; }
windows() { "$wine" "$win_dir/tessaril-sim.exe" --data "$data" --keys "$keys" --frames "$frames" --trace "$work/wine.jsonl"; }
trivial() { "$wine" "$win_dir/tessaril-sim.exe" --help; }
cold() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  windows
}

windows >/dev/null  # the first run reads the files into the cache
: >"$work/native" && : >"$work/wine" && : >"$work/trivial"
for _ in $(seq "$rounds"); do
  seconds native >>"$work/native"
  seconds windows >>"$work/wine"
  seconds trivial >>"$work/trivial"
done
cmp -s "$work/native.jsonl" "$work/wine.jsonl" || { echo "measure-replay: the traces differ" >&2; exit 1; }
# Cold starts last: they end the prefix's services.
: >"$work/cold"
for _ in $(seq "$rounds"); do seconds cold >>"$work/cold"; done
n=$(median <"$work/native") w=$(median <"$work/wine")
echo "level1.keys, $frames frames, trace to a file; median of $rounds runs, wall seconds"
echo "native tessaril-sim:                 $n"
echo "wine64 tessaril-sim.exe, warm prefix: $w ($(awk -v w="$w" -v n="$n" 'BEGIN { printf "%.2fx", w / n }'))"
echo "wine64 tessaril-sim.exe, cold start:  $(median <"$work/cold")"
echo "wine64 tessaril-sim.exe --help, warm: $(median <"$work/trivial")"

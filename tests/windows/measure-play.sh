#!/usr/bin/env bash
# The Windows game in play under wine on a private Xvfb, measured as
# scripts/measure-play.sh measures the Linux one: CPU per second and per
# frame (the game's process, and wineserver's share beside it), peak
# resident memory (VmHWM) and the frames shown a second.
#   tests/windows/measure-play.sh [--screen WxH] [--window | --fullscreen] [--program EXE]
#                                 [--shares] [WINDOWS_BUILD_DIR [SECONDS]]
# --program runs EXE (another build's, beside its data) instead of the build
# directory's tessaril.exe; --shares prints what the resident memory is made
# of at the end of play (tests/windows/memory_shares.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
screen=800x600 mode=--fullscreen program="" shares=0 positional=()
while (($#)); do
  case "$1" in
    --screen) screen=${2:?--screen needs WxH}; shift 2 ;;
    --fullscreen | --window) mode=$1; shift ;;
    --program) program=${2:?--program needs an exe}; shift 2 ;;
    --shares) shares=1; shift ;;
    -*) echo "measure-play: unknown option '$1'" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
win_dir=${positional[0]:-build-windows}
seconds=${positional[1]:-10}
program=${program:-$win_dir/tessaril.exe}
source tests/windows/wine_env.sh

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  wine_end
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wine_env "$work"
display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
wine_boot

"$wine" "$program" "$mode" --verbose 2>"$work/said" &
game_pid=$!
window=""
for _ in $(seq 120); do
  window=$(xdotool search --name "^Veltrane 2 - Tessaril$" 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.25
done
[ -n "$window" ] || { echo "measure-play: the game opened no window" >&2; exit 1; }
# This prefix's wineserver, not another run's on the same machine.
server_pid=""
for pid in $(pgrep -f wineserver || true); do
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server_pid=$pid
done
[ -n "$server_pid" ] || { echo "measure-play: no wineserver of this prefix" >&2; exit 1; }
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
sleep 7
# Wine may make the game's X window anew while it opens: found again for
# every key.
keys() {
  local found
  found=$(xdotool search --name "^Veltrane 2 - Tessaril$" 2>/dev/null | tail -1) || true
  xdotool "$1" --window "${found:-$window}" "$2" 2>/dev/null || true
}
for _ in 1 2 3; do keys key Return; sleep 1; done
sleep 1
keys keydown space
g0=$(ticks "$game_pid") s0=$(ticks "$server_pid") t0=$(date +%s%N)
sleep "$seconds"
g1=$(ticks "$game_pid") s1=$(ticks "$server_pid") t1=$(date +%s%N)
keys keyup space
hwm=$(awk '/^VmHWM/ {print $2, $3}' "/proc/$game_pid/status")
((shares)) && cp "/proc/$game_pid/smaps" "$work/smaps"
keys key alt+F4
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
game_pid=""
frames=$(sed -n 's/^tessaril: frames: //p' "$work/said" | tail -1)
rate=$(sed -n 's/.* \([0-9.]*\) a second.*/\1/p' <<<"$frames")
hz=$(getconf CLK_TCK)
echo "wine, screen $screen, ${mode#--}, no window manager, $program"
awk -v g="$((g1 - g0))" -v s="$((s1 - s0))" -v hz="$hz" -v ns="$((t1 - t0))" -v rate="${rate:-0}" 'BEGIN {
  secs = ns / 1e9
  printf "CPU in play: %.1f %% of one core (%.2f s over %.1f s), wineserver %.1f %%\n", 100 * g / hz / secs, g / hz, secs, 100 * s / hz / secs
  if (rate > 0) printf "CPU per frame: %.2f ms (with wineserver %.2f ms)\n", 1000 * g / hz / secs / rate, 1000 * (g + s) / hz / secs / rate
}'
echo "peak RSS: $hwm"
echo "frames: ${frames:-not said}"
if ((shares)); then
  echo "resident at the end of play, by share:"
  python3 tests/windows/memory_shares.py "$work/smaps" "$(basename "$program")"
fi

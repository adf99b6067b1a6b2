#!/usr/bin/env bash
# Measures the game as a player runs it: starts a private Xvfb (800x600),
# starts the game on it with the software renderer and no sound card, gets
# into a level with real key presses (Return on "Start", then Space held to
# fire), and prints the CPU the game takes per second of play and its peak
# resident memory.
# Usage: scripts/measure-play.sh [BUILD_DIR [SECONDS]]   (defaults: build, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
seconds=${2:-10}
game="$build_dir/tessaril"
[ -x "$game" ] || { echo "measure-play: no $game; build first (scripts/setup.sh $build_dir)" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "measure-play: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TESSARIL_NO_MESSAGE_BOX=1 "$game" &
game_pid=$!
window=$(timeout 20 xdotool search --sync --pid "$game_pid" --onlyvisible 2>/dev/null | head -1) ||
  { echo "measure-play: the game opened no window" >&2; exit 1; }
# There is no window manager to hand out the keyboard.
xdotool windowfocus "$window" 2>/dev/null || true

alive() { kill -0 "$game_pid" 2>/dev/null || { echo "measure-play: the game has ended" >&2; exit 1; }; }
# CPU time used so far, in clock ticks: utime + stime of /proc/PID/stat
# (the fields after the parenthesised command name).
cpu_ticks() { sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}'; }
now_ns() { date +%s%N; }

# The logo and the title's fade take about six seconds; the menu pages then
# rest on "Start".
sleep 7
alive
# Once more in case the pages were still moving: Return means nothing in play.
for _ in 1 2 3; do xdotool key Return; sleep 1; done
# The fighter flies in; from then on the waves come.
sleep 1
alive
xdotool keydown space

ticks0=$(cpu_ticks) t0=$(now_ns)
sleep "$seconds"
alive
ticks1=$(cpu_ticks) t1=$(now_ns)
xdotool keyup space
hwm=$(awk '/^VmHWM/ {print $2, $3}' "/proc/$game_pid/status")

hz=$(getconf CLK_TCK)
awk -v d="$((ticks1 - ticks0))" -v hz="$hz" -v ns="$((t1 - t0))" -v s="$seconds" 'BEGIN {
  printf "CPU in play: %.1f %% of one core (%.2f s of CPU over %.1f s)\n", 100 * d / hz / (ns / 1e9), d / hz, ns / 1e9
}'
echo "peak RSS: $hwm"

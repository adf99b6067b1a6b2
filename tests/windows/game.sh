#!/usr/bin/env bash
# tessaril.exe under wine on a private Xvfb of 1920 x 1080, without and with
# a window manager (openbox): the window shows the title, Return starts a
# game, Alt+Enter shows the picture letterboxed over the whole screen, a
# switch back to the window and a resize while paused keep the paused frame, Alt+F4
# ends the program with status 0, and WASAPI opened at 44.1 kHz
# on ALSA's null device mixed all along. A broken data file: the one line
# and status 2. The screen is read back by the native tessaril-x-screen.
# Usage: tests/windows/game.sh [WINDOWS_BUILD_DIR [NATIVE_BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
win_dir=${1:-build-windows}
native_dir=${2:-build}
source tests/windows/wine_env.sh
screen="$native_dir/tests/tessaril-x-screen"
game="$win_dir/tessaril.exe"
data="$native_dir/data"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT
wine_env "$work"

failures=0 passes=0
check() {  # check WHAT COMMAND...: passes when the command does
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "windows game: FAIL: $what"; failures=$((failures + 1)); fi
}
# The share of lit pixels in region X,Y,W,H of the screen, now.
lit() { "$screen" "$work/screen.png" "$1"; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# Waits up to 20 s for region $1's lit share to pass $2.
lit_soon() {
  for _ in $(seq 80); do
    above "$(lit "$1")" "$2" && return 0
    sleep 0.25
  done
  echo "windows game: region $1 is lit $(lit "$1"), not over $2" >&2
  return 1
}
dark() { ! above "$(lit "$1")" 0.001; }
window_of() {
  for _ in $(seq 120); do
    xdotool search --name "^Veltrane 2 - Tessaril$" 2>/dev/null | head -n 1 && return 0
    sleep 0.25
  done
  return 1
}
press() { xdotool key --window "$1" "$2" 2>/dev/null || true; }

display_number=$((120 + RANDOM % 100))
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
wine_boot

for manager in none openbox; do
  if [ "$manager" = openbox ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
  fi
  "$wine" "$game" --window --verbose --data "$data" >"$work/out.txt" 2>&1 &
  game_pid=$!
  window=$(window_of) || { check "$manager: the window opens" false; kill "$game_pid"; continue; }
  # Where the window's picture is: its client area on the screen.
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  area="$X,$Y,800,600"
  check "$manager: the window shows the title" lit_soon "$area" 0.02
  sleep 6  # the title's fade-in ends; Start is chosen
  press "$window" Return
  check "$manager: Return starts a game (the level fills the window)" lit_soon "$area" 0.8
  press "$window" alt+Return
  check "$manager: Alt+Enter: the picture over the middle of the screen" lit_soon 250,0,1420,1080 0.8
  check "$manager: Alt+Enter: black bars left and right" dark 0,0,230,1080
  check "$manager: Alt+Enter: the right bar" dark 1690,0,230,1080
  press "$window" p
  sleep 0.5
  press "$window" F11
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  check "$manager: back in the window while paused: the paused frame" lit_soon "$X,$Y,800,600" 0.8
  xdotool windowsize "$window" 1200 900 2>/dev/null || true
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  # Right of where the 800 x 600 picture ended: lit only when it is scaled.
  check "$manager: a resize while paused: the paused frame, scaled (${WIDTH}x$HEIGHT)" \
    lit_soon "$((X + 850)),$((Y + 100)),$((WIDTH - 900)),$((HEIGHT - 200))" 0.8
  press "$window" alt+F4
  status=0
  for _ in $(seq 40); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.25; done
  wait "$game_pid" || status=$?
  check "$manager: Alt+F4 ends the game with status 0 (got $status)" [ "$status" -eq 0 ]
  check "$manager: WASAPI opened at 44.1 kHz" grep -q "sound: WASAPI shared, 44100 Hz" "$work/out.txt"
  mixed=$(sed -n 's/.*sound: \([0-9]*\) ms mixed.*/\1/p' "$work/out.txt")
  check "$manager: the sound stream flowed (${mixed:-no} ms mixed)" above "${mixed:-0}" 3000
done

# A broken data file: the one line naming it, and status 2.
cp -rL "$data" "$work/data"
printf '\xff' | dd of="$work/data/Grafik.dxg" bs=1 seek=5000 conv=notrunc status=none
status=0
"$wine" "$game" --window --data "$work/data" >"$work/out.txt" 2>&1 || status=$?
check "a broken picture file: status 2 (got $status)" [ "$status" -eq 2 ]
one_line_naming() { [ "$(wc -l <"$2")" -eq 1 ] && grep -q "$1" "$2"; }
check "a broken picture file: one line naming it" one_line_naming Grafik.dxg "$work/out.txt"
[ "$failures" -eq 0 ] || cat "$work/out.txt"
echo "windows game: $passes passed, $failures failed"
[ "$failures" -eq 0 ]

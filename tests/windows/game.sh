#!/usr/bin/env bash
# tessaril.exe under wine on a private Xvfb of 1920 x 1080, without and with
# a window manager (openbox): the window shows the title, Return starts a
# game, Alt+Enter shows the picture letterboxed over the whole screen, a
# switch back to the window and a resize while paused keep the paused frame, Alt+F4
# ends the program with status 0, and WASAPI opened at 44.1 kHz
# on ALSA's null device mixed all along. With WASAPI switched off, waveOut
# plays instead, and a scripted XInput pad (tests/windows/scripted_pad.cpp)
# starts a game; the fighter stops when the pad is unplugged or another
# window takes the focus while a key is held. --scale sharp enlarges by
# whole pixels. A broken data file: the one line and status 2. The screen
# is read back by the native tessaril-x-screen.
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
# Two prefixes, each with its own persistent wineserver: the first screen's,
# and the one of the screen twice the picture's size (a prefix keeps the
# monitor of the screen it first met).
factor=2
scale_prefix="$work/screen-$factor"
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wine_end
  (wine_env "$scale_prefix" && wine_end)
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
not_above() { ! above "$1" "$2"; }
dark() { not_above "$(lit "$1")" 0.001; }
window_of() {
  for _ in $(seq 120); do
    xdotool search --name "^Veltrane 2 - Tessaril$" 2>/dev/null | head -n 1 && return 0
    sleep 0.25
  done
  return 1
}
press() { xdotool key --window "$1" "$2" 2>/dev/null || true; }
# Waits up to 10 s for the X server on $DISPLAY to answer.
x_ready() {
  for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
# Alt+F4 on $window; the game, $game_pid, has 10 s to end (then it is
# ended); its status in $status.
close_game() {
  status=0
  press "$window" alt+F4
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$game_pid" 2>/dev/null && echo "windows game: the game did not end on Alt+F4" >&2
  wait "$game_pid" || status=$?
}
closes_with_status_0() {  # closes_with_status_0 WHAT: the check that close_game gives 0
  close_game
  check "$1 (got $status)" [ "$status" -eq 0 ]
}
# The game's trace, written by the game running now.
trace=""
# The value that PATTERN ends in, in the trace's frame before the last (the
# last may be half written).
traced() { tail -n 2 "$trace" 2>/dev/null | head -n 1 | grep -o "$1" | head -n 1 | sed 's/.*://'; }
state_soon() {  # state_soon NAME VALUE: waits up to 20 s for the state to be VALUE
  for _ in $(seq 200); do
    [ "$(traced "\"$1\":[0-9]*")" = "$2" ] && return 0
    sleep 0.1
  done
  echo "windows game: $1 is $(traced "\"$1\":[0-9]*"), not $2, at $(traced '"frame":[0-9]*')" >&2
  return 1
}
# Waits up to 20 s for the menu's pages to rest (the left one at x 300 or
# right of it), when the title's menu takes Return.
menu_rests() {
  local x=""
  for _ in $(seq 200); do
    x=$(traced '"class":"TSeite1","x":[-0-9.e]*' | sed 's/.*"x"://')
    [ -n "$x" ] && ! above 300 "$x" && return 0
    sleep 0.1
  done
  echo "windows game: the menu's pages did not rest (the left one at x ${x:-none})" >&2
  return 1
}

display_number=$((120 + RANDOM % 100))
scale_display=":$((display_number + 100))"
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
Xvfb "$scale_display" -screen 0 "$((800 * factor))x$((600 * factor))x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
x_ready
# The second prefix boots on its screen meanwhile.
(wine_env "$scale_prefix" && DISPLAY=$scale_display x_ready && DISPLAY=$scale_display wine_boot) &
scale_boot=$!
wine_boot
wine_stay

for manager in none openbox; do
  if [ "$manager" = openbox ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
    manager_pid=$!
    sleep 1
  fi
  trace="$work/trace-$manager.jsonl"
  "$wine" "$game" --window --verbose --data "$data" --trace "$trace" >"$work/out.txt" 2>&1 &
  game_pid=$!
  window=$(window_of) || { check "$manager: the window opens" false; kill "$game_pid"; continue; }
  # Where the window's picture is: its client area on the screen.
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  area="$X,$Y,800,600"
  check "$manager: the window shows the title" lit_soon "$area" 0.02
  menu_rests || true  # Start is chosen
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
  closes_with_status_0 "$manager: Alt+F4 ends the game with status 0"
  check "$manager: WASAPI opened at 44.1 kHz" grep -q "sound: WASAPI shared, 44100 Hz" "$work/out.txt"
  mixed=$(sed -n 's/.*sound: \([0-9]*\) ms mixed.*/\1/p' "$work/out.txt")
  check "$manager: the sound stream flowed (${mixed:-no} ms mixed)" above "${mixed:-0}" 3000
done

# A pad, waveOut and focus loss, read from the game's trace: a copy of the
# game with the scripted pad (tests/windows/scripted_pad.cpp) as XInput's
# DLL beside it, which wine takes before its own only when told (Windows
# searches the program's folder first), and WASAPI switched off.
pad_script="$work/pad.txt"
pad() {  # pad [BUTTON...]: the pad plugged in, those held; pad unplugged
  if [ "${1:-}" = unplugged ]; then rm -f "$pad_script"; else
    printf '%s\n' "$*" >"$pad_script.new" && mv "$pad_script.new" "$pad_script"
  fi
}
fighter_y() { traced '"class":"TKampf","x":[-0-9.e]*,"y":[-0-9.e]*' | sed 's/.*"y"://'; }
in_play=5         # GameScreen: a level is played
under_control=1   # PlayerState: the fighter is steered
moved_px=30       # how far the fighter goes before the key is let go
late_px=80        # how much further it may go before the letting go takes
distance() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b ? a - b : b - a) }'; }
# The fighter moves while HOLD holds a key, and stops once LET_GO is done:
# still half a second later, near where it was let go.
steered_then_stopped() {  # steered_then_stopped HOLD LET_GO
  local from to="" y0 y1
  from=$(fighter_y)
  # A few tries: a window just made the active one may not take keys yet.
  for _ in 1 2 3; do
    $1
    for _ in $(seq 40); do
      to=$(fighter_y)
      above "$(distance "$from" "$to")" "$moved_px" && break 2
      to=""
      sleep 0.05
    done
  done
  $2
  sleep 0.5
  y0=$(fighter_y)
  sleep 0.5
  y1=$(fighter_y)
  echo "windows game: the fighter at y $from, let go at ${to:-(never moved)}, then $y0 and $y1" >&2
  [ -n "$to" ] && [ -n "$y0" ] && [ "$y0" = "$y1" ] && ! above "$(distance "$to" "$y0")" "$late_px"
}
# Without a window manager: the game's window is the active one from its
# start, and a window that opens takes the focus from it.
kill "$manager_pid" 2>/dev/null || true
wait "$manager_pid" 2>/dev/null || true
mkdir -p "$work/with-pad"
cp "$game" "$win_dir/tests/windows/xinput1_4.dll" "$work/with-pad/"
pad unplugged
trace="$work/trace-pad.jsonl"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=n,b" TESSARIL_SCRIPTED_PAD="$pad_script" TESSARIL_NO_WASAPI=1 \
  "$wine" "$work/with-pad/tessaril.exe" --window --verbose --data "$data" --trace "$trace" \
  >"$work/out.txt" 2>&1 &
game_pid=$!
if window=$(window_of); then
  menu_rests || true  # Start is chosen
  pad
  sleep 1.5  # an empty slot is asked again once a second
  pad b
  check "a pad plugged in: B starts a game" state_soon GameScreen "$in_play"
  pad
  check "the fighter is steered" state_soon PlayerState "$under_control"
  hold_down() { pad down; }
  unplug() { pad unplugged; }
  check "a pad unplugged while Down is held: the fighter stops" steered_then_stopped hold_down unplug
  # Another program's window beside the game's; a click makes a window the
  # active one, where the X server's keys go.
  "$wine" notepad >/dev/null 2>&1 &
  other_pid=$!
  # Its window as it is once it has opened (wine may make its X window anew
  # on the way).
  other() { xdotool search --onlyvisible --name Notepad 2>/dev/null | tail -n 1; }
  for _ in $(seq 240); do [ -n "$(other)" ] && break; sleep 0.25; done
  check "another program's window opens" [ -n "$(other)" ]
  sleep 1
  xdotool windowmove "$(other)" 1000 100 2>/dev/null || true
  sleep 0.5
  click_on() { (eval "$(xdotool getwindowgeometry --shell "$1")" && xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1); }
  hold_up() {
    xdotool keyup Up
    click_on "$window"
    sleep 0.5
    xdotool keydown Up
  }
  focus_other() { click_on "$(other)"; }
  check "another window made the active one while Up is held: the fighter stops" \
    steered_then_stopped hold_up focus_other
  xdotool keyup Up
  kill "$other_pid" 2>/dev/null || true
  wait "$other_pid" 2>/dev/null || true
  click_on "$window"
  sleep 0.5
  closes_with_status_0 "without WASAPI: the game ends with status 0"
  check "without WASAPI: waveOut opened at 44.1 kHz" grep -q "sound: waveOut, 44100 Hz" "$work/out.txt"
  mixed=$(sed -n 's/.*sound: \([0-9]*\) ms mixed.*/\1/p' "$work/out.txt")
  check "waveOut's stream flowed (${mixed:-no} ms mixed)" above "${mixed:-0}" 3000
else
  check "with the scripted pad: the window opens" false
  kill "$game_pid"
fi

# --scale sharp full screen on a screen twice the picture's size: every
# pixel of the game a block of 2 x 2 the same (over the title's letters,
# where neighbours differ most); smooth, the blocks blend.
title_letters="$((250 * factor)),$((20 * factor)),$((300 * factor)),$((80 * factor))"
uniform() { "$screen" "$work/screen.png" --uniform "$factor" "$title_letters"; }
export DISPLAY=$scale_display
wine_end
wait "$scale_boot" || true
wine_env "$scale_prefix"
wine_stay
in_menu=3  # GameScreen: the title at full strength, with the menu
for scale in sharp smooth; do
  trace="$work/trace-$scale.jsonl"
  "$wine" "$game" --fullscreen --scale "$scale" --data "$data" --trace "$trace" >"$work/out.txt" 2>&1 &
  game_pid=$!
  window=$(window_of) || { check "--scale $scale: the window opens" false; kill "$game_pid"; continue; }
  check "--scale $scale: the title shows" lit_soon "$title_letters" 0.1
  state_soon GameScreen "$in_menu" || true  # the title's letters are steady
  share=$(uniform)
  if [ "$scale" = sharp ]; then
    # Once the window covers the screen.
    for _ in $(seq 20); do
      [ "$share" = 1.000 ] && break
      sleep 0.25
      share=$(uniform)
    done
    check "--scale sharp: the picture enlarged by whole pixels ($share of the blocks one colour)" \
      [ "$share" = 1.000 ]
  else
    check "--scale smooth: the enlarged pixels blend ($share of the blocks one colour)" \
      not_above "$share" 0.9
  fi
  close_game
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

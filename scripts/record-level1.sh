#!/usr/bin/env bash
# Records level 1, from the title to the shop, with the real program in a
# window on a private Xvfb server, driven by xdotool: Easy on the options
# page, then Start, Space held, up and down. Checks that the simulator
# replays the recording frame for frame, then stores the recording and what
# its replay ends in (tests/recordings/level1.*), which the replay test
# compares against. Re-record on purpose after changing a game rule.
# Usage: scripts/record-level1.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
keys=tests/recordings/level1.keys
expected=tests/recordings/level1.expected
work=$(mktemp -d)
game_pid="" xvfb_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=":$((90 + RANDOM % 100))" SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
Xvfb "$DISPLAY" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

"$build/tessaril" --window --data "$build/data" --record "$work/game.keys" \
  --trace "$work/game.trace" 2>"$work/err" &
game_pid=$!

# Keys are held for three frames: a shorter tap may fall between two, a
# longer one may repeat (the menus step every 100 ms).
tap() { xdotool keydown "$1" sleep 0.05 keyup "$1" sleep 0.3; }
last() { tail -n 1 "$work/game.trace" 2>/dev/null || true; }
wait_for() {  # PATTERN SECONDS: until the last frame's record matches
  local end=$((SECONDS + $2))
  until last | grep -q "$1"; do
    ((SECONDS < end)) || { echo "record: no '$1' after $2 s; at: $(last | cut -c1-400)" >&2; exit 1; }
    sleep 0.1
  done
}

wait_for '"GameScreen":3,' 20
sleep 1.5                      # the menu pages slide in
tap Down; tap Return           # Option
wait_for '"GameScreen":4,' 10
sleep 0.5
tap Return                     # Easy
wait_for '"Difficulty":1,' 5
tap Left; tap Return           # Back
wait_for '"GameScreen":3,' 10
sleep 1.5
tap Return                     # Start
wait_for '"GameScreen":5,' 10
xdotool keydown space keydown Left    # fire, and keep the most room to dodge
end=$((SECONDS + 300))
until last | grep -q '"GamePhase":4,'; do
  ((SECONDS < end)) || { echo "record: level 1 did not end in 300 s" >&2; exit 1; }
  if last | grep -q '"Lives":-1,'; then echo "record: game over, try again" >&2; exit 1; fi
  xdotool keydown Up sleep "${SWEEP:-1.0}" keyup Up keydown Down sleep "${SWEEP:-1.0}" keyup Down
done
sleep 1
xdotool keyup space keyup Left
kill -TERM "$game_pid"
wait "$game_pid" || { cat "$work/err" >&2; exit 1; }
game_pid=""

frames=$(wc -l <"$work/game.trace")
"$build/tessaril-sim" --data "$build/data" --keys "$work/game.keys" --frames "$frames" \
  --trace "$work/sim.trace"
if ! cmp -s "$work/game.trace" "$work/sim.trace"; then
  echo "record: the simulator does not replay the recording frame for frame" >&2
  exit 1
fi
cp "$work/game.keys" "$keys"
{
  echo "frames $frames"
  echo "sha256 $(tail -n 1 "$work/sim.trace" | sha256sum | cut -d' ' -f1)"
} >"$expected"
echo "record: $frames frames recorded to $keys; replay digest in $expected"

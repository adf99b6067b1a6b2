#!/usr/bin/env bash
# Measures the game as a player runs it: starts a private Xvfb, starts the
# game on it with no sound card, gets into a level with real key presses
# (Return on "Start", then Space held to fire), and prints the CPU the game
# takes per second of play, its peak resident memory and the frames it
# showed a second over the last seconds of play (a game that cannot keep up
# shows fewer frames, and costs less CPU for it).
#
# Usage: scripts/measure-play.sh [OPTIONS] [BUILD_DIR [SECONDS]]   (defaults: build, 10)
#   --screen WxH        the screen's size (default 800x600)
#   --fullscreen        start full screen, the game's default (default)
#   --window            start in an 800 x 600 window
#   --software          set the SDL variables as the tests do (SDL_RENDER_DRIVER=software,
#                       SDL_FRAMEBUFFER_ACCELERATION=0); without it the environment is
#                       a player's, in which SDL chooses for itself
#   --window-manager    run openbox on the screen (default: a bare X server)
#   --scale MODE        pass --scale MODE to the game (smooth or sharp)
#   --data DIR          pass --data DIR to the game (other data files)
set -euo pipefail
cd "$(dirname "$0")/.."

screen=800x600 mode=--fullscreen software=0 manager=0 scale=() data=()
positional=()
while (($#)); do
  case "$1" in
    --screen) screen=${2:?--screen needs WxH}; shift 2 ;;
    --fullscreen | --window) mode=$1; shift ;;
    --software) software=1; shift ;;
    --window-manager) manager=1; shift ;;
    --scale) scale=(--scale "${2:?--scale needs smooth or sharp}"); shift 2 ;;
    --data) data=(--data "${2:?--data needs a directory}"); shift 2 ;;
    -h | --help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "measure-play: unknown option '$1' (try --help)" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "measure-play: --screen takes WxH, not '$screen'" >&2; exit 2; }
build_dir=${positional[0]:-build}
seconds=${positional[1]:-10}
game="$build_dir/tessaril"
[ -x "$game" ] || { echo "measure-play: no $game; build first (scripts/setup.sh $build_dir)" >&2; exit 1; }
tools=(Xvfb xdotool)
((manager)) && tools+=(openbox)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "measure-play: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

source scripts/private_x.sh
game_pid=""
said=$(mktemp)
cleanup() {
  rm -f "$said"
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  private_x_stop
}
trap cleanup EXIT
private_x_start "$screen" "$manager"

environment=(SDL_AUDIODRIVER=dummy TESSARIL_NO_MESSAGE_BOX=1)
((software)) && environment+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION "${environment[@]}" \
  "$game" "$mode" --verbose ${scale[@]+"${scale[@]}"} ${data[@]+"${data[@]}"} 2>"$said" &
game_pid=$!
window=$(timeout 20 xdotool search --sync --pid "$game_pid" --onlyvisible 2>/dev/null | head -1) ||
  { echo "measure-play: the game opened no window" >&2; exit 1; }
# Without a window manager nobody hands out the keyboard.
xdotool windowfocus "$window" 2>/dev/null || true

alive() { kill -0 "$game_pid" 2>/dev/null || { echo "measure-play: the game has ended" >&2; exit 1; }; }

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

ticks0=$(cpu_ticks "$game_pid") t0=$(now_ns)
sleep "$seconds"
alive
ticks1=$(cpu_ticks "$game_pid") t1=$(now_ns)
xdotool keyup space
hwm=$(awk '/^VmHWM/ {print $2, $3}' "/proc/$game_pid/status")

hz=$(getconf CLK_TCK)
echo "screen $screen, ${mode#--}, $( ((software)) && echo "software renderer (SDL variables set)" || echo "no SDL variables"), $( ((manager)) && echo "openbox" || echo "no window manager")${scale[1]:+, --scale ${scale[1]}}"
awk -v d="$((ticks1 - ticks0))" -v hz="$hz" -v ns="$((t1 - t0))" -v s="$seconds" 'BEGIN {
  printf "CPU in play: %.1f %% of one core (%.2f s of CPU over %.1f s)\n", 100 * d / hz / (ns / 1e9), d / hz, ns / 1e9
}'
echo "peak RSS: $hwm"
# Asked to quit, the game says on leaving how many frames it showed.
kill -TERM "$game_pid"
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
frames=$(sed -n 's/^tessaril: frames: //p' "$said" | tail -1)
echo "frames: ${frames:-not said (the game did not leave in time)}"

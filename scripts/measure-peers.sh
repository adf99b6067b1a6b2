#!/usr/bin/env bash
# Measures the game beside a peer from Debian, Kobo Deluxe (`kobodeluxe`), on
# one private Xvfb: both in a window, driven into play with real key presses
# and firing, in alternating rounds (this game, the peer, this game, ...), so
# that the machine's drift touches both alike. Prints, per round and as
# medians, the CPU each took per second of play, its frames a second, the
# CPU per frame and per frame and pixel shown, and its peak resident memory.
#
# The peer is installed with `scripts/setup.sh --for measure` when missing;
# it is for measuring only. Its frames are limited to 60 a second (-maxfps 60)
# as this game's are, so that a frame is a frame; its window is 640 x 480,
# this game's 800 x 600. Both mix their sound into SDL's dummy device
# (SDL_AUDIODRIVER=dummy): the same work as for a sound card, none heard.
#
# Usage: scripts/measure-peers.sh [OPTIONS] [BUILD_DIR [SECONDS]]   (defaults: build, 10)
#   --rounds N          rounds of both (default 3)
#   --before DIR        also measure the game built in DIR (an older build, with its data in
#                       DIR/data) in each round, for figures before and after a change
#   --screen WxH        the screen's size (default 1920x1080)
#   --software          set the SDL variables as the tests do (SDL_RENDER_DRIVER=software,
#                       SDL_FRAMEBUFFER_ACCELERATION=0); without it, a player's environment
#   --window-manager    run openbox on the screen (default: a bare X server)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=3 screen=1920x1080 software=0 manager=0 before=""
positional=()
while (($#)); do
  case "$1" in
    --rounds) rounds=${2:?--rounds needs a number}; shift 2 ;;
    --before) before=${2:?--before needs a build directory}; shift 2 ;;
    --screen) screen=${2:?--screen needs WxH}; shift 2 ;;
    --software) software=1; shift ;;
    --window-manager) manager=1; shift ;;
    -h | --help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "measure-peers: unknown option '$1' (try --help)" >&2; exit 2 ;;
    *) positional+=("$1"); shift ;;
  esac
done
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "measure-peers: --screen takes WxH, not '$screen'" >&2; exit 2; }
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "measure-peers: --rounds takes a number, not '$rounds'" >&2; exit 2; }
build_dir=${positional[0]:-build}
seconds=${positional[1]:-10}
game="$build_dir/tessaril"
peer=/usr/games/kobodl
[ -x "$game" ] || { echo "measure-peers: no $game; build first (scripts/setup.sh $build_dir)" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before/tessaril" ] || { echo "measure-peers: no $before/tessaril" >&2; exit 1; }
if [ ! -x "$peer" ] || ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null ||
  { ((manager)) && ! command -v openbox >/dev/null; }; then
  scripts/setup.sh --for measure --install-only
fi

source scripts/private_x.sh
pid="" home=""
said=$(mktemp)
cleanup() {
  rm -f "$said"
  [ -n "$home" ] && rm -rf "$home"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  private_x_stop
}
trap cleanup EXIT
private_x_start "$screen" "$manager"
# The peer keeps its settings and scores in the home directory: a fresh one.
home=$(mktemp -d)

environment=(SDL_AUDIODRIVER=dummy TESSARIL_NO_MESSAGE_BOX=1)
((software)) && environment+=(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)

alive() { kill -0 "$pid" 2>/dev/null || { echo "measure-peers: $1 has ended" >&2; exit 1; }; }

# Starts a program in the background, waits for its window and focuses it
# (without a window manager nobody hands out the keyboard).
start() {
  env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION HOME="$home" "${environment[@]}" \
    "$@" 2>"$said" >/dev/null &
  pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --pid "$pid" --onlyvisible 2>/dev/null | head -1) ||
    { echo "measure-peers: $1 opened no window; it said:" >&2; cat "$said" >&2; exit 1; }
  xdotool windowfocus "$window" 2>/dev/null || true
}

# Holds fire for SECONDS and prints "CPU_SECONDS WALL_SECONDS PEAK_KB".
measure() {
  xdotool keydown space
  local ticks0 t0 ticks1 t1
  ticks0=$(cpu_ticks "$pid") t0=$(now_ns)
  sleep "$seconds"
  alive "$1"
  ticks1=$(cpu_ticks "$pid") t1=$(now_ns)
  xdotool keyup space
  awk -v d="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v ns="$((t1 - t0))" \
    -v kb="$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")" \
    'BEGIN { printf "%.3f %.3f %d\n", d / hz, ns / 1e9, kb }'
}

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Each prints "NAME PIXELS CPU_SECONDS WALL_SECONDS PEAK_KB FPS".
# round_game [NAME BUILD_DIR]
round_game() {
  local name=${1:-tessaril} dir=${2:-$build_dir}
  start "$dir/tessaril" --window --verbose --data "$dir/data"
  # The logo and the title's fade; Return on "Start" (again, in case the
  # menu pages were still moving: Return means nothing in play); the fighter
  # flies in.
  sleep 7
  alive tessaril
  for _ in 1 2 3; do xdotool key Return; sleep 1; done
  sleep 1
  local figures
  figures=$(measure tessaril)
  stop
  # The game says on leaving how many frames it showed a second.
  local fps
  fps=$(sed -n 's/^tessaril: frames: .* \([0-9.]*\) a second.*/\1/p' "$said" | tail -1)
  echo "$name $((800 * 600)) $figures ${fps:-60}"
}

round_peer() {
  start "$peer" -nofullscreen -width 640 -height 480 -maxfps 60
  sleep 3
  alive kobodl
  # "New game", the first skill level, then fire to leave "Get ready".
  xdotool key Return
  sleep 1.5
  xdotool key Return
  sleep 1.5
  xdotool key space
  sleep 1
  local figures
  figures=$(measure kobodl)
  stop
  echo "kobodl $((640 * 480)) $figures 60"
}

results=$(mktemp)
for round in $(seq "$rounds"); do
  round_game >>"$results"
  [ -z "$before" ] || round_game before "$before" >>"$results"
  round_peer >>"$results"
done

echo "screen $screen, windows, $( ((software)) && echo "software renderer (SDL variables set)" || echo "no SDL variables"), $( ((manager)) && echo "openbox" || echo "no window manager"), $rounds rounds of $seconds s"
printf '%-9s %8s %6s %10s %12s %9s\n' program "CPU %" fps "ms/frame" "ns/px/frame" "peak MB"
awk '{
  cpu = 100 * $3 / $4; ms = 1000 * $3 / ($4 * $6); ns = 1e6 * ms / $2
  printf "%-9s %8.2f %6.1f %10.3f %12.3f %9.1f\n", $1, cpu, $6, ms, ns, $5 / 1024
}' "$results"
echo "medians:"
names=(tessaril)
[ -z "$before" ] || names+=(before)
for name in "${names[@]}" kobodl; do
  awk -v n="$name" '$1 == n' "$results" | awk '{
    cpu[NR] = 100 * $3 / $4; ms[NR] = 1000 * $3 / ($4 * $6); ns[NR] = 1e6 * ms[NR] / $2; mb[NR] = $5 / 1024
  }
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END { printf "%-9s %8.2f %6s %10.3f %12.3f %9.1f\n", "'"$name"'", median(cpu, NR), "", median(ms, NR), median(ns, NR), median(mb, NR) }'
done
rm -f "$results"

#!/usr/bin/env bash
# A machine without a sound device: the game says so on one line of its own
# and plays on, silently; the sound libraries' messages (alsa-lib's "ALSA
# lib ..." lines) and the driver's reason appear only with --verbose.
# ALSA is given a default device naming a card no machine has, in a private
# HOME, so the test does not depend on the machine's sound cards.
# Usage: tests/no_sound_test.sh GAME   (DISPLAY must name an X server)
set -euo pipefail

game=$(realpath "${1:?usage: tests/no_sound_test.sh GAME}")
: "${DISPLAY:?tests/no_sound_test.sh needs an X server in DISPLAY}"
readonly message="tessaril: no sound device found; playing without sound"
readonly seconds_playing=3

work=$(mktemp -d)
source "$(dirname "$0")/support/play_then_close.sh"
cleanup() {
  if [ -n "$played_pid" ]; then kill -KILL "$played_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "no sound test: $*" >&2
  exit 1
}

mkdir "$work/home"
echo 'pcm.!default { type hw card "NoSuchCard" }' >"$work/home/.asoundrc"

# Runs the game with ARGS on the missing device for a few seconds and closes
# it; its stderr goes to $work/err.
play_without_sound() {
  play_then_close "$work" "$work/err" "$seconds_playing" env -u TESSARIL_VERBOSE \
    HOME="$work/home" SDL_AUDIODRIVER=alsa TESSARIL_NO_MESSAGE_BOX=1 "$game" --window "$@" ||
    fail "the game did not play on without sound"
}

play_without_sound
[ "$(cat "$work/err")" = "$message" ] ||
  fail "stderr is not the one line '$message' but:
$(cat "$work/err")"
echo "without a sound device: one line, and the game played on for $seconds_playing s"

play_without_sound --verbose
grep -q "^ALSA lib " "$work/err" || fail "--verbose does not let ALSA's messages through"
grep -q "no sound on audio driver 'alsa': " "$work/err" || fail "--verbose does not name the driver"
grep -qx "$message" "$work/err" || fail "--verbose lost the line '$message'"
echo "with --verbose: ALSA's messages and the driver's reason as well"

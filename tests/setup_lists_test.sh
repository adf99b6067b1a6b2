#!/usr/bin/env bash
# What each purpose of scripts/setup.sh installs: a player's set-up takes the
# game's libraries and none of the browser's, the Windows build's or the
# tests' tools; the test set-up takes everything the other purposes take.
# Usage: tests/setup_lists_test.sh   (installs nothing)
set -euo pipefail
setup="$(dirname "$0")/../scripts/setup.sh"

fail() {
  echo "setup lists: $*" >&2
  exit 1
}

play=$("$setup" --list play)
[ -n "$play" ] || fail "the play list is empty"
for needed in libsdl2-dev fonts-liberation libstb-dev cmake; do
  grep -qx "$needed" <<<"$play" || fail "play does not install $needed"
done
for unwanted in emscripten chromium nodejs npm libgtest-dev libgmock-dev libbenchmark-dev \
  googletest wine64 nsis xvfb libsdl2-ttf-dev libsdl2-mixer-dev; do
  ! grep -qx "$unwanted" <<<"$play" || fail "play installs $unwanted, which the game never uses"
done

everything=$("$setup" --list test)
for purpose in play web windows; do
  while read -r package; do
    grep -qx "$package" <<<"$everything" || fail "test lacks $package, which $purpose installs"
  done < <("$setup" --list "$purpose")
done
[ "$(sort <<<"$everything" | uniq -d)" = "" ] || fail "the test list names a package twice"

if "$setup" --list nonsense >/dev/null 2>&1; then
  fail "an unknown purpose was accepted"
fi
echo "setup lists: ok"

#!/usr/bin/env bash
# What a player gets from an install: `cmake --install` into a temporary
# prefix gives a game that starts from any directory and finds its data; the
# desktop entry and the AppStream metadata pass their validators, and the
# build takes the screenshots the metadata names; the Debian package holds the
# same files and its game starts too.
# Usage: tests/install_test.sh BUILD_DIR   (DISPLAY must name an X server)
set -euo pipefail

build=$(cd "${1:?usage: tests/install_test.sh BUILD_DIR}" && pwd)
: "${DISPLAY:?tests/install_test.sh needs an X server in DISPLAY}"
id=org.tessaril.tessaril

work=$(mktemp -d)
source "$(dirname "$0")/support/play_then_close.sh"
cleanup() {
  if [ -n "$played_pid" ]; then kill -KILL "$played_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

# Everything relative to an install prefix (/usr in the package).
key_files=(
  bin/tessaril bin/tessaril-sim
  share/tessaril/Grafik.dxg share/tessaril/Sound.dxw share/tessaril/Musik1.dxw
  share/tessaril/LiberationSans-Regular.ttf share/tessaril/LiberationSans-Regular-LICENSE.txt
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/48x48/apps/$id.png
  share/icons/hicolor/128x128/apps/$id.png
  share/icons/hicolor/256x256/apps/$id.png
  share/doc/tessaril/copyright
)

# Starts the game from / with nothing but its install beside it, lets it run
# for a while, then closes it as a window manager would and wants status 0
# and nothing on stderr.
run_from_root() {
  local program=$1 err=$work/game-err.txt
  play_then_close / "$err" 3 env TESSARIL_NO_MESSAGE_BOX=1 SDL_AUDIODRIVER=dummy "$program" ||
    fail "the installed game did not play and close cleanly"
  [ ! -s "$err" ] || fail "$program wrote to stderr: $(cat "$err")"
  echo "ran from / for 3 s and ended cleanly when closed: $program"
}

echo "== cmake --install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${key_files[@]}"; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
for size in 48 128 256; do
  file -b "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon is not a $size px PNG"
done
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=tessaril" "$desktop" || fail "the desktop entry does not start tessaril"
grep -q "<id>$id</id>" "$metainfo" || fail "the metadata's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch $id.desktop"

echo "== desktop-file-validate $id.desktop"
desktop-file-validate "$desktop"
echo "valid"
echo "== appstreamcli validate --no-net $id.metainfo.xml"
appstreamcli validate --no-net "$metainfo"

echo "== the screenshots the metadata names"
cmake --build "$build" --target tessaril_screenshots >/dev/null
for shot in $(sed -n 's#.*<image[^>]*>https://[^<]*/screenshots/\([a-z0-9]*\.png\)</image>.*#\1#p' "$metainfo"); do
  file -b "$build/screenshots/$shot" | grep -q "PNG image data, 800 x 600," ||
    fail "no 800 x 600 screenshot build/screenshots/$shot"
  echo "build/screenshots/$shot"
done
[ "$(grep -c '<image' "$metainfo")" -eq "$(ls "$build"/screenshots/*.png | wc -l)" ] ||
  fail "the metadata and build/screenshots/ do not name the same screenshots"

echo "== the installed game"
run_from_root "$prefix/bin/tessaril"

echo "== cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "$(basename "$deb"):"
dpkg-deb -f "$deb" Package Version Maintainer Depends
dpkg-deb -c "$deb" | awk '{ printf "%10s %s\n", $3, $6 }'
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in "${key_files[@]}"; do
  grep -qx "./usr/$f" <<<"$listing" || fail "the package has no /usr/$f"
done
[ "$(dpkg-deb -f "$deb" Package)" = tessaril ] || fail "the package is not named tessaril"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libsdl2-2.0-0 <<<"$depends" || fail "the package does not depend on libsdl2-2.0-0"
# The font ships in the package's data; no font library draws it. SDL's own
# audio device plays the game's mix; no mixer library is needed.
for dep in libsdl2-ttf-2.0-0 libfreetype6 libsdl2-mixer-2.0-0; do
  ! grep -q "$dep" <<<"$depends" || fail "the package depends on $dep, which the game does not use"
done

echo "== the packaged game, unpacked"
dpkg-deb -x "$deb" "$work/root"
run_from_root "$work/root/usr/bin/tessaril"
echo "install test passed"

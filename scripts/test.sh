#!/usr/bin/env bash
# Sets everything up and runs every test: the normal build, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, the
# WebAssembly simulator replaying a recorded level in node, then an install
# and the Debian package of the normal build. Needs no display and no sound
# card: window tests run on a private Xvfb server, twice: with the SDL
# variables set to the software renderer, and with none, as a player starts
# the game (under Xvfb SDL would then take OpenGL on a software rasterizer).
# The tests that need other screen sizes or a window manager start Xvfb and
# openbox of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# Warnings fail the test builds; a player's build only shows them.
scripts/setup.sh --for test build -DTESSARIL_WERROR=ON -DTESSARIL_TESTS=ON -DTESSARIL_BENCH=ON
scripts/format.sh --check
# The sanitizer build reuses the data the normal build generated.
scripts/setup.sh --for test build-asan -DTESSARIL_SANITIZE=ON -DTESSARIL_BENCH=OFF -DTESSARIL_WERROR=ON \
  -DTESSARIL_PREBUILT_DATA="$PWD/build/data"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

for dir in build build-asan; do
  echo "== tests: $dir"
  ctest --test-dir "$dir" -L headless --output-on-failure -j "$jobs"
  echo "== display tests: $dir, software renderer"
  DISPLAY=$display SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    ctest --test-dir "$dir" -L display --output-on-failure
  echo "== display tests: $dir, no SDL variables"
  # Without the variables SDL opens the system's OpenGL driver, which is
  # unloaded at exit and leaves allocations the leak checker can no longer
  # name; the address and behaviour checks still run, and the pass above
  # checks the game's own code for leaks.
  leaks=()
  [ "$dir" = build-asan ] && leaks=(ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0")
  env -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION DISPLAY="$display" "${leaks[@]}" \
    ctest --test-dir "$dir" -L display --output-on-failure
done
echo "== clang: the build, clang-tidy and the tests (build-clang-check)"
scripts/check-clang.sh
echo "== fuzz targets: the kept crashes, then a short run of each (build-clang)"
# A loaded machine can stall a process for a second: the smoke run's timeout is lenient.
FUZZ_TIMEOUT=10 scripts/fuzz.sh 20
echo "== web: the WebAssembly simulator in node"
scripts/web-build.sh build-web
tests/web/replay_level1.sh build-web build/data
tests/web/corrupt_data.sh build-web build/data build/tessaril-sim
tests/web/same_pictures.sh build-web build/data build/tessaril-sim
echo "== windows: the mingw-w64 build under wine"
# One command a line: under set -e a failure inside an && list would not stop the run.
scripts/windows.sh build-windows
tests/windows/run.sh build-windows build
tests/windows/game.sh build-windows build
tests/windows/package_test.sh build-windows
echo "== install and package: build"
DISPLAY=$display SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 tests/install_test.sh build
echo "== the page in headless Chromium: build-web"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error && node --test)
echo "All tests passed. Screenshots: build/test-output/"

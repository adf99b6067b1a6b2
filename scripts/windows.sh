#!/usr/bin/env bash
# Builds the game for 64-bit Windows with Debian's mingw-w64 into
# BUILD_DIR (default build-windows/): tessaril-sim.exe and the headless test
# suite (tests/windows/tessaril-tests.exe), static, with no DLL beside them. Installs
# the cross toolchain first (scripts/setup.sh --for windows). The data are the
# native build's (build/data, generated with Cairo), which it builds first
# when they are missing, as the Windows tests' fixture streams.
# Usage: scripts/windows.sh [BUILD_DIR [extra cmake args...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-windows}
shift || true
jobs=${WINDOWS_BUILD_JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/setup.sh --for windows --install-only
if [ ! -f build/data/Grafik.dxg ] || [ ! -d build/test-fixtures/vorbis ]; then
  echo "windows: building the native build's data and fixtures first"
  scripts/setup.sh --for test build -DTESSARIL_TESTS=ON
fi

echo "windows: configuring $build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DTESSARIL_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$jobs"
echo "windows: built $build_dir/tessaril-sim.exe and $build_dir/tests/windows/tessaril-tests.exe"
scripts/windows-package.sh "$build_dir"  # the zip and the installer

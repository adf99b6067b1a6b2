#!/usr/bin/env bash
# Builds the WebAssembly programs into BUILD_DIR (default build-web/) with
# Debian's emscripten: the simulator for node (tessaril-sim.js), the frame
# benchmark, and the page when its sources are there. The data are the
# desktop build's (build/data): run scripts/setup.sh build first.
# Usage: scripts/web-build.sh [BUILD_DIR [extra cmake args...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-web}
shift || true

if ! command -v emcmake >/dev/null; then
  echo "web-build: emcmake not found; scripts/setup.sh installs emscripten" >&2
  exit 1
fi
if [ ! -f build/data/Grafik.dxg ]; then
  echo "web-build: build/data/Grafik.dxg is missing; run scripts/setup.sh build first" >&2
  exit 1
fi
# emcc's JavaScript optimiser needs Debian's acorn, which a node from outside
# Debian does not look for.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# Debian ships emscripten's system libraries built, in a read-only cache. A
# cache of one's own (EM_CACHE) is filled on first use instead.
if [ -n "${EM_CACHE:-}" ]; then
  export EM_FROZEN_CACHE=0
  if [ ! -d "$EM_CACHE/sysroot/lib" ]; then
    echo "web-build: compiling emscripten's system libraries into $EM_CACHE (first build only, several minutes)"
  fi
fi

if [ ! -x build/assets/paint/tessaril-paint ]; then
  echo "web-build: build/assets/paint/tessaril-paint (the page's icons) is missing; run scripts/setup.sh build first" >&2
  exit 1
fi
echo "web-build: configuring $build_dir"
emcmake cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" -j "${WEB_BUILD_JOBS:-8}"
echo "web-build: built $build_dir/tessaril-sim.js"

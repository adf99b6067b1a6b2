#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, then configures and builds.
#
#   scripts/setup.sh [--for PURPOSE]... [BUILD_DIR [extra cmake args...]]
#   scripts/setup.sh [--for PURPOSE]... --install-only
#   scripts/setup.sh --list PURPOSE
#
# PURPOSE is one of:
#   play     the game and its data: compiler, CMake, SDL2, the font and
#            stb_truetype, Cairo and the codecs (the default)
#   web      the page and the WebAssembly simulator: emscripten, node, npm
#            and Chromium for the browser tests
#   windows  the Windows build: mingw-w64, wine, NSIS
#   test     every test of every platform: all of the above, the test
#            frameworks, Xvfb, a window manager, the validators, and clang
#            with its sanitizer runtimes and clang-tidy
#   measure  the peer games scripts/measure-peers.sh plays beside this one,
#            and what drives them (never part of any other purpose)
# --list prints the packages of a purpose, one a line, and installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev fonts-liberation libstb-dev
  libcairo2-dev libfontconfig-dev zlib1g-dev libdeflate-dev libpng-dev libvorbis-dev libogg-dev
  libx11-dev libxext-dev
)
WEB_PACKAGES=(
  emscripten libstb-dev nodejs chromium
)
WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev googletest libstb-dev
  wine64 nsis
)
TEST_ONLY_PACKAGES=(
  git libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox clang-format
  desktop-file-utils appstream dpkg-dev file
  clang clang-tidy libclang-rt-14-dev llvm
)
# Debian games measured against, for measuring only.
MEASURE_PACKAGES=(
  kobodeluxe xvfb xauth xdotool openbox
)

packages_for() {
  case "$1" in
    play) printf '%s\n' "${PLAY_PACKAGES[@]}" ;;
    web) printf '%s\n' "${WEB_PACKAGES[@]}" ;;
    windows) printf '%s\n' "${WINDOWS_PACKAGES[@]}" ;;
    measure) printf '%s\n' "${MEASURE_PACKAGES[@]}" ;;
    test)
      printf '%s\n' "${PLAY_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" \
        "${TEST_ONLY_PACKAGES[@]}" | awk '!seen[$0]++'
      ;;
    *)
      echo "setup: unknown purpose '$1' (play, web, windows, test or measure)" >&2
      exit 2
      ;;
  esac
}

purposes=()
install_only=false
while (($#)); do
  case "$1" in
    --list)
      packages_for "${2:?setup: --list needs a purpose}"
      exit 0
      ;;
    --for)
      purposes+=("${2:?setup: --for needs a purpose}")
      shift 2
      ;;
    --install-only)
      install_only=true
      shift
      ;;
    *) break ;;
  esac
done
((${#purposes[@]})) || purposes=(play)

wanted=()
for purpose in "${purposes[@]}"; do
  list=$(packages_for "$purpose")
  mapfile -t -O "${#wanted[@]}" wanted <<<"$list"
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk 'NF && !seen[$0]++')
# The browser tests' npm: part of some builds of nodejs, Debian's own package otherwise.
for purpose in "${purposes[@]}"; do
  case "$purpose" in web | test) command -v npm >/dev/null 2>&1 || missing+=(npm) ;; esac
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${sudo[@]}" "${apt[@]}" update -qq
  "${sudo[@]}" "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
$install_only && exit 0

build_dir=${1:-build}
shift || true
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir"

#!/usr/bin/env bash
# The second compiler and the static analysis: the game, its tools and tests
# built with clang and -Werror in BUILD_DIR, a plain build of its own (the
# sanitizers run the tests in build-asan, and the fuzzers have their
# instrumented build-clang, scripts/fuzz.sh), the headless tests run there, and
# clang-tidy (.clang-tidy) over the game, platform and tools sources of that
# build's compile database, in parallel. Any warning or finding fails. Needs
# the data of the normal build in build/ (scripts/test.sh makes it first).
# CPU time for a fresh BUILD_DIR: about 7 minutes to build and run clang-tidy,
# 1.5 for the tests (4 minutes of wall time with JOBS=4).
#
#   [JOBS=N] scripts/check-clang.sh [BUILD_DIR]     (default build-clang-check; N: nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
dir=${1:-build-clang-check}
[ -d build/data ] || { echo "check-clang: no data in build/data; build build first" >&2; exit 2; }

echo "== clang build: $dir"
CMAKE_BUILD_PARALLEL_LEVEL=$jobs scripts/setup.sh --for test "$dir" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSARIL_WERROR=ON \
  -DTESSARIL_TESTS=ON -DTESSARIL_BENCH=OFF -DTESSARIL_FUZZ=OFF -DTESSARIL_SANITIZE=OFF \
  -DTESSARIL_PREBUILT_DATA="$PWD/build/data"
echo "== clang-tidy: $dir"
sources="$PWD/(game|menu|player|enemies|waves|shop|platform|tools)/"
log="$dir/clang-tidy.log"
status=0
# run-clang-tidy always asks for colours; the log is for reading.
run-clang-tidy -p "$dir" -j "$jobs" -quiet "$sources" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log" ||
  status=$?
# Without each file's command line and the counts of the system headers'
# silenced warnings, which would bury the findings.
grep -v -e '^clang-tidy-[0-9]* ' -e ' warnings\? generated\.$' -e '^Suppressed ' \
  -e '^Use -header-filter' "$log" || true
[ "$status" -eq 0 ] || { echo "check-clang: clang-tidy has findings (above; all of it in $log)" >&2; exit 1; }

echo "== tests: $dir"
ctest --test-dir "$dir" -L headless --output-on-failure -j "$jobs"
echo "check-clang: clean"

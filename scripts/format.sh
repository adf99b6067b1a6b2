#!/usr/bin/env bash
# Formats every C++ file of the project; with --check, only reports the ones
# that are not formatted and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else  # an unpacked source tree without its history
  mapfile -t files < <(find game menu player enemies waves shop platform tools assets tests bench \
    -name '*.cpp' -o -name '*.h')
fi
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi

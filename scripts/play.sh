#!/usr/bin/env bash
# Installs what the game needs (and nothing for the tests or the other
# platforms), builds the game and its data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --for play build -DTESSARIL_TESTS=OFF -DTESSARIL_BENCH=OFF
exec build/tessaril "$@"

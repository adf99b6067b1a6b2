#!/usr/bin/env bash
# Sets everything up, builds the game and its data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec build/tessaril "$@"

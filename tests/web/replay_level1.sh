#!/usr/bin/env bash
# The WebAssembly simulator in node replays the recorded level 1 and must end
# on the digest the desktop's simulator ends on (tests/recordings/level1.expected):
# the same game, frame for frame.
# Usage: tests/web/replay_level1.sh [WEB_BUILD_DIR [DATA_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
web_dir=${1:-build-web}
data_dir=${2:-build/data}
sim="$web_dir/tessaril-sim.js"
keys=tests/recordings/level1.keys
expected=tests/recordings/level1.expected

fail() {
  echo "web replay of level 1: FAIL: $*"
  exit 1
}
[ -f "$sim" ] || fail "$sim is missing (scripts/web-build.sh builds it)"
frames=$(awk '$1 == "frames" {print $2}' "$expected")
digest=$(awk '$1 == "sha256" {print $2}' "$expected")
[ -n "$frames" ] && [ -n "$digest" ] || fail "$expected has no frames or sha256 line"

trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
status=0
node "$sim" --data "$data_dir" --keys "$keys" --frames "$frames" --trace - >"$trace" || status=$?
[ "$status" -eq 0 ] || fail "node $sim ended with status $status"
records=$(wc -l <"$trace")
[ "$records" -eq "$frames" ] || fail "$records trace records, the recording has $frames frames"
got=$(tail -n 1 "$trace" | sha256sum | cut -d' ' -f1)
[ "$got" = "$digest" ] || fail "the last record's digest is $got, the desktop's is $digest; its end: $(tail -n 1 "$trace" | cut -c1-400)"
echo "web replay of level 1: pass ($frames frames, sha256 $digest)"

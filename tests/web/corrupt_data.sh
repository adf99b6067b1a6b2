#!/usr/bin/env bash
# Broken data files in node: the WebAssembly simulator must stop with the
# desktop simulator's one line naming the file and the fault, and status 2.
# Usage: tests/web/corrupt_data.sh [WEB_BUILD_DIR [DATA_DIR [DESKTOP_SIM]]]; VERBOSE=1 prints
# every message.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/web/two_simulators.sh "$@"
failures=0 passes=0

# Each case: a name, and a command that breaks the copy of the data in $1.
flip_byte() { printf '\xff' | dd of="$1/$2" bs=1 seek="$3" conv=notrunc status=none; }
cases=(
  "a damaged picture (CRC):flip_byte DIR Grafik.dxg 5000"
  "a damaged sound effect (CRC):flip_byte DIR Sound.dxw 300"
  "a damaged music stream (CRC):flip_byte DIR Musik1.dxw 400000"
  "a cut-off picture file:truncate -s 100000 DIR/Grafik.dxg"
  "a missing effects file:rm DIR/Sound.dxw"
  "not a picture file:cp DIR/Sound.dxw DIR/Grafik.dxg"
)
for entry in "${cases[@]}"; do
  name=${entry%%:*}
  command=${entry#*:}
  dir="$work/data"
  rm -rf "$dir" && cp -rL "$data_dir" "$dir"
  ${command//DIR/$dir}
  web_status=0 desktop_status=0
  web_error=$(node "$sim" --data "$dir" --keys tests/recordings/level1.keys --frames 760 2>&1 >/dev/null) || web_status=$?
  desktop_error=$("$desktop_sim" --data "$dir" --keys tests/recordings/level1.keys --frames 760 2>&1 >/dev/null) || desktop_status=$?
  if [ "$web_status" -eq 2 ] && [ "$web_error" = "$desktop_error" ] && [ "$desktop_status" -eq 2 ] &&
    [ "$(printf '%s\n' "$web_error" | wc -l)" -eq 1 ] && [[ "$web_error" == *"$dir/"* ]]; then
    passes=$((passes + 1))
    [ -z "${VERBOSE:-}" ] || echo "$name: $web_error"
  else
    echo "web data check, $name: FAIL: status $web_status, '$web_error'; the desktop's: status $desktop_status, '$desktop_error'"
    failures=$((failures + 1))
  fi
done
echo "web data checks: $passes passed, $failures failed"
[ "$failures" -eq 0 ]

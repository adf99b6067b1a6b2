#!/usr/bin/env bash
# The same frame has the same pixels on the desktop and in WebAssembly: the
# desktop's simulator and the one in node take the same screenshots of
# frames that show text (the head-up display in play, the shop, the score
# screen) and the title, and their pixels must be equal.
# Usage: tests/web/same_pictures.sh [WEB_BUILD_DIR [DATA_DIR [DESKTOP_SIM]]]
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/web/two_simulators.sh "$@"
fail() {
  echo "same pictures: FAIL: $*"
  exit 1
}
[ -f "$sim" ] || fail "$sim is missing (scripts/web-build.sh builds it)"

shop_state=(--set 450:GamePhase=2 --set 450:Level=2 --set 450:LevelComplete=1 --set 450:PlayerState=2
  --set 450:Money=1730 --set 450:MiniGunLevel=2 --set 450:LaserLevel=1 --set 450:MisselLevel=3
  --set 450:MaxEnergy=110 --set 450:ShopMessage=0)
score_state=(--set 2:GameScreen=6 --set 2:GamePhase=1 --set 2:PlayerState=2 --set 2:Level=7
  --set 2:PhaseTicks=0 --set 2:ScoreBackCreated=0 --set 2:ScrollSpeed=60 --set 2:Money=5230
  --set 2:MiniGunLevel=4 --set 2:LaserLevel=3 --set 2:MisselLevel=2 --set 2:MaxEnergy=140
  --set 2:MegaOwned=1)
# Each case: a name, the frame shown, and the simulator's other options.
cases=(
  "title:380:"
  "level1:1000:--keys dist/screenshots/level1.keys"
  "shop:1020:--keys dist/screenshots/shop.keys ${shop_state[*]}"
  "score:720:${score_state[*]}"
)
for entry in "${cases[@]}"; do
  IFS=: read -r name frame options <<<"$entry"
  read -r -a args <<<"$options"
  "$desktop_sim" --data "$data_dir" --frames "$frame" "${args[@]}" \
    --screenshot "$frame:$work/$name-desktop.png" >/dev/null
  node "$sim" --data "$data_dir" --frames "$frame" "${args[@]}" \
    --screenshot "$frame:$work/$name-web.png" >/dev/null
  desktop=$(node tests/web/png_pixels.mjs "$work/$name-desktop.png")
  web=$(node tests/web/png_pixels.mjs "$work/$name-web.png")
  [ "$desktop" = "$web" ] || fail "$name, frame $frame: the desktop's pixels are $desktop, node's $web"
  echo "same pictures: $name (frame $frame): $desktop"
done
echo "same pictures: pass"

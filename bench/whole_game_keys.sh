#!/usr/bin/env bash
# Writes bench/whole_game.keys: the keys of a whole game for the
# BM_WholeGameHeadless benchmark. Return on the menu starts the game; Space
# is held from then on; a tap of Return every few seconds takes the shop's
# next-level item (the cursor starts on it) and, at the end, leaves the score
# screen; in between it only switches weapons. The fighter sweeps up and
# down so that its fire finds the bosses.
set -euo pipefail
cd "$(dirname "$0")"
last=${1:-200000}
{
  echo "# The keys of a whole game, from the cold start to the title after the score"
  echo "# screen. Written by whole_game_keys.sh; the benchmark keeps the fighter's"
  echo "# energy up, everything else the game does is driven by these keys."
  echo "370 down Return"
  echo "375 up Return"
  echo "450 down Space"
  for ((f = 500; f < last; f += 300)); do
    echo "$f down Return"
    echo "$((f + 5)) up Return"
    echo "$((f + 20)) down Up"
    echo "$((f + 90)) up Up"
    echo "$((f + 160)) down Down"
    echo "$((f + 230)) up Down"
  done
} >whole_game.keys

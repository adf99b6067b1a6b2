#!/usr/bin/env bash
# Writes a Windows icon file that holds the given square PNG pictures as
# they are (an icon may carry PNG images since Windows Vista).
# Usage: make_icon.sh OUT.ico PNG...
set -euo pipefail
out=$1
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
{
  le16 0 && le16 1 && le16 $#  # reserved, type 1 (icon), the number of pictures
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    width=$(png_width "$png")
    size=$(stat -c %s "$png")
    side=$((width >= 256 ? 0 : width))  # 0 stands for 256
    printf "\\x$(printf %02x $side)\\x$(printf %02x $side)\\x00\\x00"
    le16 1 && le16 32 && le32 "$size" && le32 "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} >"$out"

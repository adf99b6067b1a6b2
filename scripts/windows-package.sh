#!/usr/bin/env bash
# Packs the Windows build in BUILD_DIR (default build-windows/) as a Windows
# player expects it: BUILD_DIR/tessaril-VERSION-win64.zip (the programs,
# data\ with the font and its licence, the licences and README.txt with the
# controls, text with CR LF line ends) and BUILD_DIR/tessaril-VERSION-setup.exe,
# an installer of the same files made by NSIS from dist/windows/tessaril.nsi.
# VERSION is the project's, from the top CMakeLists.txt. scripts/windows.sh
# calls this after building; --version prints VERSION and packs nothing.
# Usage: scripts/windows-package.sh [BUILD_DIR] | --version
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Tessaril VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "windows-package: CMakeLists.txt: no project version found" >&2
  exit 2
fi
if [ "${1:-}" = --version ]; then
  echo "$version"
  exit 0
fi
build_dir=$(realpath "${1:-build-windows}")

# What the package holds of the build; a program of the build joins by
# adding its name here.
programs=(tessaril.exe tessaril-sim.exe)
font_licence=LiberationSans-Regular-LICENSE.txt

for program in "${programs[@]}"; do
  if [ ! -f "$build_dir/$program" ]; then
    echo "windows-package: $build_dir/$program: not built" >&2
    exit 2
  fi
done
if [ ! -f "$build_dir/data/Grafik.dxg" ] || [ ! -f "$build_dir/data/$font_licence" ]; then
  echo "windows-package: $build_dir/data/: no data or font licence" >&2
  exit 2
fi

stage="$build_dir/package/tessaril-$version"
zip_file="$build_dir/tessaril-$version-win64.zip"
setup_file="$build_dir/tessaril-$version-setup.exe"
rm -rf "$build_dir/package" "$zip_file" "$setup_file"
mkdir -p "$stage/data"

crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
# A section of README.md (SECTION: its heading; "" for the paragraph that
# says what the game is) as plain text: headings underlined, tables in
# aligned columns, no Markdown marks. Of the command line only the usage and
# the table of options: its prose speaks of the source tree.
readme_section() {
  awk -v section="$1" '
    function plain(s,   link) {
      gsub(/\*\*/, "", s); gsub(/`/, "", s)
      while (match(s, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(s, RSTART, RLENGTH)
        sub(/\]\(.*/, "", link)
        s = substr(s, 1, RSTART - 1) substr(link, 2) substr(s, RSTART + RLENGTH)
      }
      return s
    }
    function flush_table(   r, c, line) {
      for (r = 1; r <= rows; r++) {
        line = ""
        for (c = 1; c <= cols[r]; c++)
          line = line sprintf(c < cols[r] ? "%-" width[c] + 2 "s" : "%s", cell[r, c])
        sub(/ +$/, "", line)
        print line
      }
      rows = 0
      split("", width)
    }
    /^## / { keep = section != "" && $0 == "## " section }
    section == "" && /^\*\*Veltrane 2 - Tessaril\*\*/ { keep = 1 }
    section == "" && keep && /^$/ { print ""; exit }
    !keep { next }
    /^\|/ {
      if ($0 ~ /^\|[-| ]*\|$/) next
      rows++; cols[rows] = split($0, part, "|") - 2
      for (c = 1; c <= cols[rows]; c++) {
        text = plain(part[c + 1]); gsub(/^ +| +$/, "", text)
        cell[rows, c] = text
        if (length(text) > width[c]) width[c] = length(text)
      }
      next
    }
    rows { flush_table() }
    /^```/ { code = !code; next }
    code { print "    " $0; next }
    /^## / { title = substr($0, 4); print title; gsub(/./, "=", title); print title; next }
    section == "Command line" && !/^$/ { next }
    { print plain($0) }
    END { if (rows) flush_table() }
  ' README.md
}

# The programs without their symbol tables: half the size.
for program in "${programs[@]}"; do x86_64-w64-mingw32-strip -o "$stage/$program" "$build_dir/$program"; done
cp -L "$build_dir"/data/* "$stage/data/"
{
  echo "Veltrane 2 - Tessaril $version for 64-bit Windows"
  echo
  for section in "" "On Windows" "Controls" "Command line"; do readme_section "$section"; done | cat -s
} >"$build_dir/package/README.txt"
crlf "$build_dir/package/README.txt" "$stage/README.txt"
crlf LICENSE "$stage/LICENSE.txt"
crlf "$build_dir/data/$font_licence" "$stage/$font_licence"

(cd "$stage" && LC_ALL=C find . -type f | sed 's|^\./||' | LC_ALL=C sort >"$build_dir/package/files.txt" &&
  cmake -E tar cf "$zip_file" --format=zip --files-from="$build_dir/package/files.txt")

# The installer's lists: each file installed into its folder, and removed
# by name, its folders after it, deepest first.
{
  previous_dir=""
  while read -r file; do
    dir=$(dirname "$file")
    if [ "$dir" != "$previous_dir" ]; then
      if [ "$dir" = . ]; then echo 'SetOutPath "$INSTDIR"'; else echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""; fi
      previous_dir=$dir
    fi
    echo "File \"$stage/$file\""
  done <"$build_dir/package/files.txt"
} >"$build_dir/package/install-files.nsh"
{
  while read -r file; do echo "Delete \"\$INSTDIR\\${file//\//\\}\""; done <"$build_dir/package/files.txt"
  (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | awk -F/ '{print NF "\t" $0}' | sort -rn |
    cut -f2 | while read -r dir; do echo "RMDir \"\$INSTDIR\\${dir//\//\\}\""; done)
} >"$build_dir/package/uninstall-files.nsh"

quad=$version
while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad="$quad.0"; done
makensis -V2 -NOCD \
  -DVERSION="$version" -DVERSION_QUAD="$quad" -DSTAGE="$stage" -DICON="$build_dir/tessaril.ico" \
  -DOUTFILE="$setup_file" -DINSTALLED_KB="$(du -sk "$stage" | cut -f1)" \
  -DFILES="$build_dir/package/install-files.nsh" -DUNFILES="$build_dir/package/uninstall-files.nsh" \
  dist/windows/tessaril.nsi

echo "windows-package: $zip_file ($(stat -c %s "$zip_file") bytes)"
echo "windows-package: $setup_file ($(stat -c %s "$setup_file") bytes)"

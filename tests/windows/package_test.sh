#!/usr/bin/env bash
# The Windows packages under wine (scripts/windows-package.sh): the zip
# unpacked into a folder with a name beyond ASCII replays the recorded level
# there; the installer installs silently for the user alone, its files where
# they belong, the Start-menu and desktop shortcuts pointing at the installed
# game, which starts and finds its data beside it; the uninstaller removes
# every file it installed, the shortcuts and its registry entry. Also the
# zip's size and that no program imports a DLL Windows lacks. Needs no
# display and no sound card: wine gets a prefix of its own, and ALSA a null
# device in a private HOME.
# Usage: tests/windows/package_test.sh [WINDOWS_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
win_dir=$(realpath "${1:-build-windows}")
source tests/windows/wine_env.sh
started=$SECONDS

version=$(scripts/windows-package.sh --version)
zip_file="$win_dir/tessaril-$version-win64.zip"
setup_file="$win_dir/tessaril-$version-setup.exe"
zip_limit_bytes=$((10 * 1024 * 1024))
shortcut_name="Veltrane 2 - Tessaril.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tessaril'
# DLLs every 64-bit Windows has: a program may import these and no other.
system_dlls="advapi32 avrt comctl32 comdlg32 dwmapi gdi32 imm32 kernel32 mmdevapi msvcrt ole32 oleaut32
  shell32 shlwapi user32 uxtheme version winmm ws2_32 xinput1_4 xinput9_1_0"
frames=$(awk '$1 == "frames" {print $2}' tests/recordings/level1.expected)
digest=$(awk '$1 == "sha256" {print $2}' tests/recordings/level1.expected)
keys=$(realpath tests/recordings/level1.keys)

work=$(mktemp -d)
cleanup() {
  wine_end
  rm -rf "$work"
}
trap cleanup EXIT
# No menu entries or file links made on the machine running the test.
wine_env "$work" winemenubuilder.exe
unset DISPLAY
wine_boot

failures=0 passes=0
check() { # check WHAT COMMAND...: passes when the command does
  local what=$1
  shift
  if "$@"; then passes=$((passes + 1)); else echo "windows package: FAIL: $what"; failures=$((failures + 1)); fi
}
same() { [ "$1" = "$2" ] || { echo "windows package: '$1' is not '$2'" >&2 && false; }; }
# A Windows path of wine's environment variable $1, and its Unix path.
windows_variable() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null; }
# The value of a registry entry, or nothing when there is none.
registry_value() {
  "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}
# The target a shell link (.lnk) names: its local base path and common
# suffix, read from the link's header and LinkInfo structure.
link_target() {
  local file=$1
  u16() { od -An -tu2 -j"$1" -N2 "$file" | tr -d ' '; }
  u32() { od -An -tu4 -j"$1" -N4 "$file" | tr -d ' '; }
  c_string() { dd if="$file" bs=1 skip="$1" count=1024 status=none | tr '\0' '\n' | head -n 1 | tr -d '\n'; }
  local link_flags_at=20 header_size=76 has_id_list=1 has_link_info=2 has_local_path=1
  local flags at
  flags=$(u32 $link_flags_at)
  at=$header_size
  if ((flags & has_id_list)); then at=$((at + 2 + $(u16 $header_size))); fi
  ((flags & has_link_info)) || return 1
  (($(u32 $((at + 8))) & has_local_path)) || return 1
  c_string $((at + $(u32 $((at + 16)))))
  c_string $((at + $(u32 $((at + 24)))))
}
lower() { tr '[:upper:]' '[:lower:]'; }
# The simulator in FOLDER, started from elsewhere with no --data, replays the
# recorded level to its digest.
replays_level1() {
  local last
  last=$(cd / && "$wine" "$1/tessaril-sim.exe" --keys "$keys" --frames "$frames" --trace - | tail -n 1)
  same "$(printf '%s\n' "$last" | sha256sum | cut -d' ' -f1)" "$digest"
}
crlf_only() { ! tr -d '\r' <"$1" | cmp -s - "$1" && ! grep -q $'[^\r]$' "$1" && ! grep -qx '' "$1"; }
imports_system_dlls_only() {
  local dll bad=0
  for dll in $(x86_64-w64-mingw32-objdump -p "$1" | awk '$1 == "DLL" && $2 == "Name:" {print $3}' | lower); do
    if ! grep -qw "${dll%.dll}" <<<"$system_dlls"; then
      echo "windows package: $1 imports $dll" >&2
      bad=1
    fi
  done
  [ "$bad" -eq 0 ]
}

# The zip: its size, its programs' imports, its text, and the game replayed
# from a folder whose name is beyond ASCII.
zip_bytes=$(stat -c %s "$zip_file")
echo "windows package: $(basename "$zip_file"): $zip_bytes bytes"
check "the zip is at most $zip_limit_bytes bytes" test "$zip_bytes" -le "$zip_limit_bytes"
unpacked="$work/Spiele-Ü ゲーム"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip_file")
for program in "$unpacked"/*.exe "$setup_file"; do
  check "$(basename "$program") imports only system DLLs" imports_system_dlls_only "$program"
done
for text in README.txt LICENSE.txt LiberationSans-Regular-LICENSE.txt; do
  check "$text in the zip has CR LF line ends" crlf_only "$unpacked/$text"
done
check "README.txt has the controls" grep -q '^Space  *A  *fire' "$unpacked/README.txt"
for file in Grafik.dxg Sound.dxw LiberationSans-Regular.ttf LiberationSans-Regular-LICENSE.txt; do
  check "data\\$file in the zip" test -s "$unpacked/data/$file"
done
replays_level1 "$unpacked" >"$work/zip-replay.log" 2>&1 &
zip_replay=$!

# The installer, silently, for this user alone; a second time over the
# first, as a player installs a new version.
check "the installer ends with status 0" "$wine" "$setup_file" /S
check "the installer ends with status 0 over an installed game" "$wine" "$setup_file" /S
expected_dir="$(windows_variable LOCALAPPDATA)\\Programs\\Tessaril"
install_dir=$(registry_value InstallLocation)
check "installed into %LOCALAPPDATA%\\Programs\\Tessaril" same "$install_dir" "$expected_dir"
installed=$(unix_path "$install_dir")
(cd "$unpacked" && find . -type f | sort) >"$work/zip-files.txt"
(cd "$installed" && find . -type f | sort) >"$work/installed-files.txt"
check "the installed files are the zip's and the uninstaller" \
  same "$(cat "$work/installed-files.txt")" "$(sort <(cat "$work/zip-files.txt") <(echo ./uninstall.exe))"
while read -r file; do
  check "$file installed as packed" cmp -s "$unpacked/$file" "$installed/$file"
done <"$work/zip-files.txt"
check "the uninstaller is registered" same "$(registry_value UninstallString)" "\"$install_dir\\uninstall.exe\""
check "the installed programs are registered by name" same "$(registry_value DisplayName)" "Veltrane 2 - Tessaril"
check "the version is registered" same "$(registry_value DisplayVersion)" "$version"
start_menu=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
desktop=$(unix_path "$(windows_variable USERPROFILE)\\Desktop")
for link in "$start_menu/$shortcut_name" "$desktop/$shortcut_name"; do
  target=$(link_target "$link" 2>/dev/null || true)
  check "$link points at the installed game" \
    same "$(lower <<<"$target")" "$(lower <<<"$install_dir\\tessaril.exe")"
done
game_target=$(link_target "$start_menu/$shortcut_name" 2>/dev/null || echo missing)
check "the Start menu's game starts" same "$("$wine" "$game_target" --version 2>/dev/null | tr -d '\r')" "tessaril $version"
check "the installed simulator replays level1.keys with the data beside it" replays_level1 "$installed"

# The uninstaller copies itself away and runs on from there: wait for every
# process of the prefix to end.
check "the uninstaller ends with status 0" "$wine" "$installed/uninstall.exe" /S
timeout 120 "$wineserver" -w || true
check "every installed file is removed, and the folder" test ! -e "$installed"
for link in "$start_menu/$shortcut_name" "$desktop/$shortcut_name"; do
  check "$link is removed" test ! -e "$link"
done
check "the uninstall entry is removed" bash -c "! '$wine' reg query '$uninstall_key' >/dev/null 2>&1"

if wait "$zip_replay"; then passes=$((passes + 1)); else
  cat "$work/zip-replay.log"
  echo "windows package: FAIL: the unpacked zip does not replay level1.keys"
  failures=$((failures + 1))
fi
echo "windows package: done after $((SECONDS - started)) s"
echo "windows package: $passes passed, $failures failed"
[ "$failures" -eq 0 ]

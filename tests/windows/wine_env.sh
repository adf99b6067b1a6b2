# The one set-up of wine for the scripts that run the Windows build, sourced
# by them: a prefix of the run's own, wine's messages off, no Mono or Gecko
# installer asked for, and a private HOME whose ALSA default is a null
# device, so that sound opens on a machine without a sound card.
#   source tests/windows/wine_env.sh
#   wine_env WORK [NAME...]  # exports HOME, WINEPREFIX, ... under WORK; NAMEs: more DLLs or
#                            # programs wine leaves out
#   wine_boot                # makes the prefix
#   wine_stay                # keeps the prefix's services running between programs
#   wine_end                 # ends every process of the prefix, wineserver too
# "$wine" and "$wineserver" are the programs (WINE and WINESERVER choose others).
wine=${WINE:-/usr/lib/wine/wine64}
wineserver=${WINESERVER:-/usr/lib/wine/wineserver}

wine_env() {
  local work=$1
  shift
  local left_out=mscoree,mshtml name
  for name in "$@"; do left_out+=",$name"; done
  export HOME="$work/home" WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="$left_out="
  # Unattended runs must not hang on an error's message box nobody can click.
  export TESSARIL_NO_MESSAGE_BOX=1
  mkdir -p "$HOME"
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
}

wine_boot() {
  "$wine" wineboot --init >/dev/null 2>&1
}

# Keeps an idle program of the prefix running until wine_end: wine stops the
# prefix's services when its last program ends, and a program that starts
# while they stop waits 10 s for COM's RpcSs service (WASAPI needs COM).
wine_stay() {
  mkfifo "$WINEPREFIX.idle"
  "$wine" cmd /q <"$WINEPREFIX.idle" >/dev/null 2>&1 &
  exec {wine_idle_input}>"$WINEPREFIX.idle"
}

wine_end() {
  [ -n "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true
}

# Sourced by the measuring scripts (measure-play.sh, measure-peers.sh): a
# private X server, openbox on it if asked, and what they read of a program.
#
#   private_x_start WxH MANAGER   Xvfb on a free-looking display of WxH at 24 bits,
#                                 exported as DISPLAY, waited for; openbox on it if
#                                 MANAGER is 1
#   private_x_stop                ends openbox and the X server (call it last in the
#                                 script's EXIT trap, after its own programs)
#   cpu_ticks PID                 CPU time used so far, in clock ticks
#   now_ns                        the wall clock in nanoseconds

xvfb_pid="" manager_pid=""

private_x_start() {
  local screen=$1 manager=$2
  local display=":$((200 + RANDOM % 300))"
  Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  if ((manager)); then
    openbox --sm-disable >/dev/null 2>&1 &
    manager_pid=$!
    sleep 1
  fi
}

private_x_stop() {
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# utime + stime of /proc/PID/stat (the fields after the parenthesised command name).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
now_ns() { date +%s%N; }

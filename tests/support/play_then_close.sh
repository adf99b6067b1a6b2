# Sourced by the tests that start the game in a window and close it.
#
#   play_then_close DIR ERR SECONDS COMMAND...
#
# Starts COMMAND from DIR with its standard error in ERR, lets it run for
# SECONDS, then closes it as a window manager would (SIGTERM, which SDL turns
# into the window's close request). Returns 0 when it was still running and
# then ended with status 0 within 5 s; else says what went wrong on standard
# error and returns 1. While it runs, $played_pid is the program's process,
# for the caller's clean-up.
played_pid=""

play_then_close() {
  local dir=$1 err=$2 seconds=$3
  shift 3
  local program="$*" status=0
  (cd "$dir" && exec "$@" 2>"$err") &
  played_pid=$!
  sleep "$seconds"
  if ! kill -0 "$played_pid" 2>/dev/null; then
    wait "$played_pid" || status=$?
    played_pid=""
    echo "$program ended by itself (status $status): $(cat "$err")" >&2
    return 1
  fi
  kill -TERM "$played_pid"
  for _ in $(seq 50); do
    kill -0 "$played_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$played_pid" 2>/dev/null; then
    echo "$program did not end within 5 s of being closed" >&2
    return 1
  fi
  wait "$played_pid" || status=$?
  played_pid=""
  if [ "$status" -ne 0 ]; then
    echo "$program ended with status $status: $(cat "$err")" >&2
    return 1
  fi
}

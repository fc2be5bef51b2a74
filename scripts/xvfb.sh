# Sourced by the run and test scripts: starts one virtual X server for the
# whole run and exports DISPLAY. The server stops when the calling script
# exits.
#
# The server picks its own display number (-displayfd): it takes the first
# number whose lock it wins and writes it to us only once it listens, so two
# runs started at the same moment never share a server (a look at the lock
# files before starting one let two runs pick the same number, and the
# loser's tests then talked to the winner's server until the winner's exit
# killed it), and no test connects before the server is up. -noreset keeps
# the server as it is when its last client leaves: by default it resets
# then, and a client connecting during the reset has its connection dropped
# ("x11 not available" in a test that starts just as another one ends).
quill_start_xvfb() {
  local log number_file i n=""
  log=$(mktemp /tmp/quill-xvfb-XXXXXX.log)
  number_file=$(mktemp /tmp/quill-xvfb-XXXXXX.display)
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$number_file" >"$log" 2>&1 &
  QUILL_XVFB_PID=$!
  QUILL_XVFB_LOG=$log
  trap 'kill $QUILL_XVFB_PID 2>/dev/null || true' EXIT
  # Generous: a machine at load 50 can take seconds to start the server.
  for i in $(seq 1 600); do
    n=$(tr -dc '0-9' <"$number_file")
    [ -n "$n" ] && break
    kill -0 "$QUILL_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -z "$n" ]; then
    echo "Xvfb did not start (see $log)" >&2
    return 1
  fi
  export DISPLAY=":$n"
  echo "(Xvfb on $DISPLAY, pid $QUILL_XVFB_PID, log $log)"
}

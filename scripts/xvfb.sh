# Sourced by the run and test scripts: starts one virtual X server for the
# whole run (parallel servers race) and exports DISPLAY. The server stops
# when the calling script exits.
quill_start_xvfb() {
  local n
  for n in $(seq 91 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp >/tmp/quill-xvfb-$n.log 2>&1 &
  QUILL_XVFB_PID=$!
  trap 'kill $QUILL_XVFB_PID 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start (see /tmp/quill-xvfb-$n.log)" >&2
  return 1
}

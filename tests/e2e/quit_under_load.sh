#!/usr/bin/env bash
# Ctrl-C (SIGINT) ends the program promptly however far its loop has fallen
# behind the tick timer: the program and a crowd of busy processes share one
# processor, so ticks pile up in its event queue, and the quit must not wait
# behind them. The limit is generous; a quit that waits for the backlog (or
# never comes, once the queue is full) misses it by far.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
HOGS=()
stop_hogs() { for hog in "${HOGS[@]}"; do kill "$hog" 2>/dev/null; done; HOGS=(); }
trap stop_hogs EXIT

(cd "$GAME" && exec taskset -c 0 "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
"$XWIN" wait "Quillmoss Engine" 60 "$PID" || fail "no window"
wait_for_line "$GAME" "$TITLE_LINE" 60
# The load: busy processes on the program's processor.
for _ in 1 2 3 4 5 6 7 8; do
  taskset -c 0 bash -c 'while :; do :; done' &
  HOGS+=($!)
done
# The backlog only grows while the load runs; the program prints nothing per
# tick to wait on, so it is given a few seconds' worth of timer periods.
sleep 5
kill -INT "$PID"
wait_exit "$PID" 90
stop_hogs
[ "$STATUS" = "0" ] || { tail -n 40 "$GAME/stderr.txt" >&2; fail "SIGINT under load ended with status $STATUS"; }
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

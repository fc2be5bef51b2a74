#!/usr/bin/env bash
# Ctrl-C (SIGINT) ends the program promptly however far its loop has fallen
# behind the tick timer: the program runs at the lowest priority on one
# processor that a crowd of busy processes shares, so ticks pile up in its
# event queue, and the quit must not wait behind them. The main loop prints
# each iteration ("Debug_MainLoop"), so the check counts the iterations run
# after the signal (one or two, whatever the load) rather than timing them;
# the time limit is only a generous bound.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
mkdir -p "$GAME/DeveloperLocal"
echo 'OM_DefineOption("Debug_MainLoop", "B", true, "DeveloperLocal/Override.lua")' > "$GAME/DeveloperLocal/Override.lua"
HOGS=()
stop_hogs() { for hog in "${HOGS[@]}"; do kill "$hog" 2>/dev/null; done; HOGS=(); }
trap stop_hogs EXIT

# One processor of those this script may use (not always processor 0).
CPU=$(taskset -c -p $$ | sed -E 's/.*: *//; s/[-,].*//')
(cd "$GAME" && exec taskset -c "$CPU" nice -n 19 "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
"$XWIN" wait "Quillmoss Engine" 60 "$PID" || fail "no window"
wait_for_line "$GAME" "$TITLE_LINE" 60
# The load: busy processes on the program's processor.
for _ in 1 2 3 4 5 6 7 8; do
  taskset -c "$CPU" bash -c 'while :; do :; done' &
  HOGS+=($!)
done
# The backlog only grows while the load runs; the program prints nothing per
# tick to wait on, so it is given a few seconds' worth of timer periods.
sleep 5
before=$(grep -c -F "[Begin Main Iteration]" "$GAME/stderr.txt")
kill -INT "$PID"
# The backlog is queued by now: what is checked is how many iterations run
# after the signal, so the load is lifted and the program given its normal
# priority and processors back, and the shut-down is not left to starve
# behind whatever else the machine runs.
stop_hogs
renice -n 0 -p "$PID" >/dev/null 2>&1 || true
taskset -a -c -p "$(taskset -c -p $$ | sed -E 's/.*: *//')" "$PID" >/dev/null 2>&1 || true
# Waited on by the clock: under load a short sleep lasts much longer.
deadline=$(($(date +%s) + $(patience 15)))
while kill -0 "$PID" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.2; done
if kill -0 "$PID" 2>/dev/null; then
  kill -9 "$PID"
  fail "the program was still running $(patience 15) s after SIGINT"
fi
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { tail -n 40 "$GAME/stderr.txt" >&2; fail "SIGINT under load ended with status $STATUS"; }
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
# Iterations begun before the shut-down, less those begun before the signal.
total=$(sed -n '/\[Cleaning Memory\] Begin/q;p' "$GAME/stderr.txt" | grep -c -F "[Begin Main Iteration]")
after=$((total - before))
echo "main-loop iterations after SIGINT: $after (before it: $before)"
[ "$after" -le 10 ] || fail "the loop ran $after iterations after SIGINT before it quit"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

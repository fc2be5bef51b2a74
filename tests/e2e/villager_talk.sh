#!/usr/bin/env bash
# A talk on the meadow played with the keyboard: a new game, the walker walks
# down to the villager below its start and presses Z; the villager's page
# types out, waits at its pause, and offers two choices. Down and Z, pressed
# in turn, release the pause and then pick the second choice (the cursor
# never wraps), whose script prints what the villager heard.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
start_new_game

# Down to the fence: the walker stands at the villager, facing it.
xdotool keydown Down
sleep 1.5
xdotool keyup Down
press_until z "Sample game: the villager talks."

HEARD="Sample game: the villager heard Decline."
i=0
until grep -q -F -x "$HEARD" "$GAME/stderr.txt"; do
  press Down; press z; sleep 0.3; i=$((i + 1))
  [ $i -lt 80 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the second choice was never picked"; }
done
grep -q -F "Sample game: the villager heard Help." "$GAME/stderr.txt" && fail "the first choice was picked"
[ "$(grep -c -F "Sample game: the villager talks." "$GAME/stderr.txt")" = 1 ] || fail "the talk began more than once"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

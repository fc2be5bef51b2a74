#!/usr/bin/env bash
# A talk on the meadow played with the keyboard: a new game, the walker walks
# down to the villager below its start and presses Z; the villager's page
# types out, waits at its pause, and offers two choices. X (which hastens the
# typing and releases the pause, but never chooses) and Down, pressed in turn
# for a while, bring the cursor to the second choice (it never wraps); Z then
# picks it, and its script prints what the villager heard. Then the topic
# menu opens and Z asks about the pond, whose script prints its new level.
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

for i in $(seq 1 12); do press x; press Down; done
HEARD="Sample game: the villager heard Decline."
i=0
until grep -q -F -x "$HEARD" "$GAME/stderr.txt"; do
  press z; sleep 0.3; i=$((i + 1))
  [ $i -lt 40 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the second choice was never picked"; }
done
# After the answer the topic menu opens with the pond topic first; Z asks
# about it and its script prints the level the answer gave it.
TOPIC="Sample game: the villager's pond topic is at level 2."
i=0
until grep -q -F -x "$TOPIC" "$GAME/stderr.txt"; do
  press z; sleep 0.3; i=$((i + 1))
  [ $i -lt 40 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the pond topic never answered at level 2"; }
done
if grep -q -F "Sample game: the villager heard Help." "$GAME/stderr.txt"; then
  kill -9 "$PID"; fail "the first choice was picked"
fi
if [ "$(grep -c -F "Sample game: the villager talks." "$GAME/stderr.txt")" != 1 ]; then
  kill -9 "$PID"; fail "the talk began more than once"
fi

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

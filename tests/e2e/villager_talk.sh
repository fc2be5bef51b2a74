#!/usr/bin/env bash
# A talk on the meadow played with the keyboard: a new game begins with the
# walker just above the villager, facing it ("DeveloperLocal/Override.lua"),
# the villager's sprite stands on its spot, and Z begins the talk; the
# villager's page
# types out, waits at its pause, and offers two choices. X (which hastens the
# typing and releases the pause, but never chooses) and Down, pressed in turn
# for a while, bring the cursor to the second choice (it never wraps); Z then
# picks it, and its script prints what the villager heard. Then the topic
# menu opens and Z asks about the pond, whose script prints its new level.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
# The villager stands on the row above the fence (its body at map pixels
# (64, 160)); the walker's body at (64, 150), facing south, reaches it.
place_walker 64 150 4
start_game "$GAME"
start_new_game

# The villager's cloak (blue, the walker's own is red) and straw hat, as in
# its portrait, on its spot, below
# the walker, once the meadow's fade-in has cleared. Canvas pixels: the map
# is drawn at three times its size from x = 11.
villager_on_spot() {
  expect_near 191 460 24 30 50 100 190 40 30 "the villager's blue cloak on its spot (64, 160)" &&
    expect_near 208 436 14 4 200 170 90 30 90 "the straw hat its portrait wears"
}
snap_until "villager" villager_on_spot
press_until z "Sample game: the villager talks."

for i in $(seq 1 12); do press x; press Down; done
HEARD="Sample game: the villager heard Decline."
press_until z "$HEARD"
# After the answer the topic menu opens with the pond topic first; Z asks
# about it and its script prints the level the answer gave it.
TOPIC="Sample game: the villager's pond topic is at level 2."
press_until z "$TOPIC"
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

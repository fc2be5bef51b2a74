#!/usr/bin/env bash
# The pause menu's map of the meadow, with the keyboard: a new game begins on
# the meadow's start; X opens the pause menu on "Inventory", Down lights the
# map button below it and Z opens the map screen at half size. The whole
# meadow shows in the middle of the screen, ringed by its trees on all four
# sides, with black margins alike left and right, and the player's marker
# stands on the path where the walker is. X goes back to the pause menu,
# its cursor on "Inventory" again.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

begin_on_meadow

# Canvas pixels: a lit ring button is drawn larger in a frame of its own
# colour ("Inventory" in the middle, the map button below it).
PAUSE_FRAME="214 190 120 16"
press_then_shows x pause expect_near 627 260 6 90 $PAUSE_FRAME 90 "the pause menu open on Inventory"
press_then_shows Down pause-map expect_near 627 395 6 90 $PAUSE_FRAME 90 "the map button lit"

# The meadow (28 x 16 tiles) at 32 canvas pixels a tile fills x 234 to 1130
# and y 128 to 640; its trees ring it, the path runs along row 8 (y 384 to
# 416), and the walker's marker (a small white square) stands on the path at
# the start (64, 128), about (369, 400).
TREE="34 90 44 20"
whole_meadow_centred() {
  expect_near 238 170 24 200 $TREE 60 "the trees down the meadow's west side" &&
    expect_near 1102 170 24 200 $TREE 60 "the trees down the meadow's east side" &&
    expect_near 300 132 760 24 $TREE 60 "the trees along the meadow's north side" &&
    expect_near 300 612 760 24 $TREE 60 "the trees along the meadow's south side" &&
    expect_near 20 150 190 470 0 0 0 8 95 "a black margin left of the meadow" &&
    expect_near 1156 150 190 470 0 0 0 8 95 "a black margin right of the meadow" &&
    expect_near 20 650 1326 60 0 0 0 8 95 "a black margin below the meadow" &&
    expect_near 366 397 7 7 255 255 255 30 30 "the player's marker on the path at the start"
}
press z
snap_until map whole_meadow_centred
press_then_shows x back expect_near 627 260 6 90 $PAUSE_FRAME 90 "the pause menu again (its cursor back on Inventory)"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

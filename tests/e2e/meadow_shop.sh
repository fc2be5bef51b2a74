#!/usr/bin/env bash
# The meadow stall's shop, played with the keyboard: a new game begins with
# the walker just below the stall, facing it ("DeveloperLocal/Override.lua"),
# and Z opens the shop (its script prints that it opens). It lists its five
# wares, each with its icon, and the party, with no platina yet, can pay for
# none of them: their names are greyed out. The tabs hold their labels whole. Z opens the Buy list on the
# potion's row; X goes back to the tabs and X again closes the shop over the
# meadow.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
# The stall's tile is (160, 208); the walker's body at (160, 224), facing
# north, reaches it.
place_walker 160 224 0
start_game "$GAME"
start_new_game
press_until z "Sample game: the stall's shop opens."

# Canvas pixels: the list's rows are 23 apart from y 171, icons at x 34,
# names from x 84 (potion, ether, iron sword, leather vest, moss gem).
# The four tab labels (centred at x 77, 205, 336, 465, written from y 81)
# reach y 111 with a "y"'s tail: no tab's gold rim runs across them there.
tabs_hold_labels() {
  local x
  for x in 77 205 336 465; do
    expect_not_near $((x - 50)) 107 100 6 214 190 120 40 2 "no tab rim under the label at x $x" || return 1
  done
}
wares() {
  tabs_hold_labels &&
    expect_near 34 171 14 18 220 40 50 40 20 "the potion's icon on the first row" &&
    expect_near 34 263 14 16 40 200 100 50 25 "the moss gem's icon on the fifth row" &&
    expect_colours 84 196 60 12 8 "the ether's name on the second row" &&
    expect_not_near 84 196 60 12 255 255 255 40 1 "the ether's name greyed out (no platina)"
}
snap_until wares wares
press_then_shows z buy expect_near 84 173 54 12 230 20 20 40 8 "the potion's row lit in the Buy list"
press x
press_then_shows x closed expect_near 430 60 500 10 70 150 60 20 90 "the meadow with no shop over it"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

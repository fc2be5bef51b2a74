#!/usr/bin/env bash
# The room adventure played with the keyboard: Room Adventure on the title,
# then east into the courtyard, a press towards a wall that changes nothing,
# south into the great hall and up the stairs to the loft (the compass then
# offers the stairs down), where the wight coming down from the attic meets
# Wren; each turn the sample prints where both stand. From the courtyard the
# map shows the oak chest's mark in the great hall and the potion's in the
# old well, and the entities pane's rows stand clear of each other.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Where the sample's title menu draws "Room Adventure" in a 1366x768 window.
BUTTON_X=290 BUTTON_Y=383

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
trap 'kill -9 "$PID" 2>/dev/null' EXIT   # a failed probe leaves no program behind
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade
click_until_printed "$BUTTON_X" "$BUTTON_Y" "Sample game: the manor is open."

die() { kill -9 "$PID" 2>/dev/null; cat "$GAME/stderr.txt" >&2; fail "$*"; }
turns() { grep -c -F "Sample game: Wren is in the" "$GAME/stderr.txt"; }
# Waits up to 20 seconds until the game has printed the line n times.
expect() {
  local line=$1 times=${2:-1} i=0
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -ge "$times" ]; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt 200 ] || die "never printed: '$line'"
  done
}
# The first key may come before the level takes keys: pressed again only
# when ten seconds brought no turn.
first_move() {
  local key=$1 line=$2 i=0
  until grep -q -F -x -- "$line" "$GAME/stderr.txt"; do
    [ "$(turns)" -eq 0 ] || die "the first move went elsewhere"
    press "$key"; i=$((i + 1))
    local w=0
    until [ "$(turns)" -gt 0 ] || [ $w -ge 100 ]; do sleep 0.1; w=$((w + 1)); done
    [ $i -lt 6 ] || die "never printed: '$line'"
  done
}

first_move Right "Sample game: Wren is in the Courtyard, the wight in the Loft."
# Beside the courtyard: the oak chest's mark at the great hall's top left
# (383, 269 is its middle), the potion's beside it in the old well (483, 169).
# Both marks fade in with the map: screenshots until both stand.
courtyard_marks() {
  expect_near 362 243 14 12 170 110 35 60 20 "the oak chest's mark in the great hall" &&
    expect_near 470 143 14 12 210 60 160 70 7 "the potion's mark in the old well"
}
snap_until courtyard courtyard_marks
press Up                     # no exit north of the courtyard: no turn passes
press Down
expect "Sample game: Wren is in the Great Hall, the wight in the Great Hall."
[ "$(turns)" -eq 2 ] || die "a press towards a wall passed a turn"
# The entities pane lists the wight under the hall's name; the rows are the
# small font's line and two apart, and the two lines do not run into each other.
snap_until hall expect_near 975 621 170 4 0 0 0 40 97 "the gap under the room's name in the entities pane"
press Page_Up
expect "Sample game: Wren is in the Loft, the wight in the Loft."
# Up the stairs the compass at the left lights its stairs-down button (its
# lower right) and no longer the stairs-up one above it, as in the hall.
loft_stairs() {
  expect_near 132 305 22 22 255 255 255 40 25 "the stairs-down button lit in the loft" &&
    expect_not_near 132 242 22 22 255 255 255 40 2 "the stairs-up button dim in the loft"
}
snap_until loft loft_stairs
press Return                 # waiting passes a turn too
expect "Sample game: Wren is in the Loft, the wight in the Loft." 2

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

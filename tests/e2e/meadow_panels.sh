#!/usr/bin/env bash
# The pause menu's panels hide the meadow under them: a new game begins on
# the meadow, none of whose grass, flowers, trees, path and pond is a
# panel's colour; X opens the pause menu, and a patch of each panel clear of
# text (the header, the platina banner, the adamantite panel, the
# description box and a party member's card) is one flat colour, the
# panel's own fill, with nothing of the meadow mixed into it. So is the
# Status page (Up, Left and Z from Inventory), the settings page (Right
# twice and Z from Status) and the quit dialog (Down, Left, Down, Left and Z
# from Options). The party cards leave the description's second line in
# view, and the Inventory page's banner and the Status page's frames hold
# their headings. Every key waits for the window to show that the one
# before it was taken.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

begin_on_meadow

# Canvas rectangles clear of text inside each panel, and the panels' fills
# (tools/imagegen/menuui.cpp): the dark panel face and the lighter inset of
# the party cards.
HEADER="445 52 140 32" PLATINA="190 96 100 28" ADAMANTITE="1150 275 180 70" DESCRIPTION="400 612 640 30"
CARD="212 632 160 40" STATUS_PAGE="40 300 200 300" SETTINGS="452 200 30 400" QUIT="400 350 560 50"
PANEL="30 34 52" INSET="48 56 80"

# The map under them is the meadow's: no patch of it is a panel's colour.
map_under() {
  local rect
  for rect in "$HEADER" "$PLATINA" "$ADAMANTITE" "$DESCRIPTION" "$CARD" "$STATUS_PAGE" "$SETTINGS" "$QUIT"; do
    # shellcheck disable=SC2086
    expect_not_near $rect $PANEL 12 2 "the meadow under a panel" &&
      expect_not_near $rect $INSET 12 2 "the meadow under a panel" || return 1
  done
}
map_under

# expect_flat X Y W H R G B WHAT: the rectangle is the panel's own fill
# throughout; a panel the map showed through would be tinted by it (a fill
# at 92% cover over the grass is 9 greener) and carry its patterns.
expect_flat() {
  expect_near "$1" "$2" "$3" "$4" "$5" "$6" "$7" 4 98 "$8" &&
    { [ "$COLOURS" -le 3 ] || fail "$8: $COLOURS colours in ($1,$2 ${3}x$4), the map shows through (see $SHOT)"; }
}

# shellcheck disable=SC2086
pause_panels() {
  expect_flat $HEADER $PANEL "the pause menu's header" &&
    expect_flat $PLATINA $PANEL "the platina banner" &&
    expect_flat $ADAMANTITE $PANEL "the adamantite panel" &&
    expect_flat $DESCRIPTION $PANEL "the description box" &&
    expect_flat $CARD $INSET "the companion's card"
}
press_then_shows x pause pause_panels

# Left lights the Doctor Bag, whose description takes two lines (from y
# 575, 18 apart): the party cards begin below the second, which shows in
# full where the companion's card stands (x 200 to 382), and end above the
# footer with their own gold rim.
doctor_bag_described() {
  expect_near 316 596 66 18 255 255 255 60 3 "the description's second line above the companion's card" &&
    expect_near 20 762 160 2 214 190 120 16 90 "the walker's card's bottom rim above the footer"
}
press_then_shows Left doctor-bag doctor_bag_described
press_then_shows Right inventory-lit expect_near 627 260 6 90 214 190 120 16 90 "the ring back on Inventory"

# The Inventory page's title banner (its shaded face near 61 43 32 there) reaches below the
# "y" of its scaled title, which ends near y 72.
press_then_shows z inventory expect_near 545 66 60 6 61 43 32 14 90 "the Inventory banner below its title's baseline"
press_then_shows x pause-again pause_panels

press Up
# shellcheck disable=SC2086
press_then_shows Left status-lit expect_near 490 125 6 90 214 190 120 16 90 "the Status button lit"
# shellcheck disable=SC2086
# The Status page; its "Back" (centred on y 18.5) stands inside its gold
# frame, whose bottom rim runs under the word, and its "Abilities" heading
# (on y 748) inside the page's panel.
status_shown() {
  expect_flat $STATUS_PAGE $PANEL "the Status page" &&
    expect_near 70 36 60 2 214 190 120 16 90 "the Back frame's rim under its word" &&
    expect_flat 420 742 200 16 $PANEL "the page's panel beside the Abilities heading"
}
press_then_shows z status status_shown
press_then_shows x status-closed expect_near 490 125 6 90 214 190 120 16 90 "the ring back on Status"

press Right
press Right
# shellcheck disable=SC2086
press_then_shows z settings expect_flat $SETTINGS $PANEL "the settings page's panel"
press x

press Down
press Left
press Down
press Left
# shellcheck disable=SC2086
press_then_shows z quit expect_flat $QUIT $PANEL "the quit dialog"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

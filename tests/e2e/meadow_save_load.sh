#!/usr/bin/env bash
# A save made at the meadow's campfire and loaded again from the title, all
# with the keyboard. "DeveloperLocal/Override.lua" starts the new game with
# the walker just below the chest, facing south towards the campfire two clear
# rows further down: the meadow shows its campfire, chest and villager; Z
# there reaches nothing (the campfire is out of reach); Up turns the walker to
# the chest and Z opens it (a potion and 50 platina; the chest's script prints
# what the party carries), and a box says what the party received; Z closes
# it. Down walks the walker to the campfire (it blocks, so the walker stops in
# front of it, facing it) and Z opens the campfire menu, which names the
# campfire; the menu saves into a new file. The pause menu's Options screen
# is looked at and left; its "Quit or Reset" returns to the title; "Load Game", the first save row
# and Enter load the save, the launch script prints what the party carries
# again (the same platina and item count as when it was saved), and the
# walker stands by the campfire, not on the map's start.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
# Map pixels: the walker's 8x8 body at (60, 64), just below the chest's tile
# (48, 48) and three rows above the campfire's (64, 96), facing south; facing
# north its reach takes in the chest's tile.
place_walker 60 64 4
start_game "$GAME"
LOG=$GAME/stderr.txt

give_up() { kill -9 "$PID" 2>/dev/null; cat "$LOG" >&2; fail "$*"; }
printed() { grep -q -F -- "$1" "$LOG"; }
title_shown_twice() { [ "$(grep -c -F -x "$TITLE_LINE" "$LOG")" -ge 2 ]; }
# Checks the command every fifth of a second until it succeeds, at most
# `limit` times (times E2E_PATIENCE); then gives up with the message.
wait_until() {
  local message=$1 limit=$2 i=0
  shift 2
  until "$@"; do
    sleep 0.2; i=$((i + 1))
    [ $i -lt "$(patience "$limit")" ] || give_up "$message"
  done
}
# The last line that begins with the text.
last_line() { grep -F -- "$1" "$LOG" | tail -n 1; }

start_new_game

# The meadow once its fade-in has cleared (the probes are retried until then).
# Canvas pixels: the map is drawn at three times its size from x = 11.
meadow_objects() {
  expect_not_near 203 288 48 48 70 150 60 40 80 "the campfire's tile (64, 96) is not grass" &&
    expect_not_near 155 144 48 48 70 150 60 40 50 "the chest's tile (48, 48) is not grass"
}
snap_until "meadow" meadow_objects

CAMPFIRE="Sample game: the campfire menu opens at the Gate campfire."
press z
printed_within 5 "$CAMPFIRE" && give_up "Z beside the chest opened the campfire menu"

# Up until the walker faces the chest (it blocks, so the walker only turns)
# and Z opens it.
CHEST_LINE="Sample game: the chest is open. The party has 50 platina and 1 item."
i=0
until printed "$CHEST_LINE"; do
  press Up
  press z
  printed_within 5 "$CHEST_LINE" || true
  i=$((i + 1))
  [ $i -lt 10 ] || give_up "the chest never opened"
done
CHEST=$(last_line "Sample game: the chest is open.")
# The box over the foot of the screen: "Received a Potion and 50 platina."
# in white from (42, 604); Z (once its words are out) closes it.
RECEIVED="42 604 400 26 255 255 255 40"
snap_until received expect_near $RECEIVED 8 "the chest's 'Received' line"
i=0
until snap received-closed && (expect_not_near $RECEIVED 1 "the box closed") > /dev/null 2>&1; do
  press z
  i=$((i + 1))
  [ $i -lt 20 ] || give_up "the chest's box never closed"
done

# Down, a tick at a time, walks the walker to the campfire and turns it
# there; Z after every third step opens the campfire's menu once it is in
# reach (the campfire blocks, so more steps only keep the walker before it).
i=0
until printed "$CAMPFIRE"; do
  press Down
  press Down
  press Down
  press z
  # No Down while the menu may be opening: it would move the menu's cursor.
  printed_within 1 "$CAMPFIRE" || true
  i=$((i + 1))
  [ $i -lt 40 ] || give_up "the campfire menu never opened"
done

# The campfire menu opens on "Rest"; Down to "Save Game", Z opens the save
# files on "New File", Z opens its note with "New Save Game", Enter saves.
# Each key waits until the window shows that the one before it was taken.
# Canvas pixels: a lit entry is drawn larger in a frame of its own colour.
CAMPFIRE_FRAME="120 110 104 12"
snap_until campfire-rest expect_near 627 260 6 90 $CAMPFIRE_FRAME 90 "the campfire menu open on Rest (the middle)"
press_then_shows Down campfire-save expect_near 627 400 6 90 $CAMPFIRE_FRAME 90 "Save Game lit (below Rest)"
press_then_shows z save-files expect_near 60 250 60 25 17 14 13 8 90 "the save files (the first slot), its panel opaque over the meadow"
press_then_shows z save-note expect_near 300 540 200 50 34 40 58 4 95 "the save note's panel, opaque over the meadow"
press Return
wait_until "no save was written" 100 test -f "$GAME/Saves/File00.alf"
snap_until saved expect_near 430 60 500 10 70 150 60 20 90 "the meadow with no menu over it"

# The pause menu (X) opens on "Inventory" (the middle); Left and Down to
# "Quit or Reset", Z; Down to "Quit to Title", Z; Right to the
# confirmation's yes, Z. The title builds its menu again. The dialogs mark
# their chosen row in red (rows from y 284, 17 pixels apart); the
# confirmation has two rows, the quit dialog three.
PAUSE_FRAME="214 190 120 16"
# First the pause menu's Options (right of Inventory, then up): its panel
# takes in the Okay box (x 471 to 581) and the Defaults box, and runs on below
# them; X goes back to the ring and X again closes the menu.
options_shown() {
  expect_near 452 300 12 300 31 40 52 14 80 "the options panel left of its rows and of Okay"
  expect_near 480 686 400 8 31 40 52 14 80 "the options panel below Okay and Defaults"
}
press_then_shows x pause-first expect_near 627 260 6 90 $PAUSE_FRAME 90 "the pause menu open on Inventory"
press Right
press Up
press_then_shows z options options_shown
press x
press_then_shows x options-left expect_near 430 60 500 10 70 150 60 20 90 "the meadow with no menu over it"
RED="220 20 20 70"
third_row() { $1 400 318 110 14 255 255 255 60 "$2" "the dialog's third row"; }
quit_to_title_lit() { expect_near 400 301 60 14 $RED 10 "Quit to Title in red" && third_row expect_near 10; }
confirm_no_lit() { expect_near 400 284 60 14 $RED 8 "No in red" && third_row expect_not_near 1; }
confirm_yes_lit() { expect_near 400 301 60 14 $RED 8 "Yes in red" && third_row expect_not_near 1; }
press_then_shows x pause expect_near 627 260 6 90 $PAUSE_FRAME 90 "the pause menu open on Inventory"
press_then_shows Left pause-left expect_near 490 260 6 90 $PAUSE_FRAME 90 "the entry left of Inventory lit"
press_then_shows Down pause-quit expect_near 490 395 6 90 $PAUSE_FRAME 90 "Quit or Reset lit"
press_then_shows z quit-dialog expect_near 400 284 60 14 $RED 10 "Cancel in red"
press_then_shows Down quit-to-title quit_to_title_lit
press_then_shows z confirm confirm_no_lit
press_then_shows Right confirm-yes confirm_yes_lit
press z
wait_until "no return to the title" 150 title_shown_twice
press space
snap_until title-again expect_near 204 300 2 150 200 190 150 12 90 "the title's panel border"

# "Load Game", then Down to the first save row and Enter. The load screen
# lights its chosen row in blue: "New Game" first, then the save's row.
press Down; press Up
before=$(grep -c -F -x "Sample game: menu action 1." "$LOG")
press_until Return "Sample game: menu action 1." $((before + 1))
snap_until load expect_near 200 150 300 15 0 5 100 20 80 "the load screen open on New Game"
press_then_shows Down load-row expect_near 200 300 300 30 0 5 100 20 80 "the save's row lit"
press Return
wait_until "the save was not loaded" 150 printed "Sample game: the save is loaded."
LOADED=$(last_line "Sample game: the save is loaded.")
[ "${LOADED#Sample game: the save is loaded.}" = "${CHEST#Sample game: the chest is open.}" ] ||
  give_up "the loaded party differs from the saved one: '$LOADED' after '$CHEST'"

# The party wakes by the campfire: the walker's cloak (red) just above the
# campfire's tile, and no walker on the map's start (64, 128); the chest stays
# open (its lid stands above its tile).
walker_by_campfire() {
  expect_not_near 158 132 42 12 70 150 60 40 50 "the open chest's lid above its tile (48, 48)" &&
  expect_near 203 232 24 24 200 60 50 40 30 "the walker's cloak above the campfire (68, 88)" &&
    expect_not_near 203 374 24 24 200 60 50 40 5 "no walker on the map's start (64, 128)"
}
snap_until "loaded" walker_by_campfire

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$LOG" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

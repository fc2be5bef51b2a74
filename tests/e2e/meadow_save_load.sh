#!/usr/bin/env bash
# A save made at the meadow's campfire and loaded again from the title, all
# with the keyboard. "DeveloperLocal/Override.lua" starts the new game with
# the walker between the chest (up and to the left) and the campfire (below),
# facing north: the meadow shows its campfire, chest and villager; Z opens
# the chest (a potion and 50 platina; the chest's script prints what the
# party carries); Down turns the walker to the campfire (it blocks, so the
# walker can only close the few pixels up to it) and Z opens the campfire
# menu, which names the campfire; the menu saves into a new file. The pause
# menu's "Quit or Reset" returns to the title; "Load Game", the first save row
# and Enter load the save, the launch script prints what the party carries
# again (the same platina and item count as when it was saved), and the
# walker stands by the campfire, not on the map's start.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
# Map pixels: the walker's 8x8 body at (64, 84), in column 4 one row above the
# campfire (64, 96); facing north its reach takes in the chest's tile (48, 64).
place_walker 64 84 0
start_game "$GAME"
LOG=$GAME/stderr.txt

give_up() { kill -9 "$PID" 2>/dev/null; cat "$LOG" >&2; fail "$*"; }
printed() { grep -q -F -- "$1" "$LOG"; }
title_shown_twice() { [ "$(grep -c -F -x "$TITLE_LINE" "$LOG")" -ge 2 ]; }
# Checks the command every fifth of a second until it succeeds, at most
# `limit` times; then gives up with the message.
wait_until() {
  local message=$1 limit=$2 i=0
  shift 2
  until "$@"; do
    sleep 0.2; i=$((i + 1))
    [ $i -lt "$limit" ] || give_up "$message"
  done
}
# The last line that begins with the text.
last_line() { grep -F -- "$1" "$LOG" | tail -n 1; }

start_new_game

# The meadow once its fade-in has cleared (the probes are retried until then).
# Canvas pixels: the map is drawn at three times its size from x = 11.
meadow_objects() {
  expect_not_near 203 288 48 48 70 150 60 40 80 "the campfire's tile (64, 96) is not grass" &&
    expect_not_near 155 192 48 48 70 150 60 40 50 "the chest's tile (48, 64) is not grass"
}
snap_until "meadow" meadow_objects

press_until z "Sample game: the chest is open. The party has 50 platina and 1 item."
CHEST=$(last_line "Sample game: the chest is open.")

# Down until the walker faces the campfire and Z opens its menu. A Down press
# the program did not see leaves the walker facing the open chest, where Z
# does nothing.
CAMPFIRE="Sample game: the campfire menu opens at the Gate campfire."
i=0
until printed "$CAMPFIRE"; do
  press Down
  press z
  printed_within 5 "$CAMPFIRE" || true
  i=$((i + 1))
  [ $i -lt 10 ] || give_up "the campfire menu never opened"
done

# The campfire menu opens on "Rest"; Down to "Save Game", Z opens the save
# files on "New File", Z opens its note with "New Save Game", Enter saves.
sleep 1
press Down; sleep 0.3
press z; sleep 1
press z; sleep 1
press Return
wait_until "no save was written" 100 test -f "$GAME/Saves/File00.alf"
sleep 1

# The pause menu (X), Left and Down to "Quit or Reset", Z; Down to "Quit to
# Title", Z; Right to the confirmation's yes, Z. The title builds its menu again.
press x; sleep 1
press Left; press Down; press z; sleep 0.5
press Down; press z; sleep 0.5
press Right; press z
wait_until "no return to the title" 150 title_shown_twice
press space
sleep 1

# "Load Game", then Down to the first save row and Enter.
press Down; press Up
before=$(grep -c -F -x "Sample game: menu action 1." "$LOG")
i=0
until [ "$(grep -c -F -x "Sample game: menu action 1." "$LOG")" -gt "$before" ]; do
  press Return; sleep 0.5; i=$((i + 1))
  [ $i -lt 40 ] || give_up "Load Game did not open the load screen"
done
sleep 1
press Down
press Return
wait_until "the save was not loaded" 150 printed "Sample game: the save is loaded."
LOADED=$(last_line "Sample game: the save is loaded.")
[ "${LOADED#Sample game: the save is loaded.}" = "${CHEST#Sample game: the chest is open.}" ] ||
  give_up "the loaded party differs from the saved one: '$LOADED' after '$CHEST'"

# The party wakes by the campfire: the walker's cloak (red) just above the
# campfire's tile, and no walker on the map's start (64, 128); the chest stays
# open (its lid stands above its tile).
walker_by_campfire() {
  expect_not_near 158 180 42 12 70 150 60 40 50 "the open chest's lid above its tile (48, 64)" &&
  expect_near 203 232 24 24 200 60 50 40 30 "the walker's cloak above the campfire (68, 88)" &&
    expect_not_near 203 374 24 24 200 60 50 40 5 "no walker on the map's start (64, 128)"
}
snap_until "loaded" walker_by_campfire

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$LOG" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# A save made at the meadow's campfire and loaded again from the title, all
# with the keyboard: a new game, the walker walks north into the campfire
# (it blocks, so the walk ends below it), steps west and north into the
# chest and opens it (a potion and 50 platina; the chest's script prints
# what the party carries), steps east and south onto the campfire, opens it
# and saves into a new file. The pause menu's "Quit or Reset" returns to the
# title; "Load Game", the first save row and Enter load the save, and the
# launch script prints what the party carries again: the same platina and
# item count as when it was saved.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade
LOG=$GAME/stderr.txt

give_up() { kill -9 "$PID" 2>/dev/null; cat "$LOG" >&2; fail "$*"; }

# Holds a key down for a while. Walks that end against something solid are
# held well past the time they need; the two short side steps are sized to
# land in the middle of the span that works (about 15 pixels wide).
hold() {
  xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3
}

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
printed() { grep -q -F -- "$1" "$LOG"; }
title_shown_twice() { [ "$(grep -c -F -x "$TITLE_LINE" "$LOG")" -ge 2 ]; }

# The last line that begins with the text.
last_line() { grep -F -- "$1" "$LOG" | tail -n 1; }

# Title: "Load Game", then "New Game" on the load screen.
sleep 1
press Down; press Up                                   # "Load Game"
press_until Return "Sample game: menu action 1."
sleep 1
press Up                                               # "New Game"
press_until Return "Sample game: the party is ready."
sleep 1

# North into the campfire, which stops the walk just below it; a step west
# clears it; north again into the chest, which stops the walk below it.
hold Up 1.5
hold Left 0.22
hold Up 1.5
press z
wait_until "the chest did not open" 25 printed "Sample game: the chest is open."
CHEST=$(last_line "Sample game: the chest is open.")
[ "$CHEST" = "Sample game: the chest is open. The party has 50 platina and 1 item." ] ||
  give_up "unexpected chest line: $CHEST"

# A step east puts the walker above the campfire; south into it; Z opens the
# campfire menu on "Rest"; Down to "Save Game", Z opens the save files on
# "New File", Z opens its note with "New Save Game", Enter saves.
hold Right 0.19
hold Down 1.0
press z; sleep 1
press Down; sleep 0.3
press z; sleep 1
press z; sleep 1
press Return
wait_until "no save was written" 50 test -f "$GAME/Saves/File00.alf"
sleep 1

# The pause menu (X), Left and Down to "Quit or Reset", Z; Down to "Quit to
# Title", Z; Right to the confirmation's yes, Z. The title builds its menu again.
press x; sleep 1
press Left; press Down; press z; sleep 0.5
press Down; press z; sleep 0.5
press Right; press z
wait_until "no return to the title" 100 title_shown_twice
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
wait_until "the save was not loaded" 100 printed "Sample game: the save is loaded."
LOADED=$(last_line "Sample game: the save is loaded.")
[ "${LOADED#Sample game: the save is loaded.}" = "${CHEST#Sample game: the chest is open.}" ] ||
  give_up "the loaded party differs from the saved one: '$LOADED' after '$CHEST'"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$LOG" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

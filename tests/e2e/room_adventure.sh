#!/usr/bin/env bash
# The room adventure played with the keyboard: Room Adventure on the title,
# then east into the courtyard, a press towards a wall that changes nothing,
# south into the great hall and up the stairs to the loft, where the wight
# coming down from the attic meets Wren; each turn the sample prints where
# both stand.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "Sample game: title menu populated."
press space                  # any key ends the intro fade

# Waits until the game has printed the line n times (once by default).
expect() {
  local line=$1 times=${2:-1} i=0
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -ge "$times" ]; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt 100 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}
sleep 1
press Down                   # the first arrow lights "Load Game"
press Down                   # "Options"
press Down                   # "Room Adventure"
press_until Return "Sample game: the manor is open."
sleep 0.5

press Right
expect "Sample game: Wren is in the Courtyard, the wight in the Loft."
press Up                     # no exit north of the courtyard: no turn passes
sleep 0.5
[ "$(grep -c -F "Sample game: Wren is in the" "$GAME/stderr.txt")" -eq 1 ] || { kill -9 "$PID"; fail "a press towards a wall passed a turn"; }
press Down
expect "Sample game: Wren is in the Great Hall, the wight in the Great Hall."
press Page_Up
expect "Sample game: Wren is in the Loft, the wight in the Loft."
press Return                 # waiting passes a turn too
expect "Sample game: Wren is in the Loft, the wight in the Loft." 2

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# The text adventure's own screens, reached from its command line: "deck"
# opens the deck editor over the page (Accept keeps the counted cards), and
# "menu" shows the lighthouse's title level, whose Start Game opens the
# adventure again.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
trap 'kill -9 "$PID" 2>/dev/null' EXIT
wait_for_line "$GAME" "$TITLE_LINE"
press space                                         # any key ends the intro fade
sleep 1
click_until_printed 240 431 "Sample game: the text adventure is open."   # "Text Adventure"
sleep 0.5

# Types a command, one key a tick, then Enter, and waits for the line it
# prints; a command the adventure heard otherwise (a key lost on a loaded
# machine) is typed again, up to three times.
type_command() {
  local command=$1 line=$2 c answers try i
  for try in 1 2 3; do
    answers=$(grep -c "^Sample game: the text adventure answered " "$GAME/stderr.txt")
    sleep 0.3
    for ((k = 0; k < ${#command}; k++)); do
      c=${command:k:1}
      [ "$c" = " " ] && c=space
      press "$c"
    done
    press Return
    i=0
    until grep -q -F -x -- "$line" "$GAME/stderr.txt" ||
          [ "$(grep -c "^Sample game: the text adventure answered " "$GAME/stderr.txt")" -gt "$answers" ]; do
      sleep 0.1; i=$((i + 1))
      [ $i -lt 300 ] || { cat "$GAME/stderr.txt" >&2; fail "no answer to '$command'"; }
    done
    sleep 0.5
    grep -q -F -x -- "$line" "$GAME/stderr.txt" && return 0
  done
  cat "$GAME/stderr.txt" >&2
  fail "never printed: '$line'"
}

type_command "deck" "Sample game: the text adventure answered deck; you are in the Hall, carrying 0 things."
sleep 1
snap deck
# The backing covers the page in the editor's dark colour; the hand panels'
# brown frames and the Accept button stand where the editor puts them.
expect_near 20 20 60 60 38 34 46 12 90 "the deck editor's backing"
expect_near 140 354 200 3 137 110 83 30 60 "the top of the Water hand's frame"
expect_colours 1110 660 190 60 8 "the Accept button"
click_until_printed 1206 690 "Sample game: the deck editor closed with Accept; the deck holds 12 cards."

type_command "menu" "Sample game: the text adventure showed its own title."
sleep 2
snap title
# The title picture: the sea along the bottom and the lighthouse's tower;
# the main menu's entries in the left column.
expect_near 100 700 300 50 18 40 62 30 60 "the sea"
expect_near 1025 510 20 40 214 206 190 30 80 "the lighthouse"
expect_colours 65 140 300 160 6 "the title's menu entries"
# "New Game" (the first row) opens the new game menu; its second row,
# "Start Game", fades out into the adventure opened again.
xdotool mousemove --window "$WIN" 100 160 click 1
sleep 1.5
click_until_printed 120 200 "Sample game: the text adventure's title chose New Game|Normal|Wait."
i=0
until [ "$(grep -c -F -x "Sample game: the text adventure is open." "$GAME/stderr.txt")" -ge 2 ]; do
  sleep 0.1; i=$((i + 1))
  [ $i -lt 300 ] || { cat "$GAME/stderr.txt" >&2; fail "the adventure did not open again"; }
done
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -E -q "Lua Error|: Failed," "$GAME/stderr.txt" && { grep -E "Lua Error|: Failed," "$GAME/stderr.txt" >&2; fail "a script failed"; }
rm -rf "$GAME"
echo "PASS"

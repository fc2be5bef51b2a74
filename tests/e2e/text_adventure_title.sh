#!/usr/bin/env bash
# The text adventure's own screens, reached from its command line: "deck"
# opens the deck editor over the page (Accept keeps the counted cards), and
# "menu" shows the lighthouse's title level, whose Start Game opens the
# adventure again; there "quit" ends the program cleanly.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/text_adventure_lib.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
trap 'kill -9 "$PID" 2>/dev/null' EXIT
wait_for_line "$GAME" "$TITLE_LINE"
press space                                         # any key ends the intro fade
open_adventure 1                                    # "Text Adventure"

# Each command typed at a typist's speed: every key of a tick reaches the
# command line, and the sample prints its answer.
say "deck" "$(answer deck Hall 0)"
# The backing covers the page in the editor's dark colour; the hand panels'
# brown frames and the Accept button stand where the editor puts them.
deck_shown() {
  expect_near 20 20 60 60 38 34 46 12 90 "the deck editor's backing" &&
    expect_near 140 354 200 3 137 110 83 30 60 "the top of the Water hand's frame" &&
    expect_colours 1110 660 190 60 8 "the Accept button"
}
snap_until deck deck_shown
# The bonus labels stand in two columns from x 915 and 1075: the left ones
# ("+Water Damage", "+Wind Damage") end before the gap in front of the right.
expect_not_near 1056 349 16 18 255 255 255 80 0 "the gap after '+Water Damage'"
expect_not_near 1056 399 16 18 255 255 255 80 0 "the gap after '+Wind Damage'"
click_until_printed 1206 690 "Sample game: the deck editor closed with Accept; the deck holds 12 cards."

say "menu" "Sample game: the text adventure showed its own title."
# The title picture: the sea along the bottom and the lighthouse's tower;
# the main menu's entries in the left column.
title_shown() {
  expect_near 100 700 300 50 18 40 62 30 60 "the sea" &&
    expect_near 1025 510 20 40 214 206 190 30 80 "the lighthouse" &&
    expect_colours 65 140 300 160 6 "the title's menu entries"
}
snap_until title title_shown
# "New Game" (the first row) opens the new game menu, whose difficulty
# ("Normal") stands right of its rows; its second row, "Start Game", fades
# out into the adventure opened again.
new_game_menu_shown() { expect_near 530 262 100 30 220 220 220 60 8 "the new game menu's difficulty"; }
xdotool mousemove --window "$WIN" 100 160 click 1
snap_until new-game new_game_menu_shown
click_until_printed 120 200 "Sample game: the text adventure's title chose New Game|Normal|Wait."
i=0
until [ "$(grep -c -F -x "Sample game: the text adventure is open." "$GAME/stderr.txt")" -ge 2 ]; do
  sleep 0.1; i=$((i + 1))
  [ $i -lt $(($(patience 30) * 10)) ] || { cat "$GAME/stderr.txt" >&2; fail "the adventure did not open again"; }
done
# "quit" ends the program, as the options screen's Exit Game does (the
# title is "title").
say "quit" "$(answer quit Hall 0)"
wait_exit "$PID" 30
[ "$STATUS" != "timeout" ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "\"quit\" did not end the program"; }
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
grep -E -q "Lua Error|: Failed," "$GAME/stderr.txt" && { grep -E "Lua Error|: Failed," "$GAME/stderr.txt" >&2; fail "a script failed"; }
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# The text adventure played by typing at a typist's speed (40 ms a key):
# Text Adventure on the title (clicked), "fight gull" (nothing to fight in
# the hall) checked on the command line's screenshot, then "look", "go
# north", "north", "take lamp", "inventory" and "save" typed into its
# command line with Enter; after each the sample prints what it
# answered, where the player is and how much they carry. "title" goes back to
# the title; the adventure opened again starts in the hall, and "load" brings
# back the lamp room and the lamp from the save; then down through the
# locked trapdoor (the yard's key opens it) to the dark cellar, lit by the
# lamp, for its oil; back up in the lamp room the oil lights the great lens,
# "wait" asks for a key on a red line before the rest of its answer, and
# "options" opens the options screen.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

. "$(dirname "$0")/text_adventure_lib.sh"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade
open_adventure 1

# Typed at a typist's speed, every key reaches the command line in order
# (screenshot: the whole command shown there), then the handler.
type_text "fight gull"
expect_command_line_fight_gull typed-fight-gull
xdotool key Return
wait_for_line "$GAME" "$(answer "fight gull" Hall 0)" 30
say "look" "Sample game: the text adventure answered look; you are in the Hall, carrying 0 things."
# Z is a letter here: the title's second Enter key is given back when the
# adventure opens, so "gaze" reaches the handler whole.
say "gaze" "Sample game: the text adventure answered gaze; you are in the Hall, carrying 0 things."
say "go north" "Sample game: the text adventure answered go north; you are in the Stairs, carrying 0 things."
say "north" "Sample game: the text adventure answered north; you are in the Lamp Room, carrying 0 things."
say "take lamp" "Sample game: the text adventure answered take lamp; you are in the Lamp Room, carrying 1 things."
say "inventory" "Sample game: the text adventure answered inventory; you are in the Lamp Room, carrying 1 things."
say "save" "Sample game: the text adventure answered save; you are in the Lamp Room, carrying 1 things."
[ -s "$GAME/Saves/TextAdventure.tls" ] || { kill -9 "$PID"; fail "no save written"; }
say "title" "Sample game: the text adventure answered title; you are in the Lamp Room, carrying 1 things."
wait_for_line "$GAME" "$TITLE_LINE"
open_adventure 2
say "look" "Sample game: the text adventure answered look; you are in the Hall, carrying 0 things."
say "load" "Sample game: the text adventure answered load; you are in the Lamp Room, carrying 1 things."
# Down to the hall, the key from the yard, the trapdoor opened with it, and
# the oil taken from the cellar by the lamp's light.
say "s" "Sample game: the text adventure answered s; you are in the Stairs, carrying 1 things."
say "s" "Sample game: the text adventure answered s; you are in the Hall, carrying 1 things."
say "e" "Sample game: the text adventure answered e; you are in the Yard, carrying 1 things."
say "take key" "Sample game: the text adventure answered take key; you are in the Yard, carrying 2 things."
say "w" "Sample game: the text adventure answered w; you are in the Hall, carrying 2 things."
say "d" "Sample game: the text adventure answered d; you are in the Hall, carrying 2 things."
say "use key" "Sample game: the text adventure answered use key; you are in the Hall, carrying 2 things."
say "d" "Sample game: the text adventure answered d; you are in the Cellar, carrying 2 things."
# The dark cellar is on the map, greyed, in the middle of the map window.
snap_until dark-cellar expect_near 458 174 56 56 200 196 188 30 60 "the dark cellar greyed on the map"
say "use lamp" "Sample game: the text adventure answered use lamp; you are in the Cellar, carrying 2 things."
say "take oil" "Sample game: the text adventure answered take oil; you are in the Cellar, carrying 3 things."
# Up to the lamp room again, where the oil lights the great lens.
say "up" "$(answer up Hall 3)"
say "north" "$(answer north Stairs 3)"
say "north" "$(answer north "Lamp Room" 3)"
say "use oil on lens" "$(answer "use oil on lens" "Lamp Room" 3)"
# "wait" holds the rest of its answer behind a red line on the log's last
# row until a key is pressed, which takes the red line away.
WAIT_ROW="15 704 265 18 230 0 0 60"
say "wait" "$(answer wait "Lamp Room" 3)"
snap_until wait-held expect_near $WAIT_ROW 10 "the red line asking for a key"
press space
snap_until wait-over expect_not_near $WAIT_ROW 0 "no red line once a key was pressed"
# "options" opens the options screen over the page.
say "options" "$(answer options "Lamp Room" 3)"
snap_until options expect_near 300 140 600 300 42 38 49 12 80 "the options screen's panel"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
rm -rf "$GAME"
echo "PASS"

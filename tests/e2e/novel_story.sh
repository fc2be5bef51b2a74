#!/usr/bin/env bash
# The short visual novel played with the mouse: the title menu's "Short
# Story" (chosen with the keyboard) opens the story's own title on its
# disclaimer, a click proceeds, a click on New Game begins the story, clicks show each next line and choose the first
# decision, the story ends back on its title, and the corner cross there
# closes the program cleanly.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade
sleep 1

# Clicks a window point until the game prints the line.
click_until() {
  local x=$1 y=$2 line=$3 i=0
  until grep -q -F -x -- "$line" "$GAME/stderr.txt"; do
    xdotool mousemove --window "$WIN" "$x" "$y" click 1
    sleep 0.5; i=$((i + 1))
    [ $i -lt 120 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}

press Down                   # the first arrow lights a button:
press Up                     # "Load Game", then down past "Options"
press Down                   # and "Room Adventure"
press Down
press Down
press_until Return "Sample game: the short story's title is open."
sleep 1
# The first story title of a run opens on its disclaimer: proceed.
xdotool mousemove --window "$WIN" 640 680 click 1
sleep 0.5
click_until 300 458 "Sample game: the short story begins."
# Each click shows the next line; at the question the same point lies on
# the first choice.
click_until 700 300 "Sample game: the short story's choice was Orchard."
click_until 700 300 "Sample game: the short story has ended."
sleep 1
xdotool mousemove --window "$WIN" 16 15 click 1
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

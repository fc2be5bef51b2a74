#!/usr/bin/env bash
# The user clicks the title menu's "Quit" entry with the mouse (XTEST through
# the X server): its script ends the game and the program shuts down cleanly.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Where the sample's title menu draws "Quit" in a 1366x768 window.
QUIT_X=240 QUIT_Y=503

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "Sample game: title menu populated."
press space                  # any key ends the intro fade
xdotool mousemove --window "$WIN" "$QUIT_X" "$QUIT_Y"
let_game_run
"$XWIN" shot "$GAME/before-click.png"
focus_game
xdotool click 1
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS (screen before the click: $GAME/before-click.png)"; }
grep -q -x "Sample game: menu action 0." "$GAME/stderr.txt" || fail "the Quit script did not run"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

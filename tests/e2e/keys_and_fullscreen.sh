#!/usr/bin/env bash
# Keys sent to the window the way a user types them (XTEST through the X
# server): the title menu's controls move its highlight and Enter runs the
# highlighted button's script, which prints its action (the lit button's
# underline runs below its name), and so does Z; F11 switches to
# fullscreen, and the option is written back at exit.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "Sample game: title menu populated."
press space                  # any key ends the intro fade
press Down                   # "Load Game"
press Down                   # "Options"
# The lit button is underlined 20 to 22 below its row's top (row 343 for
# "Options"): its letters stand on the underline, and only the descender of
# its "p" reaches below it.
options_underlined() {
  expect_near 215 363 60 2 255 255 255 60 80 "the lit Options' underline"
  expect_not_near 215 365 60 2 255 255 255 60 6 "the letters of Options below their underline"
}
snap_until options-lit options_underlined
press Return
wait_for_line "$GAME" "Sample game: menu action 2."
press F11
let_game_run 30
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q -x 'OM_SetOption("Fullscreen", true)' "$GAME/Config_Engine.lua" || { cat "$GAME/Config_Engine.lua" >&2; fail "F11 did not switch to fullscreen"; }

# A second F11 in the next run returns to the window. Before it, Z chooses
# on the title as Enter does: Down lights "Load Game" and Z opens it.
start_game "$GAME"
wait_for_line "$GAME" "Sample game: title menu populated."
press space
press Down
press_until z "Sample game: menu action 1."
press F11
let_game_run 30
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q -x 'OM_SetOption("Fullscreen", false)' "$GAME/Config_Engine.lua" || { cat "$GAME/Config_Engine.lua" >&2; fail "F11 did not return to the window"; }
rm -rf "$GAME"
echo "PASS"

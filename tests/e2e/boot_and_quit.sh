#!/usr/bin/env bash
# Boots the real program on the sample game, lets its loop run, and ends it
# twice as a user would: with Ctrl-C (SIGINT) and with the window's close
# button. Both must shut down cleanly.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

BOOT_LINES=(
  "[Begin Manager Boot]" " Lua Manager" " Control Manager" " Options Manager" "  Configuration files executed."
  "  Post Processing" " Display Created" " Wrangle completed" " Created LoadInterrupt" " Created DataLibrary"
  "  Created Audio Manager." "  Created Camera Manager." "  Created Entity Manager." "  Created Cutscene Manager."
  "  Booted special lists." "  Created Map Manager." "  Created Network Manager." "  Created Reset Manager."
  "  Created Save Manager." "  Created Transition Manager." "  Created Steam Manager." " Created Misc Managers"
  "[Complete Manager Boot]" "[Loading Resources]" " Sample game: startup script ran for Quillmoss Sample."
  "[Done Loading Resources]" "[Post Process] Begin" " Booted freetype" " Finished flexible resource load."
  "[Post Process] Complete" "Sample game: title menu populated."
)
SHUTDOWN_LINES=(
  "[Cleaning Memory] Begin" " Managers:" "  Lua Manager" "  Network Manager" "  Save Manager" "  AmberLump Manager"
  "  Entity Manager" "  Map Manager" "  Audio Manager" "  Camera Manager" "  Control Manager" " Data Library"
  "  Display Manager" "  Options Manager" "  Transition Manager" "  Steam Manager"
)

# 1. Ctrl-C: SIGINT ends the loop as a window close does.
GAME=$(fresh_game "$SAMPLE")
(cd "$GAME" && exec "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
"$XWIN" wait "Quillmoss Engine" "$(patience 30)" "$PID" || fail "no window"
wait_for_line "$GAME" "$TITLE_LINE" 30
let_game_run # let the loop run a while
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "SIGINT run ended with status $STATUS"; }
expect_lines_in_order "$GAME/stderr.txt" "${BOOT_LINES[@]}" "${SHUTDOWN_LINES[@]}"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
expect_clean_log "$GAME"
rm -rf "$GAME"

# 2. The window's close request.
GAME=$(fresh_game "$SAMPLE")
(cd "$GAME" && exec "$ENGINE" -redirect diagnostics.txt) &
PID=$!
"$XWIN" wait "Quillmoss Engine" "$(patience 30)" "$PID" || fail "no window"
# The redirected diagnostics are buffered, so there is no line to wait for;
# the close request waits in the queue until the loop runs anyway.
let_game_run
"$XWIN" close "Quillmoss Engine" "$PID" || fail "could not ask the window to close"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || fail "close-request run ended with status $STATUS"
# -redirect sent every diagnostic to the file.
expect_lines_in_order "$GAME/diagnostics.txt" "${BOOT_LINES[@]}" "${SHUTDOWN_LINES[@]}"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# The headless run of run.sh on a copy of the staged minimal example game:
# the program is started in the game folder, screenshotted and closed the way
# run.sh does it (run.sh itself would configure and rebuild the build tree
# while the tests run from it). The run must end with status 0, leave a
# screenshot, and print no warning.
set -u
ENGINE=$1 XWIN=$2 MINIMAL=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$MINIMAL")
SHOT=$GAME/screenshot.png
(cd "$GAME" && exec "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
"$XWIN" wait "Quillmoss Engine" "$(patience 30)" "$PID" || fail "no window"
let_game_run 100
"$XWIN" shot "$SHOT" || fail "no screenshot"
"$XWIN" close "Quillmoss Engine" "$PID" || fail "could not ask the window to close"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "the run ended with status $STATUS"; }
[ -s "$SHOT" ] || fail "the screenshot is empty"
[ "$(head -c 8 "$SHOT" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "the screenshot is not a PNG"
if grep -n "Warning" "$GAME/stderr.txt"; then fail "the minimal game printed warnings"; fi
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# A boot script stuck in a loop: an interrupt ends the script with an error
# line naming it, and the program quits instead of hanging.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
printf 'Debug_ForcePrint("stuck\\n")\nwhile true do end\n' > "$GAME/Data/Scripts/Startup.lua"
(cd "$GAME" && exec "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
trap 'kill -9 "$PID" 2>/dev/null' EXIT
wait_for_line "$GAME" " stuck" 60
kill -TERM "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
expect_lines_in_order "$GAME/stderr.txt" \
  " stuck" \
  "Error: the program was asked to quit; ending the running script at Data/Scripts/Startup.lua:2."
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# A configured value that the window or its OpenGL context cannot be made
# with ends the start: a window refused names its size, a context refused
# names the options and their script.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Each row: the configuration line, then the message it must print.
ROWS=(
  'OM_SetOption("WinSizeX", "99999999")'
  "Display of size 99999999 by 600 failed to create."
  'OM_SetOption("OpenGLMajor", "99")'
  "No OpenGL context could be made with OpenGLMajor 99, OpenGLMinor 5 and AccelVisual 1. Mend or remove these options in Config_Engine.lua."
)
for ((i = 0; i < ${#ROWS[@]}; i += 2)); do
  GAME=$(fresh_game "$SAMPLE")
  printf '%s\n' "${ROWS[i]}" > "$GAME/Config_Engine.lua"
  (cd "$GAME" && exec "$ENGINE" 2> "$GAME/stderr.txt") &
  PID=$!
  wait_exit "$PID" 60
  [ "$STATUS" != "timeout" ] || fail "${ROWS[i]}: the program did not end"
  grep -q -F -- "${ROWS[i + 1]}" "$GAME/stderr.txt" || { cat "$GAME/stderr.txt" >&2; fail "${ROWS[i]}: no message naming the options"; }
  grep -q -F "With no display, the program will now exit" "$GAME/stderr.txt" || fail "${ROWS[i]}: no exit line"
  rm -rf "$GAME"
done
echo "PASS"

#!/usr/bin/env bash
# The sample game sets options at boot; the engine writes them back to its
# configuration script at exit, and a second boot leaves that file unchanged.
# The boot script's variable, option and archive lines all run cleanly.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
run_once() {
  # The second run's wait must not read the first run's lines before the new
  # program's start empties the file.
  rm -f "$GAME/stderr.txt"
  (cd "$GAME" && exec "$ENGINE" 2> "$GAME/stderr.txt") &
  PID=$!
  wait_for_line "$GAME" "$TITLE_LINE" 30
  let_game_run
  kill -INT "$PID"
  wait_exit "$PID" 30
  [ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
  grep -q "Sample game: data archive open at Data/SampleData.alf." "$GAME/stderr.txt" || fail "archive not opened"
  grep -q "Lua Error" "$GAME/stderr.txt" && { cat "$GAME/stderr.txt" >&2; fail "a boot script failed"; }
  return 0
}
run_once
[ -f "$GAME/Config_Engine.lua" ] || fail "Config_Engine.lua was not written"
grep -q '^OM_SetOption("WinSizeX", "1366")$' "$GAME/Config_Engine.lua" || fail "WinSizeX not written back"
cp "$GAME/Config_Engine.lua" "$GAME/first.lua"
run_once
cmp -s "$GAME/Config_Engine.lua" "$GAME/first.lua" || { diff "$GAME/first.lua" "$GAME/Config_Engine.lua" >&2; fail "the second boot changed Config_Engine.lua"; }
# The load counters were written too.
grep -q "ExpectedLoad_BootSequence" "$GAME/LoadCountersSDL.lua" || fail "no load counters"
rm -rf "$GAME"
echo "PASS"

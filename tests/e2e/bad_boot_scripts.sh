#!/usr/bin/env bash
# Broken or missing boot scripts: each gets the Lua manager's message naming
# the file (and line), and the boot goes on to a running, quittable program.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
rm "$GAME/Bootstrap.lua"
printf 'local x = \nif then\n' > "$GAME/Data/Scripts/Startup.lua"
printf 'Debug_ForcePrint("menu ran\\n")\nlocal t = nil\nprint(t.field)\n' > "$GAME/Data/Scripts/MainMenu/000 PopulateMainMenu.lua"
(cd "$GAME" && exec "$ENGINE" -unknownswitch 2> "$GAME/stderr.txt") &
PID=$!
wait_for_line "$GAME" "menu ran" 30
let_game_run
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
expect_lines_in_order "$GAME/stderr.txt" \
  "Lua Error during (B) Loading: cannot open Bootstrap.lua: No such file or directory" " Reg Path: Bootstrap.lua" \
  "[Complete Manager Boot]" \
  "Lua Error during (B) Loading: Data/Scripts/Startup.lua:2: unexpected symbol near 'if'" \
  " Reg Path: Data/Scripts/Startup.lua" \
  "menu ran" \
  "Lua Error during Execution A: Data/Scripts/MainMenu/000 PopulateMainMenu.lua:3: attempt to index local 't' (a nil value)" \
  "[Cleaning Memory] Begin"
# The developer override is optional and silent when missing.
grep -q "Override" "$GAME/stderr.txt" && fail "missing override printed something"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

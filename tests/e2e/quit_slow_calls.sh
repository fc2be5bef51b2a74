#!/usr/bin/env bash
# A script stuck in a loop of slow engine calls: each call reads and compiles
# a large script that does nothing, so the loop runs a few Lua instructions a
# call and the instruction count alone would take far longer than these runs
# wait to notice a quit. The title menu's "Load Game" runs the loop in a tick
# (after an option is changed); Ctrl-C (SIGINT) and then, in a second run,
# the window's close end the script with an error line naming it, and the
# program quits the way it always does: the changed option written back to
# the configuration script, the shut-down lines and a clean ErrorLog.txt.
# The limits bound a failing run only.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

LOOPING="Slow calls: looping."
ENDED="Error: the program was asked to quit; ending the running script at Data/Scripts/MainMenu/200 Menu Actions.lua:5."

run_once() {
  local how=$1
  GAME=$(fresh_game "$SAMPLE")
  # 8 MB of one long comment: compiled on every call, run in one instruction.
  { printf -- '--[['; head -c 8000000 /dev/zero | tr '\0' 'x'; printf ']]\n'; } > "$GAME/Slow.lua"
  local actions="$GAME/Data/Scripts/MainMenu/200 Menu Actions.lua"
  { printf 'if math.floor(LM_GetScriptArgument(0, "N")) == 1 then\n'
    printf '  OM_SetOption("MusicVolume", 37)\n'
    printf '  Debug_ForcePrint("%s\\n")\n' "$LOOPING"
    printf '  local calls = 0\n'
    printf '  while true do LM_ExecuteScript("Slow.lua") calls = calls + 1 end\n'
    printf 'end\n'
    cat "$actions"; } > "$actions.new"
  mv "$actions.new" "$actions"
  start_game "$GAME"
  wait_for_line "$GAME" "$TITLE_LINE" 60
  press space                                        # any key ends the intro fade
  let_game_run 60
  press Down                                         # the first arrow lights a button:
  press Up                                           # "Load Game"
  press_until Return "$LOOPING"
  let_game_run 100                                   # well into the loop
  end_game_by "$how"
  expect_lines_in_order "$GAME/stderr.txt" "$LOOPING" "$ENDED" "[Cleaning Memory] Begin"
  grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "$how: no destruction line"
  expect_clean_log "$GAME"
  grep -q '^OM_SetOption("MusicVolume", "37")$' "$GAME/Config_Engine.lua" ||
    { cat "$GAME/Config_Engine.lua" >&2; fail "$how: the changed option was not written back"; }
  echo "$how: ended"
  rm -rf "$GAME"
}

run_once signal
run_once close
echo "PASS"

#!/usr/bin/env bash
# A party member put in two slots of the battle party by a script: in the
# first meadow battle the party's response script (once) clears the party and
# puts the walker in slots 0 and 1. With no one left to fight, that battle is
# lost; the next one the field enemy starts has the walker twice, and every
# walk over the party meets it at each slot and moves on: the battle reaches
# a party member's turn. The window's close (or with the argument "signal",
# Ctrl-C: SIGINT) then ends the program cleanly. The limits bound a failing
# run only.
set -u
ENGINE=$1 XWIN=$2
if [ $# -ge 4 ]; then MODE=$3 SAMPLE=$4; else MODE=close SAMPLE=$3; fi
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
cat > "$GAME/TwoSlots.lua" <<'LUA'
AdvCombat_SetProperty("Standard Defeat Script", "x")
AdvCombat_SetProperty("Clear Party")
AdvCombat_SetProperty("Party Slot", 0, "Walker")
AdvCombat_SetProperty("Party Slot", 1, "Walker")
Debug_ForcePrint("Two slots: the walker holds both.\n")
LUA
# The response script returns early but on its member's action start.
echo 'if not gbTwoSlots then gbTwoSlots = true LM_ExecuteScript("TwoSlots.lua") end' \
  >> "$GAME/Data/Adventure/Combat/PartyResponse.lua"
place_walker 210 128 6
start_game "$GAME"
start_new_game
wait_for_line "$GAME" "Sample game: a battle begins." 120
wait_for_line "$GAME" "Two slots: the walker holds both." 120
turns() { grep -c -E -x "Sample game: (Walker|Companion) chooses." "$GAME/stderr.txt"; }
# Z through the lost battle until the enemy starts the next one.
press_until z "Sample game: a battle begins." 2
before=$(turns)
i=0
until [ "$(turns)" -gt "$before" ]; do
  sleep 0.2; i=$((i + 1))
  [ $i -lt $(($(patience 50) * 5)) ] || { tail -n 30 "$GAME/stderr.txt" >&2; fail "the second battle never gave the party a turn"; }
done
end_game_by "$MODE"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

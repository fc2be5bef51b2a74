#!/usr/bin/env bash
# A battle on the meadow played with the keyboard: a new game, the walker
# walks east along the path into the patrolling field enemy, the party
# attacks (Z chooses the attack, Z again hits the highlighted enemy) until the
# battle is won, and the victory script prints the party's experience; the
# field enemy leaves. With the argument "lose" the walker gives up instead
# on the party's first turn (Right to the second cell, Z, Z to confirm):
# the battle ends as a defeat and the game returns to the title.
set -u
ENGINE=$1
if [ $# -ge 3 ]; then MODE=$2 SAMPLE=$3; else MODE=win SAMPLE=$2; fi
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
start_new_game

# Walk east until the field enemy starts the battle.
xdotool keydown Right
i=0
until grep -q -F -x "Sample game: a battle begins." "$GAME/stderr.txt"; do
  sleep 0.2; i=$((i + 1))
  [ $i -lt 100 ] || { xdotool keyup Right; kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the battle never began"; }
done
xdotool keyup Right

if [ "$MODE" = lose ]; then
  # On the first turn the log gives to a party member: Right, Z on Give Up,
  # Z to confirm.
  i=0
  until grep -q -E -x "Sample game: (Walker|Companion) chooses." "$GAME/stderr.txt"; do
    sleep 0.2; i=$((i + 1))
    [ $i -lt 150 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the party never had a turn"; }
  done
  sleep 1
  press Right; press z; press z
  i=0
  until grep -q -F -x "Sample game: the battle is lost." "$GAME/stderr.txt"; do
    sleep 0.2; i=$((i + 1))
    [ $i -lt 100 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the battle was not lost"; }
  done
  # The defeat returns to the title, which builds its menu again.
  i=0
  until [ "$(grep -c -F -x "Sample game: title menu populated." "$GAME/stderr.txt")" -ge 2 ]; do
    sleep 0.2; i=$((i + 1))
    [ $i -lt 100 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "no return to the title"; }
  done
  grep -q -F "Sample game: the battle is won." "$GAME/stderr.txt" && fail "the battle was won as well"
else
  # Z on every turn until the victory script reports.
  WON="Sample game: the battle is won. Walker has 30 experience. Companion has 30 experience."
  i=0
  until grep -q -F -x "$WON" "$GAME/stderr.txt"; do
    xdotool key --clearmodifiers z
    sleep 0.3; i=$((i + 1))
    [ $i -lt 150 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the battle was not won"; }
  done
  grep -q -F "Sample game: the battle is lost." "$GAME/stderr.txt" && fail "the battle was lost as well"
fi

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

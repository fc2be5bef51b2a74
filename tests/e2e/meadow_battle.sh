#!/usr/bin/env bash
# A battle on the meadow played with the keyboard: a new game begins with the
# walker standing on the path in the patrolling field enemy's way
# ("DeveloperLocal/Override.lua"); the enemy walks into it and the battle
# begins, showing both slimes and the party's two portraits; the party
# attacks (Z chooses the attack, Z again hits the highlighted enemy) until the
# battle is won (on the first turn the damage box over the highlighted slime
# stands clear above its health box); the victory tally shows each member's
# experience towards the next level, and the victory script prints the
# party's experience; the field enemy leaves. With the argument "lose" the
# walker gives up instead on the party's first turn (Right to the second
# cell, Z, Z to confirm): the battle ends as a defeat and the game returns to
# the title.
set -u
ENGINE=$1
if [ $# -ge 3 ]; then MODE=$2 SAMPLE=$3; else MODE=win SAMPLE=$2; fi
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
# The enemy patrols the path (row 8) between map pixels 144 and 240; the
# walker waits on it, facing west.
place_walker 210 128 6
start_game "$GAME"
start_new_game
wait_for_line "$GAME" "Sample game: a battle begins." 120
# The first turn the log gives to a party member: the battle is on screen.
i=0
until grep -q -E -x "Sample game: (Walker|Companion) chooses." "$GAME/stderr.txt"; do
  sleep 0.2; i=$((i + 1))
  [ $i -lt 300 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the party never had a turn"; }
done
# Canvas pixels. The two slimes stand at the enemy side's places for two
# (x 887.9 and 1161.1, on the line y = 670); the acting member's description
# window is drawn over the first one, which its opaque face hides.
battle_shown() {
  expect_near 1140 600 40 40 80 190 90 15 50 "the second slime's green (x 1161)" &&
    expect_near 860 600 40 40 28 32 46 6 95 "the description window's face over the first slime (x 888)" &&
    expect_colours 0 0 320 72 40 "the party's two bars with their portraits (top left)" &&
    expect_colours 80 560 100 80 6 "the acting member's portrait (bottom left)"
}
snap_until battle battle_shown
# The description window beside the first command cell (Attack) shows the
# ability's name and, under it, its description lines from x 839, y 557.
snap_until described expect_near 839 557 260 40 255 255 255 60 2 "the attack's description lines"

if [ "$MODE" = lose ]; then
  # On a party member's turn: Right, Z on Give Up, Z to confirm, each key
  # once the window shows the one before it was taken. The command cells
  # stand in a row from x 269, 54 pixels apart; the lit one has a yellow
  # frame. Should the battle go on all the same, the next member's turn
  # tries again.
  chooses() { grep -c -E -x "Sample game: (Walker|Companion) chooses." "$GAME/stderr.txt"; }
  LIT="255 230 80 20 90"
  # The question, with the keys to press drawn as key caps before "Accept"
  # and "Cancel" (their face 70 80 112), not the one-pixel stand-in.
  asked_with_key_caps() {
    expect_near 583 300 200 22 255 255 255 40 8 "'Give up the battle?'" &&
      expect_near 505 382 22 22 70 80 112 12 30 "the Z key cap before Accept" &&
      expect_near 780 382 22 22 70 80 112 12 30 "the X key cap before Cancel"
  }
  turns=0 i=0
  until grep -q -F -x "Sample game: the battle is lost." "$GAME/stderr.txt"; do
    if [ "$(chooses)" -gt "$turns" ]; then
      turns=$(chooses)
      snap_until "turn-$turns" expect_near 270 527 48 2 $LIT "the first command lit"
      press_then_shows Right "give-up-$turns" expect_near 324 527 48 2 $LIT "Give Up lit"
      press_then_shows z "asked-$turns" asked_with_key_caps
      press z
    fi
    sleep 0.2; i=$((i + 1))
    [ $i -lt 600 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the battle was not lost"; }
  done
  # The defeat returns to the title, which builds its menu again.
  i=0
  until [ "$(grep -c -F -x "Sample game: title menu populated." "$GAME/stderr.txt")" -ge 2 ]; do
    sleep 0.2; i=$((i + 1))
    [ $i -lt 600 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "no return to the title"; }
  done
  grep -q -F "Sample game: the battle is won." "$GAME/stderr.txt" && fail "the battle was won as well"
else
  # Z twice on each member's turn (the attack, then the highlighted enemy)
  # until the victory banner (its red) shows; the tally then counts up
  # without a key, and a key closes it, so no key is sent while the battle
  # plays out. Should a turn's keys be lost (a menu still fading in), Z again
  # once the game has run 5 s of its own CPU time with no new turn. Walker's
  # experience bar: 30 of the 50 the next level needs fills its left part
  # (x 806 to 1000; a member at the last level would show a full bar and
  # "MAX").
  banner() { expect_near 470 0 420 400 116 30 40 20 5 "the victory banner"; }
  tally() {
    expect_near 812 190 80 10 90 150 240 20 90 "Walker's experience bar filled to 30 of 50" &&
      expect_not_near 940 190 50 10 90 150 240 20 5 "the bar's right part still empty"
  }
  turns() { grep -c -E -x "Sample game: (Walker|Companion) chooses." "$GAME/stderr.txt"; }
  # The first turn: Z chooses the attack and shows its damage box over the
  # first slime (x 888), whose health box stands from y 440 to 488: the box
  # ("Damage: 10" in white) is drawn above it, and the health box's bottom
  # rows show through clear. Z again attacks.
  damage_box_clear() {
    expect_near 842 410 96 16 255 255 255 40 4 "'Damage: 10' above the first slime's health box" &&
      expect_not_near 842 478 60 14 255 255 255 40 1 "the health box's bottom row uncovered"
  }
  press_then_shows z target damage_box_clear
  press z
  seen=$(turns) i=0 since=$(game_cpu)
  until snap "victory" && (banner) > /dev/null 2>&1; do
    now=$(turns)
    if [ "$now" -gt "$seen" ]; then
      seen=$now; press z; press z; since=$(game_cpu)
    elif [ $(($(game_cpu) - since)) -gt 500 ]; then
      press z; since=$(game_cpu)
    else
      sleep 0.2
    fi
    i=$((i + 1))
    [ $i -lt 3000 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "no victory tally"; }
  done
  snap_until tally tally
  # Z on every turn until the victory script reports.
  WON="Sample game: the battle is won. Walker and Companion gain 30 experience each."
  i=0
  until grep -q -F -x "$WON" "$GAME/stderr.txt"; do
    xdotool key --clearmodifiers z
    sleep 0.3; i=$((i + 1))
    [ $i -lt 600 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the battle was not won"; }
  done
  grep -q -F "Sample game: the battle is lost." "$GAME/stderr.txt" && fail "the battle was lost as well"
fi

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# The room adventure's fight, played with the keyboard and the mouse on fixed
# dice: Room Adventure on the title, east into the courtyard and south into
# the great hall, where the wight coming down from the attic meets Wren; she
# opens the oak chest and equips its sword from the entities pane's context
# menu, then chooses "Attack" on the wight until it vanishes. Each turn the
# sample prints her health and what she carries on standard output; the
# lines must be those the seed gives. The wight's menu is a filled card over
# the entities pane, and the corrupter menu opens over the screen afterwards,
# where its Summon page calls an imp into her room.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# The dice: the sample's attack script rolls with math.random, which the
# sample seeds with giManorSeed.
SEED=7
# What the seed gives: her health and things after each turn, first to last.
EXPECTED=(
  "Manor: Wren has 20/20 health and carries nothing."      # into the courtyard
  "Manor: Wren has 20/20 health and carries nothing."      # into the great hall, where the wight arrives
  "Manor: Wren has 17/20 health and carries nothing."      # the chest opened; the wight hits
  "Manor: Wren has 17/20 health and carries Notched Sword."   # the sword equipped; the wight misses
  "Manor: Wren has 13/20 health and carries Notched Sword."   # then she attacks each turn
  "Manor: Wren has 11/20 health and carries Notched Sword."
  "Manor: Wren has 7/20 health and carries Notched Sword."
  "Manor: Wren has 7/20 health and carries Notched Sword."
  "Manor: Wren has 7/20 health and carries Notched Sword."
  "Manor: Wren has 7/20 health and carries Notched Sword."    # the wight vanishes
)

GAME=$(fresh_game "$SAMPLE")
mkdir -p "$GAME/DeveloperLocal"
echo "giManorSeed = $SEED" > "$GAME/DeveloperLocal/Override.lua"
start_game "$GAME" > "$GAME/stdout.txt"
trap 'kill -9 "$PID" 2>/dev/null' EXIT   # a failed probe leaves no program behind
wait_for_line "$GAME" "Sample game: title menu populated."
press space                  # any key ends the intro fade
click_until_printed 290 383 "Sample game: the manor is open."   # "Room Adventure"

die() { kill -9 "$PID" 2>/dev/null; cat "$GAME/stderr.txt" >&2; fail "$*"; }
# Waits until the sample has printed its end-of-turn line n times.
turns() { grep -c -F "Sample game: Wren is in the" "$GAME/stderr.txt"; }
wait_turns() {
  local i=0
  until [ "$(turns)" -ge "$1" ]; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt $(($(patience 10) * 10)) ] || die "turn $1 never ended"
  done
}
# Clicks a canvas point (the window is the 1366x768 canvas), letting the
# game run its frames after the pointer moves and after the click, as press
# does after a key.
click() {
  xdotool mousemove --window "$WIN" "$1" "$2"
  let_game_run
  xdotool click 1
  let_game_run
}
# The entities pane lists the room's other actors, then its things, one row
# of 15 pixels each from y 622; a row's context menu opens at the pane's left
# edge, 13 pixels lower per row, its options 15 pixels apart from 10 below
# its top. ROW picks a pane row, OPTION an option of the menu it opened.
row() { click 1000 $((630 + 15 * $1)); }
option() { click 976 $((611 + 13 * $1 + 15 * $2)); }

# The first key may come before the level takes keys: pressed again only
# when ten seconds (times E2E_PATIENCE) brought no turn.
for i in 1 2 3 4 5 6; do
  press Right
  w=0
  until [ "$(turns)" -gt 0 ] || [ $w -ge $(($(patience 10) * 10)) ]; do sleep 0.1; w=$((w + 1)); done
  [ "$(turns)" -eq 0 ] || break
done
wait_turns 1
press Down
wait_turns 2
grep -q -F -x "Sample game: Wren is in the Great Hall, the wight in the Great Hall." "$GAME/stderr.txt" ||
  die "the wight did not meet Wren in the great hall"

row 1; option 1 1            # the oak chest: "Open"
wait_turns 3
row 1; option 1 1            # the notched sword on the floor: "Equip"
wait_turns 4
# The wight's menu (Examine, Attack, Hex) at the pane's top left: beside
# its short option texts its fill hides the room's name below it.
row 0
snap_until menu expect_near 1030 608 12 38 0 0 0 70 90 "the wight's context menu over the entities pane"
option 0 1                   # "Attack"
n=5
wait_turns $n
until grep -q -F -x -e "Sample game: Wren is in the Great Hall, the wight is gone." -e "Sample game: Wren has fallen." \
    "$GAME/stderr.txt"; do
  row 0; option 0 1          # the wight: "Attack"
  n=$((n + 1))
  wait_turns $n
  [ $n -lt 40 ] || die "the fight never ended"
done
grep -q -F -x "Sample game: Wren has fallen." "$GAME/stderr.txt" && die "Wren fell"

# Wren's room on the map (the great hall, drawn at 359, 144 to 409, 194): a
# red mark where a hostile or summoned monster stands, none once the wight
# is gone.
IMP_MARK="384 166 16 18 220 50 50 40"
snap_until won expect_not_near $IMP_MARK 2 "no monster's mark in Wren's room"
# The corrupter menu over the level: its status tab at the top left.
click 80 26                  # ">Open Corrupter Menu<"
snap_until corrupter expect_colours 12 12 78 40 6 "the corrupter menu's status tab"
# Summon (its tab), the imp's row, Confirm: 10 of her 25 MP call an imp
# into her room, and the menu closes over its mark.
click 238 32
click 60 120
click 297 548
snap_until imp expect_near $IMP_MARK 25 "the summoned imp's mark in Wren's room"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
mapfile -t GOT < <(grep "^Manor: " "$GAME/stdout.txt")
if [ "${GOT[*]}" != "${EXPECTED[*]}" ]; then
  printf 'expected:\n'; printf '  %s\n' "${EXPECTED[@]}"; printf 'got:\n'; printf '  %s\n' "${GOT[@]}"
  fail "the fight did not go as the seed gives"
fi
rm -rf "$GAME"
echo "PASS"

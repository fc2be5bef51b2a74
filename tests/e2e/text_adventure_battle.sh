#!/usr/bin/env bash
# The text adventure's typing battle, won at the keyboard on fixed dice: Text
# Adventure on the title (clicked), up to the lamp room for the lamp, down
# and out into the yard, "fight gull", then the words of the battle typed
# (the gull's attack words, then its defend words, until the battle is won).
# The sample then prints where the player is and what they carry on standard
# output; the gull is gone, so a second "fight gull" starts nothing.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Where the sample's title menu draws "Text Adventure" in a 1366x768 window.
BUTTON_X=240 BUTTON_Y=431
# The gull's words, as the sample's Battles.lua lists them.
ATTACK_WORDS="wave gale buoy calm foam"
DEFEND_WORDS="ward guard bend cover flee"
WON="Sample game: the text adventure's battle was won against the gull; "
BEGINS="Sample game: the text adventure's battle with the gull begins."

GAME=$(fresh_game "$SAMPLE")
mkdir -p "$GAME/DeveloperLocal"
echo "giTextSeed = 5" > "$GAME/DeveloperLocal/Override.lua"
start_game "$GAME" > "$GAME/stdout.txt"
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade
sleep 1

die() { kill -9 "$PID" 2>/dev/null; cat "$GAME/stderr.txt" >&2; fail "$*"; }
count() { grep -c -F -x -- "$1" "$GAME/stderr.txt"; }
won() { grep -c -F -- "$WON" "$GAME/stderr.txt"; }

click_until_printed "$BUTTON_X" "$BUTTON_Y" "Sample game: the text adventure is open."
sleep 0.5

# One key a press; the command line and the battle take one key a tick.
key() {
  local c=$1
  [ "$c" = " " ] && c=space
  xdotool key --clearmodifiers "$c"
  sleep 0.12
}
# Types a command and Enter, then waits for the sample's answer line.
say() {
  local command=$1 line=$2 i=0 before
  before=$(count "$line")
  sleep 0.3
  for ((k = 0; k < ${#command}; k++)); do key "${command:k:1}"; done
  key Return
  until [ "$(count "$line")" -gt "$before" ]; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt 100 ] || die "never printed: '$line'"
  done
}
answer() { echo "Sample game: the text adventure answered $1; you are in the $2, carrying $3 things."; }
say "north" "$(answer north Stairs 0)"
say "north" "$(answer north "Lamp Room" 0)"
say "take lamp" "$(answer "take lamp" "Lamp Room" 1)"
say "south" "$(answer south Stairs 1)"
say "south" "$(answer south Hall 1)"
say "east" "$(answer east Yard 1)"
say "fight gull" "$(answer "fight gull" Yard 1)"
[ "$(count "$BEGINS")" = 1 ] || die "the battle did not begin"

# The words go in one at a time, with the battle's answer looked for after
# each: keys before a turn takes input, or after its clock ran out, change
# nothing, so the list is typed again until the gull is beaten. The opening
# swirl and the first turn's banner take three seconds.
sleep 3
rounds=0
until [ "$(won)" -ge 1 ]; do
  for word in $ATTACK_WORDS $DEFEND_WORDS; do
    [ "$(won)" -ge 1 ] && break
    for ((k = 0; k < ${#word}; k++)); do key "${word:k:1}"; done
  done
  rounds=$((rounds + 1))
  [ $rounds -lt 8 ] || die "the gull was never beaten"
done
# Letters typed after the battle ended went to the command line: rub them out.
for n in 1 2 3 4 5 6; do key BackSpace; done
say "look" "$(answer look Yard 1)"
say "fight gull" "$(answer "fight gull" Yard 1)"
[ "$(count "$BEGINS")" = 1 ] || die "a beaten gull was fought again"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || die "status $STATUS"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
grep -q -F -x "Text adventure: in Yard carrying brass lamp." "$GAME/stdout.txt" ||
  { cat "$GAME/stdout.txt" >&2; fail "no report of the yard and the lamp on standard output"; }
rm -rf "$GAME"
echo "PASS"

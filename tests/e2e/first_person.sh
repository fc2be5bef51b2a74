#!/usr/bin/env bash
# The first-person level walked with the keyboard: First Person on the title
# (clicked), then Up from the lit hall onto the bridge over the chasm, and Up
# again over the ramp into the dark vault; each arrival prints the zone node
# the camera reached. The vault's warden is met in story pages, which a key
# turns until the last one.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Where the sample's title menu draws "First Person" in a 1366x768 window.
BUTTON_X=240 BUTTON_Y=455

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade
sleep 1

click_until_printed "$BUTTON_X" "$BUTTON_Y" "Sample game: the first-person level is open."
grep -q -F -x "First person: at node Hall." "$GAME/stderr.txt" || { kill -9 "$PID"; fail "the level did not start in the hall"; }
# Keys reach the level's window from here on.
xdotool mousemove --window "$WIN" 683 384
sleep 0.5

# Presses Up until the line is printed (a press during the first ticks of a
# turn may come before the level takes keys); gives up after 20 presses.
walk_to() {
  local line=$1 i=0
  until grep -q -F -x -- "$line" "$GAME/stderr.txt"; do
    press Up; sleep 1.5; i=$((i + 1))
    [ $i -lt 20 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}
walk_to "First person: at node Bridge."
walk_to "First person: at node Vault."
press_until space "First person: story page 2."
press_until space "First person: story page 3."

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
# Arrivals in walking order, the first vault visit meeting the warden, and no
# node printed twice.
grep -E "^First person: " "$GAME/stderr.txt" > "$GAME/walk.txt"
expect_lines_in_order "$GAME/walk.txt" "First person: at node Hall." "First person: at node Bridge." \
  "First person: at node Vault." "First person: story page 1." "First person: story page 2." \
  "First person: story page 3."
[ "$(grep -c "at node" "$GAME/walk.txt")" -eq 3 ] || { cat "$GAME/walk.txt" >&2; fail "a node was printed more than once"; }
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# The first-person level walked with the keyboard: First Person on the title
# (clicked), then Up from the lit hall onto the bridge over the chasm, and Up
# again over the ramp into the dark vault; each arrival prints the zone node
# the camera reached. The vault's warden is met in story pages, which a key
# turns until the last one. The character card at the top right shows
# Tamsin's portrait, and the radar at the lower right the three rooms.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Where the sample's title menu draws "First Person" in a 1366x768 window.
BUTTON_X=240 BUTTON_Y=455

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
trap 'kill -9 "$PID" 2>/dev/null' EXIT   # a failed probe leaves no program behind
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade

click_until_printed "$BUTTON_X" "$BUTTON_Y" "Sample game: the first-person level is open."
grep -q -F -x "First person: at node Hall." "$GAME/stderr.txt" || { kill -9 "$PID"; fail "the level did not start in the hall"; }
# Keys reach the level's window from here on.
xdotool mousemove --window "$WIN" 683 384
# The portrait card (1192..1362, 4..84) shows her face inside its frame.
snap_until hall expect_not_near 1200 12 154 64 0 0 0 30 50 "Tamsin's portrait on the character card"
# The radar at the lower right draws the three rooms one above the other
# (vault, bridge, hall; 28 pixels square, 40 apart from y 552), light grey on
# the dark console (brighter while they pulse), with dark gaps between them
# beside the lines that join them.
radar_rooms() {
  expect_near 1232 556 20 6 205 205 205 55 90 "the vault's room on the radar" &&
    expect_near 1232 596 20 6 205 205 205 55 90 "the bridge's room on the radar" &&
    expect_near 1232 636 20 6 205 205 205 55 90 "the hall's room on the radar" &&
    expect_not_near 1230 584 8 4 205 205 205 55 5 "the gap left of the line from the vault to the bridge"
}
snap_until radar radar_rooms

# Presses Up until the line is printed (a press during the first ticks of a
# turn may come before the level takes keys): after each press it waits up
# to ten seconds for an arrival; gives up after 6 presses.
arrivals() { grep -c "^First person: at node" "$GAME/stderr.txt"; }
walk_to() {
  local line=$1 i=0
  until grep -q -F -x -- "$line" "$GAME/stderr.txt"; do
    local before w=0
    before=$(arrivals)
    press Up; i=$((i + 1))
    until [ "$(arrivals)" -gt "$before" ] || [ $w -ge 100 ]; do sleep 0.1; w=$((w + 1)); done
    [ $i -lt 6 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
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

#!/usr/bin/env bash
# The user clicks the title menu's "Quit" entry with the mouse (XTEST through
# the X server): its script ends the game and the program shuts down cleanly.
# Before that, the gallery is opened and two of its pictures are looked at.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

# Where the sample's title menu draws "Quit" in a 1366x768 window.
QUIT_X=240 QUIT_Y=503

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
wait_for_line "$GAME" "Sample game: title menu populated."
press space                  # any key ends the intro fade

# On the way, the gallery: the first six pictures show at their own size,
# later ones are fitted to the picture area keeping their shape. "Lanterns"
# (the third entry, 320x240) fills its own size around the area's centre
# (728 to 1048, 218 to 458) with the backdrop right of and below it;
# "Lanterns, Large" (the eighth, the same picture) is enlarged to the area's
# height, 819x614 (479 to 1297, 31 to 645), so the backdrop still shows
# right of it. "Close", the last entry, returns to the title.
BACKDROP="3 7 10 12"
lanterns_own_size() {
  expect_not_near 740 230 296 216 $BACKDROP 0 "Lanterns' picture over its own 320x240" &&
    expect_near 1060 230 100 216 $BACKDROP 95 "the backdrop right of it" &&
    expect_near 740 470 296 30 $BACKDROP 95 "the backdrop below it"
}
lanterns_fitted() {
  expect_not_near 490 40 796 596 $BACKDROP 0 "the enlarged picture over the area's height" &&
    expect_near 1305 40 40 596 $BACKDROP 95 "the backdrop right of the enlarged picture"
}
# Clicks a gallery entry's name (row $1) until the window shows its picture
# (the gallery takes no click before its first frame is drawn).
show_entry() {
  local row=$1 name=$2 probe=$3 i=0
  until focus_game; xdotool mousemove --window "$WIN" 50 $((37 + 27 * row)) click 1; let_game_run
        snap "$name"; ("$probe") > /dev/null 2>&1; do
    i=$((i + 1)); [ $i -lt 40 ] || break
  done
  "$probe"
}
click_until_printed 247 479 "Sample game: menu action 4."
show_entry 2 gallery-lanterns lanterns_own_size
show_entry 7 gallery-lanterns-large lanterns_fitted
title_back() { expect_near 204 300 2 150 200 190 150 12 90 "the title's panel border"; }
show_entry 8 gallery-closed title_back
xdotool mousemove --window "$WIN" "$QUIT_X" "$QUIT_Y"
let_game_run
"$XWIN" shot "$GAME/before-click.png"
focus_game
xdotool click 1
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS (screen before the click: $GAME/before-click.png)"; }
grep -q -x "Sample game: menu action 0." "$GAME/stderr.txt" || fail "the Quit script did not run"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

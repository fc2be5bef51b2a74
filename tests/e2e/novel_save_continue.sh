#!/usr/bin/env bash
# The short story's checkpoint, saved and continued: a new story's decision
# saves slot 0 (and the gallery file), the corner cross returns to the
# story's title, which now offers Continue and Gallery; the gallery shows
# the classroom the story unlocked, Continue's load menu shows the slot's
# card, a second click on the selected card's pencil asks for a new name,
# and playing the slot replays the story to its decision ("Stay and read"),
# where the name entry takes the typed name and the story goes on with it
# into the classroom to examine: the pointer at the bottom shows the strip,
# the blackboard answers a click, and the strip's house icon goes on. The
# slot is written again with the new name, and Continue's Back image, on the
# back button, takes the reader back to the title.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/novel_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
SLOT=$GAME/Data/Saves/Save00.alf
start_game "$GAME"
open_short_story
xdotool mousemove --window "$WIN" 640 680 click 1      # past the disclaimer
click_until 300 458 "Sample game: the short story begins."
click_until 700 650 "Sample game: the short story asks its question."
click_until 700 410 "Sample game: the short story is saved."
[ -s "$SLOT" ] || fail "no slot file $SLOT"
[ -s "$GAME/Data/Saves/GalleryData.alf" ] || fail "no gallery file"

# Back to the story's title: Continue and Gallery above and below New Game;
# the Gallery box reaches below its 65 pointer rows to hold the tail of its
# label's "y".
xdotool mousemove --window "$WIN" 16 15 click 1
saved_title_shown() {
  expect_near 90 346 430 45 24 22 34 12 40 "the Continue box"
  expect_near 90 529 430 45 24 22 34 12 40 "the Gallery box"
  expect_near 90 584 430 12 24 22 34 12 80 "the Gallery box below its label"
}
snap_until title saved_title_shown

# The gallery's second tile holds the classroom (its blackboard); the
# heading's box (drawn from y 26) reaches down past the heading's "y" (to
# 113), its gold rim showing right of the tiles.
xdotool mousemove --window "$WIN" 300 551 click 1
gallery_shown() {
  expect_near 600 158 160 45 40 64 48 16 80 "the classroom's picture in the gallery" &&
    expect_near 850 350 200 250 30 26 44 4 98 "the gallery's opaque backing over the school"
  expect_near 822 111 36 3 236 196 92 30 80 "the gallery heading box's rim below the heading"
}
snap_until gallery gallery_shown
xdotool mousemove --window "$WIN" 50 15 click 1        # back to the title
snap_until title-again saved_title_shown

# Continue: slot 0's card shows the classroom it was saved in; the free
# slots' picture windows are opaque, hiding the school behind the page.
xdotool mousemove --window "$WIN" 300 368 click 1
load_shown() {
  expect_near 352 222 160 48 40 64 48 16 80 "slot 0's picture" &&
    expect_near 600 200 200 150 92 88 100 4 98 "slot 1's empty picture window" &&
    expect_near 870 200 200 150 92 88 100 4 98 "slot 2's empty picture window"
}
snap_until load load_shown
# Selected, the card turns light with its pencil at the bottom right; the
# pencil's click (rename after loading) takes the pencil away.
PENCIL="549 454 20 20 200 70 110 50"
card_selected() {
  expect_near 295 375 90 15 232 226 216 20 90 "the selected card's light face" &&
    expect_near $PENCIL 15 "the card's pencil"
}
renaming() {
  expect_near 295 375 90 15 232 226 216 20 90 "the selected card's light face" &&
    expect_not_near $PENCIL 2 "no pencil once the rename is asked for"
}
xdotool mousemove --window "$WIN" 435 300 click 1      # select the card
snap_until card-selected card_selected
xdotool mousemove --window "$WIN" 556 461 click 1      # its pencil: rename after loading
snap_until card-renaming renaming
xdotool mousemove --window "$WIN" 613 594 click 1      # play
wait_for_line "$GAME" "Starting run to checkpoint." 30
wait_for_line "$GAME" "Sample game: the short story has caught up with its checkpoint." 30
# The name entry over the classroom: its dark cover and the "My name is:" line.
name_entry_shown() {
  expect_near 200 150 300 60 10 16 12 12 80 "the dark cover over the classroom's blackboard"
  expect_near 575 238 215 36 255 255 255 40 5 "the name entry's heading"
}
snap_until rename name_entry_shown
# Backspace three times clears the default name; the new one is typed.
for key in BackSpace BackSpace BackSpace W r e n Return; do press "$key"; done
click_until 700 650 "Sample game: the reader is called Wren."
# The classroom: the strip with its house icon (the gold roof) rises while
# the pointer is at the bottom and drops away when it leaves.
wait_for_line "$GAME" "Sample game: the classroom can be examined." 30
HOUSE="945 634 46 36 240 200 90 40"
xdotool mousemove --window "$WIN" 683 740
snap_until strip-shown expect_near $HOUSE 25 "the strip's house icon"
xdotool mousemove --window "$WIN" 683 250
snap_until strip-hidden expect_not_near $HOUSE 2 "no strip with the pointer up"
click_until 683 250 "Sample game: examined the Blackboard."
# Its line is clicked away, then the house icon leaves the classroom.
click_until 968 651 "Sample game: the classroom has been left."
click_until 700 650 "Sample game: the short story has ended."
expect_story_title ended
# The story wrote its slot again once the reader was named (and at its end),
# so the slot holds the new name for its card.
grep -q "Sample game: the short story is saved again once the reader is named." "$GAME/stderr.txt" ||
  fail "the slot was not written again after the rename"
grep -a -q "Wren" "$SLOT" || fail "the slot does not hold the reader's new name"
# Continue again: the Back image stands on the back button (37, 2, 33 x 28),
# its gold arrow inside the dark face, and a click on it is the way back.
xdotool mousemove --window "$WIN" 300 368 click 1
back_shown() {
  expect_near 352 222 160 48 40 64 48 16 80 "slot 0's picture" &&
    expect_near 40 5 28 22 24 22 34 12 40 "the Back button's dark face" &&
    expect_near 42 8 24 16 236 196 92 40 12 "the Back button's gold arrow"
}
snap_until load-again back_shown
xdotool mousemove --window "$WIN" 53 16 click 1
snap_until title-after-back saved_title_shown
close_from_story_title
rm -rf "$GAME"
echo "PASS"

#!/usr/bin/env bash
# The short visual novel played with the mouse: the title menu's "Short
# Story" (chosen with the keyboard) opens the story's own title on its
# disclaimer, a click proceeds, the gear opens the settings panel and its
# Close closes it, a click on New Game begins the story, clicks
# show each next line and choose the first decision, the story ends back on
# its title, and the corner cross there closes the program cleanly. The
# screen is measured where the pages, the settings panel, the dialogue box,
# the name bar, the decision and the two characters (the speaker at the
# centre) are drawn.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/novel_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
start_game "$GAME"
open_short_story
# The disclaimer: its card's amber rim and cream words, and the proceed
# button's white label on the button, whose dark face reaches past both ends
# of the label's longer line (x 326 to 1008).
disclaimer_shown() {
  expect_near 400 80 560 3 240 190 80 30 80 "the disclaimer card's rim"
  expect_near 300 180 766 280 240 234 222 40 3 "the disclaimer card's words"
  expect_near 420 640 500 75 255 255 255 40 5 "the proceed button's label"
  expect_near 304 606 18 120 30 27 43 12 80 "the proceed button left of its label"
  expect_near 1012 606 18 120 30 27 43 12 80 "the proceed button right of its label"
}
snap_until disclaimer disclaimer_shown
xdotool mousemove --window "$WIN" 640 680 click 1
expect_story_title title
# The gear opens the settings panel, whose backing reaches past the ends of
# "Investigation Hints" and "Flashing Images" (written from x 771) to its
# amber rim at 1183; the panel's Close button closes it again.
settings_shown() {
  expect_near 771 310 330 30 255 255 255 40 10 "the Investigation Hints heading"
  expect_near 1110 300 50 300 31 27 44 12 80 "the settings backing right of its headings"
  expect_near 1183 100 3 500 240 190 80 30 80 "the settings backing's right rim"
}
xdotool mousemove --window "$WIN" 53 15 click 1
snap_until settings settings_shown
xdotool mousemove --window "$WIN" 943 671 click 1
expect_story_title settings-closed
click_until 300 458 "Sample game: the short story begins."
# The classroom's blackboard behind the dialogue box with its first line.
# The line types itself out: the screenshots are taken until all three hold.
classroom_shown() {
  expect_near 400 150 600 150 40 64 48 12 80 "the classroom's blackboard"
  expect_near 100 690 1100 35 31 26 35 8 60 "the dialogue box"
  expect_near 76 600 400 40 255 255 255 40 5 "the first line's letters"
}
snap_until classroom classroom_shown
# Clicks below the decisions show each next line until the question.
click_until 700 650 "Sample game: the short story asks its question."
# Mira asks it: her name bar (its rose face) runs on over the box's top edge
# (572) below her name's letters.
decisions_shown() {
  expect_near 340 260 400 60 26 26 36 8 60 "the first decision's bar"
  expect_near 340 380 400 60 24 22 34 8 60 "the second decision's bar"
  expect_near 96 536 100 36 255 255 255 40 10 "Mira's name"
  expect_near 220 576 180 5 214 96 128 16 90 "Mira's name bar below her name"
}
snap_until question decisions_shown
click_until 700 300 "Sample game: the short story's choice was Orchard."
# In the orchard the speaker stands at the centre, lit, and the other
# figure stands aside, dimmed: while Juniper speaks, her purple robe is at
# the centre and Bramble's dimmed green robe slides to the left; Bramble's
# next line slides her back to the centre and Juniper to the right.
click_until 700 650 "Sample game: Juniper speaks."
juniper_speaks() {
  expect_near 640 400 80 100 122 82 164 12 80 "Juniper's robe at the centre"
  expect_near 260 400 80 100 18 35 23 12 80 "Bramble's dimmed robe on the left"
}
snap_until juniper juniper_speaks
# Both figures stand on the stage: Bramble's orange head and Juniper's dark
# robe (their skeletons' colours).
click_until 700 650 "Sample game: Bramble and Juniper are on stage."
figures_shown() {
  expect_near 0 0 1366 300 226 142 78 12 3 "Bramble's head"
  expect_near 0 200 1366 330 31 20 41 12 3 "Juniper's robe"
  expect_near 640 400 80 100 72 140 92 12 80 "Bramble's robe back at the centre"
  expect_near 1030 400 80 100 31 20 41 12 80 "Juniper's dimmed robe on the right"
}
snap_until stage figures_shown
click_until 700 650 "Sample game: the short story has ended."
expect_story_title ended
close_from_story_title
rm -rf "$GAME"
echo "PASS"

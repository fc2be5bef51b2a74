#!/usr/bin/env bash
# The text adventure's two battles on fixed dice. The typing battle, won at
# the keyboard, all typed at a typist's speed (40 ms a key): Text Adventure
# on the title (clicked), up to the lamp room for the lamp, down and out
# into the yard,
# "fight gull" (checked on the command line's screenshot), then the five
# words of the first attack turn in one go, once its time bar is drawn: the
# results list all five and the gull falls in that turn.
# The sample then prints where the player is and what they carry on standard
# output; the gull is gone, so a second "fight gull" starts nothing. Then the
# word-card battle: up in the lamp room "fight ghost" deals a hand of cards,
# two sentences clicked from it and their Act buttons beat the ghost (its
# health bar halved by the first), and it is gone for good too.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

. "$(dirname "$0")/text_adventure_lib.sh"
# The gull's attack words, as the sample's Battles.lua lists them: the first
# turn offers all five (no two start with the same letter).
ATTACK_WORDS="wave gale buoy calm foam"
WON="Sample game: the text adventure's battle was won against the gull; "
BEGINS="Sample game: the text adventure's battle with the gull begins."

GAME=$(fresh_game "$SAMPLE")
mkdir -p "$GAME/DeveloperLocal"
echo "giTextSeed = 5" > "$GAME/DeveloperLocal/Override.lua"
start_game "$GAME" > "$GAME/stdout.txt"
wait_for_line "$GAME" "$TITLE_LINE"
press space                  # any key ends the intro fade

die() { kill -9 "$PID" 2>/dev/null; cat "$GAME/stderr.txt" >&2; fail "$*"; }
count() { grep -c -F -x -- "$1" "$GAME/stderr.txt"; }

open_adventure 1
say "north" "$(answer north Stairs 0)"
say "north" "$(answer north "Lamp Room" 0)"
say "take lamp" "$(answer "take lamp" "Lamp Room" 1)"
say "south" "$(answer south Stairs 1)"
say "south" "$(answer south Hall 1)"
say "east" "$(answer east Yard 1)"
type_text "fight gull"
expect_command_line_fight_gull typed-fight-gull
xdotool key Return
wait_for_line "$GAME" "$(answer "fight gull" Yard 1)" 30
[ "$(count "$BEGINS")" = 1 ] || die "the battle did not begin"

# The first turn takes input once its time bar is drawn full (red from x 3
# to 1360 at y 579 to 605): wait for it on the screen.
i=0
until snap turn-begins; region 10 582 1300 20 255 0 0 40; [ $((NEAR * 100 / TOTAL)) -ge 95 ]; do
  i=$((i + 1)); [ $i -lt 200 ] || die "the attack turn never took input"
  sleep 0.2
done
expect_near 10 582 1300 20 255 0 0 40 95 "the full time bar of the attack turn"
# The gull's health line stands 25 above its picture, clear of the words
# that circle 150 round the picture's centre (384): the picture is tall
# enough to lift it above the topmost word's box (from y 214).
gull_health_clear() {
  expect_near 975 168 100 30 255 255 255 60 3 "the gull's health line above the circling words" &&
    expect_not_near 975 206 100 6 255 255 255 60 1 "nothing of it as low as the words' boxes"
}
snap_until gull-health gull_health_clear

# All five words typed at a typist's speed, in one go: every one counts.
type_text "$ATTACK_WORDS"
# The results list them one a line in the box on the player's side; the
# fifth ("foam: +30% + 40%") is drawn at y 328 to 344 once all five are
# tallied (with four, that row stays the empty line before the bonus). The
# stem of its "f" (canvas 236, 336 and 340) is watched pixel by pixel, which
# is quick enough for the two seconds the list stands, then the row probed.
white_at() {
  read -r R G B < <("$XWIN" pixel "$1" "$2")
  [ "$R" -ge 200 ] && [ "$G" -ge 200 ] && [ "$B" -ge 200 ]
}
STEM1=$(screen_rect 236 336 1 1) STEM2=$(screen_rect 236 340 1 1)
i=0
until white_at ${STEM1% * *} && white_at ${STEM2% * *}; do
  i=$((i + 1))
  [ $i -lt 20000 ] && [ "$(grep -c -F -- "$WON" "$GAME/stderr.txt")" = 0 ] ||
    { snap results; die "the results never listed a fifth word"; }
done
snap results
expect_near 234 328 170 16 255 255 255 60 5 "the fifth word's line of the results"
# Five words deal 16 against the gull's 8: it falls in the first turn, so no
# defend turn took a hit point.
wait_for_line "$GAME" "${WON}20 hit points left." 60

say "look" "$(answer look Yard 1)"
say "fight gull" "$(answer "fight gull" Yard 1)"
[ "$(count "$BEGINS")" = 1 ] || die "a beaten gull was fought again"

# The word-card battle with the ghost in the lamp room, won with two
# sentences of clicked cards on the same dice. Its hand of seven lies from
# x 410 to 955, 93 apart: and, strike, flame, wave, strike, light, stone.
# "flame strike" deals 2 + 3 and 2 for the ghost's weakness to fire, 7 of
# its 14; "light strike" 1 + 3 and 3 for its weakness to life, the other 7.
GHOST_BEGINS="Sample game: the text adventure's battle with the ghost begins."
say "w" "$(answer w Hall 1)"
say "n" "$(answer n Stairs 1)"
say "n" "$(answer n "Lamp Room" 1)"
say "fight ghost" "$(answer "fight ghost" "Lamp Room" 1)"
[ "$(count "$GHOST_BEGINS")" = 1 ] || die "the ghost's battle did not begin"
card() { focus_game; xdotool mousemove --window "$WIN" "$1" 590 click 1; let_game_run; }
ACT="610 410 40 30 200 40 45 30"
act_shown() { expect_near $ACT 90 "the Act button over the sentence"; }
snap_until hand expect_near 578 570 40 40 235 150 100 40 70 "the flame card in the hand"
card 598; card 504                   # flame, then strike
snap_until flame-strike act_shown
xdotool mousemove --window "$WIN" 680 427 click 1
# The ghost's health bar (x 705 to 867) is left red to its middle.
half_health() {
  expect_near 710 20 70 10 210 40 60 30 90 "the ghost's health bar's left half" &&
    expect_not_near 792 20 70 10 210 40 60 30 0 "its right half emptied"
}
snap_until ghost-hit half_health
snap_until hand-after expect_near 841 570 40 40 225 150 210 40 70 "the light card still in the hand"
card 861; card 768                   # light, then the other strike
snap_until light-strike act_shown
xdotool mousemove --window "$WIN" 680 427 click 1
wait_for_line "$GAME" "Sample game: the text adventure's battle was won against the ghost; 20 hit points left." 60
# The keeper's row of hearts (red dots from x 990 at y 15) is the battle's:
# it goes with it.
snap_until after-ghost expect_not_near 986 12 160 12 210 40 60 40 0 "the battle's hearts above the keeper"
say "fight ghost" "$(answer "fight ghost" "Lamp Room" 1)"
[ "$(count "$GHOST_BEGINS")" = 1 ] || die "a beaten ghost was fought again"

kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || die "status $STATUS"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
grep -q -F -x "Text adventure: in Yard carrying brass lamp." "$GAME/stdout.txt" ||
  { cat "$GAME/stdout.txt" >&2; fail "no report of the yard and the lamp on standard output"; }
grep -q -F -x "Text adventure: in Lamp Room carrying brass lamp." "$GAME/stdout.txt" ||
  { cat "$GAME/stdout.txt" >&2; fail "no report of the lamp room after the ghost's battle"; }
rm -rf "$GAME"
echo "PASS"

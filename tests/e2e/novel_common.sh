# What the two short-story runs share ($GAME, $PID and $WIN set by start_game).

# Clicks a window point until the game prints the line ($4 times; once by
# default), letting the game run between clicks; gives up after 60 seconds
# (times E2E_PATIENCE).
click_until() {
  local x=$1 y=$2 line=$3 times=${4:-1} deadline=$((SECONDS + $(patience 60)))
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -ge "$times" ]; do
    xdotool mousemove --window "$WIN" "$x" "$y" click 1
    let_game_run
    [ $SECONDS -lt $deadline ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}


# From the sample's title menu to the story's own title: "Short Story" is
# chosen with the keyboard; the first story title of a run opens on its
# disclaimer.
open_short_story() {
  wait_for_line "$GAME" "$TITLE_LINE"
  press space                  # any key ends the intro fade
  snap_until title-shown expect_near 204 300 2 150 200 190 150 12 90 "the title's panel border"
  press Down                   # the first arrow lights a button:
  press Up                     # "Load Game", then down past "Options"
  press Down                   # and "Room Adventure"
  press Down
  press Down
  press_until Return "Sample game: the short story's title is open."
}

# The novel's title card (its rose bar, half of a band that holds it
# wherever the card's bob puts it) and the New Game box, which reaches below
# its 65 pointer rows (426 to 491) to hold its label.
story_title_shown() {
  expect_near 400 170 560 20 214 96 128 24 35 "the title card's rose bar"
  expect_near 90 436 430 45 24 22 34 12 40 "the New Game box"
  expect_near 90 495 430 12 24 22 34 12 80 "the New Game box below its label"
}
expect_story_title() {
  snap_until "$1" story_title_shown
}

# The end of a run: the story's title's corner cross closes the program.
close_from_story_title() {
  xdotool mousemove --window "$WIN" 16 15 click 1
  wait_exit "$PID" 30
  [ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
  grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
  expect_clean_log "$GAME"
}

#!/usr/bin/env bash
# The title's Options screen as the player meets it, from the sample's own
# stored values: a fresh copy stores no volumes, so the music stands at 75
# and the sounds at 100. Each slider's handle stands at its value and each
# value is written under its own track, clear of the next row. Apply keeps
# both; a return to the title from a game (the text adventure's "title")
# leaves them as stored, and so does a second start; the configuration
# written at each exit holds them.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/text_adventure_lib.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
grep -q "Volume" "$GAME/Config_Engine.lua" && fail "the sample's configuration stores a volume; this run starts from none"

# The tracks run from x TRACK_LEFT to TRACK_RIGHT at y MUSIC_Y and SOUND_Y;
# an empty row follows each slider, so the sound's row stands two rows
# below the music's. A handle is a white triangle standing on its track, its
# tip at the value. Each value is written in small figures centred under its
# track's middle, its line beginning 8 below the track, and ends above the
# next named row (the sound's, then Menu Look's, whose text begins 3 below
# the row's top, 12 above its middle).
TRACK_LEFT=675 TRACK_RIGHT=825 MUSIC_Y=336 SOUND_Y=384 LOOK_Y=432
MIDDLE=$(((TRACK_LEFT + TRACK_RIGHT) / 2))
value_placed() { # TRACK_Y NEXT_ROW_Y WHAT
  local row_top=$(($2 - 12))
  expect_colours $((MIDDLE - 10)) $(($1 + 8)) 20 12 4 "the $3 value under its track's middle" &&
    expect_not_near $((MIDDLE - 18)) $(($1 + 3)) 36 4 255 255 255 90 1 "nothing between the $3 track and its value" &&
    expect_not_near $((MIDDLE - 18)) $((row_top - 6)) 36 8 255 255 255 90 1 "the $3 value ends above the next row"
}
options_shown() {
  local music=$((TRACK_LEFT + 150 * 75 / 100)) sound=$TRACK_RIGHT
  expect_near $((music - 8)) $((MUSIC_Y - 11)) 16 4 255 255 255 40 40 "the music handle at 75" &&
    expect_not_near $((TRACK_LEFT + 150 * 40 / 100 - 8)) $((MUSIC_Y - 11)) 16 4 255 255 255 40 5 "no music handle at 40" &&
    expect_near $((sound - 8)) $((SOUND_Y - 11)) 16 4 255 255 255 40 40 "the sound handle at 100" &&
    expect_not_near $((TRACK_LEFT + 150 * 75 / 100 - 8)) $((SOUND_Y - 11)) 16 4 255 255 255 40 5 "no sound handle at 75" &&
    value_placed $MUSIC_Y $SOUND_Y music &&
    value_placed $SOUND_Y $LOOK_Y sound
}

# Opens Options (the n-th time), checks it, and Applies.
options_apply() {
  click_until_printed 251 359 "Sample game: menu action 2." "$1"   # "Options"
  snap_until "options-$1" options_shown
  click_until_printed 547 461 "Sample game: menu action 10." "$1"  # "Apply"
}

expect_stored() {
  grep -q -x 'OM_SetOption("MusicVolume", "75")' "$GAME/Config_Engine.lua" ||
    { cat "$GAME/Config_Engine.lua" >&2; fail "$1: the music volume was not kept"; }
  grep -q -x 'OM_SetOption("SoundVolume", "100")' "$GAME/Config_Engine.lua" ||
    { cat "$GAME/Config_Engine.lua" >&2; fail "$1: the sound volume was not kept"; }
}

quit_game() {
  kill -INT "$PID"
  wait_exit "$PID" 30
  [ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
}

start_game "$GAME"
trap 'kill -9 "$PID" 2>/dev/null' EXIT
wait_for_line "$GAME" "$TITLE_LINE"
press space                                         # any key ends the intro fade
options_apply 1
# Into the text adventure and back: the return to the title resets the game.
open_adventure 1
say "title" "$(answer title Hall 0)"
printed_within "$(patience 30)" "$TITLE_LINE" 2 || fail "the title did not come back"
options_apply 2
quit_game
expect_stored "the first run"

# A second start reads the stored values.
mv "$GAME/stderr.txt" "$GAME/stderr-1.txt"
start_game "$GAME"
wait_for_line "$GAME" "$TITLE_LINE"
press space
options_apply 1
quit_game
expect_stored "the second run"
rm -rf "$GAME"
echo "PASS"

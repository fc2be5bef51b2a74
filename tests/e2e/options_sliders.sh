#!/usr/bin/env bash
# The title's Options screen as the player meets it: the configuration holds
# the music at 40 and the sounds at 100; each slider's handle stands at its
# value and each value is written under its own track (not on the next
# row's). Apply keeps both values, and the configuration script written at
# exit holds them.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
printf '%s\n' 'OM_SetOption("MusicVolume", "40")' 'OM_SetOption("SoundVolume", "100")' >> "$GAME/Config_Engine.lua"
start_game "$GAME"
trap 'kill -9 "$PID" 2>/dev/null' EXIT
wait_for_line "$GAME" "$TITLE_LINE"
press space                                         # any key ends the intro fade
click_until_printed 251 359 "Sample game: menu action 2."   # "Options"

# The tracks run from x 683 to 833 at y 360 (music) and 384 (sound); a
# handle is a white triangle standing on its track, its tip at the value.
# The values under the tracks' middle (x 758): the music's between the two
# tracks, the sound's below its own, and nothing right on the sound track's
# top, where the music's value used to fall. Screenshots are taken until the
# screen has opened and all of them hold.
options_shown() {
  expect_near 735 349 16 4 255 255 255 40 40 "the music handle at 40" &&
    expect_not_near 787 349 16 4 255 255 255 40 5 "no music handle at 75" &&
    expect_near 825 373 16 4 255 255 255 40 40 "the sound handle at 100" &&
    expect_not_near 712 373 16 4 255 255 255 40 5 "no sound handle at 75" &&
    expect_colours 748 364 22 12 4 "the music value under its track" &&
    expect_not_near 748 381 22 3 255 255 255 90 3 "nothing right on the sound track's top" &&
    expect_colours 748 388 22 12 4 "the sound value under its track"
}
snap_until options options_shown

click_until_printed 547 437 "Sample game: menu action 10."  # "Apply"
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q -x 'OM_SetOption("MusicVolume", "40")' "$GAME/Config_Engine.lua" ||
  { cat "$GAME/Config_Engine.lua" >&2; fail "the music volume was not kept"; }
grep -q -x 'OM_SetOption("SoundVolume", "100")' "$GAME/Config_Engine.lua" ||
  { cat "$GAME/Config_Engine.lua" >&2; fail "the sound volume was not kept"; }
rm -rf "$GAME"
echo "PASS"

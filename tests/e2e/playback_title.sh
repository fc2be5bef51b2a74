#!/usr/bin/env bash
# The SDLFMOD program on the sample game: it boots to the title, its title
# music reaches the audio device (SDL's disk driver captures what the mixer
# sends), and the window's close request ends it cleanly.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
(cd "$GAME" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$GAME/out.raw" exec "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
"$XWIN" wait "Quillmoss Engine" "$(patience 30)" "$PID" || { kill -9 "$PID"; fail "no window"; }
wait_for_line "$GAME" "$TITLE_LINE" 30
# The title music fades in and plays a while.
capture_two_seconds "$GAME/out.raw"
"$XWIN" shot "$GAME/title.png" || fail "no screenshot of the title"
"$XWIN" close "Quillmoss Engine" "$PID" || fail "could not ask the window to close"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
expect_clean_log "$GAME"
grep -q "Error booting sound system" "$GAME/stderr.txt" && fail "the playback system did not start"
grep -q "cannot open" "$GAME/stderr.txt" && { cat "$GAME/stderr.txt" >&2; fail "a sound file did not open"; }
[ -s "$GAME/title.png" ] || fail "empty screenshot"
expect_sound "$GAME/out.raw"
rm -rf "$GAME"
echo "PASS (peak $PEAK)"

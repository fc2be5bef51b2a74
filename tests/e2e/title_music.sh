#!/usr/bin/env bash
# The sample game's title music plays through the audio device: SDL's disk
# driver captures what the mixer sends to it, and the capture is not silent.
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
(cd "$GAME" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$GAME/out.raw" exec "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
wait_for_line "$GAME" "$TITLE_LINE" 30
# The title music fades in and plays a while.
capture_two_seconds "$GAME/out.raw"
kill -INT "$PID"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
grep -q "AudioManager:  Loaded Data/Audio/Title.ogg" "$GAME/stderr.txt" || fail "title music not loaded"
expect_sound "$GAME/out.raw"
rm -rf "$GAME"
echo "PASS (peak $PEAK)"

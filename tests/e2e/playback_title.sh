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
# The title music fades in and plays a while: SDL's disk driver writes the
# mix at the device's own pace, so two seconds of stereo float samples at
# 48 kHz in the capture are two seconds of music, however loaded the machine.
for i in $(seq 1 $(($(patience 30) * 10))); do
  [ "$(stat -c %s "$GAME/out.raw" 2>/dev/null || echo 0)" -ge 768000 ] && break
  sleep 0.1
done
"$XWIN" shot "$GAME/title.png" || fail "no screenshot of the title"
"$XWIN" close "Quillmoss Engine" "$PID" || fail "could not ask the window to close"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
expect_clean_log "$GAME"
grep -q "Error booting sound system" "$GAME/stderr.txt" && fail "the playback system did not start"
grep -q "cannot open" "$GAME/stderr.txt" && { cat "$GAME/stderr.txt" >&2; fail "a sound file did not open"; }
[ -s "$GAME/title.png" ] || fail "empty screenshot"
[ -s "$GAME/out.raw" ] || fail "nothing was mixed"
PEAK=$(od -An -tf4 -v "$GAME/out.raw" | awk '{for(i=1;i<=NF;i++){v=$i<0?-$i:$i; if(v>m)m=v}} END{printf "%.3f", m}')
awk -v p="$PEAK" 'BEGIN{exit !(p > 0.05)}' || fail "the capture is silent (peak $PEAK)"
rm -rf "$GAME"
echo "PASS (peak $PEAK)"

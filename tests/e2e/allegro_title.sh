#!/usr/bin/env bash
# The Allegro program boots the sample game, draws its title menu (measured on
# the screen) and shuts down cleanly on the window's close request. Its audio
# goes through Allegro to an ALSA null device, so no sound card is needed.
set -u
ENGINE=$1 XWIN=$2 SAMPLE=$3
. "$(dirname "$0")/common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$GAME/asound-null.conf"
(cd "$GAME" && ALSA_CONFIG_PATH="$GAME/asound-null.conf" exec "$ENGINE" 2> "$GAME/stderr.txt") &
PID=$!
# A failed check must not leave the program running.
trap 'kill -9 "$PID" 2>/dev/null' EXIT
"$XWIN" wait "Quillmoss Engine" 30 "$PID" || { kill -9 "$PID"; fail "no window"; }
wait_for_line "$GAME" "$TITLE_LINE" 30

# Reads one screen pixel as "R G B" into R, G, B.
pixel() { read -r R G B < <("$XWIN" pixel "$1" "$2"); }
# The title fades in: wait for the panel's light border.
for i in $(seq 1 100); do
  pixel 205 380
  [ "$R" -ge 190 ] && [ "$G" -ge 180 ] && [ "$B" -ge 140 ] && break
  sleep 0.2
done
[ "$R" -gt 150 ] && [ "$G" -gt 150 ] && [ "$B" -gt 100 ] || fail "no light panel border at 205,380 ($R $G $B)"
pixel 680 300
[ "$R" -lt 30 ] && [ "$G" -lt 30 ] && [ "$B" -lt 30 ] || fail "the title panel is not dark at 680,300 ($R $G $B)"
pixel 100 100
[ "$B" -gt "$R" ] && [ "$B" -gt 30 ] || fail "no blue-grey backdrop at 100,100 ($R $G $B)"
# The heading's white letters on the first text row.
white=0
for x in $(seq 216 2 260); do
  pixel "$x" 308
  if [ "$R" -gt 220 ] && [ "$G" -gt 220 ] && [ "$B" -gt 220 ]; then white=$((white + 1)); fi
done
[ "$white" -gt 0 ] || { "$XWIN" shot "$GAME/title.png"; fail "no heading text drawn (screen: $GAME/title.png)"; }

"$XWIN" close "Quillmoss Engine" "$PID" || fail "could not ask the window to close"
wait_exit "$PID" 30
[ "$STATUS" = "0" ] || { cat "$GAME/stderr.txt" >&2; fail "close-request run ended with status $STATUS"; }
grep -q -x " AudioManager:  Loaded Data/Audio/Title.ogg to 1." "$GAME/stderr.txt" || fail "the title music was not loaded"
grep -q "Error booting sound system" "$GAME/stderr.txt" && fail "Allegro's audio did not start"
grep -q "^Destruction complete, took [0-9.]* seconds.$" "$GAME/stderr.txt" || fail "no destruction line"
# The first start has no load counters yet: that passes quietly.
grep -q "Lua Error" "$GAME/stderr.txt" && { cat "$GAME/stderr.txt" >&2; fail "a Lua error on the first start"; }
[ -f "$GAME/LoadCountersAL.lua" ] || fail "no LoadCountersAL.lua written"
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

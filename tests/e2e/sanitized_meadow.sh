#!/usr/bin/env bash
# The real program of the sanitizer build (AddressSanitizer, LeakSanitizer,
# UndefinedBehaviorSanitizer) boots the sample game, starts a new game on the
# meadow with the walker standing in its west gate ("DeveloperLocal/
# Override.lua"), so that the gate takes it out and the meadow is built a
# second time, and quits with Ctrl-C. It must end with status 0 and no
# sanitizer report; known leaks inside system libraries are suppressed by
# tests/lsan.supp (LSAN_OPTIONS).
set -u
ENGINE=$1 SAMPLE=$2
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/meadow_common.sh"
[ -n "${DISPLAY:-}" ] || fail "needs an X display"

GAME=$(fresh_game "$SAMPLE")
# Each first run of the meadow's constructor (the one that builds the level)
# says so, in this copy only.
MARK="e2e: the meadow was built."
printf '\nif(iStage == 0) then Debug_ForcePrint("%s\\n") end\n' "$MARK" \
  >> "$GAME/Data/Adventure/Maps/SampleMeadow/Constructor.lua"
built() { grep -c -F -x -- "$MARK" "$GAME/stderr.txt" 2>/dev/null || true; }
# The west gate (map pixels 0 to 16 on the path's row, 128 to 144) fires once
# the walker's 8x8 body lies inside it.
place_walker 4 132 6

# Mesa unloads its software driver at shut-down, before the leak check, and
# the check then counts the driver's own blocks as leaks whose frames it can
# no longer name (so no suppression can match them). Loaded ahead of time
# (after the sanitizer runtime where the program loads it as a shared
# library, as GCC's builds do: it must come first) the driver stays.
ASAN_RUNTIME=$(ldd "$ENGINE" | awk '/libasan/ { print $3; exit }')
DRIVER=$(ls /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so 2>/dev/null | head -n 1)
if [ -n "$DRIVER" ]; then
  REAL_ENGINE=$ENGINE
  ENGINE=$GAME/engine-with-driver.sh
  printf '#!/bin/sh\nLD_PRELOAD="%s" exec "%s" "$@"\n' "${ASAN_RUNTIME:+$ASAN_RUNTIME }$DRIVER" "$REAL_ENGINE" > "$ENGINE"
  chmod +x "$ENGINE"
fi
start_game "$GAME"
wait_for_line "$GAME" "Sample game: title menu populated." 120
press space                  # any key ends the intro fade
press Down                   # "Load Game"
press_until Return "Sample game: menu action 1."
let_game_run 60
# The load screen's New Game card, at canvas (683, 169) in the 1366x768 window.
xdotool mousemove --window "$WIN" 683 169 click 1
wait_for_line "$GAME" "$MARK" 60
i=0
while [ "$(built)" -lt 2 ] && [ $i -lt $(($(patience 60) * 10)) ]; do sleep 0.1; i=$((i + 1)); done
[ "$(built)" -ge 2 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "the west gate never built the meadow again"; }
let_game_run 60
kill -INT "$PID"
wait_exit "$PID" 120
if grep -n -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$GAME/stderr.txt"; then
  sed -n '/Sanitizer\|runtime error/,$p' "$GAME/stderr.txt" | head -60 >&2
  fail "a sanitizer reported"
fi
[ "$STATUS" = "0" ] || { tail -40 "$GAME/stderr.txt" >&2; fail "status $STATUS"; }
expect_clean_log "$GAME"
rm -rf "$GAME"
echo "PASS"

# What the two text adventure runs share: opening the adventure from the
# title, typing at a typist's speed and what the command line shows.

# Where the sample's title menu draws "Text Adventure" in a 1366x768 window.
BUTTON_X=240 BUTTON_Y=431

# Clicks the button until the adventure has opened n times.
open_adventure() {
  click_until_printed "$BUTTON_X" "$BUTTON_Y" "Sample game: the text adventure is open." "$1"
}

# Types text as a quick typist does: every key on its own, 40 ms apart.
type_text() { xdotool type --delay 40 -- "$1"; }

# "> fight gull" typed on the command line ends its last letter at canvas x
# 115 (the log's font as the sample stages it); any letter lost would end it
# further left. Waits (up to 30 seconds) for the window to show it whole,
# then probes it there: its last letter, and nothing after it.
expect_command_line_fight_gull() {
  local until=$((SECONDS + 30)) ink after
  while :; do
    snap "$1"
    region 112 704 4 16 0 0 0 120; ink=$((NEAR * 100 / TOTAL))
    region 118 702 60 22 0 0 0 120; after=$((NEAR * 100 / TOTAL))
    [ "$ink" -ge 20 ] && [ "$after" -le 1 ] && break
    [ $SECONDS -lt $until ] || break
    sleep 0.3
  done
  expect_near 112 704 4 16 0 0 0 120 20 "the last letter of '> fight gull' on the command line"
  expect_not_near 118 702 60 22 0 0 0 120 1 "nothing after '> fight gull'"
}

# Types a command and Enter, then waits for the sample's answer line.
say() {
  local command=$1 line=$2 i=0 before
  before=$(grep -c -F -x -- "$line" "$GAME/stderr.txt")
  type_text "$command"
  xdotool key Return
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -gt "$before" ]; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt $(($(patience 30) * 10)) ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}
answer() { echo "Sample game: the text adventure answered $1; you are in the $2, carrying $3 things."; }

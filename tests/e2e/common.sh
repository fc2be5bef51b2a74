# Shared helpers of the end-to-end tests.
fail() { echo "FAIL: $*" >&2; exit 1; }

# Copies the staged sample game into a fresh folder and prints its path.
fresh_game() {
  local dir
  dir=$(mktemp -d /tmp/quill-e2e-XXXXXX)
  cp -r "$1"/. "$dir"/
  echo "$dir"
}

# Checks that every line of the expected list appears in the file, in order.
expect_lines_in_order() {
  local file=$1; shift
  local rest
  rest=$(cat "$file")
  for line in "$@"; do
    local at
    at=$(printf '%s\n' "$rest" | grep -n -F -x -m1 -- "$line" | cut -d: -f1)
    [ -n "$at" ] || { echo "--- output ---" >&2; cat "$file" >&2; fail "missing or out of order: '$line'"; }
    rest=$(printf '%s\n' "$rest" | tail -n +"$((at + 1))")
  done
}

# Waits for a child process to end (at most $2 seconds); sets STATUS to its
# exit status, or to "timeout" after killing it.
wait_exit() {
  local pid=$1 limit=${2:-20} i=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.1; i=$((i + 1))
    if [ $i -ge $((limit * 10)) ]; then kill -9 "$pid"; wait "$pid" 2>/dev/null; STATUS=timeout; return; fi
  done
  wait "$pid"; STATUS=$?
}

# The three ErrorLog.txt entries of a clean run, in the asctime form.
expect_clean_log() {
  local log=$1/ErrorLog.txt
  [ -f "$log" ] || fail "no ErrorLog.txt"
  local stamp='^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$'
  [ "$(wc -l < "$log")" -eq 6 ] || { cat "$log" >&2; fail "ErrorLog.txt should hold three entries"; }
  for n in 1 3 5; do sed -n "${n}p" "$log" | grep -E -q "$stamp" || { cat "$log" >&2; fail "line $n is not an asctime stamp"; }; done
  [ "$(sed -n 2p "$log")" = " - Begin program execution." ] || fail "begin line"
  [ "$(sed -n 4p "$log")" = " - Program execution completing, deallocating memory." ] || fail "completing line"
  [ "$(sed -n 6p "$log")" = " - Program execution finished normally." ] || fail "finished line"
}

# Starts the engine in the game folder with stderr to stderr.txt; sets PID,
# then WIN to its window once it is mapped, and points the mouse into it so
# the window has the keyboard (the bare X server focuses under the pointer).
start_game() {
  local game=$1; shift
  (cd "$game" && exec "$ENGINE" "$@" 2> "$game/stderr.txt") &
  PID=$!
  WIN=$(timeout 30 xdotool search --sync --onlyvisible --pid "$PID" 2>/dev/null | head -1)
  [ -n "$WIN" ] || { kill -9 "$PID" 2>/dev/null; fail "no window"; }
  xdotool mousemove --window "$WIN" 4 4
}

# Waits up to $3 seconds for a fixed line in a file.
wait_for_file_line() {
  local file=$1 line=$2 limit=${3:-20} i=0
  until grep -q -F -x -- "$line" "$file" 2>/dev/null; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt $((limit * 10)) ] || { cat "$file" >&2; fail "never printed: '$line'"; }
  done
}

# Waits up to $3 seconds for a fixed line in the game's stderr.txt.
wait_for_line() { wait_for_file_line "$1/stderr.txt" "$2" "${3:-20}"; }

# The last line the sample prints on its way to the title menu: past it the
# main loop runs.
TITLE_LINE="Sample game: title menu populated."

# Sends one key to the game's window, with a pause for the loop to see it.
press() {
  xdotool key --clearmodifiers "$1"
  sleep 0.25
}

# Presses a key until the game started by start_game prints the line (the
# menus take keys only once their fades allow); gives up after 40 presses.
press_until() {
  local key=$1 line=$2 i=0
  until grep -q -F -x -- "$line" "$GAME/stderr.txt"; do
    press "$key"; sleep 0.5; i=$((i + 1))
    [ $i -lt 40 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}

# Clicks the canvas point ($1, $2) of the game started by start_game until
# it has printed the line $4 times (once by default): the title menu takes
# clicks once its fade allows. Gives up after 40 clicks.
click_until_printed() {
  local x=$1 y=$2 line=$3 times=${4:-1} i=0
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -ge "$times" ]; do
    xdotool mousemove --window "$WIN" "$x" "$y" click 1
    sleep 0.5; i=$((i + 1))
    [ $i -lt 40 ] || { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line'"; }
  done
}

# From the running game's title to a new game on the meadow with the party
# made ($GAME and $PID set by start_game).
start_new_game() {
  wait_for_line "$GAME" "$TITLE_LINE"
  press space                                        # any key ends the intro fade
  sleep 1
  press Down                                         # the first arrow lights a button:
  press Up                                           # "Load Game"
  press_until Return "Sample game: menu action 1."
  sleep 1
  press Up                                           # "New Game"
  press_until Return "Sample game: the party is ready."
}

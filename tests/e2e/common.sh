# Shared helpers of the end-to-end tests.
fail() { echo "FAIL: $*" >&2; exit 1; }

# Every limit below is a limit on failing, never a pause before a check, and
# is multiplied by E2E_PATIENCE (4 unless set): a machine at load 50 runs the
# program many times slower than a quiet one, and a passing run is no slower
# for a longer limit.
E2E_PATIENCE=${E2E_PATIENCE:-4}
patience() { echo $(($1 * E2E_PATIENCE)); }

# A failed check must not leave the program running: its window would stay
# on the shared X server for the tests after this one. (Scripts that set
# their own EXIT trap kill it there.)
end_leftover_game() { [ -n "${PID:-}" ] && kill -9 "$PID" 2>/dev/null; return 0; }
trap end_leftover_game EXIT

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
  local pid=$1 limit i=0
  limit=$(patience "${2:-20}")
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.1; i=$((i + 1))
    if [ $i -ge $((limit * 10)) ]; then kill -9 "$pid"; wait "$pid" 2>/dev/null; STATUS=timeout; return; fi
  done
  wait "$pid"; STATUS=$?
}

# Ends the game by Ctrl-C ($1 = signal) or by the window's close (close) and
# fails unless it exits with status 0 within 20 s.
end_game_by() {
  if [ "$1" = signal ]; then
    kill -INT "$PID"
  else
    "$XWIN" close "Quillmoss Engine" "$PID" || fail "could not ask the window to close"
  fi
  wait_exit "$PID" 20
  [ "$STATUS" = "0" ] || { tail -n 30 "$GAME/stderr.txt" >&2; fail "$1: the program ended with status $STATUS"; }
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
  # The pointer stays where the test before left it: put it in the corner
  # first, so the new window does not open with it over a menu entry.
  xdotool mousemove 4 4 2>/dev/null || true
  (cd "$game" && exec "$ENGINE" "$@" 2> "$game/stderr.txt") &
  PID=$!
  WIN=$(timeout "$(patience 30)" xdotool search --sync --onlyvisible --pid "$PID" 2>/dev/null | head -1)
  [ -n "$WIN" ] || { kill -9 "$PID" 2>/dev/null; fail "no window"; }
  xdotool mousemove --window "$WIN" 4 4
}

# SDL's disk driver writes the mix to a file at the device's own pace, so
# 768,000 bytes (two seconds of stereo float samples at 48 kHz) are two
# seconds of sound however loaded the machine. Waits until the capture $1
# holds two seconds more than it did at the call: the device writes silence
# while the game loads, and on a loaded machine that alone can fill two
# seconds.
capture_two_seconds() {
  local file=$1 want i
  want=$(($(stat -c %s "$file" 2>/dev/null || echo 0) + 768000))
  for i in $(seq 1 $(($(patience 30) * 10))); do
    [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ge "$want" ] && break
    sleep 0.1
  done
}

# Fails unless the capture $1 holds a sample louder than 0.05; sets PEAK.
expect_sound() {
  [ -s "$1" ] || fail "nothing was mixed"
  PEAK=$(od -An -tf4 -v "$1" | awk '{for(i=1;i<=NF;i++){v=$i<0?-$i:$i; if(v>m)m=v}} END{printf "%.3f", m}')
  awk -v p="$PEAK" 'BEGIN{exit !(p > 0.05)}' || fail "the capture is silent (peak $PEAK)"
}

# CPU time the running game ($PID) has used, in clock ticks (1/100 s).
game_cpu() { awk '{ print $14 + $15 }' "/proc/$PID/stat" 2>/dev/null || echo -1; }

# Lets the running game run: returns once $PID has used $1 more clock ticks
# of CPU (10 unless given: about ten of its frames) and at least 0.25 s have
# passed, or once it has ended. On a loaded machine the program gets less of
# the processor each second, and this waits that much longer, where a fixed
# sleep would not. Without $PID it sleeps 0.25 s.
let_game_run() {
  local need=${1:-10} start now i=0 limit
  if [ -z "${PID:-}" ] || ! kill -0 "$PID" 2>/dev/null; then sleep 0.25; return 0; fi
  start=$(game_cpu)
  limit=$(patience 30)
  sleep 0.25
  while now=$(game_cpu) && [ "$now" -ge 0 ] && [ $((now - start)) -lt "$need" ]; do
    sleep 0.05; i=$((i + 1))
    [ $i -lt $((limit * 20)) ] || return 0
  done
  return 0
}

# Gives the game's window ($WIN) the keyboard: keys sent through the X
# server go to the focused window, whatever the pointer or another window
# does meanwhile.
focus_game() {
  [ -n "${WIN:-}" ] || return 0
  xdotool windowfocus --sync "$WIN" 2>/dev/null || true
}

# Waits up to $3 seconds for a fixed line in a file.
wait_for_file_line() {
  local file=$1 line=$2 limit i=0
  limit=$(patience "${3:-20}")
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

# Sends one key to the game's window (given the keyboard first), then lets
# the game run a few frames (let_game_run), so that the next key comes in a
# later tick however loaded the machine is. The engine keeps a press and its
# release in order, one tick apart, so a short tap is never lost.
press() {
  focus_game
  xdotool key --clearmodifiers "$1"
  let_game_run
}

# Waits up to $2 seconds (not scaled) for the line $3 to be printed $4 times
# in the game's stderr.txt; false when it was not.
printed_within() {
  local limit=$1 line=$2 times=${3:-1} i=0 count
  while count=$(grep -c -F -x -- "$line" "$GAME/stderr.txt" 2>/dev/null); [ "${count:-0}" -lt "$times" ]; do
    [ $i -lt $((limit * 10)) ] || return 1
    sleep 0.1; i=$((i + 1))
  done
}

# Presses a key until the game started by start_game has printed the line
# $3 times (once by default; the menus take keys only once their fades
# allow): after each press it waits for the line a while, longer after each
# try, and gives up after 40 presses or 120 seconds (times E2E_PATIENCE).
press_until() {
  local key=$1 line=$2 times=${3:-1} i=0 deadline=$((SECONDS + $(patience 120)))
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -ge "$times" ]; do
    press "$key"; i=$((i + 1))
    printed_within $((1 + i / 10)) "$line" "$times" && break
    [ $i -lt 40 ] && [ $SECONDS -lt $deadline ] ||
      { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line' ($i presses of $key)"; }
  done
}

# Clicks the canvas point ($1, $2) of the game started by start_game until
# it has printed the line $4 times (once by default): the title menu takes
# clicks once its fade allows. Gives up after 40 clicks or 120 seconds
# (times E2E_PATIENCE).
click_until_printed() {
  local x=$1 y=$2 line=$3 times=${4:-1} i=0 deadline=$((SECONDS + $(patience 120)))
  until [ "$(grep -c -F -x -- "$line" "$GAME/stderr.txt")" -ge "$times" ]; do
    focus_game
    xdotool mousemove --window "$WIN" "$x" "$y" click 1
    let_game_run; i=$((i + 1))
    printed_within $((1 + i / 10)) "$line" "$times" && break
    [ $i -lt 40 ] && [ $SECONDS -lt $deadline ] ||
      { kill -9 "$PID"; cat "$GAME/stderr.txt" >&2; fail "never printed: '$line' ($i clicks)"; }
  done
}

# From the running game's title to a new game on the meadow with the party
# made ($GAME and $PID set by start_game).
start_new_game() {
  wait_for_line "$GAME" "$TITLE_LINE"
  press space                                        # any key ends the intro fade
  let_game_run 60
  press Down                                         # the first arrow lights a button:
  press Up                                           # "Load Game"
  press_until Return "Sample game: menu action 1."
  let_game_run 60
  press Up                                           # "New Game"
  press_until Return "Sample game: the party is ready."
}

# What the real program's window shows. snap NAME takes a screenshot into
# $GAME/shots/NAME.png (kept when a check fails); the probes below read the
# last one over a rectangle given in canvas pixels (1366x768), mapped through
# the window's place and letterbox. Each probe prints its figures, and a
# failing one says what it expected where.
XWIN=${XWIN:-${QUILL_XWIN:-}}
snap() {
  [ -n "$XWIN" ] || fail "no screenshot tool (QUILL_XWIN is unset)"
  mkdir -p "$GAME/shots"
  SHOT="$GAME/shots/$1.png"
  "$XWIN" shot "$SHOT" || fail "could not take the screenshot $1"
}

# The screen rectangle "X Y W H" of a canvas rectangle in the window $WIN.
screen_rect() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$WIN" | tr '\n' ' ')
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v g="$geometry" 'BEGIN {
    n = split(g, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); v[p[1]] = p[2] }
    s = v["WIDTH"] / 1366; if (v["HEIGHT"] / 768 < s) s = v["HEIGHT"] / 768
    ox = v["X"] + (v["WIDTH"] - 1366 * s) / 2; oy = v["Y"] + (v["HEIGHT"] - 768 * s) / 2
    sw = w * s; sh = h * s; if (sw < 1) sw = 1; if (sh < 1) sh = 1
    printf "%d %d %d %d", ox + x * s, oy + y * s, sw, sh }'
}

# region X Y W H [R G B TOL]: reads the rectangle of the last snap into
# MEAN (as "R G B"), COLOURS (distinct colours), NEAR (pixels within TOL of
# R G B) and TOTAL.
region() {
  local rect out
  rect=$(screen_rect "$1" "$2" "$3" "$4")
  shift 4
  # shellcheck disable=SC2086
  out=$("$XWIN" region "$SHOT" $rect "$@") || fail "could not read $SHOT"
  read -r _ r g b _ COLOURS _ NEAR _ TOTAL <<< "$out"
  MEAN="$r $g $b"
}

probe_says() { echo "probe $(basename "$SHOT" .png): $1 at ($2,$3 ${4}x$5): colours $COLOURS, mean $MEAN${6:-}"; }

# expect_colours X Y W H MIN WHAT: the rectangle is not flat (a drawn thing
# has at least MIN distinct colours there).
expect_colours() {
  region "$1" "$2" "$3" "$4"
  probe_says "$6" "$1" "$2" "$3" "$4"
  [ "$COLOURS" -ge "$5" ] ||
    fail "$6: expected at least $5 colours in the canvas rectangle ($1,$2 ${3}x$4), found $COLOURS (mean $MEAN; see $SHOT)"
}

# expect_near X Y W H R G B TOL MIN% WHAT: at least MIN% of the rectangle is
# within TOL of the colour; expect_not_near ... MAX% WHAT: at most MAX% is.
near_share() {
  local op=$1 bound=$2; shift 2
  region "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8"
  local pct=$((NEAR * 100 / TOTAL))
  probe_says "${10}" "$1" "$2" "$3" "$4" ", ${pct}% near $5 $6 $7"
  [ "$pct" "$op" "$9" ] ||
    fail "${10}: expected $bound $9% of ($1,$2 ${3}x$4) within $8 of $5 $6 $7, found $pct% (mean $MEAN, $COLOURS colours; see $SHOT)"
}
expect_near() { near_share -ge "at least" "$@"; }
expect_not_near() { near_share -le "at most" "$@"; }

# snap_until NAME PROBE ARGS...: takes screenshots until the probe (an
# expect_* call, or a function of several) passes on one: the frame after an
# event may not be drawn yet, and fades take their ticks. Gives up after 15
# seconds (times E2E_PATIENCE), then runs the probe on the last screenshot
# for its figures and verdict.
snap_until() {
  local name=$1 deadline=$((SECONDS + $(patience 15))); shift
  snap "$name"
  until ("$@") > /dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || break
    sleep 0.5; snap "$name"
  done
  "$@"
}

# press_then_shows KEY NAME PROBE ARGS...: presses the key, then takes
# screenshots until the probe passes (snap_until): the next key waits until
# the window shows that this one was taken.
press_then_shows() {
  local key=$1; shift
  press "$key"
  snap_until "$@"
}

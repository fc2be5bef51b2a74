# Helpers of the meadow's end-to-end runs (after common.sh).

# Puts the walker of the run's first new game at map pixels ($1, $2) with the
# facing $3 (0 north, 2 east, 4 south, 6 west), through the game copy's
# "DeveloperLocal/Override.lua".
place_walker() {
  mkdir -p "$GAME/DeveloperLocal"
  echo "gfaSampleMeadowStart = {$1, $2, $3}" >> "$GAME/DeveloperLocal/Override.lua"
}

# Waits up to $3 seconds for a fixed line in the game's stderr.txt; answers
# false when it never came.
wait_for_line_quietly() {
  local i=0
  until grep -q -F -x -- "$2" "$1/stderr.txt" 2>/dev/null; do
    sleep 0.1; i=$((i + 1))
    [ $i -lt $(($3 * 10)) ] || return 1
  done
}

# snap_until NAME CHECK: takes the screenshot NAME until the function CHECK
# (a chain of expect_* probes) holds, for at most 60 tries (fades and a slow
# machine delay what the window shows); then takes it once more and runs the
# check for real, so its figures are printed and a failure says what it
# expected where.
snap_until() {
  local name=$1 check=$2 i=0
  while [ $i -lt 60 ]; do
    snap "$name"
    ( "$check" ) > /dev/null 2>&1 && break
    sleep 0.5; i=$((i + 1))
  done
  snap "$name"
  "$check"
}

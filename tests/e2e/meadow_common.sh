# Helpers of the meadow's end-to-end runs (after common.sh).

# Puts the walker of the run's first new game at map pixels ($1, $2) with the
# facing $3 (0 north, 2 east, 4 south, 6 west), through the game copy's
# "DeveloperLocal/Override.lua".
place_walker() {
  mkdir -p "$GAME/DeveloperLocal"
  echo "gfaSampleMeadowStart = {$1, $2, $3}" >> "$GAME/DeveloperLocal/Override.lua"
}

# A fresh copy of the sample ($SAMPLE) started in $GAME, a new game begun and
# the meadow shown with no menu over it.
begin_on_meadow() {
  GAME=$(fresh_game "$SAMPLE")
  start_game "$GAME"
  start_new_game
  snap_until meadow expect_near 430 60 500 10 70 150 60 20 90 "the meadow with no menu over it"
}

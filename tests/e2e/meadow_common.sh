# Helpers of the meadow's end-to-end runs (after common.sh).

# Puts the walker of the run's first new game at map pixels ($1, $2) with the
# facing $3 (0 north, 2 east, 4 south, 6 west), through the game copy's
# "DeveloperLocal/Override.lua".
place_walker() {
  mkdir -p "$GAME/DeveloperLocal"
  echo "gfaSampleMeadowStart = {$1, $2, $3}" >> "$GAME/DeveloperLocal/Override.lua"
}

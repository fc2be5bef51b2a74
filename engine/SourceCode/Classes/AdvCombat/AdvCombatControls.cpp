// The player's controls in battle: not built yet; the player makes no choice.
#include "Classes/AdvCombat/AdvCombat.h"

void AdvCombat::HandlePlayerControls() {}

// What scripts set on a typing battle while filling it, as rows of the
// binding kit: the text level's "TL_SetTypeCombatProperty" family dispatches
// them on its typing battle.
//   "Add Word To Attack Pool" (word)
//   "Add Word To Defend Pool" (word)
//   "Add Enemy" (hit points, attack, defence, image path)
//   "Set Difficulty" (0 to 2)
#pragma once

#include "Managers/External/LuaBind.h"

class TypingCombat;

extern const luabind::Row<TypingCombat> kTypingCombatScriptRows[4];

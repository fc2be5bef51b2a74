/*
 * A table binds four script row names to calls on a typing battle. Each lambda reads its values
 * from the Lua stack and passes them straight to one method. Values start at stack index 2, and
 * the number after the name is the last index read, so the four values of "Add Enemy" give 5.
 */
#include "Classes/World/TextLevel/TypingCombat/TypingCombatRows.h"

#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"

using namespace luabind;

// clang-format off
const Row<TypingCombat> kTypingCombatScriptRows[4] = {
    {"Add Word To Attack Pool", 2,
     [](lua_State* L, TypingCombat* c) {
         c->RegisterAttackWord(ToText(L, 2));
         return 0;
     },
     0, "word: text"},
    {"Add Word To Defend Pool", 2,
     [](lua_State* L, TypingCombat* c) {
         c->RegisterDefendWord(ToText(L, 2));
         return 0;
     },
     0, "word: text"},
    {"Add Enemy", 5,
     [](lua_State* L, TypingCombat* c) {
         c->RegisterEnemy(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToText(L, 5));
         return 0;
     },
     0, "hp: int, attack: int, defence: int, image path: text"},
    {"Set Difficulty", 2,
     [](lua_State* L, TypingCombat* c) {
         c->SetDifficulty(ToInt(L, 2));
         return 0;
     },
     0, "difficulty: int"},
};
// clang-format on

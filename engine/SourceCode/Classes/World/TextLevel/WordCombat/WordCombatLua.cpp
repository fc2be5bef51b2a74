// The rows of TL_SetWordCombatProperty: how a script fills a word-card battle.
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Managers/External/LuaBind.h"

#include <cstdio>

namespace
{
using namespace luabind;

// Asks the installed hook at each call, so the target follows the level's current battle; with no
// hook installed it answers null instead of calling through a null pointer.
WordCombat* ScriptTarget() { return WordCombat::xScriptTarget ? WordCombat::xScriptTarget() : nullptr; }

// Answers 0, Lua's count of returned values, after a message on stderr, and raises no Lua error.
int NoCombat(lua_State*, const char* function, int)
{
    fprintf(stderr, "%s: Failed, Sentence Combat was NULL. Not initialized or not the active combat type.\n", function);
    return 0;
}

// The most shields one "Add Shields" call may ask for.
constexpr int kShieldCallLimit = 1000;

int AddCard(lua_State* L, WordCombat* combat, bool isAce)
{
    // The elements argument is narrowed to eight bits, so 256 would arrive as 0.
    combat->RegisterNewCard(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToText(L, 5), static_cast<uint8_t>(ToInt(L, 6)),
                            isAce);
    return 0;
}

// clang-format off
const Row<WordCombat> kSetRows[] = {
    {"Player Properties", 4,
     [](lua_State* L, WordCombat* c) {
         // Slot 1 is left to the property's name, so the values start at 2; the row's 4 counts the
         // name and three values.
         c->SetPlayerProperties(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
         return 0;
     }, 0, "hit points: int, maximum: int, potions: int"},
    {"Add Enemy", 4,
     [](lua_State* L, WordCombat* c) {
         c->RegisterEnemy(ToInt(L, 2), ToInt(L, 3), ToText(L, 4));
         return 0;
     }, 0, "name: int, entity: int, turns: text"},
    {"Add Attack To Enemy", 5,
     [](lua_State* L, WordCombat* c) {
         c->RegisterAttackToLastEnemy(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), static_cast<uint8_t>(ToInt(L, 5)));
         return 0;
     }, 0, "weight: int, damage: int, delay: int, flags: int"},
    {"Add Weakness To Enemy", 3,
     [](lua_State* L, WordCombat* c) {
         c->RegisterWeaknessToLastEnemy(ToInt(L, 2), ToInt(L, 3));
         return 0;
     }, 0, "group: int, value: int"},
    {"Add Card To Deck", 6, [](lua_State* L, WordCombat* c) { return AddCard(L, c, false); }, 0, "card type: int, effect type: int, severity: int, text: text, elements: int"},
    {"Set Ace Card", 6, [](lua_State* L, WordCombat* c) { return AddCard(L, c, true); }, 0, "card type: int, effect type: int, severity: int, text: text, elements: int"},
    {"Add Shields", 2,
     [](lua_State* L, WordCombat* c) {
         // Each shield past the fifteen held makes one fall, so a count
         // beyond any battle's use would only fill memory with falling ones.
         int count = 0;
         // When ToCount answers false, the row ends before any shield is added.
         if(!ToCount(L, 2, "TL_SetWordCombatProperty", kShieldCallLimit, count)) return 0;
         // The argument is a mask of element bits, so shields raised by a script carry no element.
         for(int i = 0; i < count; i++) c->GainShield(0);
         return 0;
     }, 0, "count: int"},
};
// clang-format on

const Errors kErrors = [] {
    Errors errors;
    errors.mNoObject = &NoCombat;
    return errors;
}();

// Objects in one file are initialised in the order of their definition, so the rows and kErrors
// must stay above this line.
const Family<WordCombat> kSet("TL_SetWordCombatProperty", kSetRows, Fetched(&ScriptTarget), 0, &kErrors);
}

int WordCombat::Hook_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

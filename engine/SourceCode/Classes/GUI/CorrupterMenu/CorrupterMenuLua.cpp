// The CM_ functions: the player's MP and the standing orders (readable with
// no level at all), the active level's summon script, and the summon
// catalogue.
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// clang-format off
const Row<CorrupterMenu> kGetRows[] = {
    {"MP", 0, [](lua_State* L, CorrupterMenu*) { lua_pushinteger(L, CorrupterMenu::xPlayerMP); return 1; },
     kStatic | kAnyCount, "-> int"},
    {"Standing Orders", 0,
     [](lua_State* L, CorrupterMenu*) { lua_pushstring(L, CorrupterMenu::xStandingOrders.c_str()); return 1; },
     kStatic | kAnyCount, "-> text"},
};
// clang-format on
// clang-format off
const Row<CorrupterMenu> kSetRows[] = {
    {"MP", 2, [](lua_State* L, CorrupterMenu*) { CorrupterMenu::xPlayerMP = ToInt(L, 2); return 0; }, 0, "mp: int"},
    {"Summon Script", 2, [](lua_State* L, CorrupterMenu* m) { m->SetSummonExecScript(ToText(L, 2)); return 0; }, 0, "summon script: text"},
};
// clang-format on
const Family<CorrupterMenu> kGet("CM_GetProperty", kGetRows, Fetched(&CorrupterMenu::Fetch), kCallWithoutObject);
const Family<CorrupterMenu> kSet("CM_SetProperty", kSetRows, Fetched(&CorrupterMenu::Fetch), kObjectBeforeName);

int Hook_CM_GetProperty(lua_State* L) { return kGet.Dispatch(L); }
int Hook_CM_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

// 1 argument: empties the catalogue. 7 to 12: name, HP, WP, MP cost, script
// number, icon path, portrait path and up to five description lines.
int Hook_CM_RegisterSummonPack(lua_State* L)
{
    // One argument clears the list; a pack takes seven or more.
    if(lua_gettop(L) == 1)
    {
        CorrupterMenu::xSummonPackList.clear();
        return 0;
    }
    if(!HasArgs(L, "CM_RegisterSummonPack", AtLeast(7))) return 0;
    const int args = lua_gettop(L);
    auto pack = std::make_unique<SummonPack>();
    const char* name = ToText(L, 1);
    pack->mName = name ? name : "";
    pack->mHealth = ToInt(L, 2);
    pack->mWillPower = ToInt(L, 3);
    pack->mMPCost = ToInt(L, 4);
    pack->mScriptNumber = ToInt(L, 5);
    DataLibrary* library = DataLibrary::Fetch();
    const char* icon = ToText(L, 6);
    const char* portrait = ToText(L, 7);
    pack->rIcon = (library && icon) ? library->GetBitmap(icon) : nullptr;
    pack->rPortrait = (library && portrait) ? library->GetBitmap(portrait) : nullptr;
    for(int i = 0; i < SummonPack::cxLines && 8 + i <= args; i++) pack->SetLine(i, ToText(L, 8 + i));
    CorrupterMenu::xSummonPackList.push_back(std::move(pack));
    return 0;
}
} // namespace

void CorrupterMenu::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"CM_RegisterSummonPack", &Hook_CM_RegisterSummonPack,
         "name: text, health: int, willpower: int, mp cost: int, script: int, icon: text, portrait: text [, line: text "
         "...] -> nothing",
         "Adds a summon to the corrupter menu's list, with up to its description lines; with one argument only, "
         "empties the list."},
        {"CM_GetProperty", &Hook_CM_GetProperty},
        {"CM_SetProperty", &Hook_CM_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}

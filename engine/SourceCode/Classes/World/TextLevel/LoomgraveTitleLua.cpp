#include "Classes/World/TextLevel/LoomgraveTitle.h"
#include "Classes/World/TextLevel/TextLevel.h"

#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
// LVT_Create([PostExecScript]): the text adventure's title becomes the level.
int Hook_LVT_Create(lua_State* L)
{
    auto* title = new LoomgraveTitle();
    if(lua_type(L, 1) == LUA_TSTRING) title->SetPostExecScript(lua_tostring(L, 1));
    // A text level's command may ask for the title: that level is still
    // running its tick and is let go once the tick is over.
    TextLevel::ReplaceActiveLevel(title);
    return 0;
}
}

void LoomgraveTitle::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"LVT_Create", &Hook_LVT_Create, "[script: text] -> nothing",
         "Makes the text adventure's title level in place of the current level, running the script once a game is "
         "picked."},
    };
    RegisterHookTable(L, kHooks);
}

/*
 * Gives Lua scripts access to the global tags through two functions that check their argument
 * count before calling AmberTag.
 */
#include "CoreClasses/DataList/AmberTag.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
int Hook_Tag_Set(lua_State* L)
{
    if(!luabind::HasArgs(L, "Tag_Set", luabind::Exactly(2))) return 0;
    AmberTag::Set(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr));
    return 0;
}

int Hook_Tag_Get(lua_State* L)
{
    if(!luabind::HasArgs(L, "Tag_Get", luabind::Exactly(1))) return 0;
    // Get answers its dummy for a missing tag, so the result can be used without a null check.
    lua_pushstring(L, AmberTag::Get(lua_tolstring(L, 1, nullptr))->GetValue());
    return 1;
}

const LuaHook kHooks[] = {
    {"Tag_Set", &Hook_Tag_Set, "name: text, value: text -> nothing", "Sets the named tag's text."},
    {"Tag_Get", &Hook_Tag_Get, "name: text -> text", "The named tag's text."},
};
}

void AmberTag::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }

/*
 * Lets Lua scripts drive the archive manager through plain global-style hooks rather than a
 * property family. Each hook that needs the manager fetches it anew on every call, and without one
 * it does nothing or answers false or "NULL" instead of raising a Lua error.
 */
#include "Managers/External/AmberLumpManager.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
int Hook_ALF_SetDebugFlag(lua_State* L)
{
    if(!luabind::HasArgs(L, "AmberLumpManager", luabind::Exactly(1))) return 0;
    // The flag is static, so it can be set before any manager exists. Lua truth applies: 0 counts
    // as true, and only false and nil clear it.
    AmberLumpManager::xDebugFlag = lua_toboolean(L, 1) != 0;
    return 0;
}

int Hook_ALF_Open(lua_State* L)
{
    if(!luabind::HasArgs(L, "AmberLumpManager", luabind::Exactly(1))) return 0;
    AmberLumpManager* manager = AmberLumpManager::Fetch();
    if(manager) manager->Open(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_ALF_Close(lua_State* L)
{
    AmberLumpManager* manager = AmberLumpManager::Fetch();
    if(manager) manager->Close();
    return 0;
}

int Hook_ALF_IsFileOpen(lua_State* L)
{
    AmberLumpManager* manager = AmberLumpManager::Fetch();
    // The null test comes first, so a missing manager reads as false.
    lua_pushboolean(L, manager && manager->IsFileOpen());
    return 1;
}

int Hook_ALF_GetOpenPath(lua_State* L)
{
    AmberLumpManager* manager = AmberLumpManager::Fetch();
    const char* path = manager ? manager->GetOpenPath() : nullptr;
    // Pushing a null pointer would give the script nil; this keeps the result a string. Scripts
    // must compare with "NULL" in capitals, unlike the "Null" of luabind::PushText.
    lua_pushstring(L, path ? path : "NULL");
    return 1;
}
}

void AmberLumpManager::HookToLuaState(lua_State* L)
{
    // A new hook needs a row here to be registered with the others.
    static const LuaHook hooks[] = {
        {"ALF_SetDebugFlag", &Hook_ALF_SetDebugFlag, "debug: bool -> nothing",
         "Whether the archive reader prints what it reads."},
        {"ALF_Open", &Hook_ALF_Open, "path: text -> nothing",
         "Opens the archive at that path for reading, closing the one open before."},
        {"ALF_Close", &Hook_ALF_Close, "-> nothing", "Closes the open archive."},
        {"ALF_IsFileOpen", &Hook_ALF_IsFileOpen, "-> bool", "Whether an archive is open."},
        {"ALF_GetOpenPath", &Hook_ALF_GetOpenPath, "-> text", "The path of the open archive, or \"NULL\"."},
    };
    RegisterHookTable(L, hooks);
}

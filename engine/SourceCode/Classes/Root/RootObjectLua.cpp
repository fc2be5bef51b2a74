/*
 * Lets scripts ask the active object for its ID and type code; both handlers have external linkage
 * because the RE_ functions register them again.
 */
#include "Classes/Root/RootObject.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

// Pushes exactly one value with or without an object, so the returned count of 1 holds.
int Hook_RO_GetID(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    RootObject* object = library ? library->GetActiveRootObject() : nullptr;
    lua_pushinteger(L, object ? static_cast<lua_Integer>(object->GetID()) : 0);
    return 1;
}

int Hook_RO_GetType(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    lua_pushinteger(L, library ? library->GetActiveObjectType() : 0);
    return 1;
}

void RootObject::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"RO_GetID", &Hook_RO_GetID, "-> int", "The active object's ID (0 without one)."},
        {"RO_GetType", &Hook_RO_GetType, "-> int", "The active object's type code (0 without one)."},
    };
    RegisterHookTable(L, kHooks);
}

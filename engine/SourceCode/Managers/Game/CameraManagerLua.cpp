// The camera manager's CM_ functions.
#include "Managers/External/LuaManager.h"
#include "Managers/Game/CameraManager.h"

#include <lua.hpp>

namespace
{
int Hook_CM_AddCamera(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("CM_AddCamera");
    if(CameraManager::Fetch()) CameraManager::Fetch()->CreateCamera(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_CM_RemoveCamera(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("CM_RemoveCamera");
    if(CameraManager::Fetch()) CameraManager::Fetch()->RemoveCamera(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_CM_SetActiveCamera(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("CM_SetActiveCamera");
    if(CameraManager::Fetch()) CameraManager::Fetch()->SwitchCamera(lua_tolstring(L, 1, nullptr));
    return 0;
}
}

void CameraManager::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"CM_AddCamera", &Hook_CM_AddCamera},
        {"CM_RemoveCamera", &Hook_CM_RemoveCamera},
        {"CM_SetActiveCamera", &Hook_CM_SetActiveCamera},
    };
    RegisterHookTable(L, xFunctions);
}

// The camera manager's CM_ functions.
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/CameraManager.h"

#include <lua.hpp>

namespace
{
// All three hooks work alike: a wrong argument count ends the call early, a missing manager makes
// it do nothing, and the 0 returned tells Lua that no results were pushed.
int Hook_CM_AddCamera(lua_State* L)
{
    if(!luabind::HasArgs(L, "CM_AddCamera", luabind::Exactly(1))) return 0;
    // The text belongs to Lua and is only guaranteed while the argument stays on the stack. A
    // number argument is turned into text in place.
    if(CameraManager::Fetch()) CameraManager::Fetch()->CreateCamera(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_CM_RemoveCamera(lua_State* L)
{
    if(!luabind::HasArgs(L, "CM_RemoveCamera", luabind::Exactly(1))) return 0;
    if(CameraManager::Fetch()) CameraManager::Fetch()->RemoveCamera(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_CM_SetActiveCamera(lua_State* L)
{
    if(!luabind::HasArgs(L, "CM_SetActiveCamera", luabind::Exactly(1))) return 0;
    if(CameraManager::Fetch()) CameraManager::Fetch()->SwitchCamera(lua_tolstring(L, 1, nullptr));
    return 0;
}
}

void CameraManager::HookToLuaState(lua_State* L)
{
    // Static, so the rows outlive this call.
    static const LuaHook xFunctions[] = {
        {"CM_AddCamera", &Hook_CM_AddCamera, "name: text -> nothing", "Makes a camera of this name."},
        {"CM_RemoveCamera", &Hook_CM_RemoveCamera, "name: text -> nothing", "Removes the camera of this name."},
        {"CM_SetActiveCamera", &Hook_CM_SetActiveCamera, "name: text -> nothing",
         "Makes the camera of this name the one the view follows."},
    };
    RegisterHookTable(L, xFunctions);
}

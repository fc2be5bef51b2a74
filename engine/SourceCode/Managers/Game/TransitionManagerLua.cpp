// The TM_ family.
#include "Classes/Root/RootExecutor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/TransitionManager.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>

namespace
{
int Hook_TM_SetupTransition(lua_State* L)
{
    if(DataLibrary::Fetch()) DataLibrary::Fetch()->PushActiveEntity();
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("TM_SetupTransition");
    const char* kind = lua_tolstring(L, 1, nullptr);
    if(kind && !strcmp(kind, "MapTarget")) return 0;
    fprintf(stderr, "TM_SetupTransition: Error, cannot resolve %s with %i args\n", kind ? kind : "NULL", args);
    return 0;
}

int Hook_TM_ExecutorSetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("TM_ExecutorSetProperty");
    const char* property = lua_tolstring(L, 1, nullptr);
    if(property && !strcmp(property, "FadeSpeeds") && args == 3)
    {
        if(TransitionManager::Fetch())
            TransitionManager::Fetch()->SetFadeSpeeds(static_cast<float>(lua_tonumberx(L, 2, nullptr)),
                                                      static_cast<float>(lua_tonumberx(L, 3, nullptr)));
        return 0;
    }
    if(property && !strcmp(property, "Sample")) return 0;
    fprintf(stderr, "TM_ExecutorSetProperty: Error, cannot resolve %s with %i args\n", property ? property : "NULL", args);
    return 0;
}

int Hook_TM_ExecTransition(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    TransitionManager* transitions = TransitionManager::Fetch();
    if(!library || !transitions || !library->IsActiveValid(20000, 20001)) return 0;
    auto* executor = dynamic_cast<RootExecutor*>(library->GetActiveRootObject());
    if(!executor) return 0;
    library->PopActiveEntity();
    transitions->BeginTransition(executor, true);
    return 0;
}
}

void TransitionManager::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"TM_SetupTransition", &Hook_TM_SetupTransition},
        {"TM_ExecutorSetProperty", &Hook_TM_ExecutorSetProperty},
        {"TM_ExecTransition", &Hook_TM_ExecTransition},
    };
    RegisterHookTable(L, xFunctions);
}

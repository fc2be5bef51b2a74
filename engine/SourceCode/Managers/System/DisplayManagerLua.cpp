// The DM_ family: resolution, display modes, enumerations and shaders.
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DisplayManager.h"

#include <cstdio>
#include <lua.hpp>
#include <strings.h>

namespace
{
int Hook_DM_GetResolution(lua_State* L)
{
    lua_pushinteger(L, Global::Shared()->mWindowWidth);
    lua_pushinteger(L, Global::Shared()->mWindowHeight);
    return 2;
}

int Hook_DM_GetDisplayModeInfo(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("DM_GetDisplayModeInfo");
    const char* property = lua_tolstring(L, 1, nullptr);
    DisplayManager* display = DisplayManager::Fetch();
    if(property && display)
    {
        if(!strcasecmp(property, "Current Mode") && args == 1)
        {
            int index = 0;
            display->GetActiveDisplayMode(index);
            lua_pushinteger(L, index);
            return 1;
        }
        if(!strcasecmp(property, "Total Modes") && args == 1)
        {
            lua_pushinteger(L, display->GetTotalDisplayModes());
            return 1;
        }
        if(!strcasecmp(property, "Data") && args == 2)
        {
            DisplayModeInfo mode = display->GetDisplayMode(static_cast<int>(lua_tointegerx(L, 2, nullptr)));
            lua_pushinteger(L, mode.mWidth);
            lua_pushinteger(L, mode.mHeight);
            lua_pushinteger(L, mode.mRefreshRate);
            return 3;
        }
    }
    return LuaPropertyError("DM_GetDisplayModeInfo", property ? property : "NULL", args);
}

int Hook_DM_GetEnumeration(lua_State* L)
{
    if(lua_gettop(L) != 1)
    {
        LuaArgError("DM_GetEnumeration");
        lua_pushinteger(L, 0);
        return 1;
    }
    lua_pushinteger(L, DisplayManager::GetEnumeration(lua_tolstring(L, 1, nullptr)));
    return 1;
}

int Hook_DM_SetDisplayMode(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("DM_SetDisplayMode");
    if(DisplayManager::Fetch()) DisplayManager::Fetch()->SwitchDisplayModes(static_cast<int>(lua_tointegerx(L, 1, nullptr)));
    return 0;
}

int Hook_DM_SetShaderPath(lua_State* L)
{
    if(lua_gettop(L) < 1) return LuaArgError("DM_SetShaderPath");
    const char* path = lua_tolstring(L, 1, nullptr);
    ResetString(DisplayManager::xShaderBuildPath, path);
    fprintf(stderr, "==== Set shader path to %s\n", path ? path : "NULL");
    return 0;
}

int Hook_DM_BuildShader(lua_State* L)
{
    if(lua_gettop(L) < 3) return LuaArgError("DM_BuildShader");
    DisplayManager* display = DisplayManager::Fetch();
    if(display)
        display->ShaderWorker(display->GetProgramConstructionList(), lua_tolstring(L, 1, nullptr),
                              lua_tolstring(L, 2, nullptr), lua_tolstring(L, 3, nullptr));
    return 0;
}

int Hook_DM_AddShaderAlias(lua_State* L)
{
    if(lua_gettop(L) < 2) return LuaArgError("DM_AddShaderAlias");
    DisplayManager* display = DisplayManager::Fetch();
    if(display) display->RegisterProgramAlias(lua_tolstring(L, 2, nullptr), lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_DM_CompileShaders(lua_State* L)
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display) return 0;
    display->CompileShaders();
    display->LinkPrograms();
    return 0;
}

int Hook_DM_ClearShaders(lua_State* L)
{
    if(DisplayManager::Fetch()) DisplayManager::Fetch()->ClearAllShaderData();
    return 0;
}
}

void DisplayManager::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"DM_GetResolution", &Hook_DM_GetResolution},   {"DM_GetDisplayModeInfo", &Hook_DM_GetDisplayModeInfo},
        {"DM_GetEnumeration", &Hook_DM_GetEnumeration}, {"DM_SetDisplayMode", &Hook_DM_SetDisplayMode},
        {"DM_SetShaderPath", &Hook_DM_SetShaderPath},   {"DM_BuildShader", &Hook_DM_BuildShader},
        {"DM_AddShaderAlias", &Hook_DM_AddShaderAlias}, {"DM_CompileShaders", &Hook_DM_CompileShaders},
        {"DM_ClearShaders", &Hook_DM_ClearShaders},
    };
    RegisterHookTable(L, xFunctions);
}

// The Profile_, CM_ and ControlManager_ families: rebinding controls from
// scripts, recording profiles, and the control image packs.
#include "Managers/System/ControlManager.h"
#include "Managers/External/LuaArgs.h"

#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
using namespace luaargs;
ControlManager* Manager() { return ControlManager::Fetch(); }


// ---- Profile_ ---------------------------------------------------------------------------------
int Hook_Profile_Begin(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("Profile_Begin");
    if(Manager()) Manager()->RegisterProfile(lua_tolstring(L, 1, nullptr));
    return 0;
}

int Hook_Profile_End(lua_State* L)
{
    if(Manager()) Manager()->PopProfileStack();
    return 0;
}

int Hook_Profile_SetActive(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("Profile_SetActive");
    if(Manager()) Manager()->ActivateProfile(lua_tolstring(L, 1, nullptr));
    return 0;
}

// ---- CM_ --------------------------------------------------------------------------------------
int Hook_CM_Rebind(lua_State* L)
{
    if(lua_gettop(L) != 3) return LuaArgError("CM_Rebind");
    if(Manager())
        Manager()->RebindControl(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr),
                                 lua_tolstring(L, 3, nullptr));
    return 0;
}

int Hook_CM_Overbind(lua_State* L)
{
    if(lua_gettop(L) != 5) return LuaArgError("CM_Overbind");
    if(Manager())
        Manager()->OverbindControl(lua_tolstring(L, 1, nullptr), lua_toboolean(L, 2) != 0, ToInt(L, 3), ToInt(L, 4),
                                   ToInt(L, 5));
    return 0;
}

// ---- ControlManager_ properties ------------------------------------------------------------------
// A property row: name (matched without case), argument count including the
// name, and the handler, which returns the number of results it pushed.
struct PropertyRow
{
    const char* mName;
    int mArgs;
    int (*mHandler)(lua_State* L, ControlManager* manager);
};

int Get_InputCodesByString(lua_State* L, ControlManager* manager)
{
    int key = -1, mouse = -1, joystick = -1;
    manager->ResolveCode(lua_tolstring(L, 2, nullptr), key, mouse, joystick);
    lua_pushinteger(L, key);
    lua_pushinteger(L, mouse);
    lua_pushinteger(L, joystick);
    return 3;
}

int Set_AllocateImagePacks(lua_State* L, ControlManager* manager)
{
    manager->AllocateImages(ToInt(L, 2));
    return 0;
}

int Set_ErrorImage(lua_State* L, ControlManager* manager)
{
    manager->SetErrorImage(lua_tolstring(L, 2, nullptr));
    return 0;
}

int Set_ImagePack(lua_State* L, ControlManager* manager)
{
    manager->SetImage(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), lua_tolstring(L, 6, nullptr));
    return 0;
}

const PropertyRow cxGetRows[] = {
    {"Input Codes By String", 2, &Get_InputCodesByString},
};

const PropertyRow cxSetRows[] = {
    {"Allocate Control Image Packs", 2, &Set_AllocateImagePacks},
    {"Set Control Error Image", 2, &Set_ErrorImage},
    {"Set Control Image Pack", 6, &Set_ImagePack},
};

template <int N>
int DispatchProperty(lua_State* L, const char* function, const PropertyRow (&rows)[N])
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError(function);
    const char* property = lua_tolstring(L, 1, nullptr);
    if(!property) return LuaPropertyError(function, "NULL", args);
    if(strcasecmp(property, "Static Dummy") == 0) return 0;
    ControlManager* manager = Manager();
    for(const PropertyRow& row : rows)
    {
        if(row.mArgs != args || strcasecmp(row.mName, property) != 0) continue;
        if(!manager) return 0;
        return row.mHandler(L, manager);
    }
    return LuaPropertyError(function, property, args);
}

int Hook_ControlManager_GetProperty(lua_State* L)
{
    return DispatchProperty(L, "ControlManager_GetProperty", cxGetRows);
}

int Hook_ControlManager_SetProperty(lua_State* L)
{
    return DispatchProperty(L, "ControlManager_SetProperty", cxSetRows);
}

const luaL_Reg cxHooks[] = {
    {"Profile_Begin", &Hook_Profile_Begin},
    {"Profile_End", &Hook_Profile_End},
    {"Profile_SetActive", &Hook_Profile_SetActive},
    {"CM_Rebind", &Hook_CM_Rebind},
    {"CM_Overbind", &Hook_CM_Overbind},
    {"ControlManager_GetProperty", &Hook_ControlManager_GetProperty},
    {"ControlManager_SetProperty", &Hook_ControlManager_SetProperty},
};
}

void ControlManager::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }

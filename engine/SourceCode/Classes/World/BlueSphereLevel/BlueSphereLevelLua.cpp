// BSL_Create, BSL_CreateAndStore and BSL_SetProperty: scripts make the
// sphere-grid level and fill it; the property function acts on the map
// manager's active level when it is a sphere-grid level.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
int Int(lua_State* L, int i) { return static_cast<int>(lua_tointegerx(L, i, nullptr)); }
float Float(lua_State* L, int i) { return static_cast<float>(lua_tonumberx(L, i, nullptr)); }
const char* Text(lua_State* L, int i) { return lua_tolstring(L, i, nullptr); }

int Hook_BSL_Create(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps) return 0;
    // The level being replaced may be the one whose script is running now
    // (a script run from its own update): it is deleted at the end of the
    // tick, not under its own feet.
    RootLevel* old = maps->LiberateLevel();
    maps->ReceiveLevel(new BlueSphereLevel());
    if(!old) return 0;
    if(MemoryManager::xGarbageList) MemoryManager::AddGarbage(old, &RootObject::DeleteThis);
    else delete old;
    return 0;
}

int Hook_BSL_CreateAndStore(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps) return 0;
    auto* level = new BlueSphereLevel();
    level->ProvideSuspendedLevel(maps->LiberateLevel());
    maps->ReceiveLevel(level);
    return 0;
}

using SetHandler = void (*)(lua_State* L, BlueSphereLevel* level);

struct SetRow
{
    const char* mName;
    int mArgs; // total, the name included
    SetHandler mHandler;
};

const SetRow xSetRows[] = {
    {"Levels Total", 2, [](lua_State* L, BlueSphereLevel* l) { l->ActivateLevelSelect(Int(L, 2)); }},
    {"Parse Data", 2, [](lua_State* L, BlueSphereLevel* l) { l->ReadFromFile(Text(L, 2)); }},
    {"Sizes", 3, [](lua_State* L, BlueSphereLevel* l) { l->SizeMap(Int(L, 2), Int(L, 3)); }},
    {"Element At", 4, [](lua_State* L, BlueSphereLevel* l) { l->SetMapElement(Int(L, 2), Int(L, 3), Int(L, 4)); }},
    {"Player Start", 4,
     [](lua_State* L, BlueSphereLevel* l) {
         l->SetPlayerPosition(Float(L, 2), Float(L, 3));
         l->SetPlayerFacing(Int(L, 4));
     }},
};

int Hook_BSL_SetProperty(lua_State* L)
{
    BlueSphereLevel* level = BlueSphereLevel::Fetch();
    if(!level) return LuaTypeError("BSL_SetProperty");
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("BSL_SetProperty");
    const char* property = Text(L, 1);
    if(property)
    {
        for(const SetRow& row : xSetRows)
        {
            if(row.mArgs != args || strcasecmp(row.mName, property) != 0) continue;
            row.mHandler(L, level);
            return 0;
        }
    }
    return LuaPropertyError("BSL_SetProperty", property ? property : "NULL", args);
}
}

void BlueSphereLevel::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"BSL_Create", &Hook_BSL_Create},
        {"BSL_CreateAndStore", &Hook_BSL_CreateAndStore},
        {"BSL_SetProperty", &Hook_BSL_SetProperty},
    };
    RegisterHookTable(L, xFunctions);
}

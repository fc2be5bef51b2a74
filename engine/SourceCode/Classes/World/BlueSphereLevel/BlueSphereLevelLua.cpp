// BSL_Create, BSL_CreateAndStore and BSL_SetProperty: scripts make the
// sphere-grid level and fill it; the property function acts on the map
// manager's active level when it is a sphere-grid level.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <lua.hpp>

namespace
{
using namespace luaargs;

int Hook_BSL_Create(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps) return 0;
    maps->ReplaceLevel(new BlueSphereLevel());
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

// clang-format off
const luabind::Row<BlueSphereLevel> xSetRows[] = {
    {"Levels Total", 2, [](lua_State* L, BlueSphereLevel* l) { l->ActivateLevelSelect(ToInt(L, 2)); return 0; }, 0, "levels total: int"},
    {"Parse Data", 2, [](lua_State* L, BlueSphereLevel* l) { l->ReadFromFile(ToText(L, 2)); return 0; }, 0, "parse data: text"},
    {"Sizes", 3, [](lua_State* L, BlueSphereLevel* l) { l->SizeMap(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "width: int, height: int"},
    {"Element At", 4,
     [](lua_State* L, BlueSphereLevel* l) { l->SetMapElement(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4)); return 0; }, 0, "x: int, y: int, value: int"},
    {"Player Start", 4,
     [](lua_State* L, BlueSphereLevel* l) {
         l->SetPlayerPosition(ToFloat(L, 2), ToFloat(L, 3));
         l->SetPlayerFacing(ToInt(L, 4));
         return 0;
     }, 0, "x: number, y: number, facing: int"},
};
// clang-format on

// The level is checked before anything else, the argument count included.
const luabind::Family<BlueSphereLevel> kSetFamily("BSL_SetProperty", xSetRows,
                                                  luabind::Fetched(&BlueSphereLevel::Fetch),
                                                  luabind::kObjectFirst | luabind::kNullName);

int Hook_BSL_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void BlueSphereLevel::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"BSL_Create", &Hook_BSL_Create, "-> nothing", "Makes a sphere minigame level in place of the current level."},
        {"BSL_CreateAndStore", &Hook_BSL_CreateAndStore, "-> nothing",
         "Makes a sphere minigame level that keeps the current level, to go back to it afterwards."},
        {"BSL_SetProperty", &Hook_BSL_SetProperty},
    };
    RegisterHookTable(L, xFunctions);
}

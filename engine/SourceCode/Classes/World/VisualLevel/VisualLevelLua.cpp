// The VL_ family: scripts build a first-person level around its map files,
// add its rooms, set and load its node and geometry files, replace its
// textures and hand it to the map manager; during play they open story mode,
// start the teleport glide, rebuild the self menu and cut portraits out of
// larger images.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Root/TypeCodes.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaArgs.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

#include <algorithm>
#include <vector>

namespace
{
using namespace luaargs;

// The level under construction: the data library's active object.
const luabind::Target<VisualLevel> kConstructing(luabind::Active<VisualLevel>(kTypeVisualLevel));

int Hook_VL_BeginLevelConstruction(lua_State* L)
{
    const int args = lua_gettop(L);
    // The data library owns the level while it is built; without one there
    // is nothing to build into.
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return 0;
    auto* level = new VisualLevel();
    BrackenholdLevel::BeginConstruction(library, level, "VL_BeginLevelConstruction");
    VisualLevel::xrConstructionLevel = level;
    std::vector<const char*> extras;
    for(int i = 2; i <= args; i++) extras.push_back(ToText(L, i));
    level->ConstructWithFile(args >= 1 ? ToText(L, 1) : nullptr, static_cast<int>(extras.size()),
                             extras.empty() ? nullptr : extras.data());
    return 0;
}

int Set_NodeDataPath(lua_State* L, VisualLevel* level)
{
    level->SetSavePath(ToText(L, 2));
    return 0;
}
int Set_ReloadPath(lua_State* L, VisualLevel* level)
{
    level->SetReloadPath(ToText(L, 2));
    return 0;
}
int Set_GeometryPath(lua_State* L, VisualLevel* level)
{
    level->SetGeometryPath(ToText(L, 2));
    return 0;
}
int Set_LoadGeometryNow(lua_State*, VisualLevel* level)
{
    level->LoadGeometryNow();
    return 0;
}
int Set_LoadNodesNow(lua_State*, VisualLevel* level)
{
    level->LoadNodesNow();
    return 0;
}

// clang-format off
const luabind::Row<VisualLevel> cxSetRows[] = {
    {"Node Data Path", 2, &Set_NodeDataPath, 0, "node data path: text"},
    {"Reload Path", 2, &Set_ReloadPath, 0, "reload path: text"},
    {"Geometry Path", 2, &Set_GeometryPath, 0, "geometry path: text"},
    {"Load Geometry Now", 1, &Set_LoadGeometryNow, 0, "-> nothing"},
    {"Load Nodes Now", 1, &Set_LoadNodesNow, 0, "-> nothing"},
};
// clang-format on

const luabind::Family<VisualLevel> kSetFamily("VL_SetProperty", cxSetRows,
                                              luabind::Active<VisualLevel>(kTypeVisualLevel));

int Hook_VL_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_VL_AddSkybox(lua_State* L)
{
    VisualLevel* level = kConstructing.Enter(L, "VL_AddSkybox", luabind::AtLeast(1));
    if(!level) return 0;
    const char* pattern = ToText(L, 1);
    if(pattern && level->GetWADFile()) level->GetWADFile()->BuildSkyboxPattern(pattern);
    return 0;
}

int Hook_VL_AddRoom(lua_State* L)
{
    VisualLevel* level = kConstructing.Enter(L, "VL_AddRoom", luabind::AtLeast(1));
    DataLibrary* library = DataLibrary::Fetch();
    // An entry is pushed in every case, so that the script's pop stays
    // balanced: the room, or none after a refusal.
    if(!level)
    {
        if(library) library->PushActiveEntity();
        return 0;
    }
    auto* room = new VisualRoom();
    room->SetName(ToText(L, 1));
    level->RegisterRoom(room);
    // The room is the active object until the script pops back to the level.
    library->PushActiveEntity(room);
    return 0;
}

int Hook_VL_ReplaceTexturesFromFile(lua_State* L)
{
    VisualLevel* level = kConstructing.Enter(L, "VL_ReplaceTexturesFromFile", luabind::AtLeast(1));
    if(!level) return 0;
    level->ReplaceTexturesFrom(ToText(L, 1));
    return 0;
}

int Hook_VL_FinishConstruction(lua_State*)
{
    // The construction ends and its entry is popped in every case, so that
    // the stack the beginning pushed stays balanced; the object popped must
    // be the level.
    VisualLevel* level = kConstructing.Object();
    VisualLevel::xrConstructionLevel = nullptr;
    if(DataLibrary* library = DataLibrary::Fetch()) library->PopActiveEntity();
    if(!level) return LuaTypeError("VL_FinishConstruction");
    VisualLevel::ForgetUnfinished(level);
    MapManager* maps = MapManager::Fetch();
    if(!maps || level->HasFailedToLoad())
    {
        if(maps)
            DebugManager::ForcePrint("VL_FinishConstruction: Error, the level's map or zone nodes did not load; the "
                                     "level does not open.\n");
        delete level;
        return 0;
    }
    maps->ReplaceLevel(level);
    level->Finalize();
    return 0;
}

int Hook_VL_ActivateStoryDisplay(lua_State*)
{
    if(VisualLevel* level = VisualLevel::Fetch()) level->ActivateStoryMode();
    return 0;
}

int Hook_VL_FlagTeleport(lua_State*)
{
    if(VisualLevel* level = VisualLevel::Fetch()) level->FlagTeleportation();
    return 0;
}

int Hook_VL_ShouldTruncateSelfMenu(lua_State* L)
{
    lua_pushboolean(L, VisualLevel::Fetch() != nullptr);
    return 1;
}

// The portrait drawn for an image is a rectangle of it: (path, x, y, w, h)
// in pixels, on the level being played (not one under construction).
int Hook_VL_CreateTextureRemap(lua_State* L)
{
    if(!luabind::HasArgs(L, "VL_CreateTextureRemap", luabind::AtLeast(5))) return 0;
    if(lua_type(L, 1) != LUA_TSTRING) return LuaArgError("VL_CreateTextureRemap");
    for(int i = 2; i <= 5; i++)
        if(!lua_isnumber(L, i)) return LuaArgError("VL_CreateTextureRemap");
    if(VisualLevel* level = VisualLevel::Fetch())
        level->CreateRemapPack(ToText(L, 1), ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5));
    return 0;
}

int Hook_VL_RebuildSelfMenu(lua_State*)
{
    if(VisualLevel* level = VisualLevel::Fetch()) level->RebuildSelfMenu();
    return 0;
}

const LuaHook cxHooks[] = {
    {"VL_BeginLevelConstruction", &Hook_VL_BeginLevelConstruction, "[map: text, extra: text ...] -> nothing",
     "Starts building a first-person level from the map file (and the extra files), which becomes the active object."},
    {"VL_SetProperty", &Hook_VL_SetProperty},
    {"VL_AddSkybox", &Hook_VL_AddSkybox, "pattern: text -> nothing",
     "Builds the sky of the first-person level being built from textures named by the pattern."},
    {"VL_AddRoom", &Hook_VL_AddRoom, "name: text -> nothing",
     "Adds a room of this name to the first-person level being built and pushes it as the active object."},
    {"VL_ReplaceTexturesFromFile", &Hook_VL_ReplaceTexturesFromFile, "path: text -> nothing",
     "Takes the textures of the first-person level being built from the file at that path."},
    {"VL_FinishConstruction", &Hook_VL_FinishConstruction, "-> nothing",
     "Pops the first-person level being built and hands it to the map manager in place of the current level (an error "
     "line, and no level, when its map did not load)."},
    {"VL_CreateTextureRemap", &Hook_VL_CreateTextureRemap,
     "image: text, x: number, y: number, w: number, h: number -> nothing",
     "Adds a texture of the first-person level taken from that part of the image at the library path."},
    {"VL_ActivateStoryDisplay", &Hook_VL_ActivateStoryDisplay, "-> nothing",
     "Switches the first-person level to its story display."},
    {"VL_FlagTeleport", &Hook_VL_FlagTeleport, "-> nothing",
     "Marks the player's next move in the first-person level as a teleport."},
    {"VL_ShouldTruncateSelfMenu", &Hook_VL_ShouldTruncateSelfMenu, "-> bool",
     "Whether a first-person level is running (its self menu is then shorter)."},
    {"VL_RebuildSelfMenu", &Hook_VL_RebuildSelfMenu, "-> nothing", "Builds the first-person level's self menu again."},
};
}

void VisualLevel::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }

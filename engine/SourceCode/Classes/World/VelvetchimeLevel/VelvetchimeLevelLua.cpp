/*
 * Gives story scripts four functions to reach the running visual-novel level. HookToLuaState
 * registers them as one table, and each passes its call to the static state of VelvetchimeLevel or
 * to the instance that Fetch returns. A checkpoint goes further: it is stored in the level first,
 * then SaveManager writes the files. The shared statics xIsRunningToCheckpoint and xActiveGamePath
 * decide whether that save happens.
 */
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/SaveManager.h"

#include <cstdio>
#include <lua.hpp>
#include <string>

namespace
{
using luabind::ToText;

// VelvetchimeLevel_IsLoading(): true while a loaded story runs to its checkpoint.
int Hook_VelvetchimeLevel_IsLoading(lua_State* L)
{
    lua_pushboolean(L, VelvetchimeLevel::xIsRunningToCheckpoint ? 1 : 0);
    return 1;
}

// VelvetchimeLevel_SetBackground(path)
int Hook_VelvetchimeLevel_SetBackground(lua_State* L)
{
    // A call with too few arguments does nothing and raises no Lua error, so the script runs on.
    if(lua_gettop(L) < 1) return 0;
    VelvetchimeLevel::Fetch()->SetBackground(ToText(L, 1));
    return 0;
}

// VelvetchimeLevel_SaveCheckpoint(name, script, argument): stores the
// checkpoint and writes the story's save and the gallery file. Nothing while
// a loaded story replays, or before a slot was chosen.
int Hook_VelvetchimeLevel_SaveCheckpoint(lua_State* L)
{
    if(lua_gettop(L) < 3 || VelvetchimeLevel::xIsRunningToCheckpoint || !VelvetchimeLevel::xActiveGamePath) return 0;
    // Set before the save is written, because the save stores the level's checkpoint.
    VelvetchimeLevel::Fetch()->SetCheckpoint(ToText(L, 1), ToText(L, 2), ToText(L, 3));
    SaveManager* saves = SaveManager::Fetch();
    if(!saves) return 0;
    // Building a string from null is undefined; the guard at the top has already ruled out a null
    // path.
    const std::string slot = VelvetchimeLevel::xActiveGamePath;
    saves->SaveVelvetchimeFile(slot.c_str());
    // The title's Gallery button loads this same path, so the two must change together.
    saves->SaveVelvetchimeGallery(
        (std::string(VelvetchimeLevel::GetGameFolder()) + "/../../Saves/GalleryData.alf").c_str());
    return 0;
}

// VelvetchimeLevel_FlagCheckpoint(name): ends the replay at the saved checkpoint.
int Hook_VelvetchimeLevel_FlagCheckpoint(lua_State* L)
{
    if(lua_gettop(L) < 1) return 0;
    VelvetchimeLevel::Fetch()->HandleCheckpoint(ToText(L, 1));
    return 0;
}
}

void VelvetchimeLevel::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"VelvetchimeLevel_IsLoading", &Hook_VelvetchimeLevel_IsLoading, "-> bool",
         "Whether the novel is running its script forward to a checkpoint being loaded."},
        {"VelvetchimeLevel_SetBackground", &Hook_VelvetchimeLevel_SetBackground, "image: text -> nothing",
         "Sets the novel's background image by its library path."},
        {"VelvetchimeLevel_SaveCheckpoint", &Hook_VelvetchimeLevel_SaveCheckpoint,
         "name: text, script: text, argument: text -> nothing",
         "Records the novel's checkpoint of this name with the script and argument that resume it, and writes the "
         "game's save and gallery files (not while loading)."},
        {"VelvetchimeLevel_FlagCheckpoint", &Hook_VelvetchimeLevel_FlagCheckpoint, "name: text -> nothing",
         "Marks the place of a checkpoint in the novel's script; while loading, the run stops at the one being "
         "loaded."},
    };
    RegisterHookTable(L, kHooks);
}

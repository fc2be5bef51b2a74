/*
 * Exposes three save operations to Lua scripts. Each hook copies its path argument, reports a
 * missing one under its own function name, and passes the path to the SaveManager when there is
 * one. The manager's true or false is dropped, so a script gets no value back and cannot tell a
 * failed load or write from a good one.
 */
#include "Managers/External/SaveManager.h"

#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <string>

namespace
{
// Copies the first argument, so no Lua string is held across the call.
bool FirstPath(lua_State* L, std::string& path)
{
    // No argument reads as null.
    const char* text = lua_tolstring(L, 1, nullptr);
    // lua_tolstring gives null for nil, tables and other values that are neither text nor number,
    // so those are refused as well; a number is accepted as its text form.
    if(!text) return false;
    path = text;
    return true;
}

int Hook_Save_ExecuteAdventureLoad(lua_State* L)
{
    std::string path;
    if(!FirstPath(L, path)) return LuaArgError("Save_ExecuteAdventureLoad");
    if(SaveManager::Fetch()) SaveManager::Fetch()->LoadFrom(path.c_str());
    return 0;
}

int Hook_Save_WriteVelvetchimeGalleryData(lua_State* L)
{
    std::string path;
    if(!FirstPath(L, path)) return LuaArgError("Save_WriteVelvetchimeGalleryData");
    if(SaveManager::Fetch()) SaveManager::Fetch()->SaveVelvetchimeGallery(path.c_str());
    return 0;
}

int Hook_Save_ReadVelvetchimeGalleryData(lua_State* L)
{
    std::string path;
    if(!FirstPath(L, path)) return LuaArgError("Save_ReadVelvetchimeGalleryData");
    if(SaveManager::Fetch()) SaveManager::Fetch()->LoadVelvetchimeGallery(path.c_str());
    return 0;
}

const LuaHook kSaveFunctions[] = {
    {"Save_ExecuteAdventureLoad", &Hook_Save_ExecuteAdventureLoad, "path: text -> nothing",
     "Loads the adventure save file at that path."},
    {"Save_WriteVelvetchimeGalleryData", &Hook_Save_WriteVelvetchimeGalleryData, "path: text -> nothing",
     "Writes the novel's gallery file to that path."},
    {"Save_ReadVelvetchimeGalleryData", &Hook_Save_ReadVelvetchimeGalleryData, "path: text -> nothing",
     "Reads the novel's gallery file from that path."},
};
}

void SaveManager::HookToLuaState(lua_State* L)
{
    if(L) RegisterHookTable(L, kSaveFunctions);
}

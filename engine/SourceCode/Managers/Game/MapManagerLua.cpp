// The MapM_ family.
#include "Libraries/DataLibrary.h"
#include "Global/NumberFit.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

namespace
{
int Hook_MapM_SetOneGame(lua_State* L)
{
    if(!luabind::HasArgs(L, "MapM_SetOneGame", luabind::Exactly(1))) return 0;
    // Follows Lua's truth rule: only nil and false give 0, so the number 0 turns the setting on.
    MapManager::xOnlyOneGame = lua_toboolean(L, 1) ? 1 : 0;
    return 0;
}

int Hook_MapM_SetOverlayColor(lua_State* L)
{
    if(!luabind::HasArgs(L, "MapM_SetOverlayColor", luabind::Exactly(4))) return 0;
    // lua_tonumberx gives 0 for a value that is not a number, and an alpha of 0 switches the
    // overlay off.
    if(MapManager::Fetch())
        MapManager::Fetch()->SetOverlayColor(
            static_cast<float>(lua_tonumberx(L, 1, nullptr)), static_cast<float>(lua_tonumberx(L, 2, nullptr)),
            static_cast<float>(lua_tonumberx(L, 3, nullptr)), static_cast<float>(lua_tonumberx(L, 4, nullptr)));
    return 0;
}

int Hook_MapM_Shake(lua_State* L)
{
    if(!luabind::HasArgs(L, "MapM_Shake", luabind::Exactly(2))) return 0;
    // Seconds become ticks at 60 a second, so 0.5 gives 30. The product is clamped to the int
    // range before BeginShake sees it, which ignores a count below 1 or a negative power.
    if(MapManager::Fetch())
        MapManager::Fetch()->BeginShake(static_cast<float>(lua_tonumberx(L, 1, nullptr)),
                                        numberfit::ClampToInt(lua_tonumberx(L, 2, nullptr) * 60.0));
    return 0;
}

int Hook_MapM_PushMenuStackHead(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    MapManager* maps = MapManager::Fetch();
    // An entry is pushed even when there is no map manager, so the script's matching pop stays
    // balanced as long as the library exists.
    if(library) library->PushActiveEntity(maps ? maps->GetMenuStackHead() : nullptr);
    return 0;
}

int Hook_MapM_BackToTitle(lua_State* L)
{
    // Only raises a flag. Nothing is torn down while the calling script is still running.
    if(MapManager::Fetch()) MapManager::Fetch()->mBackToTitle = true;
    return 0;
}
}

// Registers the family in one table, static so that it outlives the call. The signature and help
// texts stand beside each function and need to change with its argument checks.
void MapManager::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"MapM_SetOneGame", &Hook_MapM_SetOneGame, "one game: bool -> nothing",
         "Whether the program holds only one game: leaving the text adventure's title then quits the program instead "
         "of going back to the engine's title."},
        {"MapM_SetOverlayColor", &Hook_MapM_SetOverlayColor, "r: number, g: number, b: number, a: number -> nothing",
         "Covers the canvas with that colour over the level."},
        {"MapM_Shake", &Hook_MapM_Shake, "power: number, seconds: number -> nothing",
         "Shakes the view with that power for that many seconds."},
        {"MapM_PushMenuStackHead", &Hook_MapM_PushMenuStackHead, "-> nothing",
         "Pushes the top menu of the menu stack (or nothing) as the active object."},
        {"MapM_BackToTitle", &Hook_MapM_BackToTitle, "-> nothing",
         "Ends the game at the end of the tick: a full reset, the script variables purged, both volumes back at the "
         "stored options \"MusicVolume\" and \"SoundVolume\", and the title."},
    };
    RegisterHookTable(L, xFunctions);
}

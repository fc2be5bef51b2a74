/*
 * Gives Lua a single function, VelvetchimeMenu_SetProperty, that reaches the title menu through a
 * table of named properties. The property name is the first Lua argument, so a row's own values
 * start at argument 2. Rows marked kStatic ignore the menu pointer they are handed and work on
 * class-wide state, while the two gallery rows act on the menu that VelvetchimeMenu::Fetch
 * supplies.
 */
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// The family reports its errors under the name "Menu_SetProperty".
int NoArgs(lua_State*, const char*) { return LuaArgError("Menu_SetProperty"); }
int Unknown(lua_State*, const char*, const char* property, int args)
{
    return LuaPropertyError("Menu_SetProperty", property ? property : "NULL", args);
}
const Errors kErrors = {&NoArgs, nullptr, nullptr, &Unknown};

// Builds a new menu instead of using Fetch, whose standing instance is never made active. The map
// manager is handed the new level; with no manager nobody would take it, so it is deleted here.
int Set_Activate(lua_State*, VelvetchimeMenu*)
{
    VelvetchimeMenu* title = new VelvetchimeMenu();
    if(MapManager* maps = MapManager::Fetch()) maps->ReceiveLevel(title);
    else delete title;
    return 0;
}

// clang-format off
const Row<VelvetchimeMenu> kSetRows[] = {
    {"Is Level Select Active", 1,
     [](lua_State* L, VelvetchimeMenu*) { lua_pushboolean(L, VelvetchimeMenu::xIsLevelSelectEnabled); return 1; }, kStatic, "-> bool"},
    {"Is Chapter 2 Skip Active", 1,
     [](lua_State* L, VelvetchimeMenu*) { lua_pushboolean(L, VelvetchimeMenu::xSkipToChapter2); return 1; }, kStatic, "-> bool"},
    {"Boot Velvetchime Fonts", 1, [](lua_State*, VelvetchimeMenu*) { VelvetchimeMenu::BootVelvetchimeFonts(); return 0; },
     kStatic, "-> nothing"},
    {"Activate", 1, &Set_Activate, kStatic, "-> nothing"},
    {"Gallery Images Total", 2,
     [](lua_State* L, VelvetchimeMenu* m) { m->AllocateGallerySpace(ToInt(L, 2)); return 0; }, 0, "gallery images total: int"},
    {"Gallery Image", 3,
     [](lua_State* L, VelvetchimeMenu* m) { m->SetGalleryImage(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "index: int, path: text"},
};
// clang-format on
const Family<VelvetchimeMenu> kSet("VelvetchimeMenu_SetProperty", kSetRows, Fetched(&VelvetchimeMenu::Fetch), 0,
                                   &kErrors);

int Hook_VelvetchimeMenu_SetProperty(lua_State* L) { return kSet.Dispatch(L); }
}

void VelvetchimeMenu::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"VelvetchimeMenu_SetProperty", &Hook_VelvetchimeMenu_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}

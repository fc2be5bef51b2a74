// The GM_ family: showing, hiding and filling the map manager's gallery.
// None of them looks at the active object or returns a value.
#include "Classes/World/GalleryMenu/GalleryMenu.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include <lua.hpp>

namespace
{
int Hook_GM_Show(lua_State*)
{
    if(MapManager* maps = MapManager::Fetch()) maps->ShowGallery();
    return 0;
}

int Hook_GM_Hide(lua_State*)
{
    if(MapManager* maps = MapManager::Fetch()) maps->HideGallery();
    return 0;
}

int Hook_GM_Clear(lua_State*)
{
    if(GalleryMenu* gallery = GalleryMenu::Fetch()) gallery->ClearEntries();
    return 0;
}

// GM_AddEntry(name, text, image path). A nil among them adds nothing.
int Hook_GM_AddEntry(lua_State* L)
{
    if(!luabind::HasArgs(L, "GM_AddEntry", luabind::AtLeast(3))) return 0;
    GalleryMenu* gallery = GalleryMenu::Fetch();
    if(!gallery) return 0;
    gallery->AddEntry(lua_tolstring(L, 1, nullptr), lua_tolstring(L, 2, nullptr), lua_tolstring(L, 3, nullptr));
    return 0;
}

const LuaHook cxGalleryHooks[] = {
    {"GM_Show", &Hook_GM_Show, "-> nothing", "Shows the gallery in place of the menus."},
    {"GM_Hide", &Hook_GM_Hide, "-> nothing", "Hides the gallery."},
    {"GM_Clear", &Hook_GM_Clear, "-> nothing", "Removes the gallery's entries."},
    {"GM_AddEntry", &Hook_GM_AddEntry, "title: text, description: text, image: text -> nothing",
     "Adds an entry to the gallery: its title, its description and the library path of its picture (\"Null\" for "
     "none)."},
};
}

void GalleryMenu::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxGalleryHooks); }

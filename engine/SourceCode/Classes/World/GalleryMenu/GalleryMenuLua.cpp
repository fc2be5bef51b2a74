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

const luaL_Reg cxGalleryHooks[] = {
    {"GM_Show", &Hook_GM_Show},
    {"GM_Hide", &Hook_GM_Hide},
    {"GM_Clear", &Hook_GM_Clear},
    {"GM_AddEntry", &Hook_GM_AddEntry},
};
}

void GalleryMenu::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxGalleryHooks); }

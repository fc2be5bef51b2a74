#include "Classes/World/GalleryMenu/GalleryMenu.h"

#include <lua.hpp>

void GalleryMenu::HookToLuaState(lua_State* L)
{
}

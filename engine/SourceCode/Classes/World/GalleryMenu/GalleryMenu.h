#pragma once

struct lua_State;

class GalleryMenu
{
public:
    static void HookToLuaState(lua_State* L);
};

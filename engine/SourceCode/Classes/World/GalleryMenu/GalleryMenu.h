// The gallery overlay owned by the map manager.
#pragma once

struct lua_State;

class GalleryMenu
{
public:
    virtual ~GalleryMenu() = default;
    virtual void Update() {}
    virtual void Render() {}

    static void HookToLuaState(lua_State* L);
};

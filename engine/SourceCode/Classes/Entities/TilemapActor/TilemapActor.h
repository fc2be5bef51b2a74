#pragma once

struct lua_State;
class AmberBitmap;

class TilemapActor
{
public:
    // The run frame of a facing (0-7, 0 north, clockwise) and frame (0-3),
    // and the shadow. The tile-map actor is not part of this build yet: none.
    AmberBitmap* GetRunImage(int facing, int frame) { (void)facing; (void)frame; return nullptr; }
    AmberBitmap* GetShadowImage() { return nullptr; }
    static void HookToLuaState(lua_State* L);
};

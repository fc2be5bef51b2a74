#include "CoreClasses/Bitmap/AmberBitmap.h"

#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cstring>

namespace
{
using FlagHandler = void (*)(lua_State* L);

struct TextureProperty
{
    const char* mName;
    int mArgs;
    FlagHandler mHandler;
};

int IntArg(lua_State* L) { return static_cast<int>(lua_tointegerx(L, 2, nullptr)); }

const TextureProperty kTextureProperties[] = {
    {"Special Sprite Padding", 2, [](lua_State* L) { AmberBitmap::xPadSpriteForEdging = lua_toboolean(L, 2) != 0; }},
    {"MinFilter", 2, [](lua_State* L) { AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = IntArg(L); }},
    {"MagFilter", 2, [](lua_State* L) { AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = IntArg(L); }},
    {"Wrap S", 2, [](lua_State* L) { AmberBitmap::xStaticFlags[ALB_WRAP_S] = IntArg(L); }},
    {"Wrap T", 2, [](lua_State* L) { AmberBitmap::xStaticFlags[ALB_WRAP_T] = IntArg(L); }},
    {"Default MinFilter", 2, [](lua_State* L) { AmberBitmap::xDefaultFlags[ALB_MIN_FILTER] = IntArg(L); }},
    {"Default MagFilter", 2, [](lua_State* L) { AmberBitmap::xDefaultFlags[ALB_MAG_FILTER] = IntArg(L); }},
    {"Default Wrap S", 2, [](lua_State* L) { AmberBitmap::xDefaultFlags[ALB_WRAP_S] = IntArg(L); }},
    {"Default Wrap T", 2, [](lua_State* L) { AmberBitmap::xDefaultFlags[ALB_WRAP_T] = IntArg(L); }},
    {"Restore Defaults", 1, [](lua_State*) { AmberBitmap::RestoreDefaultTextureFlags(); }},
};

int Hook_ALB_SetTextureProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("ALB_SetTextureProperty");
    const char* name = lua_tolstring(L, 1, nullptr);
    if(!name) return 0;
    for(const TextureProperty& row : kTextureProperties)
    {
        if(row.mArgs == args && strcmp(row.mName, name) == 0)
        {
            row.mHandler(L);
            return 0;
        }
    }
    return 0;
}

int Hook_Bitmap_ActivateAtlasing(lua_State*)
{
    AmberBitmap::xIsAtlasModeActive = true;
    return 0;
}

int Hook_Bitmap_DeactivateAtlasing(lua_State*)
{
    if(AmberBitmap::xrActiveAtlas) AmberBitmap::xrActiveAtlas->FinishAtlas();
    AmberBitmap::xIsAtlasModeActive = false;
    return 0;
}
}

void AmberBitmap::HookToLuaState(lua_State* L)
{
    static const luaL_Reg kHooks[] = {
        {"ALB_SetTextureProperty", &Hook_ALB_SetTextureProperty},
        {"Bitmap_ActivateAtlasing", &Hook_Bitmap_ActivateAtlasing},
        {"Bitmap_DeactivateAtlasing", &Hook_Bitmap_DeactivateAtlasing},
    };
    RegisterHookTable(L, kHooks);
}

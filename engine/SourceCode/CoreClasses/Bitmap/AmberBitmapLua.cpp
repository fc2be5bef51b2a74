#include "CoreClasses/Bitmap/AmberBitmap.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using luabind::ToBool;
using luabind::ToInt;

// Every row sets a global texture flag and needs no object. Rows match a
// name with its case and its argument count; only a call without arguments
// is reported, a missing or unknown name is passed over quietly.
using Row = luabind::Row<AmberBitmap>;
constexpr unsigned kFlag = luabind::kStatic;

template <int Slot>
int SetStaticFlag(lua_State* L, AmberBitmap*)
{
    AmberBitmap::xStaticFlags[Slot] = ToInt(L, 2);
    return 0;
}
template <int Slot>
int SetDefaultFlag(lua_State* L, AmberBitmap*)
{
    AmberBitmap::xDefaultFlags[Slot] = ToInt(L, 2);
    return 0;
}

// clang-format off
const Row kTextureProperties[] = {
    {"Special Sprite Padding", 2,
     [](lua_State* L, AmberBitmap*) {
         AmberBitmap::xPadSpriteForEdging = ToBool(L, 2);
         return 0;
     },
     kFlag, "special sprite padding: bool"},
    {"MinFilter", 2, &SetStaticFlag<ALB_MIN_FILTER>, kFlag, "min filter: int"},
    {"MagFilter", 2, &SetStaticFlag<ALB_MAG_FILTER>, kFlag, "mag filter: int"},
    {"Wrap S", 2, &SetStaticFlag<ALB_WRAP_S>, kFlag, "wrap s: int"},
    {"Wrap T", 2, &SetStaticFlag<ALB_WRAP_T>, kFlag, "wrap t: int"},
    {"Default MinFilter", 2, &SetDefaultFlag<ALB_MIN_FILTER>, kFlag, "default min filter: int"},
    {"Default MagFilter", 2, &SetDefaultFlag<ALB_MAG_FILTER>, kFlag, "default mag filter: int"},
    {"Default Wrap S", 2, &SetDefaultFlag<ALB_WRAP_S>, kFlag, "default wrap s: int"},
    {"Default Wrap T", 2, &SetDefaultFlag<ALB_WRAP_T>, kFlag, "default wrap t: int"},
    {"Restore Defaults", 1,
     [](lua_State*, AmberBitmap*) {
         AmberBitmap::RestoreDefaultTextureFlags();
         return 0;
     },
     kFlag, "-> nothing"},
};
// clang-format on

// No source: the object is always missing, so an unknown name ends quietly.
const luabind::Family<AmberBitmap>
    kTextureFamily("ALB_SetTextureProperty", kTextureProperties, luabind::Source<AmberBitmap>(),
                   luabind::kCaseSensitive | luabind::kNameAfterObject | luabind::kQuietWithoutObject);

int Hook_ALB_SetTextureProperty(lua_State* L) { return kTextureFamily.Dispatch(L); }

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
    static const LuaHook kHooks[] = {
        {"ALB_SetTextureProperty", &Hook_ALB_SetTextureProperty},
        {"Bitmap_ActivateAtlasing", &Hook_Bitmap_ActivateAtlasing, "-> nothing",
         "Images loaded from now on are packed into shared atlas textures."},
        {"Bitmap_DeactivateAtlasing", &Hook_Bitmap_DeactivateAtlasing, "-> nothing",
         "Finishes the atlas being filled and stops packing images."},
    };
    RegisterHookTable(L, kHooks);
}

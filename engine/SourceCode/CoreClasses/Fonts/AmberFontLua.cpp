#include "CoreClasses/Fonts/AmberFont.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using luabind::AtLeast;
using luabind::ToFloat;
using luabind::ToInt;

// The active object when it is a font, else null.
const luabind::Target<AmberFont> kFont(luabind::Active<AmberFont>(kTypeAmberFont));

// A character code as the script gave it, kept out of int overflow: values
// far outside the tables stay far outside (and are refused there) instead of
// wrapping around into them.
int Code(lua_State* L, int index)
{
    lua_Number value = lua_tonumberx(L, index, nullptr);
    if(!(value > -1000.0)) return -1000;
    if(value > 1000.0) return 1000;
    return static_cast<int>(value);
}

int Hook_AmberFont_SetBitmapCharacter(lua_State* L)
{
    AmberFont* font = kFont.Enter(L, "AmberFont_SetBitmapCharacter", AtLeast(6));
    if(!font) return 0;
    font->SetBitmapCharacterSizes(Code(L, 1), ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), ToFloat(L, 5), ToInt(L, 6));
    return 0;
}

int Hook_AmberFont_SetKerning(lua_State* L)
{
    AmberFont* font = kFont.Enter(L, "AmberFont_SetKerning", AtLeast(1));
    if(!font) return 0;
    int args = lua_gettop(L);
    if(args == 1) font->SetKerningScaler(ToFloat(L, 1));
    else if(args == 3) font->SetKerning(Code(L, 1), Code(L, 2), ToFloat(L, 3));
    return 0;
}

const LuaHook kHooks[] = {
    {"AmberFont_SetBitmapCharacter", &Hook_AmberFont_SetBitmapCharacter,
     "character: int|text, left: number, top: number, right: number, bottom: number, advance: int -> nothing",
     "Sets where a character of the active bitmap font lies in its image and how far the text moves on after it."},
    {"AmberFont_SetKerning", &Hook_AmberFont_SetKerning,
     "scale: number | first: int|text, second: int|text, kerning: number -> nothing",
     "With one argument scales all kerning of the active bitmap font; with three, sets the kerning of one pair of "
     "characters."},
};
}

void AmberFont::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }

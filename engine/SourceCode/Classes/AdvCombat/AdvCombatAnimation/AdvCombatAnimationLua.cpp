// AdvCombatAnimation_GetProperty and AdvCombatAnimation_SetProperty: the
// active combat animation (type 53) filled by scripts.
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"

#include "Classes/AdvCombat/AdvCombatPropertyTable.h"

#include <lua.hpp>

namespace
{
using namespace advcombat;
using Row = PropertyRow<AdvCombatAnimation>;

int Get_Dummy(lua_State* L, AdvCombatAnimation*)
{
    lua_pushinteger(L, 0);
    return 1;
}

const Row cxGetRows[] = {
    {"Dummy", 1, &Get_Dummy},
};

int Set_Offsets(lua_State* L, AdvCombatAnimation* a)
{
    a->SetOffsets(ToFloat(L, 2), ToFloat(L, 3));
    return 0;
}
int Set_TicksPerFrame(lua_State* L, AdvCombatAnimation* a)
{
    a->SetTicksPerFrame(ToFloat(L, 2));
    return 0;
}
int Set_AllocateFrames(lua_State* L, AdvCombatAnimation* a)
{
    a->AllocateFrames(ToInt(L, 2));
    return 0;
}
int Set_Frame(lua_State* L, AdvCombatAnimation* a)
{
    a->SetFrame(ToInt(L, 2), ToText(L, 3));
    return 0;
}

const Row cxSetRows[] = {
    {"Offsets", 3, &Set_Offsets},
    {"Ticks Per Frame", 2, &Set_TicksPerFrame},
    {"Allocate Frames", 2, &Set_AllocateFrames},
    {"Set Frame", 3, &Set_Frame},
};

int Hook_AdvCombatAnimation_GetProperty(lua_State* L)
{
    return DispatchProperty(L, "AdvCombatAnimation_GetProperty", AdvCombatAnimation::cxTypeCode, cxGetRows, true);
}

int Hook_AdvCombatAnimation_SetProperty(lua_State* L)
{
    return DispatchProperty(L, "AdvCombatAnimation_SetProperty", AdvCombatAnimation::cxTypeCode, cxSetRows, false);
}
}

void AdvCombatAnimation::HookToLuaState(lua_State* L)
{
    static const luaL_Reg cxHooks[] = {
        {"AdvCombatAnimation_GetProperty", &Hook_AdvCombatAnimation_GetProperty},
        {"AdvCombatAnimation_SetProperty", &Hook_AdvCombatAnimation_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}

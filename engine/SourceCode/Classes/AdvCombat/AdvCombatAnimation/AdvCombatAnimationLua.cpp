// AdvCombatAnimation_GetProperty and AdvCombatAnimation_SetProperty: the
// active combat animation (type 53) filled by scripts.
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using luabind::ToFloat;
using luabind::ToInt;
using luabind::ToText;
using Row = luabind::Row<AdvCombatAnimation>;

const Row cxGetRows[] = {
    {"Static Dummy", 0, &luabind::PushZero<AdvCombatAnimation>, luabind::kStatic | luabind::kAnyCount},
    {"Dummy", 1, &luabind::PushZero<AdvCombatAnimation>},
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
    {"Static Dummy", 0, &luabind::Nothing<AdvCombatAnimation>, luabind::kStatic | luabind::kAnyCount},
    {"Offsets", 3, &Set_Offsets},
    {"Ticks Per Frame", 2, &Set_TicksPerFrame},
    {"Allocate Frames", 2, &Set_AllocateFrames},
    {"Set Frame", 3, &Set_Frame},
};

const unsigned kFlags = luabind::kStringNameOnly;
const auto kActive = luabind::Active<AdvCombatAnimation>(AdvCombatAnimation::cxTypeCode);
const luabind::Family<AdvCombatAnimation> kGetFamily("AdvCombatAnimation_GetProperty", cxGetRows, kActive, kFlags);
const luabind::Family<AdvCombatAnimation> kSetFamily("AdvCombatAnimation_SetProperty", cxSetRows, kActive, kFlags);

int Hook_AdvCombatAnimation_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombatAnimation_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void AdvCombatAnimation::HookToLuaState(lua_State* L)
{
    static const luaL_Reg cxHooks[] = {
        {"AdvCombatAnimation_GetProperty", &Hook_AdvCombatAnimation_GetProperty},
        {"AdvCombatAnimation_SetProperty", &Hook_AdvCombatAnimation_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}

// AdvCombatAnimation_GetProperty and AdvCombatAnimation_SetProperty: the
// active combat animation (type 53) filled by scripts.
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// clang-format off
const Row<AdvCombatAnimation> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombatAnimation>, kStatic | kAnyCount, "anything -> 0"},
    {"Dummy", 1, &PushZero<AdvCombatAnimation>, 0, "anything -> 0"},
};
// clang-format on

int Set_Offsets(lua_State* L, AdvCombatAnimation* a)
{
    // Render adds the offsets at drawing time, so a change also moves instances that are already
    // playing.
    a->SetOffsets(ToFloat(L, 2), ToFloat(L, 3));
    return 0;
}
int Set_TicksPerFrame(lua_State* L, AdvCombatAnimation* a)
{
    // The total length is recomputed as well, so running instances may end sooner or later than
    // before.
    a->SetTicksPerFrame(ToFloat(L, 2));
    return 0;
}
int Set_AllocateFrames(lua_State* L, AdvCombatAnimation* a)
{
    int count = 0;
    // Drops the images set so far, so "Set Frame" has to be used again for each frame. A count
    // that ToCount turns down keeps the old frames.
    if(ToCount(L, 2, "AdvCombatAnimation_SetProperty", limits::kAnimationFrames, count)) a->AllocateFrames(count);
    return 0;
}
int Set_Frame(lua_State* L, AdvCombatAnimation* a)
{
    // Indexes start at 0 and must lie below the allocated count; others are ignored without an
    // error.
    a->SetFrame(ToInt(L, 2), ToText(L, 3));
    return 0;
}

// clang-format off
const Row<AdvCombatAnimation> cxSetRows[] = {
    {"Static Dummy", 0, &Nothing<AdvCombatAnimation>, kStatic | kAnyCount, "anything"},
    {"Offsets", 3, &Set_Offsets, 0, "x: number, y: number"},
    {"Ticks Per Frame", 2, &Set_TicksPerFrame, 0, "ticks per frame: number"},
    {"Allocate Frames", 2, &Set_AllocateFrames, 0, "count: int"},
    {"Set Frame", 3, &Set_Frame, 0, "index: int, path: text"},
};
// clang-format on

const auto kActive = Active<AdvCombatAnimation>(kTypeAdvCombatAnimation);
// The two rows for reading both answer 0, so scripts cannot read the animation's state here.
const Family<AdvCombatAnimation> kGetFamily("AdvCombatAnimation_GetProperty", cxGetRows, kActive, kStringNameOnly);
const Family<AdvCombatAnimation> kSetFamily("AdvCombatAnimation_SetProperty", cxSetRows, kActive, kStringNameOnly);

// Lua needs plain functions, so these two pass the call on to their family.
int Hook_AdvCombatAnimation_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombatAnimation_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void AdvCombatAnimation::HookToLuaState(lua_State* L)
{
    // These names must match the ones given to the families above.
    static const LuaHook cxHooks[] = {
        {"AdvCombatAnimation_GetProperty", &Hook_AdvCombatAnimation_GetProperty},
        {"AdvCombatAnimation_SetProperty", &Hook_AdvCombatAnimation_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}

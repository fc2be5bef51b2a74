// The CameraEvent_ family.
#include "Classes/Events/CameraEvent.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

namespace
{
using namespace luaargs;

// The event raises values below 1.0 to 1.0, so a script that asks for 0.5 gets 1.0.
int Set_MaxMoveSpeed(lua_State* L, CameraEvent* event)
{
    event->SetMaxMoveSpeed(ToFloat(L, 2));
    return 0;
}

// Stores the ID without looking the actor up; a wrong ID shows only when the event updates.
int Set_FocusActorID(lua_State* L, CameraEvent* event)
{
    event->SetFocusActorByID(ToID(L, 2));
    return 0;
}

// Looks the actor up at once, so it must already exist when the script makes this call. On failure
// the event keeps its earlier focus.
int Set_FocusActorName(lua_State* L, CameraEvent* event)
{
    event->SetFocusActorByName(ToText(L, 2));
    return 0;
}

// Takes the point to focus on, not a camera corner; Update asks the level for the ideal camera
// position around it.
int Set_FocusPosition(lua_State* L, CameraEvent* event)
{
    event->SetFocusPosition(ToFloat(L, 2), ToFloat(L, 3));
    return 0;
}

// clang-format off
const luabind::Row<CameraEvent> cxSetRows[] = {
    {"Max Move Speed", 2, &Set_MaxMoveSpeed, 0, "max move speed: number"},
    {"Focus Actor ID", 2, &Set_FocusActorID, 0, "focus actor id: id"},
    {"Focus Actor Name", 2, &Set_FocusActorName, 0, "focus actor name: text"},
    {"Focus Position", 3, &Set_FocusPosition, 0, "x: number, y: number"},
};
// clang-format on

// clang-format off
const luabind::Row<CameraEvent> cxGetRows[] = {
    {"Dummy", 1, &luabind::PushZero<CameraEvent>, 0, "anything -> 0"},
};
// clang-format on

constexpr unsigned kEventFlags = luabind::kObjectBeforeName | luabind::kNullName;
const luabind::Family<CameraEvent> kSetFamily("CameraEvent_SetProperty", cxSetRows,
                                              luabind::Active<CameraEvent>(kTypeCameraEvent), kEventFlags);
// The read side has only the placeholder row, so no camera state such as speed or focus can be
// read through it.
const luabind::Family<CameraEvent> kGetFamily("CameraEvent_GetProperty", cxGetRows,
                                              luabind::Active<CameraEvent>(kTypeCameraEvent), kEventFlags);

int Hook_CameraEvent_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_CameraEvent_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

// The names here are the global names scripts call; they match the names given to the two
// families.
const LuaHook cxHooks[] = {
    {"CameraEvent_SetProperty", &Hook_CameraEvent_SetProperty},
    {"CameraEvent_GetProperty", &Hook_CameraEvent_GetProperty},
};
}

void CameraEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }

// The ActorEvent_ family.
#include "Classes/Events/ActorEvent.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

namespace
{
using namespace luaargs;

// Stack index 1 holds the property name, so the values in these handlers begin at index 2.
// Returning 0 tells Lua that no result was pushed.
int Set_SubjectID(lua_State* L, ActorEvent* event)
{
    event->SetSubjectByID(ToID(L, 2));
    return 0;
}

// Passes a name instead of an ID; the event resolves it in SetSubjectByName.
int Set_SubjectName(lua_State* L, ActorEvent* event)
{
    event->SetSubjectByName(ToText(L, 2));
    return 0;
}

// Shares the property name "Face" with Set_FaceTarget. The argument count tells them apart: the
// name plus x and y makes 3, the name plus one text makes 2.
int Set_FaceDirection(lua_State* L, ActorEvent* event)
{
    event->SetFaceDirection(ToInt(L, 2), ToInt(L, 3));
    return 0;
}

int Set_FaceTarget(lua_State* L, ActorEvent* event)
{
    event->SetFaceTarget(ToText(L, 2));
    return 0;
}

// The form without a depth passes -1 in its place, so both Teleport To rows end in the same
// setter.
int Set_Teleport(lua_State* L, ActorEvent* event)
{
    event->SetTeleport(ToInt(L, 2), ToInt(L, 3), -1);
    return 0;
}

// With 4 arguments the depth comes from index 4 and goes to the event unchanged, so a script that
// passes -1 here gets the same call as the 3-argument form.
int Set_TeleportDepth(lua_State* L, ActorEvent* event)
{
    event->SetTeleport(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4));
    return 0;
}

int Set_MoveTo(lua_State* L, ActorEvent* event)
{
    event->SetMoveTo(ToInt(L, 2), ToInt(L, 3), -1.0f);
    return 0;
}

int Set_MoveToSpeed(lua_State* L, ActorEvent* event)
{
    event->SetMoveTo(ToInt(L, 2), ToInt(L, 3), ToFloat(L, 4));
    return 0;
}

// Indices 2 and 3 are the destination, 4 and 5 the point or direction to face. Swapping the pairs
// would still compile, since all four are ints.
int Set_MoveToFacing(lua_State* L, ActorEvent* event)
{
    event->SetMoveToFacing(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), -1.0f);
    return 0;
}

// The speed is the sixth argument because the name and four ints come before it.
int Set_MoveToFacingSpeed(lua_State* L, ActorEvent* event)
{
    event->SetMoveToFacing(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToFloat(L, 6));
    return 0;
}

// Reads floats, unlike the integer coordinates of the Move To handlers, so fractional amounts
// reach the event.
int Set_MoveAmount(lua_State* L, ActorEvent* event)
{
    event->SetMoveAmount(ToFloat(L, 2), ToFloat(L, 3));
    return 0;
}

// Needs no Lua argument beyond the name: the instruction code alone is the whole order.
int Set_StopMoving(lua_State*, ActorEvent* event)
{
    event->SetSimpleInstruction(ActorEvent::INSTRUCTION_STOP);
    return 0;
}

int Set_SpecialFrame(lua_State* L, ActorEvent* event)
{
    event->SetSpecialFrame(ToText(L, 2));
    return 0;
}

// The form without a frame passes the text "NULL", which is a real string and not a null pointer.
int Set_Flashwhite(lua_State*, ActorEvent* event)
{
    event->SetFlashwhite("NULL");
    return 0;
}

// Flashwhite names have a longer limit than special frame names, 39 letters against 31, so they go
// through their own setter.
int Set_FlashwhiteFrame(lua_State* L, ActorEvent* event)
{
    event->SetFlashwhite(ToText(L, 2));
    return 0;
}

int Set_ResetMoveTimer(lua_State*, ActorEvent* event)
{
    event->SetSimpleInstruction(ActorEvent::INSTRUCTION_RESETMOVETIMER);
    return 0;
}

int Set_AutoDespawn(lua_State*, ActorEvent* event)
{
    event->SetSimpleInstruction(ActorEvent::INSTRUCTION_AUTODESPAWN);
    return 0;
}

// Uses a setter of its own, while stop, reset, despawn and autofold go through
// SetSimpleInstruction with a code.
int Set_MergeParty(lua_State*, ActorEvent* event)
{
    event->SetMergeParty();
    return 0;
}

int Set_AutofoldParty(lua_State*, ActorEvent* event)
{
    event->SetSimpleInstruction(ActorEvent::INSTRUCTION_AUTOFOLDPARTY);
    return 0;
}

// Hands over the tick count as the script wrote it; no sign change or range check happens here.
int Set_NegativeMoveTimer(lua_State* L, ActorEvent* event)
{
    event->SetNegativeMoveTimer(ToInt(L, 2));
    return 0;
}

// Returns 1 because one integer is left on the Lua stack. The subject ID starts as 0 in a new
// event.
int Get_SubjectID(lua_State* L, ActorEvent* event)
{
    lua_pushinteger(L, static_cast<lua_Integer>(event->GetSubjectID()));
    return 1;
}

// clang-format off
const luabind::Row<ActorEvent> cxSetRows[] = {
    {"Subject ID", 2, &Set_SubjectID, 0, "subject id: id"},
    {"Subject Name", 2, &Set_SubjectName, 0, "subject name: text"},
    {"Face", 3, &Set_FaceDirection, 0, "x: int, y: int"},
    {"Face", 2, &Set_FaceTarget, 0, "face: text"},
    {"Teleport To", 3, &Set_Teleport, 0, "x: int, y: int"},
    {"Teleport To", 4, &Set_TeleportDepth, 0, "x: int, y: int, depth: int"},
    {"Move To", 3, &Set_MoveTo, 0, "x: int, y: int"},
    {"Move To", 4, &Set_MoveToSpeed, 0, "x: int, y: int, speed: number"},
    {"Move To While Facing", 5, &Set_MoveToFacing, 0, "x: int, y: int, face x: int, face y: int"},
    {"Move To While Facing", 6, &Set_MoveToFacingSpeed, 0, "x: int, y: int, face x: int, face y: int, speed: number"},
    {"Move Amount", 3, &Set_MoveAmount, 0, "dx: number, dy: number"},
    {"Stop Moving", 1, &Set_StopMoving, 0, "-> nothing"},
    {"Special Frame", 2, &Set_SpecialFrame, 0, "special frame: text"},
    {"Flashwhite", 1, &Set_Flashwhite, 0, "-> nothing"},
    {"Flashwhite", 2, &Set_FlashwhiteFrame, 0, "flashwhite: text"},
    {"Reset Move Timer", 1, &Set_ResetMoveTimer, 0, "-> nothing"},
    {"Auto Despawn", 1, &Set_AutoDespawn, 0, "-> nothing"},
    {"Merge Party", 1, &Set_MergeParty, 0, "-> nothing"},
    {"Autofold Party", 1, &Set_AutofoldParty, 0, "-> nothing"},
    {"Negative Move Timer", 2, &Set_NegativeMoveTimer, 0, "negative move timer: int"},
};
// clang-format on

// clang-format off
const luabind::Row<ActorEvent> cxGetRows[] = {
    {"Subject ID", 1, &Get_SubjectID, 0, "-> int"},
};
// clang-format on

constexpr unsigned kEventFlags = luabind::kObjectBeforeName | luabind::kNullName;
// Built from the row table above it, so a new writable property needs a handler and a row but no
// change here. The type code names the kind of active object the handlers expect.
const luabind::Family<ActorEvent> kSetFamily("ActorEvent_SetProperty", cxSetRows,
                                             luabind::Active<ActorEvent>(kTypeActorEvent), kEventFlags);
const luabind::Family<ActorEvent> kGetFamily("ActorEvent_GetProperty", cxGetRows,
                                             luabind::Active<ActorEvent>(kTypeActorEvent), kEventFlags);

// A plain function is needed because the hook table stores function pointers, while Dispatch is a
// member of the family object.
int Hook_ActorEvent_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_ActorEvent_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }

const LuaHook cxHooks[] = {
    {"ActorEvent_SetProperty", &Hook_ActorEvent_SetProperty},
    {"ActorEvent_GetProperty", &Hook_ActorEvent_GetProperty},
};
}

// Being a static member, this can run before any ActorEvent exists.
void ActorEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }

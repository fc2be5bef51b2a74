// VR_SetProperty: room scripts of a first-person level place the active
// room on the grid or tie it to a zone node.
#include "Classes/World/VisualLevel/VisualRoom.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luaargs;

int Set_Position(lua_State* L, VisualRoom* room)
{
    room->SetPosition(ToInt(L, 2), ToInt(L, 3), 0);
    return 0;
}

int Set_PositionNode(lua_State* L, VisualRoom* room)
{
    room->SetPositionByNode(ToText(L, 2));
    return 0;
}

// clang-format off
const luabind::Row<VisualRoom> cxSetRows[] = {
    {"Static Dummy", 1, &luabind::Nothing<VisualRoom>, luabind::kStatic | luabind::kAnyCount, "anything"},
    {"Position", 3, &Set_Position, 0, "x: int, y: int"},
    {"Position Node", 2, &Set_PositionNode, 0, "position node: text"},
};
// clang-format on

const luabind::Family<VisualRoom> kSetFamily("VR_SetProperty", cxSetRows, luabind::Active<VisualRoom>(kTypeVisualRoom));

int Hook_VR_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

const LuaHook cxHooks[] = {
    {"VR_SetProperty", &Hook_VR_SetProperty},
};
}

void VisualRoom::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }

// FlexButton_SetProperty and FlexButton_GetProperty: act on the active object
// when it is a flexible button.
#include "Classes/World/FlexMenu/FlexButton.h"

#include "Classes/Root/ObjectKind.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luaargs;
using Row = luabind::Row<FlexButton>;

// The active object when it is a live button of the flexible kind, else null.
FlexButton* ActiveFlexButton()
{
    DataLibrary* library = DataLibrary::Fetch();
    void* active = library ? library->GetActiveObject() : nullptr;
    // The active object is an untyped pointer, so its kind is checked before it is treated as an
    // AmberButton; casting any other kind that way would be undefined. The dynamic_cast then turns
    // a plain button into null, so rows in both tables below only ever receive a flexible button.
    if(!active || KindOfObject(active) != ObjectKind::Button) return nullptr;
    return dynamic_cast<FlexButton*>(static_cast<AmberButton*>(active));
}

// clang-format off
const Row xSetRows[] = {
    {"Option Count", 2,
     [](lua_State* L, FlexButton* b) {
         int count = 0;
         // The count goes to ActivateOptionMode only when ToCount accepts it against
         // limits::kMenuOptions. A refused count leaves the button's options as they were.
         if(luabind::ToCount(L, 2, "FlexButton_SetProperty", limits::kMenuOptions, count)) b->ActivateOptionMode(count);
         return 0;
     }, 0, "count: int"},
    {"Option Text", 3, [](lua_State* L, FlexButton* b) { b->SetOption(ToInt(L, 2), ToText(L, 3)); return 0; }, 0, "index: int, text: text"},
    {"Current Option", 2, [](lua_State* L, FlexButton* b) { b->SetOptionCursor(ToInt(L, 2)); return 0; }, 0, "current option: int"},
    {"Slider Mode", 3, [](lua_State* L, FlexButton* b) { b->SetSliderMode(ToInt(L, 2), ToInt(L, 3)); return 0; }, 0, "a: int, b: int"},
    {"Current Slider", 2, [](lua_State* L, FlexButton* b) { b->SetSliderCurrent(ToInt(L, 2)); return 0; }, 0, "current slider: int"},
    {"Slider IncVals", 3, &luabind::Nothing<FlexButton>, 0, "anything"},
    {"Lying Length", 2, [](lua_State* L, FlexButton* b) { b->SetLyingLengthString(ToText(L, 2)); return 0; }, 0, "lying length: text"},
    {"Description", 2, [](lua_State* L, FlexButton* b) { b->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
    {"Image", 2, [](lua_State* L, FlexButton* b) { b->SetImageS(ToText(L, 2)); return 0; }, 0, "image: text"},
};
// clang-format on

// Name, Priority and NewLuaExec come from the plain button's table; what is
// not there either is reported by that table, under its own name.
int PlainButtonTable(lua_State* L, const char*, int)
{
    // The same Lua state is handed on with its stack, so the plain button's setter reads the name
    // and values of this call itself, and its return value becomes the result of the call.
    return AmberButton::LuaSetProperty(L, "AmberButton_SetProperty");
}
int PlainButtonTable(lua_State* L, const char*, const char*, int)
{
    return AmberButton::LuaSetProperty(L, "AmberButton_SetProperty");
}
// The two handler slots have different signatures, and each picks the matching overload of
// PlainButtonTable. Removing either overload would leave one kind of failed lookup without its way
// to the plain table.
const luabind::Errors kSetErrors = {nullptr, &PlainButtonTable, nullptr, &PlainButtonTable, "AmberButton_SetProperty"};

// clang-format off
const Row xGetRows[] = {
    {"Current Option", 1,
     [](lua_State* L, FlexButton* b) {
         lua_pushinteger(L, b->GetOptionCursor());
         return 1;
     }, 0, "-> int"},
    {"Current Slider", 1,
     [](lua_State* L, FlexButton* b) {
         lua_pushinteger(L, b->GetSliderCursor());
         return 1;
     }, 0, "-> int"},
};
// clang-format on

const luabind::Family<FlexButton> kSetFamily("FlexButton_SetProperty", xSetRows, luabind::Fetched(&ActiveFlexButton),
                                             luabind::kObjectBeforeName, &kSetErrors);
// No Errors table is passed here, unlike for the setter, so nothing in this file hands an
// unmatched name on to the plain button's table. A property that scripts should read through this
// function needs its own row in xGetRows.
const luabind::Family<FlexButton> kGetFamily("FlexButton_GetProperty", xGetRows, luabind::Fetched(&ActiveFlexButton),
                                             luabind::kObjectBeforeName | luabind::kNullName);

int Hook_FlexButton_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

int Hook_FlexButton_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
}

void FlexButton::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"FlexButton_SetProperty", &Hook_FlexButton_SetProperty},
        {"FlexButton_GetProperty", &Hook_FlexButton_GetProperty},
    };
    RegisterHookTable(L, xFunctions);
}

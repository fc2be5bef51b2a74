// FlexButton_SetProperty and FlexButton_GetProperty: act on the active object
// when it is a flexible button.
#include "Classes/World/FlexMenu/FlexButton.h"

#include "Classes/Root/ObjectKind.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
int Int(lua_State* L, int i) { return static_cast<int>(lua_tointegerx(L, i, nullptr)); }
const char* Text(lua_State* L, int i) { return lua_tolstring(L, i, nullptr); }

// The active object when it is a live button of the flexible kind, else null.
FlexButton* ActiveFlexButton()
{
    DataLibrary* library = DataLibrary::Fetch();
    void* active = library ? library->GetActiveObject() : nullptr;
    if(!active || KindOfObject(active) != ObjectKind::Button) return nullptr;
    return dynamic_cast<FlexButton*>(static_cast<AmberButton*>(active));
}

using SetHandler = void (*)(lua_State* L, FlexButton* button);

struct SetRow
{
    const char* mName;
    int mArgs; // total, the name included
    SetHandler mHandler;
};

const SetRow xSetRows[] = {
    {"Option Count", 2, [](lua_State* L, FlexButton* b) { b->ActivateOptionMode(Int(L, 2)); }},
    {"Option Text", 3, [](lua_State* L, FlexButton* b) { b->SetOption(Int(L, 2), Text(L, 3)); }},
    {"Current Option", 2, [](lua_State* L, FlexButton* b) { b->SetOptionCursor(Int(L, 2)); }},
    {"Slider Mode", 3, [](lua_State* L, FlexButton* b) { b->SetSliderMode(Int(L, 2), Int(L, 3)); }},
    {"Current Slider", 2, [](lua_State* L, FlexButton* b) { b->SetSliderCurrent(Int(L, 2)); }},
    {"Slider IncVals", 3, [](lua_State*, FlexButton*) {}},
    {"Lying Length", 2, [](lua_State* L, FlexButton* b) { b->SetLyingLengthString(Text(L, 2)); }},
    {"Description", 2, [](lua_State* L, FlexButton* b) { b->SetDescription(Text(L, 2)); }},
    {"Image", 2, [](lua_State* L, FlexButton* b) { b->SetImageS(Text(L, 2)); }},
};

int Hook_FlexButton_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("FlexButton_SetProperty");
    FlexButton* button = ActiveFlexButton();
    if(!button) return LuaTypeError("FlexButton_SetProperty");
    const char* property = Text(L, 1);
    if(property)
    {
        for(const SetRow& row : xSetRows)
        {
            if(row.mArgs != args || strcasecmp(row.mName, property) != 0) continue;
            row.mHandler(L, button);
            return 0;
        }
    }
    // Name, Priority, NewLuaExec and the error for anything else.
    return AmberButton::LuaSetProperty(L);
}

using GetHandler = int (*)(lua_State* L, FlexButton* button);

struct GetRow
{
    const char* mName;
    int mArgs;
    GetHandler mHandler;
};

const GetRow xGetRows[] = {
    {"Current Option", 1,
     [](lua_State* L, FlexButton* b) {
         lua_pushinteger(L, b->GetOptionCursor());
         return 1;
     }},
    {"Current Slider", 1,
     [](lua_State* L, FlexButton* b) {
         lua_pushinteger(L, b->GetSliderCursor());
         return 1;
     }},
};

int Hook_FlexButton_GetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("FlexButton_GetProperty");
    FlexButton* button = ActiveFlexButton();
    if(!button) return LuaTypeError("FlexButton_GetProperty");
    const char* property = Text(L, 1);
    if(property)
    {
        for(const GetRow& row : xGetRows)
            if(row.mArgs == args && strcasecmp(row.mName, property) == 0) return row.mHandler(L, button);
    }
    return LuaPropertyError("FlexButton_GetProperty", property ? property : "NULL", args);
}
}

void FlexButton::HookToLuaState(lua_State* L)
{
    static const luaL_Reg xFunctions[] = {
        {"FlexButton_SetProperty", &Hook_FlexButton_SetProperty},
        {"FlexButton_GetProperty", &Hook_FlexButton_GetProperty},
    };
    RegisterHookTable(L, xFunctions);
}

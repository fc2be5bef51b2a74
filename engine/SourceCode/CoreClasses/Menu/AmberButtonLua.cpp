// AmberButton_SetProperty: acts on the active object when it is a button.
#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/Menu/AmberButton.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
using ButtonHandler = void (*)(lua_State* L, AmberButton* button);

struct ButtonRow
{
    const char* mName;
    int mArgs; // total, the name included
    ButtonHandler mHandler;
};

const ButtonRow xRows[] = {
    {"Name", 2, [](lua_State* L, AmberButton* b) { b->SetName(lua_tolstring(L, 2, nullptr)); }},
    {"Priority", 2, [](lua_State* L, AmberButton* b) { b->SetPriority(static_cast<int>(lua_tointegerx(L, 2, nullptr))); }},
    {"NewLuaExec", 4,
     [](lua_State* L, AmberButton* b) {
         b->RegisterLuaExecPack(static_cast<int>(lua_tointegerx(L, 2, nullptr)), lua_tolstring(L, 3, nullptr),
                                static_cast<float>(static_cast<int>(lua_tonumberx(L, 4, nullptr))));
     }},
};

int Hook_AmberButton_SetProperty(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError("AmberButton_SetProperty");
    const char* property = lua_tolstring(L, 1, nullptr);
    if(property && !strcasecmp(property, "Static Dummy")) return 0;
    DataLibrary* library = DataLibrary::Fetch();
    void* active = library ? library->GetActiveObject() : nullptr;
    // Only an object that is a button is treated as one.
    if(!active || KindOfObject(active) != ObjectKind::Button) return LuaTypeError("AmberButton_SetProperty");
    auto* button = static_cast<AmberButton*>(active);
    for(const ButtonRow& row : xRows)
    {
        if(!property || strcasecmp(row.mName, property) != 0 || row.mArgs != args) continue;
        row.mHandler(L, button);
        return 0;
    }
    return LuaPropertyError("AmberButton_SetProperty", property ? property : "NULL", args);
}
}

int AmberButton::LuaSetProperty(lua_State* L) { return Hook_AmberButton_SetProperty(L); }

void AmberButton::HookToLuaState(lua_State* L) { lua_register(L, "AmberButton_SetProperty", &Hook_AmberButton_SetProperty); }

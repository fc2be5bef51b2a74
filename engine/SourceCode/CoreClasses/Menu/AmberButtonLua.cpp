// AmberButton_SetProperty: acts on the active object when it is a button.
#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/Menu/AmberButton.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using luabind::ToInt;
using luabind::ToText;

// Only an object that is a button is treated as one.
AmberButton* ActiveButton()
{
    DataLibrary* library = DataLibrary::Fetch();
    void* active = library ? library->GetActiveObject() : nullptr;
    if(!active || KindOfObject(active) != ObjectKind::Button) return nullptr;
    return static_cast<AmberButton*>(active);
}

// Rows match a name without its case and with its argument count; "Static
// Dummy" is answered before the active object is looked at.
// clang-format off
const luabind::Row<AmberButton> xRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<AmberButton>, luabind::kStatic | luabind::kAnyCount, "anything"},
    {"Name", 2, [](lua_State* L, AmberButton* b) { b->SetName(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Priority", 2, [](lua_State* L, AmberButton* b) { b->SetPriority(ToInt(L, 2)); return 0; }, 0, "priority: int"},
    {"NewLuaExec", 4,
     [](lua_State* L, AmberButton* b) {
         b->RegisterLuaExecPack(ToInt(L, 2), ToText(L, 3), static_cast<float>(ToInt(L, 4)));
         return 0;
     }, 0, "priority: int, path: text, argument: int"},
};
// clang-format on

const luabind::Family<AmberButton> xFamily("AmberButton_SetProperty", xRows, luabind::Fetched(&ActiveButton),
                                           luabind::kNameAfterObject);

int Hook_AmberButton_SetProperty(lua_State* L) { return xFamily.Dispatch(L); }
}

int AmberButton::LuaSetProperty(lua_State* L, const char* calledAs) { return xFamily.Dispatch(L, calledAs); }

void AmberButton::HookToLuaState(lua_State* L)
{
    static const LuaHook xFunctions[] = {
        {"AmberButton_SetProperty", &Hook_AmberButton_SetProperty},
    };
    RegisterHookTable(L, xFunctions);
}

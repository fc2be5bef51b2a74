// The FlexMenu_ family: opening, filling and closing script-built menus.
#include "Classes/World/FlexMenu/FlexMenu.h"

#include "Classes/Root/RootObject.h"
#include "Classes/World/FlexMenu/FlexButton.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"

#include "Global/Limits.h"
#include "Managers/External/LuaBind.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// Any menu (type codes 4000 to 4999) that is the active object.
AmberMenu* ActiveMenu()
{
    // Both a missing library and an empty active slot end in null here, so the hooks below treat
    // them like an object of the wrong kind.
    DataLibrary* library = DataLibrary::Fetch();
    RootObject* object = library ? library->GetActiveRootObject() : nullptr;
    // The type code is tested before the cast. An object whose code lies in the menu range but
    // which is not an AmberMenu still gives null, through dynamic_cast.
    if(!object || object->GetType() < kTypeMenuFirst || object->GetType() > kTypeMenuLast) return nullptr;
    return dynamic_cast<AmberMenu*>(object);
}
// The close, clear and register hooks resolve their menu through this target, so they work on any
// kind of menu. The hooks that need FlexMenu's own methods use kFlexMenu instead.
const Target<AmberMenu> kMenu(Fetched(&ActiveMenu));
// The active object when it is a flexible menu.
const Target<FlexMenu> kFlexMenu(Active<FlexMenu>(kTypeFlexMenu));

// Pushes an empty entry, where a failing hook would otherwise have pushed an object the script is
// going to pop.
void PushNullActive()
{
    if(DataLibrary* library = DataLibrary::Fetch()) library->PushActiveEntity();
}

// A null button still pushes an entry, so a lookup that finds nothing costs the script the same
// single pop as one that succeeds.
void PushButtonActive(AmberButton* button)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    if(button) library->PushActiveEntity(static_cast<void*>(button));
    else library->PushActiveEntity();
}

int Hook_FlexMenu_Open(lua_State*)
{
    MapManager* maps = MapManager::Fetch();
    DataLibrary* library = DataLibrary::Fetch();
    // Without a menu stack to own it the menu would leak: nothing is made,
    // and a null active object keeps the script's pop balanced.
    if(!maps)
    {
        PushNullActive();
        return 0;
    }
    auto* menu = new FlexMenu();
    // The menu goes in as a RootObject pointer, the type that ActiveMenu gets back from the
    // library. Without a library the menu is still made and handed to the menu stack below; the
    // script just has no active object for it.
    if(library) library->PushActiveEntity(static_cast<RootObject*>(menu));
    maps->PushMenuStack(menu);
    return 0;
}

int Hook_FlexMenu_FlagClose(lua_State*)
{
    AmberMenu* menu = kMenu.Need("FlexMenu_FlagClose");
    if(!menu) return 0;
    // Only a flag is raised here. The menu is not deleted inside the script call, so later calls
    // in the same script can still reach it.
    menu->SetClosingFlag(true);
    return 0;
}

int Hook_FlexMenu_Clear(lua_State*)
{
    AmberMenu* menu = kMenu.Need("FlexMenu_Clear");
    if(!menu) return 0;
    menu->Clear();
    return 0;
}

int Hook_FlexMenu_RegisterButton(lua_State* L)
{
    // A failed call still pushes an entry, so that the script's pop stays balanced.
    AmberMenu* menu = kMenu.Enter(L, "FlexMenu_RegisterButton", AtLeast(1));
    if(!menu)
    {
        PushNullActive();
        return 0;
    }
    // The button gets its name before RegisterButton sees it. Once registered it becomes the
    // active object, so the script's next calls can fill it in.
    auto* button = new FlexButton();
    // A name that is not text keeps the default, so the button stays listed.
    if(const char* name = lua_tolstring(L, 1, nullptr)) button->SetName(name);
    menu->RegisterButton(button);
    PushButtonActive(button);
    return 0;
}

int Hook_FlexMenu_PushButton(lua_State* L)
{
    FlexMenu* menu = kFlexMenu.Enter(L, "FlexMenu_PushButton", AtLeast(1));
    if(!menu)
    {
        PushNullActive();
        return 0;
    }
    // Lua turns a number into text here, so 5 looks up "5". Any other type gives a null name, and
    // a lookup without a result pushes the empty entry.
    PushButtonActive(menu->GetButtonS(lua_tolstring(L, 1, nullptr)));
    return 0;
}

int Hook_FlexMenu_SetHeaderSize(lua_State* L)
{
    FlexMenu* menu = kFlexMenu.Enter(L, "FlexMenu_SetHeaderSize", AtLeast(1));
    if(!menu) return 0;
    int count = ToInt(L, 1);
    // A count that fails the limit check leaves the present header as it was, because ResetHeader
    // is not reached.
    if(CountWithinLimit("FlexMenu_SetHeaderSize", "size", count, limits::kMenuOptions)) menu->ResetHeader(count);
    return 0;
}

int Hook_FlexMenu_SetHeaderLine(lua_State* L)
{
    FlexMenu* menu = kFlexMenu.Enter(L, "FlexMenu_SetHeaderLine", AtLeast(2));
    if(!menu) return 0;
    // The number of arguments picks the form. Two pass -1.0 to stand for no size given, three pass
    // the third as the size, and four or more match neither branch and change nothing.
    const int args = lua_gettop(L);
    const int index = luaargs::ToInt(L, 1);
    const char* text = lua_tolstring(L, 2, nullptr);
    if(args == 2) menu->SetHeaderLine(index, text, -1.0f);
    else if(args == 3) menu->SetHeaderLine(index, text, static_cast<float>(lua_tonumberx(L, 3, nullptr)));
    return 0;
}

int Hook_FlexMenu_ActivateIntro(lua_State*)
{
    FlexMenu* menu = kFlexMenu.Need("FlexMenu_ActivateIntro");
    if(!menu) return 0;
    menu->ActivateIntroMode();
    return 0;
}

int Hook_FlexMenu_ActivateLoading(lua_State*)
{
    FlexMenu* menu = kFlexMenu.Need("FlexMenu_ActivateLoading");
    if(!menu) return 0;
    menu->ActivateLoadingMode();
    return 0;
}

int Hook_FlexMenu_SetDummySpriteFlag(lua_State* L)
{
    if(!HasArgs(L, "FlexMenu_SetDummySpriteFlag", AtLeast(1))) return 0;
    // The flag is static, so it applies to flexible menus as a whole and needs no active menu. In
    // Lua only nil and false count as false, so a script passing 0 turns the flag on.
    FlexMenu::xUseDummySprites = lua_toboolean(L, 1) != 0;
    return 0;
}
}

void FlexMenu::HookToLuaState(lua_State* L)
{
    // A row holds the script name, the function, its signature and its help text. A new hook needs
    // a row here before scripts can call it. The signatures end in "nothing" because the hooks
    // return 0; objects reach the script through the active object instead.
    static const LuaHook xFunctions[] = {
        {"FlexMenu_Open", &Hook_FlexMenu_Open, "-> nothing",
         "Makes a flexible menu on top of the menu stack and pushes it as the active object."},
        {"FlexMenu_FlagClose", &Hook_FlexMenu_FlagClose, "-> nothing",
         "Closes the active menu at the end of the tick."},
        {"FlexMenu_Clear", &Hook_FlexMenu_Clear, "-> nothing", "Removes the active menu's buttons."},
        {"FlexMenu_RegisterButton", &Hook_FlexMenu_RegisterButton, "name: text -> nothing",
         "Adds a button of this name to the active menu and pushes it as the active object (pop it when done)."},
        {"FlexMenu_PushButton", &Hook_FlexMenu_PushButton, "name: text -> nothing",
         "Pushes the active flexible menu's button of this name (or nothing) as the active object."},
        {"FlexMenu_SetHeaderSize", &Hook_FlexMenu_SetHeaderSize, "lines: int -> nothing",
         "Gives the active flexible menu's header that many empty lines."},
        {"FlexMenu_SetHeaderLine", &Hook_FlexMenu_SetHeaderLine, "index: int, text: text [, size: number] -> nothing",
         "Sets one line of the active flexible menu's header, at that text size when given (more arguments set "
         "nothing)."},
        {"FlexMenu_ActivateIntro", &Hook_FlexMenu_ActivateIntro, "-> nothing",
         "Starts the active flexible menu's intro fade."},
        {"FlexMenu_ActivateLoading", &Hook_FlexMenu_ActivateLoading, "-> nothing",
         "Turns the active flexible menu into its save-loading screen."},
        {"FlexMenu_SetDummySpriteFlag", &Hook_FlexMenu_SetDummySpriteFlag, "dummy: bool -> nothing",
         "Whether flexible menus draw stand-in sprites."},
    };
    RegisterHookTable(L, xFunctions);
}

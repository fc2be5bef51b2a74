// The script-built menu used for the title and option screens.
#pragma once

#include "CoreClasses/Menu/AmberMenu.h"

struct lua_State;

class FlexMenu : public AmberMenu
{
public:
    FlexMenu();
    // One tick of the menu that has the input.
    virtual void Update() {}
    // A menu under the top of the stack: no highlight.
    virtual void UpdateInactive() {}
    virtual void Render() {}

    // Draw the menus in the classic layout; set through the options manager.
    static bool xUseClassicUI;

    static void HookToLuaState(lua_State* L);
};

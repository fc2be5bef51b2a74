// The room level's menus: the scripts that fill the self, system and
// corrupter menus, the corrupter menu itself (owned) and a close request
// for the menu stack.
#pragma once

#include <string>

class CorrupterMenu;

struct BrackenholdLevelMenus
{
    std::string mSelfMenuScript;
    std::string mSystemMenuScript;
    std::string mMagicScript;
    CorrupterMenu* mCorrupterMenu = nullptr;
    bool mCloseRequest = false;
};

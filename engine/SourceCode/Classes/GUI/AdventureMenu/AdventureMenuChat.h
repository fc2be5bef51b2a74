// The chat screen's state: the party members a player can talk to at a
// campfire, each with a portrait and the script that holds the talk.
#pragma once

#include "Classes/GUI/AdventureMenu/AdventureMenuWarp.h"

#include <string>
#include <vector>

class AmberBitmap;

struct AdvChatMember
{
    std::string mName;
    std::string mScriptPath;
    AmberBitmap* mPortrait = nullptr;
};

struct AdvMenuChatVars
{
    bool mOpen = false;
    AdvCampGrid mGrid;
    std::vector<AdvChatMember> mMembers;
};

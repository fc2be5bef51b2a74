// The chat screen: a campfire service showing a row of party portraits.
// Choosing one hides the menu and runs that member's chat script, which
// holds the talk through the dialogue system.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

namespace
{
const char* const kPortraitFallback = "Root/Images/AdventureUI/CampfireMenu/ICO|Frame";
const char* const kChatFrame = "Root/Images/AdventureUI/CampfireMenu/CHATICO|Frame";
} // namespace

void AdventureMenu::AddChatEntity(const char* name, const char* scriptPath, const char* imagePath)
{
    if(!name || !scriptPath) return;
    AmberBitmap* portrait = AdvMenuLibraryImage(imagePath);
    if(!portrait) portrait = AdvMenuLibraryImage(kPortraitFallback);
    mChat.mMembers.push_back({name, scriptPath, portrait});
}

void AdventureMenu::ClearChatList() { mChat.mMembers.clear(); }

void AdventureMenu::ActivateChatMenu()
{
    if(mChat.mMembers.empty()) return;
    mChat.mOpen = true;
    mChat.mGrid.Layout(7, 1, 3, 0, static_cast<int>(mChat.mMembers.size()));
}

void AdventureMenu::UpdateChatMenu()
{
    AdvMenuChatVars& c = mChat;
    if(!c.mOpen || c.mMembers.empty())
    {
        c.mOpen = false;
        c.mGrid.FadeOut();
        return;
    }
    if(!c.mGrid.Tick()) return CloseCampfireScreen(c.mOpen);
    if(advmenu::Pressed("Activate"))
    {
        const int cursor = c.mGrid.mCursor;
        if(cursor < 0 || cursor >= static_cast<int>(c.mMembers.size())) return;
        // The menu is hidden before the talk begins; the script may show it again.
        const std::string script = c.mMembers[cursor].mScriptPath;
        c.mOpen = false;
        Hide();
        if(LuaManager* lua = LuaManager::Fetch())
            lua->ExecuteLuaFile(script.c_str(), 2, "S", "Hello", "S", "IsFireside");
    }
    else if(advmenu::Pressed("Cancel"))
    {
        CloseCampfireScreen(c.mOpen);
    }
}

void AdventureMenu::RenderChatMenu()
{
    if(mChat.mMembers.empty()) return;
    std::vector<AmberBitmap*> portraits;
    std::vector<const char*> names;
    for(const AdvChatMember& member : mChat.mMembers)
    {
        portraits.push_back(member.mPortrait);
        names.push_back(member.mName.c_str());
    }
    RenderCampGrid(mChat.mGrid, "Chat Menu", AdvMenuLibraryImage(kChatFrame), portraits, names, 1.0f, 0.495f, 1.0f,
                   0.495f);
}

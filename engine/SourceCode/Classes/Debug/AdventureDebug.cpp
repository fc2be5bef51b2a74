/*
 * Runs a paged developer menu in which one mode, one cursor and one row count serve all pages, and
 * the SetTo functions set them together with the page's data. Update moves the cursor first and
 * then hands the tick to the handler of the current page, which acts on the row under the cursor
 * or goes back. Render draws that page from PageTitle and PageRows, so the order of the row texts
 * has to match the case numbers in the handlers. The script-filled lists are sized by
 * AllocateSpaceIn before SetIn can write to them.
 */
#include "Classes/Debug/AdventureDebug.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Debug/BuildPackage.h"
#include "Classes/Debug/DeveloperTools.h"
#include "Classes/Debug/ScriptHunter.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include <strings.h>

namespace
{
// These counts limit the cursor, so they have to equal the number of rows PageRows lists for the
// page. With a smaller number the cursor could not reach the last row, with a larger one it would
// run past it.
constexpr int kMainRows = 11;
constexpr int kEnemyRows = 4;
constexpr int kPartyRows = 7;
// How many rows of a long listing fit the screen, and how far above the
// cursor the listing starts.
constexpr int kListingRows = 57;
constexpr int kListingLead = 28;
constexpr float kSecondColumn = 910.6657f;

// The position in this table is the case number in UpdateMain: row 3 opens the field enemy page.
// The last row has no case of its own and is served by the default branch.
const char* const kMainRowNames[kMainRows] = {"Warp To A Level",   "Fire A Cutscene", "View Script Variables",
                                              "Field Enemy Menu",  "Party Menu",      "Change Character Form",
                                              "Edit Topics",       "Clear Overlay",   "Script Hunter",
                                              "Automated Builder", "Close This Menu"};
// Indexed by mBuildOutput in the order of the branches in UpdateBuilds: no stream, stderr, a text
// file.
const char* const kOutputNames[3] = {"Null", "Console", "Hard Drive"};

using advmenu::Pressed;
bool Held(const char* control)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsDown(control);
}
// Either control goes back one step; on the main page that step closes the menu.
bool Leaving() { return Pressed("Cancel") || Pressed("Escape"); }

// Keeps the cursor 28 rows below the top of the window until an end of the listing stops it. With
// 100 rows, cursor 40 gives 12, while cursor 90 would give 62 and is held at 100 - 57 = 43. A
// listing of 57 rows or fewer stays at 0.
int ScrollFor(int cursor, int total) { return std::clamp(cursor - kListingLead, 0, std::max(0, total - kListingRows)); }

// The folder of that name at this level, or null.
WarpListing* FindFolder(std::vector<WarpListing>& level, const std::string& name)
{
    // A destination of the same name is passed over. The result points into the vector's own
    // storage, so it holds only until something is added to this level.
    for(WarpListing& entry : level)
        if(entry.mIsFolder && entry.mName == name) return &entry;
    return nullptr;
}
}

void AdventureDebug::Sound(const char* cue)
{
    // The cue is recorded even when there is no audio manager to play it.
    rLastCue = cue;
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(cue);
}

// ---- Script-filled lists ---------------------------------------------------------------------------
void AdventureDebug::AllocateSpaceIn(std::vector<std::string>& list, int count)
{
    list.clear();
    // A count below 1 leaves the list empty and one above 100000 is cut to that. The entries start
    // as empty strings.
    if(count >= 1) list.assign(static_cast<size_t>(std::min(count, 100000)), std::string());
}

void AdventureDebug::SetIn(std::vector<std::string>& list, int index, const char* text)
{
    // The list never grows here: in a list of 3, index 3 is ignored, as is a null text.
    if(!text || index < 0 || index >= static_cast<int>(list.size())) return;
    list[static_cast<size_t>(index)] = text;
}

// Empties the script-filled lists and turns camouflage off. The warp tree is left alone, being a
// separate structure that BuildWarpListing makes from the destinations.
void AdventureDebug::ResetStatics()
{
    xWarpDestinations.clear();
    xSceneListing.clear();
    xFormListing.clear();
    xmScriptHunterPathsList.clear();
    xCamouflageMode = false;
}

// ---- Visibility ------------------------------------------------------------------------------------
void AdventureDebug::Show()
{
    // A shipped game never opens the developer menu.
    if(!DeveloperTools::IsEnabled()) return;
    AdventureLevel* level = AdventureLevel::Fetch();
    // The level called Nowhere, in any letter case, refuses the menu. With no level at all the
    // menu still opens.
    if(level && level->GetName() && !strcasecmp(level->GetName(), "Nowhere")) return;
    mIsVisible = true;
    SetToMain();
    Sound("Menu|ChangeHighlight");
    // The font is looked up on opening, and again on each later opening until it is found. Until
    // then Render draws nothing, although Update already takes input.
    if(!mFontReady)
    {
        DataLibrary* library = DataLibrary::Fetch();
        if(library && library->FontAliasExists("Adventure Debug Font"))
        {
            rFont = library->GetFont("Adventure Debug Font");
            mFontReady = rFont != nullptr;
        }
    }
}

// ---- Pages -----------------------------------------------------------------------------------------
void AdventureDebug::SetToMain()
{
    mMode = ADEBUG_MODE_MAIN;
    mCursor = 0;
    mEntryCount = kMainRows;
}

void AdventureDebug::SetToWarp()
{
    // Built first, because the rebuild empties the tree and drops the pointers into it. Only
    // afterwards can the root become the current list.
    BuildWarpListing();
    mMode = ADEBUG_MODE_WARP;
    mCursor = 0;
    rCurrentWarpList = &mWarpTree;
    mWarpBackStack.clear();
    mEntryCount = static_cast<int>(mWarpTree.size());
}

void AdventureDebug::SetToScenes()
{
    mMode = ADEBUG_MODE_SCENES;
    mCursor = 0;
    // The count is taken once, on opening. UpdateScenes checks the cursor against the list itself
    // as well, so a list that has shrunk since then is not read past its end.
    mEntryCount = static_cast<int>(xSceneListing.size());
}

void AdventureDebug::SetToScriptVars()
{
    // The page shows a snapshot: a variable that changes while the page is open keeps its old text
    // until the page is opened again.
    RebuildVariableListing();
    mMode = ADEBUG_MODE_SCRIPTVARS;
    mCursor = 0;
    mVariableScroll = 0;
    mEntryCount = static_cast<int>(mVariableNames.size());
}

void AdventureDebug::SetToEnemies()
{
    mMode = ADEBUG_MODE_ENEMIES;
    mCursor = 0;
    mEntryCount = kEnemyRows;
}

void AdventureDebug::SetToParty()
{
    mMode = ADEBUG_MODE_PARTY;
    mCursor = 0;
    mEntryCount = kPartyRows;
}

void AdventureDebug::SetToForms()
{
    mMode = ADEBUG_MODE_FORMS;
    mCursor = 0;
    mEntryCount = static_cast<int>(xFormListing.size());
}

void AdventureDebug::SetToTopics()
{
    BuildTopicListing();
    // Without topics the page is not entered; mode, cursor and count stay as they were, so the
    // menu remains on the page it was on.
    if(mTopicNames.empty()) return;
    mMode = ADEBUG_MODE_TOPICS;
    mCursor = 0;
    mTopicScroll = 0;
    mEntryCount = static_cast<int>(mTopicNames.size());
}

void AdventureDebug::SetToScriptHunter()
{
    mMode = ADEBUG_MODE_SCRIPTHUNTER;
    mCursor = 0;
    mEntryCount = static_cast<int>(xmScriptHunterPathsList.size());
}

void AdventureDebug::SetToBuilds()
{
    BuildPackage::Scan();
    mMode = ADEBUG_MODE_BUILDS;
    mCursor = 0;
    // The two extra rows are the emulation and output switches above the packages. Three packages
    // give 5 rows, and the package in slot 0 sits at cursor 2.
    mEntryCount = BuildPackage::FetchBuildList()->GetListSize() + 2;
}

// ---- Page data -------------------------------------------------------------------------------------
void AdventureDebug::RebuildVariableListing()
{
    // Names and values are filled in step, one pair for each variable, because PageRows reads both
    // with the same index.
    mVariableNames.clear();
    mVariableValues.clear();
    DataLibrary* library = DataLibrary::Fetch();
    AmberLinkedList* section = library ? library->GetSection("Root/Variables/") : nullptr;
    if(!section) return;
    // The section holds catalogues, a catalogue holds headings and a heading holds the variables,
    // which gives paths such as Root/Variables/Catalogue/Heading/Name. Null elements are skipped
    // at each depth and get no row.
    for(int c = 0; c < section->GetListSize(); c++)
    {
        auto* catalogue = static_cast<AmberLinkedList*>(section->GetElementBySlot(c));
        const char* catalogueName = section->GetNameOfElementBySlot(c);
        if(!catalogue) continue;
        for(int h = 0; h < catalogue->GetListSize(); h++)
        {
            auto* heading = static_cast<AmberLinkedList*>(catalogue->GetElementBySlot(h));
            const char* headingName = catalogue->GetNameOfElementBySlot(h);
            if(!heading) continue;
            for(int e = 0; e < heading->GetListSize(); e++)
            {
                auto* variable = static_cast<SysVar*>(heading->GetElementBySlot(e));
                const char* entryName = heading->GetNameOfElementBySlot(e);
                if(!variable) continue;
                mVariableNames.push_back(std::string("Root/Variables/") + (catalogueName ? catalogueName : "") + "/" +
                                         (headingName ? headingName : "") + "/" + (entryName ? entryName : ""));
                char value[64];
                // A variable counts as text unless its text is null or the word NULL in any letter
                // case. Otherwise its number is shown, so 2.5 reads "N: 2.500000".
                if(variable->mText && strcasecmp(variable->mText, "NULL"))
                {
                    mVariableValues.push_back(std::string("S: ") + variable->mText);
                }
                else
                {
                    snprintf(value, sizeof(value), "N: %f", static_cast<double>(variable->mValue));
                    mVariableValues.push_back(value);
                }
            }
        }
    }
}

void AdventureDebug::BuildTopicListing()
{
    // Names and levels share one index, which UpdateTopics relies on to write a changed level back
    // under the right name. Without a dialogue object both stay empty.
    mTopicNames.clear();
    mTopicLevels.clear();
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(!dialogue) return;
    for(int i = 0; i < dialogue->GetTopicsTotal(); i++)
    {
        const char* name = dialogue->GetTopicNameBySlot(i);
        mTopicNames.push_back(name ? name : "");
        mTopicLevels.push_back(dialogue->GetTopicLevel(name));
    }
}

// Turns the flat destination paths into a tree. Chapter/Cave/Entrance becomes a folder Chapter, a
// folder Cave inside it and the destination Entrance inside that; a later path starting with
// Chapter/Cave/ reuses both folders. Destinations are not merged, so a path listed twice gives two
// rows.
void AdventureDebug::BuildWarpListing()
{
    mWarpTree.clear();
    // The current list and the back stack point into the tree just cleared, so they have to be
    // dropped with it.
    rCurrentWarpList = nullptr;
    mWarpBackStack.clear();
    for(const std::string& destination : xWarpDestinations)
    {
        std::vector<WarpListing>* level = &mWarpTree;
        size_t start = 0;
        while(true)
        {
            size_t slash = destination.find('/', start);
            if(slash == std::string::npos) break;
            std::string component = destination.substr(start, slash - start);
            start = slash + 1;
            // A leading or doubled slash gives an empty component, which makes no folder: A//B is
            // filed like A/B.
            if(component.empty()) continue;
            // A folder sits beside a destination of the same name.
            WarpListing* folder = FindFolder(*level, component);
            if(!folder)
            {
                level->push_back(WarpListing{component, true, {}});
                // Taken after the push, which may move the entries of this level. The rest of the
                // path only adds below the folder, so the pointer stays good for as long as it is
                // used.
                folder = &level->back();
            }
            level = &folder->mChildren;
        }
        // What follows the last slash is the destination. Without a slash start is still 0 and the
        // whole string is used; a path that ends in a slash leaves only its folders.
        std::string last = destination.substr(start);
        if(!last.empty()) level->push_back(WarpListing{last, false, {}});
    }
}

// ---- Tick ------------------------------------------------------------------------------------------
void AdventureDebug::StandardCursorUpdate()
{
    const int old = mCursor;
    const int step = Held("Ctrl") ? 10 : 1;
    if(Pressed("Up")) mCursor = std::max(0, mCursor - step);
    // The lower limit is applied last, because an empty page makes mEntryCount - 1 equal to -1 and
    // the cursor must not follow it. On the 11 main rows, Ctrl with Down at row 5 asks for 15 and
    // lands on 10.
    if(Pressed("Down")) mCursor = std::max(0, std::min(mEntryCount - 1, mCursor + step));
    // The scroll is worked out from the cursor on every tick, so it needs no upkeep when the
    // cursor jumps.
    if(mMode == ADEBUG_MODE_SCRIPTVARS) mVariableScroll = ScrollFor(mCursor, static_cast<int>(mVariableNames.size()));
    if(mMode == ADEBUG_MODE_TOPICS) mTopicScroll = ScrollFor(mCursor, static_cast<int>(mTopicNames.size()));
    if(mCursor != old) Sound("Menu|ChangeHighlight");
}

void AdventureDebug::ReturnToMain(int cursor)
{
    // SetToMain puts the cursor at 0, so the wanted row has to be set after it. Page handlers pass
    // the main row that opened them, 2 for the script variables, and the user lands where they
    // left.
    SetToMain();
    mCursor = cursor;
    Sound("Menu|ChangeHighlight");
}

void AdventureDebug::Update()
{
    if(!mIsVisible) return;
    // The cursor moves before the page is handled, so an Activate in the same tick acts on the new
    // row.
    StandardCursorUpdate();
    switch(mMode)
    {
    case ADEBUG_MODE_MAIN: UpdateMain(); break;
    case ADEBUG_MODE_WARP: UpdateWarp(); break;
    case ADEBUG_MODE_SCENES: UpdateScenes(); break;
    case ADEBUG_MODE_SCRIPTVARS:
        if(Leaving()) ReturnToMain(2);
        break;
    case ADEBUG_MODE_ENEMIES: UpdateEnemies(); break;
    case ADEBUG_MODE_PARTY: UpdateParty(); break;
    case ADEBUG_MODE_FORMS: UpdateForms(); break;
    case ADEBUG_MODE_TOPICS: UpdateTopics(); break;
    case ADEBUG_MODE_SCRIPTHUNTER: UpdateScriptHunter(); break;
    case ADEBUG_MODE_BUILDS: UpdateBuilds(); break;
    // A mode without a handler falls back to the main page.
    default: SetToMain(); break;
    }
}

void AdventureDebug::UpdateMain()
{
    if(Pressed("Activate"))
    {
        switch(mCursor)
        {
        case 0: SetToWarp(); break;
        case 1: SetToScenes(); break;
        case 2: SetToScriptVars(); break;
        case 3: SetToEnemies(); break;
        case 4: SetToParty(); break;
        case 5: SetToForms(); break;
        case 6: SetToTopics(); break;
        case 7:
            if(AdventureLevel* level = AdventureLevel::Fetch())
                level->ActivateScriptFade(1, QuillmossColor(0, 0, 0, 1), QuillmossColor(0, 0, 0, 0), 0, false);
            break;
        case 8: SetToScriptHunter(); break;
        case 9: SetToBuilds(); break;
        // Row 10 closes the menu. The early return keeps the select cue below from following the
        // closing one.
        default:
            Hide();
            Sound("Menu|ChangeHighlight");
            return;
        }
        Sound("Menu|Select");
        return;
    }
    if(Leaving())
    {
        Hide();
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureDebug::UpdateWarp()
{
    // Activate enters a folder or leaves for a destination. Going back climbs one folder at a time
    // and reaches the main page only from the root.
    const std::vector<WarpListing>* list = rCurrentWarpList;
    if(Pressed("Activate"))
    {
        AdventureLevel* level = AdventureLevel::Fetch();
        // An empty folder has cursor 0 and size 0 and fails this test, so nothing in it can be
        // chosen. Without a level, folders do not open either.
        if(level && list && mCursor >= 0 && mCursor < static_cast<int>(list->size()))
        {
            const WarpListing& entry = (*list)[static_cast<size_t>(mCursor)];
            if(entry.mIsFolder)
            {
                // Cursor and list are saved before either is changed, so going back lands on the
                // row of the folder just left. The saved pointers hold because the tree is not
                // altered while it is browsed.
                mWarpBackStack.push_back({mCursor, list});
                rCurrentWarpList = &entry.mChildren;
                mCursor = 0;
                mEntryCount = static_cast<int>(entry.mChildren.size());
            }
            else
            {
                Hide();
                // Only the last part of the path is handed on; the folders just sort the listing.
                // Chapter/Cave/Entrance warps to Entrance.
                level->Debug_TransitionTo(entry.mName.c_str());
            }
        }
        Sound("Menu|ChangeHighlight");
        return;
    }
    if(!Leaving()) return;
    if(mWarpBackStack.empty())
    {
        ReturnToMain(0);
        return;
    }
    // Copied before the pop, which destroys the stored entry.
    WarpBack back = mWarpBackStack.back();
    mWarpBackStack.pop_back();
    rCurrentWarpList = back.rList;
    mCursor = back.mCursor;
    mEntryCount = static_cast<int>(back.rList->size());
    Sound("Menu|ChangeHighlight");
}

void AdventureDebug::UpdateScenes()
{
    if(Pressed("Activate"))
    {
        AdventureLevel* level = AdventureLevel::Fetch();
        // Without a level, or with nothing in the list, Activate does nothing and the menu stays
        // open.
        if(level && mCursor >= 0 && mCursor < static_cast<int>(xSceneListing.size()))
        {
            Hide();
            level->Debug_FireCutscene(xSceneListing[static_cast<size_t>(mCursor)].c_str());
        }
        return;
    }
    if(Leaving()) ReturnToMain(1);
}

void AdventureDebug::UpdateEnemies()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    // Without a level the page gives way to the main page, at row 0 and without a cue.
    if(!level)
    {
        SetToMain();
        return;
    }
    if(Pressed("Activate"))
    {
        switch(mCursor)
        {
        case 0: level->Debug_WipeFieldEnemies(); break;
        case 1: level->Debug_RespawnFieldEnemies(); break;
        // PageRows words this row from the same flag, so it offers the opposite of the current
        // state.
        case 2: xCamouflageMode = !xCamouflageMode; break;
        default: ReturnToMain(3); return;
        }
        Sound("Menu|Levelup");
        return;
    }
    if(Leaving()) ReturnToMain(3);
}

void AdventureDebug::UpdateParty()
{
    if(Pressed("Activate"))
    {
        AdvCombat* combat = AdvCombat::Fetch();
        AdventureInventory* inventory = AdventureInventory::Fetch();
        // Rows 1 to 3 read this table at mCursor - 1, so row 2 gives 2000. The amounts are also
        // written out in the row texts of PageRows and have to change together with them.
        static const int kExperience[3] = {200, 2000, 20000};
        switch(mCursor)
        {
        // The loop tests combat before using it, so without a combat object no member is touched.
        case 0:
            // Every active member back to full health.
            for(int i = 0; combat && i < combat->GetActivePartyCount(); i++)
                if(AdvCombatEntity* member = combat->GetActiveMemberI(i)) member->FullRestore();
            break;
        // The sum is made in 64 bits and cut to INT_MAX, so a member near the limit stops there:
        // 2147483000 + 2000 gives 2147483647 instead of overflowing.
        case 1:
        case 2:
        case 3:
            // Experience for every active member, levels following it.
            for(int i = 0; combat && i < combat->GetActivePartyCount(); i++)
                if(AdvCombatEntity* member = combat->GetActiveMemberI(i))
                    member->SetXP(static_cast<int>(std::min<long long>(
                        static_cast<long long>(member->GetXP()) + kExperience[mCursor - 1], INT_MAX)));
            break;
        case 4:
            if(inventory) inventory->Debug_AwardPlatina();
            break;
        case 5:
            if(inventory) inventory->Debug_AwardCrafting();
            break;
        default: ReturnToMain(4); return;
        }
        Sound("Menu|Levelup");
        return;
    }
    if(Leaving()) ReturnToMain(4);
}

void AdventureDebug::UpdateForms()
{
    if(Pressed("Activate"))
    {
        if(mCursor >= 0 && mCursor < static_cast<int>(xFormListing.size()))
        {
            // A list entry is a path below FormHandlers without its extension: Knight/Default runs
            // FormHandlers/Knight/Default.lua in the adventure folder.
            const char* folder = DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath");
            std::string path = std::string(folder ? folder : "") + "/FormHandlers/" +
                               xFormListing[static_cast<size_t>(mCursor)] + ".lua";
            if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(path.c_str());
            Hide();
            Sound("Menu|Select");
        }
        return;
    }
    if(Leaving()) ReturnToMain(5);
}

void AdventureDebug::UpdateTopics()
{
    // Tested before the cursor check, so the page can be left whatever the lists hold.
    if(Leaving())
    {
        ReturnToMain(6);
        return;
    }
    if(mCursor < 0 || mCursor >= static_cast<int>(mTopicLevels.size())) return;
    int& level = mTopicLevels[static_cast<size_t>(mCursor)];
    int changed = level;
    if(Pressed("Left"))
    {
        // Left goes from 0 to -1 and no lower; at -1 the level stays as it is.
        if(level >= 0) changed = level - 1;
    }
    else if(Pressed("Right"))
    {
        changed = level + 1;
    }
    else
    {
        return;
    }
    // The reference writes into mTopicLevels, so the row shows the new level at once. The dialogue
    // keeps its own record, which is set by name below.
    level = changed;
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue) dialogue->SetTopicLevel(mTopicNames[static_cast<size_t>(mCursor)].c_str(), level);
    Sound("Menu|ChangeHighlight");
}

void AdventureDebug::UpdateScriptHunter()
{
    if(Pressed("Activate"))
    {
        Sound("Menu|ChangeHighlight");
        if(mCursor >= 0 && mCursor < static_cast<int>(xmScriptHunterPathsList.size()))
        {
            // The hunter lives only for this block, and the menu stays open on the page, so
            // another directory can be chosen right after.
            ScriptHunter hunter;
            hunter.SetTargetDirectory(xmScriptHunterPathsList[static_cast<size_t>(mCursor)].c_str());
            hunter.Execute();
        }
        return;
    }
    if(Leaving()) ReturnToMain(8);
}

void AdventureDebug::UpdateBuilds()
{
    if(Pressed("Activate"))
    {
        if(mCursor == 0)
        {
            mBuildEmulation = !mBuildEmulation;
            Sound("Menu|ChangeHighlight");
            return;
        }
        if(mCursor == 1)
        {
            // Steps 0, 1, 2 and back to 0, the three entries of kOutputNames.
            mBuildOutput = (mBuildOutput + 1) % 3;
            Sound("Menu|ChangeHighlight");
            return;
        }
        // Takes off the two switch rows: cursor 2 is the package in slot 0. On a null result the
        // failure cue is the only effect.
        auto* package = static_cast<BuildPackage*>(BuildPackage::FetchBuildList()->GetElementBySlot(mCursor - 2));
        if(!package)
        {
            Sound("Menu|Failed");
            return;
        }
        bool built = false;
        if(mBuildOutput == 0) built = package->Execute(mBuildEmulation, nullptr);
        else if(mBuildOutput == 1) built = package->Execute(mBuildEmulation, stderr);
        else built = package->ExecuteToPath(mBuildEmulation, "Build Output.txt");
        // A build that stopped on a refused or failed step is no success.
        Sound(built ? "Menu|Save" : "Menu|Failed");
        return;
    }
    if(Leaving()) ReturnToMain(9);
}

// ---- Page texts ------------------------------------------------------------------------------------
std::string AdventureDebug::PageTitle() const
{
    switch(mMode)
    {
    case ADEBUG_MODE_MAIN: return "Debug Menu";
    case ADEBUG_MODE_WARP: return "Select Warp Destination";
    case ADEBUG_MODE_SCENES: return "Select Cutscene";
    case ADEBUG_MODE_SCRIPTVARS: return "Script Variable Listing";
    case ADEBUG_MODE_ENEMIES: return "Field Enemy Menu";
    case ADEBUG_MODE_PARTY: return "Party Menu";
    case ADEBUG_MODE_FORMS: return "Select Character/Form";
    case ADEBUG_MODE_TOPICS: return "Topic Listing";
    case ADEBUG_MODE_SCRIPTHUNTER: return "Select a Directory Tree";
    case ADEBUG_MODE_BUILDS: return "Select a Build Profile. Press Cancel to Exit.";
    default: return "";
    }
}

// Builds the texts of the current page anew on each call, so switches and topic levels show their
// present state. The second string is the value column and stays empty where a row has none. A
// row's index here is the cursor value its handler tests, so rows can be reordered only together
// with their cases.
std::vector<std::pair<std::string, std::string>> AdventureDebug::PageRows() const
{
    std::vector<std::pair<std::string, std::string>> rows;
    auto list = [&rows](const std::vector<std::string>& texts) {
        for(const std::string& text : texts) rows.emplace_back(text, std::string());
    };
    switch(mMode)
    {
    case ADEBUG_MODE_MAIN:
        for(const char* name : kMainRowNames) rows.emplace_back(name, std::string());
        break;
    case ADEBUG_MODE_WARP:
        if(rCurrentWarpList)
            for(const WarpListing& entry : *rCurrentWarpList) rows.emplace_back(entry.mName, std::string());
        break;
    case ADEBUG_MODE_SCENES: list(xSceneListing); break;
    case ADEBUG_MODE_SCRIPTVARS:
        for(size_t i = 0; i < mVariableNames.size(); i++) rows.emplace_back(mVariableNames[i], mVariableValues[i]);
        break;
    case ADEBUG_MODE_ENEMIES:
        rows = {{"Wipe Field Enemies", ""},
                {"Respawn All Enemies", ""},
                {xCamouflageMode ? "Deactivate Camouflage" : "Activate Camouflage", ""},
                {"Back", ""}};
        break;
    case ADEBUG_MODE_PARTY:
        for(const char* name : {"Restore Party", "Give 200 EXP", "Give 2000 EXP", "Give 20000 EXP", "Give 1000 Platina",
                                "Give 10 Crafting", "Back"})
            rows.emplace_back(name, std::string());
        break;
    case ADEBUG_MODE_FORMS: list(xFormListing); break;
    case ADEBUG_MODE_TOPICS:
        for(size_t i = 0; i < mTopicNames.size(); i++)
            rows.emplace_back(mTopicNames[i], std::to_string(mTopicLevels[i]));
        break;
    case ADEBUG_MODE_SCRIPTHUNTER: list(xmScriptHunterPathsList); break;
    case ADEBUG_MODE_BUILDS:
    {
        rows.emplace_back("Emulation Mode: ", mBuildEmulation ? "On" : "Off");
        // The clamp keeps the index within the three names.
        rows.emplace_back("File Output: ", kOutputNames[std::clamp(mBuildOutput, 0, 2)]);
        AmberLinkedList* builds = BuildPackage::FetchBuildList();
        for(int i = 0; i < builds->GetListSize(); i++)
        {
            const char* name = builds->GetNameOfElementBySlot(i);
            rows.emplace_back(name ? name : "", std::string());
        }
        break;
    }
    default: break;
    }
    return rows;
}

// ---- Frame -----------------------------------------------------------------------------------------
void AdventureDebug::RenderOverlay()
{
    gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.2f, 0.2f, 0.2f, 0.9f);
}

void AdventureDebug::Render()
{
    if(!mFontReady || !rFont) return;
    // Drawn first, so the text lies on top of it.
    RenderOverlay();
    const float h = static_cast<float>(rFont->GetTextHeight());
    const QuillmossColor white(1, 1, 1, 1), magenta(1, 0, 1, 1), red(1, 0, 0, 1);
    rFont->DrawText(8.0f, 8.0f, 0, 1.0f, PageTitle().c_str());

    const std::vector<std::pair<std::string, std::string>> rows = PageRows();
    // Only the variable and topic pages scroll; the others are drawn from their first row.
    int first = 0;
    if(mMode == ADEBUG_MODE_SCRIPTVARS) first = mVariableScroll;
    if(mMode == ADEBUG_MODE_TOPICS) first = mTopicScroll;
    // The message takes the place of the first row, as the loop below has nothing to draw.
    if(mMode == ADEBUG_MODE_SCRIPTVARS && rows.empty())
        rFont->DrawTextColor(12.0f, h + 8.0f, 0, 1.0f, true, red, red, "No script variables available.");
    // Draws at most 58 rows, one more than the window ScrollFor counts with. With first at 12,
    // those are rows 12 to 69.
    for(int i = first; i < static_cast<int>(rows.size()) && i - first < kListingRows + 1; i++)
    {
        // The title has the top line, so the first visible row starts one text height lower: with
        // a height of 12, at 20.
        const float y = h * static_cast<float>(i - first + 1) + 8.0f;
        const QuillmossColor& colour = i == mCursor ? magenta : white;
        rFont->DrawTextColor(12.0f, y, 0, 1.0f, true, colour, colour, rows[static_cast<size_t>(i)].first.c_str());
        if(!rows[static_cast<size_t>(i)].second.empty())
            rFont->DrawTextColor(kSecondColumn, y, 0, 1.0f, true, colour, colour,
                                 rows[static_cast<size_t>(i)].second.c_str());
    }
    // Drops the row colour before the texts below, which pass none of their own.
    gfx::ResetColour();
    if(mMode == ADEBUG_MODE_MAIN)
    {
        AdventureLevel* level = AdventureLevel::Fetch();
        // Both texts are right-aligned at the same x, the level name on the title's line and the
        // version one line lower. A missing level or name leaves out only the first.
        if(level && level->GetName()) rFont->DrawText(1334.0f, 8.0f, AMFONT_RIGHT, 1.0f, level->GetName());
        rFont->DrawText(1334.0f, h + 8.0f, AMFONT_RIGHT, 1.0f, Global::Shared()->mVersionString);
    }
}

// The campfire's service screens as the grid opens them: chat, costumes,
// skillbooks, warp and relive refuse with an empty list and open with a filled
// one, the grid is frozen while a screen is open, Cancel leads back to the grid
// without hiding the menu on the same tick; the costume and relive screens'
// own keys; entering campfire mode refills the lists; the shop's gem tab.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"

#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Codes handed to Tick as pressed keys. CampfireTest.cpp repeats the same six values, so a changed
// binding has to be followed in both places.
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27;

// Adds script plumbing to the menu fixture. A test writes a Lua file into the scratch folder,
// names it through AM_SetProperty, and reads back what the script did either from the menu's lists
// or from counters kept in the DataLibrary.
class CampfireServicesTest : public menutest::MenuFixture
{
protected:
    // Shows the campfire grid and lets it take one tick.
    void OpenCampfire()
    {
        // Entering campfire mode is what runs the chat, warp and relive resolve scripts, so a test
        // has to set those properties before it calls this. Calling it again while the menu is
        // already visible also works: the cursor returns to the centre and an open warp or relive
        // screen is closed.
        mMenu->Show();
        mMenu->SetSaveMode(true);
        Tick();
    }
    // A reference to the live state, so each call and each kept reference shows the values after
    // the latest tick.
    const AdvMenuCampfireVars& Campfire() { return mMenu->GetCampfire(); }

    // A script in the scratch folder, and the Lua text that names it.
    std::string Script(const std::string& name, const std::string& body)
    {
        // Returning the path lets a call be nested straight inside SetProperty or a line of Lua.
        mLua->Dir().Write(name, body);
        return mLua->Dir().File(name);
    }
    void SetProperty(const char* property, const std::string& path)
    {
        // Both strings go into the Lua source without escaping, so neither may contain a double
        // quote or a backslash.
        Lua(std::string("AM_SetProperty(\"") + property + "\", \"" + path + "\")");
    }
    // The number a test script counted up in a variable (-1 when never set).
    float Variable(const char* name)
    {
        // A counter's entry comes into being with its first VM_SetVar, so -1 means that the script
        // never ran, which a plain 0 could not tell apart from a reset counter.
        SysVar* variable = static_cast<SysVar*>(
            DataLibrary::Fetch()->GetEntry((std::string("Root/Variables/Test/Campfire/") + name).c_str()));
        return variable ? variable->mValue : -1.0f;
    }
    // Builds one line of Lua that adds 1 to the named variable. The first run has to end at 1, so
    // the line relies on VM_GetVar reading an unset number as 0. The closing newline lets more Lua
    // be appended directly.
    std::string Counter(const char* name)
    {
        const std::string path = std::string("Root/Variables/Test/Campfire/") + name;
        return "VM_SetVar('" + path + "', 'N', VM_GetVar('" + path + "', 'N') + 1)\n";
    }
};

// One service of the grid: how to reach it from the centre and a key that
// leaves it, what its resolve script registers when filled, and whether its
// screen is open.
struct Service
{
    const char* name;
    // Pressed one key per tick, starting from the centre entry.
    std::vector<int> path;
    // Must lead to a neighbouring entry, because a changed cursor is the proof that the grid takes
    // input. For costumes, Right moves from entry 3 to entry 2.
    int away;
    // The AM_SetProperty name under which the menu keeps the path of this service's resolve
    // script.
    const char* resolveProperty;
    std::string filled;
    // Each screen keeps its own flag, named mOpen or mIsOpen, so the table carries a small reader
    // for each of them.
    std::function<bool(const AdventureMenu*)> isOpen;
};

// The order matters to one caller: the bench test takes the warp script as element 2. Skillbooks
// are absent because activating them opens no screen that could be checked in the same way.
std::vector<Service> Services()
{
    return {
        {"chat",
         {kUp},
         kDown,
         "Party Resolve Script",
         "AM_SetProperty('Chat Member', 'Wanderer', 'Talk.lua', 'None')\n",
         [](const AdventureMenu* m) { return m->GetChatVars().mOpen; }},
        {"costumes",
         {kDown, kLeft},
         kRight,
         "Costume Resolve Script",
         "AM_SetProperty('Register Costume Heading', 'Walker', 'Walker', 'Wanderer', 'None')\n"
         "AM_SetProperty('Register Costume Entry', 'Walker', 'Coat', 'None', 'Coat.lua')\n",
         [](const AdventureMenu* m) { return m->GetCostumeVars().mIsOpen; }},
        {"warp",
         {kRight},
         kLeft,
         "Warp Resolve Script",
         "AM_SetProperty('Register Warp Destination', 'Meadow', 'Pond', 'East', 'MeadowMap', 'None', 40, 50)\n",
         [](const AdventureMenu* m) { return m->GetWarpVars().mOpen; }},
        {"relive",
         {kUp, kRight},
         kLeft,
         "Relive Resolve Script",
         "AM_SetProperty('Register Relive Script', 'First Night', 'Night.lua', 'None')\n",
         [](const AdventureMenu* m) { return m->GetReliveVars().mIsOpen; }},
    };
}

// Takes each service through both halves on the same menu: first a script that registers nothing,
// then one that registers a single entry. The entry index found in the first half is compared
// again in the second, so both halves must walk the same path.
TEST_F(CampfireServicesTest, EachServiceRefusesAnEmptyListAndOpensAFilledOne)
{
    for(const Service& service : Services())
    {
        SCOPED_TRACE(service.name);
        // An empty list: the grid stays and keeps taking input.
        SetProperty(service.resolveProperty, Script("Empty.lua", "-- registers nothing\n"));
        OpenCampfire();
        for(int key : service.path) Tick({key});
        // Read after the walk, so the table needs no entry numbers of its own.
        const int entry = Campfire().mCursor;
        Tick({kActivate});
        EXPECT_FALSE(service.isOpen(mMenu));
        EXPECT_FALSE(mMenu->IsCampfireServiceOpen());
        // If the refused service had frozen the grid, this key would leave the cursor on the
        // entry.
        Tick({service.away});
        EXPECT_NE(Campfire().mCursor, entry) << "the grid still moves";

        // A filled list: the screen opens and the grid freezes.
        SetProperty(service.resolveProperty, Script("Filled.lua", service.filled));
        // The new script takes effect only on entering campfire mode again, or for costumes when
        // the screen is activated. The cursor starts from the centre once more, so the same path
        // applies.
        OpenCampfire();
        for(int key : service.path) Tick({key});
        Tick({kActivate});
        ASSERT_TRUE(service.isOpen(mMenu));
        EXPECT_TRUE(mMenu->IsCampfireServiceOpen());
        // The open timer holds at most 10 and drops by one per tick, so 12 ticks empty it whatever
        // it stood at. The same presses would also have moved the cursor if the grid were still
        // listening.
        for(int i = 0; i < 12; i++) Tick({service.away});
        EXPECT_EQ(Campfire().mCursor, entry) << "the grid takes no input under a screen";
        EXPECT_EQ(Campfire().mOpenTimer, 0) << "the grid fades out under a screen";

        // Cancel closes the screen only; the next Cancel hides the menu.
        Tick({kCancel});
        // The timer stood at 0, and the grid runs again on this very tick, which brings it to 1.
        // The grid must not act on the Cancel that closed the screen, or one key press would leave
        // two levels at once.
        EXPECT_FALSE(service.isOpen(mMenu));
        EXPECT_TRUE(mMenu->IsVisible()) << "the tick the screen closed does not also hide the menu";
        EXPECT_TRUE(mMenu->IsSaveMode());
        EXPECT_EQ(Campfire().mOpenTimer, 1) << "back on the grid on the same tick";
        Tick({kCancel});
        EXPECT_FALSE(mMenu->IsVisible());
        EXPECT_TRUE(mMenu->IsSaveMode()) << "campfire mode stays on while the menu fades";
        // Makes the menu forget the resolve scripts, so the next service starts without the one
        // set here.
        AdventureMenu::ResetStatics();
    }
}

// Two refusals that do not come from an empty list: a bench blocks warp even though a destination
// is registered, and costumes stay shut when no resolve script was ever named.
TEST_F(CampfireServicesTest, WarpIsRefusedAtABenchAndCostumesNeedTheirScript)
{
    // Element 2 of the table is warp. Its script registers one destination, so an empty list
    // cannot be the reason for the refusal below.
    SetProperty("Warp Resolve Script", Script("Warp.lua", Services()[2].filled));
    OpenCampfire();
    mMenu->SetBenchMode(true);
    Tick({kRight});
    Tick({kActivate});
    EXPECT_FALSE(mMenu->GetWarpVars().mOpen) << "no warp from a bench";
    // The bench flag is looked at when the entry is activated. Clearing it is enough for the next
    // Activate to open warp, without entering the campfire again.
    mMenu->SetBenchMode(false);
    Tick({kActivate});
    EXPECT_TRUE(mMenu->GetWarpVars().mOpen);

    // No costume resolve script: nothing opens, the grid goes on.
    OpenCampfire();
    // Entering the campfire again closed the warp screen left open above, so these keys reach the
    // grid.
    Tick({kDown});
    Tick({kLeft});
    Tick({kActivate});
    EXPECT_FALSE(mMenu->IsCampfireServiceOpen());
    Tick({kRight});
    // Right leads from costumes (3) to save (2). A frozen grid would have stayed on 3.
    EXPECT_EQ(Campfire().mCursor, 2);
}

TEST_F(CampfireServicesTest, SkillbooksPlayTheirSoundAndLeaveTheGridAsItWas)
{
    // The assert runs inside Lua and checks that registering a skillbook script does not by itself
    // switch the skillbook menu on.
    Lua("AM_SetProperty('Register Skillbook Script', 'Fire Book', 'Books/Fire.lua')\n"
        "assert(AM_GetProperty('Is Skillbook Menu') == false)\n");
    OpenCampfire();
    Tick({kUp});
    Tick({kLeft});
    // Entry 4 is the skillbooks corner, up and then left of the centre.
    ASSERT_EQ(Campfire().mCursor, 4);
    Tick({kActivate});
    EXPECT_FALSE(mMenu->IsCampfireServiceOpen());
    EXPECT_TRUE(mMenu->IsVisible());
    // Right from entry 4 lands on chat, entry 1, so Activate neither froze the grid nor hid the
    // menu.
    Tick({kRight});
    EXPECT_EQ(Campfire().mCursor, 1) << "the grid still moves";

    // A script that opens the skillbooks opens the campfire on its grid.
    mMenu->Hide();
    // Called while the menu is hidden. The call itself has to show the menu, switch campfire mode
    // on and put the cursor back to 0, since the last position was 1 and no tick runs before the
    // checks.
    Lua("AM_SetProperty('Open To Skillbook Menu', 'Fire Book', 'Page 1')");
    EXPECT_TRUE(mMenu->IsVisible());
    EXPECT_TRUE(mMenu->IsSaveMode());
    EXPECT_EQ(Campfire().mCursor, 0);
    EXPECT_FALSE(mMenu->IsCampfireServiceOpen());
}

// Leaving campfire mode closes whatever service was open, as entering does.
TEST_F(CampfireServicesTest, LeavingCampfireModeClosesTheOpenService)
{
    for(const Service& service : Services())
    {
        // The names are C strings, so they are turned into std::string to compare text and not
        // pointers.
        if(std::string(service.name) != "warp" && std::string(service.name) != "relive") continue;
        SCOPED_TRACE(service.name);
        SetProperty(service.resolveProperty, Script("Filled.lua", service.filled));
        OpenCampfire();
        for(int key : service.path) Tick({key});
        Tick({kActivate});
        ASSERT_TRUE(service.isOpen(mMenu));
        // No tick follows, so the screen has to be closed by the call itself and not by a later
        // update.
        mMenu->SetSaveMode(false);
        EXPECT_FALSE(mMenu->IsSaveMode());
        EXPECT_FALSE(service.isOpen(mMenu));
        // Relive and skillbooks share one set of variables, so the skillbook flag must not survive
        // leaving either.
        EXPECT_FALSE(mMenu->GetReliveVars().mIsSkillbookMode);
        EXPECT_FALSE(mMenu->IsCampfireServiceOpen());
        AdventureMenu::ResetStatics();
    }
}

// Shows that a refill replaces the old entries, and that a missing script leaves a list untouched
// instead of emptying it.
TEST_F(CampfireServicesTest, EnteringCampfireModeRefillsTheListsFromTheirScripts)
{
    // Must be set before campfire mode is entered: the warp script receives this name as argument
    // 0 and registers it as the region.
    mLevel->SetName("Meadow");
    SetProperty("Party Resolve Script", Script("Party.lua", "AM_SetProperty('Chat Member', 'A', 'a.lua', 'x')\n"
                                                            "AM_SetProperty('Chat Member', 'B', 'b.lua', 'x')\n"));
    SetProperty("Warp Resolve Script",
                Script("Warp.lua", "AM_SetProperty('Register Warp Destination', LM_GetScriptArgument(0), 'Fire', "
                                   "'T', 'Map', 'None', 0, 0)\n"));
    SetProperty("Relive Resolve Script",
                Script("Relive.lua", "AM_SetProperty('Register Relive Script', 'Scene', 'scene.lua', 'x')\n"));
    // The second visit runs the same scripts again. If the old entries were not dropped first, the
    // chat list would hold 4 members instead of 2.
    for(int visit = 0; visit < 2; visit++)
    {
        // No tick is needed, because the scripts run inside SetSaveMode(true).
        mMenu->Show();
        mMenu->SetSaveMode(true);
        EXPECT_EQ(mMenu->GetChatVars().mMembers.size(), 2u) << "visit " << visit;
        ASSERT_EQ(mMenu->GetWarpVars().mRegions.size(), 1u) << "visit " << visit;
        EXPECT_EQ(mMenu->GetWarpVars().mRegions[0].mName, "Meadow") << "the warp script gets the level's name";
        EXPECT_EQ(mMenu->GetReliveScenes().size(), 1u) << "visit " << visit;
    }

    // Without their scripts the lists stay as they were.
    AdventureMenu::ResetStatics();
    // ResetStatics forgot the script paths, but the lists belong to the menu and still hold the
    // last visit's entries. With no script to run, entering must not clear them.
    mMenu->SetSaveMode(true);
    EXPECT_EQ(mMenu->GetChatVars().mMembers.size(), 2u);
    EXPECT_EQ(mMenu->GetWarpVars().mRegions.size(), 1u);
    EXPECT_EQ(mMenu->GetReliveScenes().size(), 1u);

    // A relive or warp screen left open is closed by a new campfire.
    mMenu->SetToReliveMode();
    mMenu->SetToWarpMode();
    // Both screens were opened directly, without the grid. One entry into campfire mode has to
    // close the two of them, because either one left open would keep the service flag set.
    mMenu->SetSaveMode(true);
    EXPECT_FALSE(mMenu->IsCampfireServiceOpen());
}

// ---- Costumes --------------------------------------------------------------------------------------
TEST_F(CampfireServicesTest, CostumeHeadingsThenCostumesThenBackOut)
{
    // Costume entries name their scripts relative to this folder, so 'Costumes/Coat.lua' resolves
    // to the file written under Game/Costumes below.
    Lua("VM_SetVar('Root/Paths/System/Startup/sAdventurePath', 'S', '" + mLua->Dir().File("Game") + "')");
    mLua->Dir().Write("Game/Costumes/Coat.lua", Counter("Coat"));
    mLua->Dir().Write("Game/Costumes/Cloak.lua", Counter("Cloak"));
    // Walker gets two costumes, while Friend and Bare get none. The Hat names a heading that does
    // not exist and must not create one, so three headings are expected.
    SetProperty("Costume Resolve Script",
                Script("Costumes.lua",
                       Counter("Resolved") +
                           "AM_SetProperty('Register Costume Heading', 'Walker', 'Walker', 'Wanderer', 'None')\n"
                           "AM_SetProperty('Register Costume Heading', 'Friend', 'Friend', 'Companion', 'None')\n"
                           "AM_SetProperty('Register Costume Heading', 'Bare', 'Bare', 'Nothing', 'None')\n"
                           "AM_SetProperty('Register Costume Entry', 'Walker', 'Coat', 'None', 'Costumes/Coat.lua')\n"
                           "AM_SetProperty('Register Costume Entry', 'Walker', 'Cloak', 'None', 'Costumes/Cloak.lua')\n"
                           "AM_SetProperty('Register Costume Entry', 'Nobody', 'Hat', 'None', 'Costumes/Hat.lua')\n"));
    OpenCampfire();
    // The reference stays valid while the screen closes and opens, so the checks below read the
    // current state through it.
    const AdvMenuCostumeVars& c = mMenu->GetCostumeVars();
    for(int opening = 1; opening <= 2; opening++)
    {
        SCOPED_TRACE(opening);
        // The counter reads 1 after the first opening although the campfire was entered before it.
        // The costume script therefore runs on opening the screen and not on entering campfire
        // mode, unlike chat, warp and relive.
        mMenu->ActivateCostumesMenu();
        EXPECT_EQ(Variable("Resolved"), static_cast<float>(opening)) << "each opening asks the script again";
        ASSERT_EQ(c.mHeadings.size(), 3u) << "the old headings were thrown away";
        // Three headings: centre, right, left.
        ASSERT_EQ(c.mHeadingGrid.mCells.size(), 3u);
        // Column offsets in steps of 136.6 around 683, which puts the headings at x = 683, 819.6
        // and 546.4.
        const float columns[3] = {0.0f, 1.0f, -1.0f};
        for(int i = 0; i < 3; i++)
            EXPECT_NEAR(c.mHeadingGrid.mCells[i].mXPos, 683.0f + columns[i] * 136.6f, 0.01f) << "heading " << i;
        // The headings are dropped as the screen closes, which is why each opening has to ask the
        // script again.
        mMenu->DeactivateCostumesMenu();
        EXPECT_TRUE(c.mHeadings.empty());
    }

    mMenu->ActivateCostumesMenu();
    // Activate on a heading opens the second level, which lists the costumes of that heading only.
    Tick({kActivate});
    ASSERT_TRUE(c.mEntryOpen);
    EXPECT_EQ(c.mSelected, 0);
    ASSERT_EQ(c.mEntryGrid.mCells.size(), 2u);
    // Smaller y values lie higher on the screen: 307.2 - 136.6 = 170.6. That is why Up reaches
    // costume 1 below.
    EXPECT_NEAR(c.mEntryGrid.mCells[1].mYPos, 307.2f - 136.6f, 0.01f) << "the second costume sits above the first";
    EXPECT_NEAR(c.mEntryGrid.mCells[1].mXPos, 683.0f, 0.01f);
    Tick({kUp});
    EXPECT_EQ(c.mEntryGrid.mCursor, 1);
    // Two presses must run the script twice, which also shows that the first one did not close the
    // costume level.
    Tick({kActivate});
    Tick({kActivate});
    EXPECT_EQ(Variable("Cloak"), 2.0f) << "the costume's script runs from the game folder";
    EXPECT_EQ(Variable("Coat"), -1.0f);
    EXPECT_TRUE(c.mEntryOpen) << "the costume level stays open";

    // Cancel steps back one level at a time: from costumes to headings here, and from headings to
    // the grid on another press.
    Tick({kCancel});
    EXPECT_FALSE(c.mEntryOpen);
    EXPECT_TRUE(c.mIsOpen) << "back to the headings";
    EXPECT_TRUE(mMenu->IsVisible());
    // Ten ticks are enough for the fades to cross over completely, the heading grid reaching 10
    // and the costume grid 0.
    for(int i = 0; i < 10; i++) Tick();
    EXPECT_EQ(c.mHeadingGrid.mFade, 10);
    EXPECT_EQ(c.mEntryGrid.mFade, 0);

    // A heading without costumes closes the whole screen on the next tick.
    Tick({kLeft});
    EXPECT_EQ(c.mHeadingGrid.mCursor, 2);
    // Heading 2 is Bare. Its costume level does open, with nothing in it, and the following tick
    // finds it empty and closes the screen while the menu itself stays up.
    Tick({kActivate});
    EXPECT_TRUE(c.mEntryOpen);
    Tick();
    EXPECT_FALSE(c.mIsOpen);
    EXPECT_TRUE(mMenu->IsVisible());
}

TEST_F(CampfireServicesTest, ACostumeScriptThatRegistersNoHeadingOpensNothing)
{
    SetProperty("Costume Resolve Script",
                Script("Costumes.lua", "AM_SetProperty('Register Costume Entry', 'Nobody', 'Hat', 'None', 'x.lua')\n"));
    // Called without entering the campfire. The script does run, but its only entry names an
    // unknown heading, so no headings result and the screen has to stay closed.
    mMenu->ActivateCostumesMenu();
    EXPECT_FALSE(mMenu->GetCostumeVars().mIsOpen);
    EXPECT_TRUE(mMenu->GetCostumeHeadings().empty());
}

// ---- Relive ----------------------------------------------------------------------------------------
TEST_F(CampfireServicesTest, ReliveRunsTheChosenSceneWithItsNameAndHidesTheMenu)
{
    std::string scenes;
    // All five scenes point to the same Scene.lua, so only the argument handed to it can tell
    // which one was chosen. gsRelived is a Lua global, which keeps it readable after the script
    // has ended.
    for(const char* name : {"One", "Two", "Three", "Four", "Five"})
        scenes += std::string("AM_SetProperty('Register Relive Script', '") + name + "', '" +
                  Script("Scene.lua", "gsRelived = LM_GetScriptArgument(0)\n" + Counter("Scenes")) + "', 'None')\n";
    SetProperty("Relive Resolve Script", Script("Relive.lua", scenes));
    OpenCampfire();
    // Opens the screen directly. The scenes were already registered when the campfire was entered
    // above.
    mMenu->SetToReliveMode();
    const AdvMenuReliveVars& r = mMenu->GetReliveVars();
    // Five scenes on the 5x3 grid: centre, above, below, right, left.
    struct Cell
    {
        float dx, dy;
    };
    // Offsets in cells, with negative dy pointing up. Scene 1 therefore belongs at y = 307.2 -
    // 136.6 = 170.6, and scene 3 at x = 683 + 136.6 = 819.6.
    const Cell cells[5] = {{0, 0}, {0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    ASSERT_EQ(r.mGrid.mCells.size(), 5u);
    for(int i = 0; i < 5; i++)
    {
        EXPECT_NEAR(r.mGrid.mCells[i].mXPos, 683.0f + cells[i].dx * 136.6f, 0.01f) << "scene " << i;
        EXPECT_NEAR(r.mGrid.mCells[i].mYPos, 307.2f + cells[i].dy * 136.6f, 0.01f) << "scene " << i;
    }

    Tick({kRight});
    EXPECT_EQ(r.mGrid.mCursor, 3);
    // Index 3 is the fourth scene. Choosing it runs the script, closes the relive screen and hides
    // the menu, all on one tick.
    Tick({kActivate});
    EXPECT_EQ(mLua->Text("gsRelived"), "Four");
    EXPECT_FALSE(r.mIsOpen);
    EXPECT_FALSE(mMenu->IsVisible());
    // Were the hidden menu still handling the screen, each of these presses would raise the
    // counter above 1.
    for(int i = 0; i < 3; i++) Tick({kActivate});
    EXPECT_EQ(Variable("Scenes"), 1.0f) << "a hidden menu takes no further relive input";
}
} // namespace

// ---- The shop's gem tab ----------------------------------------------------------------------------
namespace
{
// Derives from the services fixture only to borrow its script helpers. The tests of that fixture
// are not run again for this class.
class ShopGemTabTest : public CampfireServicesTest
{
protected:
    // Opens a shop whose stock script decides whether gems may be cut. The assertions end this
    // helper alone, so a failed one does not stop the calling test.
    void OpenShop(bool gemcutting)
    {
        const std::string stock =
            Script("Stock.lua", std::string("AM_SetShopProperty('Set Sell Flag', true)\n") +
                                    (gemcutting ? "AM_SetShopProperty('Allow Gemcutting')\n" : ""));
        Lua("AM_SetShopProperty('Show', 'Stall', '" + stock + "', '" + Script("Closed.lua", "") + "')");
        // Lets the shop finish fading in. The tests need mFadeState at 0 before they press keys,
        // and the assertion below checks that the wait was long enough.
        for(int i = 0; i < 63; i++) Tick();
        ASSERT_TRUE(mMenu->IsShopOpen());
        ASSERT_EQ(mMenu->GetShop().mFadeState, 0);
    }
};

TEST_F(ShopGemTabTest, GemsOpenTheGemcutterOnlyWhereTheVendorAllowsIt)
{
    // Registered before the shop opens, so that the list has something to lose when the stock
    // script allows gemcutting.
    Lua("AM_SetGemcutterProperty('Register Adjective', 'Ruby', 'Red', 1, 'Bright')");
    OpenShop(true);
    EXPECT_EQ(AdventureMenu::xGemAdjectiveList->GetListSize(), 0) << "allowing gemcutting drops old adjectives";
    // One press per tick brings the cursor from tab 0 to tab 3, the Gems tab.
    Ticks({{kRight}, {kRight}, {kRight}});
    ASSERT_EQ(mMenu->GetShop().mCursor, 3);
    Tick({kActivate});
    // Sub-mode 4 is the gemcutter and 0 the shop's own tabs.
    EXPECT_EQ(mMenu->GetShop().mSubMode, 4);
    // With no gems to choose from, moving must leave the cursor at 0 and not run past the ends of
    // an empty list.
    for(int key : {kDown, kUp, kDown}) Tick({key});
    EXPECT_EQ(mMenu->GetEquip().mGemcutterCursor, 0) << "the gem list is empty";
    EXPECT_EQ(mMenu->GetShop().mSubMode, 4);
    Tick({kCancel});
    EXPECT_EQ(mMenu->GetShop().mSubMode, 0);
    EXPECT_EQ(mMenu->GetShop().mCursor, 3) << "back on the Gems tab";
    EXPECT_EQ(mMenu->GetShop().mFadeState, 0) << "the shop stays open";

    // The next vendor does not cut gems, whatever the last one did.
    mMenu->Hide();
    // The permission has to be cleared as a shop opens, since this stock script says nothing about
    // gemcutting and would otherwise inherit the last vendor's answer.
    OpenShop(false);
    EXPECT_FALSE(mMenu->GetEquip().mGemcuttingAllowed);
    Ticks({{kRight}, {kRight}, {kRight}, {kActivate}});
    EXPECT_EQ(mMenu->GetShop().mSubMode, 0);
}
} // namespace

// ---- The sample's campfire -------------------------------------------------------------------------
namespace
{
// Plays through the shipped sample scripts with key presses alone, so it fails if the scripts and
// the menu stop agreeing on property names, arguments or paths.
TEST_F(CampfireServicesTest, TheSampleCampfireOffersEachServiceAndItsScriptsAct)
{
    const std::string sample = QUILL_SAMPLE_DIR;
    Lua("VM_SetVar('Root/Paths/System/Startup/sAdventurePath', 'S', '" + sample + "/Data/Adventure')");
    // Has to run before OpenCampfire, because entering campfire mode is what asks the scripts for
    // their entries.
    mLua->RunFile(sample + "/Data/Scripts/Menu/CampfireServices.lua");
    mLevel->SetName("SampleMeadow");
    OpenCampfire();
    ASSERT_EQ(mMenu->GetChatVars().mMembers.size(), 1u);
    ASSERT_EQ(mMenu->GetWarpVars().mRegions.size(), 1u);
    ASSERT_EQ(mMenu->GetWarpVars().mRegions[0].mDestinations.size(), 1u);
    EXPECT_EQ(mMenu->GetWarpVars().mRegions[0].mDestinations[0].mName, "East Campfire");
    ASSERT_EQ(mMenu->GetReliveScenes().size(), 1u);
    // The same lookup as Variable, but under the sample's own folder of variables.
    auto sampleNumber = [](const char* name) {
        SysVar* v = static_cast<SysVar*>(
            DataLibrary::Fetch()->GetEntry((std::string("Root/Variables/Sample/Campfire/") + name).c_str()));
        return v ? v->mValue : -1.0f;
    };
    auto sampleText = [](const char* name) {
        SysVar* v = static_cast<SysVar*>(
            DataLibrary::Fetch()->GetEntry((std::string("Root/Variables/Sample/Campfire/") + name).c_str()));
        // A variable may exist without text, and a std::string must not be built from a null
        // pointer.
        return std::string(v && v->mText ? v->mText : "");
    };

    // Relive: the scene tints the meadow.
    Ticks({{kUp}, {kRight}, {kActivate}, {kActivate}});
    // The first Activate opened the relive screen and the second ran its only scene, which sits in
    // the centre under the cursor.
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(sampleNumber("iRelived"), 1.0f);
    EXPECT_TRUE(mLevel->IsScriptFadeActive());

    // Costumes: one character with two costumes; the second is worn and the
    // screen names it when it opens again.
    OpenCampfire();
    Ticks({{kDown}, {kLeft}, {kActivate}});
    const AdvMenuCostumeVars& c = mMenu->GetCostumeVars();
    ASSERT_TRUE(c.mIsOpen);
    ASSERT_EQ(c.mHeadings.size(), 1u);
    ASSERT_EQ(c.mHeadings[0].mCostumes.size(), 2u);
    EXPECT_EQ(c.mHeadings[0].mLowerText, "Traveller");
    // Opens the only heading, moves up to its second costume and puts it on.
    Ticks({{kActivate}, {kUp}, {kActivate}});
    EXPECT_EQ(sampleText("sCostume"), "Slime Suit");
    // The first Cancel leaves the costume level and the second the screen. The grid's cursor is
    // still on costumes, so a single Activate opens it again.
    Ticks({{kCancel}, {kCancel}});
    EXPECT_FALSE(c.mIsOpen);
    Tick({kActivate});
    ASSERT_TRUE(c.mIsOpen);
    // The line under the heading changes because the resolve script runs anew on each opening and
    // now sees the costume being worn.
    EXPECT_EQ(c.mHeadings[0].mLowerText, "Slime Suit");
    // After the screen closes, the grid goes from costumes (3) up to 5, right to the centre (0)
    // and right again to warp (6).
    Ticks({{kCancel}, {kUp}, {kRight}, {kRight}});

    // Warp: the region's map, then the east campfire.
    ASSERT_EQ(Campfire().mCursor, 6);
    // One Activate for each level: open the screen, pick the region, pick the destination. The
    // last one runs the warp and hides the menu.
    Ticks({{kActivate}, {kActivate}, {kActivate}});
    EXPECT_EQ(sampleText("sWarpedTo"), "East");
    EXPECT_FALSE(mMenu->IsVisible());

    // Chat: the wanderer talks.
    OpenCampfire();
    // Up reaches chat. The first Activate opens the screen and the second talks to its only
    // member.
    Ticks({{kUp}, {kActivate}, {kActivate}});
    EXPECT_EQ(sampleNumber("iChats"), 1.0f);
    EXPECT_FALSE(mMenu->IsVisible());
}
} // namespace

// The developer menu driven by control presses: the developer switch that
// gates it, the warp tree, long listings that scroll, the cursor's steps,
// topic levels, the build page's settings and a failing build, and the
// ADebug_ family as scripts see it.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Debug/BuildPackage.h"
#include "Classes/Debug/DeveloperTools.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test sets up data through Lua calls or the game objects, then sends these key codes through
// a ControlManager and lets the menu react in its own Update. Results are read back from the
// menu's getters, from AdventureDebug's static lists, or from the object a row acts on, such as
// the level, the hero or the dialogue. OpenPage gives a page's row on the main menu, so the row
// numbers in the tests depend on the order of that page.
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27, kCtrl = 224;

// Builds a level with its own debug menu on top of a Lua state and a few managers for each test.
// The managers hang off mLua's Installed set, so mLua is created first and dropped last.
class AdventureDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua = std::make_unique<quilltest::LuaTestState>();
        quilltest::Managers& m = mLua->Installed();
        // Audio is blocked before the AudioManager is made on the lines below.
        m.Keep(AudioManager::xBlockAllAudio, true);
        m.Keep(DeveloperTools::xEnabled, static_cast<uint8_t>(1));
        m.Make(&Global::mAudioManager);
        m.Make(&Global::mEntityManager);
        mMaps = m.Make(&Global::mMapManager);
        mControls = quilltest::InstallFakeControls(m);
        // The level is handed to the map manager and the fixture never deletes it itself. The menu
        // is fetched from the level, so mMenu is only good while that level is.
        mLevel = new AdventureLevel();
        mLevel->SetName("Meadow");
        mMaps->ReceiveLevel(mLevel);
        mMenu = mLevel->GetDebugMenu();
        // The script lists and the camouflage flag are statics that outlive a menu, so they are
        // reset at both ends of a test to keep one test's entries out of the next.
        AdventureDebug::ResetStatics();
    }
    void TearDown() override
    {
        // Statics and the build list are emptied while the managers still stand; the level goes
        // next, and the Lua state last.
        AdventureDebug::ResetStatics();
        BuildPackage::ClearBuildList();
        mMaps->ReceiveLevel(nullptr);
        mLua.reset();
    }

    // One logic tick with these keys pressed on it; held keys stay down through it.
    void Tick(std::vector<int> keys = {}, std::vector<int> held = {})
    {
        // Held keys go down one full update before the others, so when the menu runs, Ctrl is
        // already down while the arrow key is a new press.
        for(int key : held) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
        for(int key : keys) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        // The menu must run between Update and PostUpdate, while the controls still show this
        // tick's presses.
        mMenu->Update();
        mControls->PostUpdate();
        // Everything is released and one more update run, so the next Tick starts with no key down
        // and the same key counts as a new press again.
        for(int key : keys) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        for(int key : held) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    // Repeats are separate press and release ticks rather than one long hold, so Press(kDown, 3)
    // moves three rows.
    void Press(int key, int times = 1)
    {
        for(int i = 0; i < times; i++) Tick({key});
    }

    // A failed ASSERT here only leaves this helper; the calling test carries on after it.
    void Lua(const std::string& source) { ASSERT_TRUE(mLua->Run(source)) << mLua->LastError(); }

    // Reads the rows afresh on each call, so a test sees labels that changed after a press.
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for(const auto& row : mMenu->PageRows()) names.push_back(row.first);
        return names;
    }

    // Opens the menu and the main page's row.
    void OpenPage(int row)
    {
        // Counting from row 0 works because Show on a hidden menu starts at the top of the main
        // page. A test that left the menu open calls Hide first.
        mMenu->Show();
        ASSERT_TRUE(mMenu->IsVisible());
        Press(kDown, row);
        Press(kActivate);
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    MapManager* mMaps = nullptr;
    ControlManager* mControls = nullptr;
    AdventureLevel* mLevel = nullptr;
    AdventureDebug* mMenu = nullptr;
};

TEST_F(AdventureDebugTest, OpensOnlyWithTheDeveloperSwitchAndNeverInNowhere)
{
    struct Case
    {
        uint8_t mSwitch;
        const char* mLevelName;
        bool mOpens;
    };
    // The last three cases pin down the name check: it ignores case but compares the whole name,
    // so "Nowhere2" still opens.
    const Case cases[] = {
        {1, "Meadow", true}, {0, "Meadow", false}, {1, "Nowhere", false}, {1, "NOWHERE", false}, {1, "Nowhere2", true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mLevelName);
        DeveloperTools::xEnabled = c.mSwitch;
        mLevel->SetName(c.mLevelName);
        // Hides the menu first so that visibility left by the previous case cannot pass for a
        // successful Show.
        mMenu->Hide();
        mMenu->Show();
        EXPECT_EQ(mMenu->IsVisible(), c.mOpens);
        if(c.mOpens) EXPECT_EQ(mMenu->GetMode(), ADEBUG_MODE_MAIN);
    }
}

TEST_F(AdventureDebugTest, WarpPathsBecomeFoldersAndADestinationWarpsToItsMap)
{
    // A total of 4 makes indices 0 to 3 valid, so 'Ignored' at index 4 is dropped. The doubled
    // slash in 'Meadow//Pond' adds no empty folder: Meadow holds Pond directly.
    Lua("ADebug_SetProperty('Warp Destinations Total', 4)\n"
        "ADebug_SetProperty('Warp Destination', 0, 'Mines/Upper/MinesA')\n"
        "ADebug_SetProperty('Warp Destination', 1, 'Mines/Upper/MinesB')\n"
        "ADebug_SetProperty('Warp Destination', 2, 'Meadow//Pond')\n"
        "ADebug_SetProperty('Warp Destination', 3, 'Mines')\n"
        "ADebug_SetProperty('Warp Destination', 4, 'Ignored')\n");
    OpenPage(0);
    ASSERT_EQ(mMenu->GetMode(), ADEBUG_MODE_WARP);
    // A destination named like a folder sits beside it.
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Mines", "Meadow", "Mines"}));

    Press(kDown);
    Press(kActivate);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Pond"}));
    Press(kCancel);
    EXPECT_EQ(mMenu->GetCursor(), 1) << "going back restores the cursor";
    // Row 0 is the Mines folder, as its "Upper" child shows; the plain destination Mines is row 2.
    Press(kUp);
    Press(kActivate);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Upper"}));
    Press(kActivate);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"MinesA", "MinesB"}));
    // Folders are levels inside the warp mode: two Cancels climb from Upper to the top of the tree
    // with the mode unchanged, and only the third returns to the main page.
    Press(kCancel);
    Press(kCancel);
    EXPECT_EQ(mMenu->GetMode(), ADEBUG_MODE_WARP);
    Press(kCancel);
    EXPECT_EQ(mMenu->GetMode(), ADEBUG_MODE_MAIN);
    EXPECT_EQ(mMenu->GetCursor(), 0);

    // The four presses open the warp page, Mines, Upper and then MinesA. The map name passed on is
    // the last part of the path alone, without its folders.
    Press(kActivate);
    Press(kActivate);
    Press(kActivate);
    Press(kActivate);
    EXPECT_FALSE(mMenu->IsVisible());
    ASSERT_NE(mLevel->GetTransitionDestinationMap(), nullptr);
    EXPECT_STREQ(mLevel->GetTransitionDestinationMap(), "MinesA");

    // Setting the total to 0 empties the list set up earlier in this test.
    Lua("ADebug_SetProperty('Warp Destinations Total', 0)");
    OpenPage(0);
    EXPECT_TRUE(RowNames().empty());
    Press(kActivate);
    EXPECT_TRUE(mMenu->IsVisible()) << "an empty page does nothing on Activate";
}

TEST_F(AdventureDebugTest, LongVariableListingScrollsAroundTheCursor)
{
    struct Case
    {
        int mVariables;
        int mDownSteps; // presses of Down with Ctrl held
        int mCursor;
        int mScroll;
    };
    // Ctrl moves ten rows, so 8 steps reach row 80 of 100, while 20 steps stop at the last row,
    // 99. The scroll never passes the count less 57 rows: 100 gives 43, 60 gives 3, and 30 fits
    // whole and stays at 0.
    const Case cases[] = {{100, 8, 80, 43}, {100, 20, 99, 43}, {30, 8, 29, 0}, {60, 4, 40, 3}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mVariables);
        // Purging first removes the previous case's variables, which would otherwise be added to
        // the entry count checked below.
        Lua("DL_Purge('Root/Variables/', false)\n"
            "for i = 1, " +
            std::to_string(c.mVariables) +
            " do VM_SetVar(string.format('Root/Variables/Test/Set/V%03i', i), 'N', i) end");
        mMenu->Hide();
        OpenPage(2);
        ASSERT_EQ(mMenu->GetMode(), ADEBUG_MODE_SCRIPTVARS);
        ASSERT_EQ(mMenu->GetEntryCount(), c.mVariables);
        for(int i = 0; i < c.mDownSteps; i++) Tick({kDown}, {kCtrl});
        EXPECT_EQ(mMenu->GetCursor(), c.mCursor);
        EXPECT_EQ(mMenu->GetVariableScroll(), c.mScroll);
    }
}

TEST_F(AdventureDebugTest, VariableValuesShowTextOrNumber)
{
    Lua("VM_SetVar('Root/Variables/Chapter/Flags/sName', 'S', 'Moss')\n"
        "VM_SetVar('Root/Variables/Chapter/Flags/iCount', 'N', 3)\n");
    OpenPage(2);
    const std::vector<std::string>& names = mMenu->GetVariableNames();
    const std::vector<std::string>& values = mMenu->GetVariableValues();
    ASSERT_EQ(names.size(), 2u);
    // The rows keep the order in which the variables were set, since sName precedes iCount. Names
    // and values share an index.
    EXPECT_EQ(names[0], "Root/Variables/Chapter/Flags/sName");
    EXPECT_EQ(values[0], "S: Moss");
    EXPECT_EQ(values[1], "N: 3.000000");
    Press(kCancel);
    EXPECT_EQ(mMenu->GetMode(), ADEBUG_MODE_MAIN);
    EXPECT_EQ(mMenu->GetCursor(), 2);
}

TEST_F(AdventureDebugTest, CtrlMovesTenRowsAndStopsAtThePageEnds)
{
    OpenPage(4);
    ASSERT_EQ(mMenu->GetMode(), ADEBUG_MODE_PARTY);
    // Ten rows down from 0 would be 10, but the page ends at row 6, its Back row. Ten up from 6
    // stops at 0 in the same way.
    Tick({kDown}, {kCtrl});
    EXPECT_EQ(mMenu->GetCursor(), 6);
    Tick({kUp}, {kCtrl});
    EXPECT_EQ(mMenu->GetCursor(), 0);
    Press(kDown, 6);
    Press(kActivate);
    EXPECT_EQ(mMenu->GetMode(), ADEBUG_MODE_MAIN) << "Back";
    EXPECT_EQ(mMenu->GetCursor(), 4);
}

TEST_F(AdventureDebugTest, PartyRowsHealGiveExperienceAndPlatina)
{
    // The member is registered before the slot refers to it by name.
    Lua("AdvCombat_SetProperty('Register Party Member', 'Hero')\n"
        "AdvCombat_SetProperty('Party Slot', 0, 'Hero')\n");
    AdvCombat* combat = AdvCombat::Fetch();
    ASSERT_NE(combat, nullptr);
    AdvCombatEntity* hero = combat->GetActiveMemberI(0);
    ASSERT_NE(hero, nullptr);
    const int full = hero->GetStatistic(STATS_HPMAX);
    // Health starts below half so that the heal row has a visible effect. Experience starts 100
    // short of INT_MAX, so a larger gain has to be clamped instead of overflowing the int.
    hero->SetHealth(full / 2 - 1);
    hero->SetXP(INT_MAX - 100);
    AdventureInventory* inventory = AdventureInventory::Fetch();
    ASSERT_NE(inventory, nullptr);
    const int platina = inventory->GetPlatina();

    OpenPage(4);
    Press(kActivate);
    EXPECT_EQ(hero->GetHealth(), full);
    Press(kDown);
    Press(kActivate);
    EXPECT_EQ(hero->GetXP(), INT_MAX) << "experience stops at the field's top";
    // Three more rows down from row 1 is row 4, which adds 1000 platina.
    Press(kDown, 3);
    Press(kActivate);
    EXPECT_EQ(inventory->GetPlatina(), platina + 1000);
    EXPECT_STREQ(mMenu->GetLastCue(), "Menu|Levelup");
}

TEST_F(AdventureDebugTest, CamouflageRowTogglesAndRenames)
{
    OpenPage(3);
    ASSERT_EQ(mMenu->GetMode(), ADEBUG_MODE_ENEMIES);
    Press(kDown, 2);
    EXPECT_EQ(RowNames()[2], "Activate Camouflage");
    Press(kActivate);
    EXPECT_TRUE(AdventureDebug::xCamouflageMode);
    // The label follows the static flag, so the rows are fetched again after each press.
    EXPECT_EQ(RowNames()[2], "Deactivate Camouflage");
    Press(kActivate);
    EXPECT_FALSE(AdventureDebug::xCamouflageMode);
}

TEST_F(AdventureDebugTest, TopicLevelsStepDownToMinusOneAndUpWithoutLimit)
{
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    ASSERT_NE(dialogue, nullptr);
    // Clears topics at the start and at the end, so that none are carried in or left behind.
    dialogue->ClearTopics();
    OpenPage(6);
    EXPECT_EQ(mMenu->GetMode(), ADEBUG_MODE_MAIN) << "no topics: the page does not open";

    dialogue->SetTopicLevel("Weather", 0);
    dialogue->SetTopicLevel("Mines", 2);
    mMenu->Hide();
    OpenPage(6);
    ASSERT_EQ(mMenu->GetMode(), ADEBUG_MODE_TOPICS);
    // Weather goes from 0 to -1, and the second Left leaves it there. Mines goes from 2 to 4 with
    // two Rights.
    Press(kLeft);
    EXPECT_EQ(dialogue->GetTopicLevel("Weather"), -1);
    Press(kLeft);
    EXPECT_EQ(dialogue->GetTopicLevel("Weather"), -1);
    Press(kDown);
    Press(kRight, 2);
    EXPECT_EQ(dialogue->GetTopicLevel("Mines"), 4);
    // The menu's own list of levels has to agree with the dialogue's, in row order.
    EXPECT_EQ(mMenu->GetTopicLevels(), (std::vector<int>{-1, 4}));
    dialogue->ClearTopics();
}

TEST_F(AdventureDebugTest, BuildPageCyclesItsSettingsAndAFailingBuildIsNoSuccess)
{
    // The test works inside a scratch folder because the package below names the working folder as
    // its build folder.
    quilltest::ScratchDir scratch;
    scratch.Enter();
    OpenPage(9);
    ASSERT_EQ(mMenu->GetMode(), ADEBUG_MODE_BUILDS);
    ASSERT_EQ(mMenu->GetEntryCount(), 2);
    Press(kActivate);
    EXPECT_FALSE(mMenu->IsBuildEmulation());
    Press(kDown);
    // Each Activate moves to the next output setting, and 2 wraps round to 0.
    const int expected[] = {2, 0, 1};
    for(int output : expected)
    {
        Press(kActivate);
        EXPECT_EQ(mMenu->GetBuildOutput(), output);
    }

    // A package whose build folder is the working folder is refused at its first step.
    auto* package = new BuildPackage();
    package->SetCoreDirectory("Game/");
    package->SetBuildDirectory("./");
    package->RegisterCreateFolderCommand("Data");
    // The list gets DeleteThis as the deletion function, so the test does not delete the package;
    // TearDown clears the list.
    BuildPackage::FetchBuildList()->AddElementAsTail("Broken", package, &RootObject::DeleteThis);
    // Leaving and reopening the page picks up the new package. Cancel returns the cursor to the
    // builds row, so one Activate is enough.
    Press(kCancel);
    Press(kActivate);
    ASSERT_EQ(mMenu->GetEntryCount(), 3);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Emulation Mode: ", "File Output: ", "Broken"}));
    Press(kDown, 2);
    {
        // Captures what the refused build prints, to keep it out of the test output.
        quilltest::StderrCapture quiet;
        Press(kActivate);
        quiet.Take();
    }
    ASSERT_NE(mMenu->GetLastCue(), nullptr);
    EXPECT_STREQ(mMenu->GetLastCue(), "Menu|Failed");
}

TEST_F(AdventureDebugTest, ScriptsFillTheListsAndMisuseIsReported)
{
    // The total sizes the list, so index 0, never set, stays an empty string. Index -1 is ignored,
    // and 'form path' shows that property names match in any case. Script hunter paths need no
    // total; each call appends one.
    Lua("ADebug_SetProperty('Cutscenes Total', 2)\n"
        "ADebug_SetProperty('Cutscene Path', 1, 'Intro')\n"
        "ADebug_SetProperty('Cutscene Path', -1, 'Lost')\n"
        "ADebug_SetProperty('Forms Total', 1)\n"
        "ADebug_SetProperty('form path', 0, 'Wolf')\n"
        "ADebug_SetProperty('Add Script Hunter Path', 'Data/Scripts')\n"
        "ADebug_SetProperty('Add Script Hunter Path', 'Data/Maps')\n");
    EXPECT_EQ(AdventureDebug::xSceneListing, (std::vector<std::string>{"", "Intro"}));
    EXPECT_EQ(AdventureDebug::xFormListing, (std::vector<std::string>{"Wolf"}));
    EXPECT_EQ(AdventureDebug::xmScriptHunterPathsList.size(), 2u);
    Lua("ADebug_SetProperty('Clear Script Hunter')");
    EXPECT_TRUE(AdventureDebug::xmScriptHunterPathsList.empty());

    struct Case
    {
        const char* mCall;
        const char* mPrinted;
    };
    // The reported count includes the property name, so a lone 'Cutscenes Total' is 1 arg. Misuse
    // is printed rather than raised, so Lua() still succeeds.
    const Case cases[] = {
        {"ADebug_SetProperty()", "ADebug_SetProperty: Failed, invalid argument list."},
        {"ADebug_SetProperty('Cutscenes Total')",
         "ADebug_SetProperty: Failed, cannot resolve Cutscenes Total with 1 args."},
        {"ADebug_SetProperty('Clear Script Hunter', 1)",
         "ADebug_SetProperty: Failed, cannot resolve Clear Script Hunter with 2 args."},
        {"ADebug_SetProperty('Warp Everywhere', 1)",
         "ADebug_SetProperty: Failed, cannot resolve Warp Everywhere with 2 args."},
    };
    for(const Case& c : cases)
    {
        quilltest::StderrCapture capture;
        Lua(c.mCall);
        EXPECT_NE(capture.Take().find(c.mPrinted), std::string::npos) << c.mCall;
    }
    // The call without a count must leave the earlier list of two untouched.
    EXPECT_EQ(AdventureDebug::xSceneListing.size(), 2u);
}
}

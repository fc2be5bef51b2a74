// The adventure pause menu driven by control presses: the ring's grid, the
// screens it opens, the options and quit screens, the status screen's party
// stepping, and the AM_ family as scripts see it.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Codes for the control keys handed to Tick; keys listed together in one call are pressed in the
// same tick.
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27;

// Drives the real menu through control presses and reads its state back through getters. The
// helpers set up a party by script and walk the ring, so that a test can begin at the screen it is
// about.
class AdventureMenuTest : public menutest::MenuFixture
{
protected:
    // The volumes and the light boost are static, so they outlive a single menu, and the options
    // test changes them. The two volumes given here equal the ones that test expects after
    // Defaults.
    void KeepStatics(quilltest::Managers& m) override
    {
        m.Keep(AudioManager::xMusicVolume, 0.5f);
        m.Keep(AudioManager::xSoundVolume, 0.75f);
        m.Keep(AdventureLevel::xLightBoost, 0.0f);
    }

    // Registers Member0, Member1 and so on, and puts each in the party slot of the same number, so
    // a count of 3 fills slots 0 to 2. Call it before opening the status screen, which refuses to
    // open for an empty party.
    void AddPartyMembers(int count)
    {
        for(int i = 0; i < count; i++)
        {
            const std::string name = "Member" + std::to_string(i);
            Lua("AdvCombat_SetProperty(\"Register Party Member\", \"" + name +
                "\")\n"
                "AdvCombat_SetProperty(\"Party Slot\", " +
                std::to_string(i) + ", \"" + name + "\")\n");
        }
    }

    // Opens the ring and moves to a button by presses.
    void OpenAt(std::vector<std::vector<int>> moves)
    {
        // Show puts the ring's cursor back on button 0. Callers can therefore run OpenAt
        // repeatedly without hiding the menu, and the moves always count from the centre. The tick
        // without keys passes before the first move is pressed.
        mMenu->Show();
        Tick();
        // One tick per inner list: {{kUp}, {kLeft}} is two moves in a row, while {{kUp, kLeft}} is
        // one diagonal move.
        for(auto& keys : moves) Tick(keys);
    }
};

// The expected cursors describe a three by three grid: 3, 1, 6 on the top row, 2, 0, 4 in the
// middle and 7, 5 at the bottom, with no button at the lower right. A move towards an edge or that
// empty corner leaves the cursor where it is.
TEST_F(AdventureMenuTest, TheRingMovesAlongItsGridAndNeverOffIt)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> ticks;
        int cursor;
    };
    // Refusals are tested by pressing on after reaching the edge. For example, right goes from 0
    // to 4, the second right finds no column, and down finds the empty corner, so the cursor is
    // still 4.
    const std::vector<Case> cases = {
        {"up from the centre", {{kUp}}, 1},
        {"left from the centre", {{kLeft}}, 2},
        {"right from the centre", {{kRight}}, 4},
        {"down from the centre", {{kDown}}, 5},
        {"up and left in one tick", {{kUp, kLeft}}, 3},
        {"upper left refuses up and left", {{kUp, kLeft}, {kUp}, {kLeft}}, 3},
        {"upper left right", {{kUp, kLeft}, {kRight}}, 1},
        {"upper left down", {{kUp, kLeft}, {kDown}}, 2},
        {"skills refuses right and down", {{kRight}, {kRight}, {kDown}}, 4},
        {"skills up", {{kRight}, {kUp}}, 6},
        {"quit refuses left and down", {{kLeft}, {kDown}, {kLeft}, {kDown}}, 7},
        {"quit right", {{kLeft}, {kDown}, {kRight}}, 5},
        {"map refuses right", {{kDown}, {kRight}}, 5},
    };
    for(const Case& c : cases)
    {
        OpenAt(c.ticks);
        EXPECT_EQ(mMenu->GetRing().mCursor, c.cursor) << c.what;
        // Direction presses alone must not open a screen.
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << c.what;
    }
}

// Visibility and control blocking switch at once, while the fades follow tick by tick. After
// Cancel the menu already counts as hidden although its open fade still has to run down.
TEST_F(AdventureMenuTest, ShowCancelAndTheFades)
{
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_FALSE(mMenu->NeedsToBlockControls());
    mMenu->Show();
    EXPECT_TRUE(mMenu->NeedsToBlockControls());
    // Five ticks more than the fades need, which shows that they stop at 15 instead of counting
    // on.
    for(int i = 0; i < 20; i++) Tick();
    EXPECT_EQ(mMenu->GetOpenFade(), 15);
    EXPECT_EQ(mMenu->GetRing().mFade, 15);
    EXPECT_EQ(mMenu->GetRing().mButtons[0].mIndex, 10);

    Tick({kCancel});
    EXPECT_FALSE(mMenu->IsVisible());
    // This flag lasts for the tick of the Cancel alone; one further tick clears it.
    EXPECT_TRUE(mMenu->StartedHidingThisTick());
    Tick();
    EXPECT_FALSE(mMenu->StartedHidingThisTick());
    // The Cancel tick, the one after it and these 14 make 16, enough to bring the fade from 15
    // down to 0.
    for(int i = 0; i < 14; i++) Tick();
    EXPECT_EQ(mMenu->GetOpenFade(), 0);
}

// If the Activate that opens a screen also reached that screen, it would act on the entry under
// its cursor in the same tick. The options screen must therefore still be open with its cursor on
// 0.
TEST_F(AdventureMenuTest, AScreenNeverSeesThePressThatOpenedIt)
{
    // Options: right to skills, up to options, then activate.
    OpenAt({{kRight}, {kUp}, {kActivate}});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_OPTIONS);
    EXPECT_EQ(mMenu->GetOptionsCursor(), 0);
    Tick({kDown});
    EXPECT_EQ(mMenu->GetOptionsCursor(), 1);

    // The screens built elsewhere open their mode and give it back on Cancel.
    struct Case
    {
        std::vector<std::vector<int>> moves;
        AdvMenuMode mode;
    };
    // The empty move list stands for the centre button, so Activate without any move opens the
    // items screen.
    const std::vector<Case> pending = {
        {{}, AM_MODE_ITEMS}, {{{kUp}}, AM_MODE_EQUIP}, {{{kLeft}}, AM_MODE_DOCTOR}, {{{kRight}}, AM_MODE_SKILLS}};
    for(const Case& c : pending)
    {
        auto moves = c.moves;
        moves.push_back({kActivate});
        OpenAt(moves);
        EXPECT_EQ(mMenu->GetMode(), c.mode);
        // Cancel goes back one level: the screen closes, but the ring stays visible.
        Tick({kCancel});
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
        EXPECT_TRUE(mMenu->IsVisible());
    }
}

// A button with nothing behind it ignores Activate and leaves the menu in its base mode.
TEST_F(AdventureMenuTest, StatusAndMapRefuseWithNothingToShow)
{
    OpenAt({{kUp, kLeft}, {kActivate}});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << "no party, no status screen";
    OpenAt({{kDown}, {kActivate}});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << "no map, no map screen";

    // Setting the map's path is enough for the same two presses that were refused above to open
    // the map screen.
    Lua("AM_SetProperty(\"Advanced Map\", \"Root/Images/Maps/Layer\")");
    OpenAt({{kDown}, {kActivate}});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_MAP);
}

// Left and Right wrap around the party: with three members, Left from slot 0 gives 2 and Right
// from 2 gives 0. Down opens the inspector panel, and Cancel closes the innermost thing first.
TEST_F(AdventureMenuTest, StatusStepsThroughThePartyBothWays)
{
    AddPartyMembers(3);
    OpenAt({{kUp, kLeft}, {kActivate}});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_STATUS);
    EXPECT_EQ(mMenu->GetStatusCharacter(), 0);
    Tick({kLeft});
    EXPECT_EQ(mMenu->GetStatusCharacter(), 2);
    Tick({kRight});
    EXPECT_EQ(mMenu->GetStatusCharacter(), 0);

    Tick({kUp});
    EXPECT_FALSE(mMenu->IsStatusInspectorOpen()) << "up with the panel closed does nothing";
    Tick({kDown});
    EXPECT_TRUE(mMenu->IsStatusInspectorOpen());
    Tick({kCancel});
    EXPECT_FALSE(mMenu->IsStatusInspectorOpen());
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_STATUS) << "the first Cancel only closes the panel";
    Tick({kCancel});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
    EXPECT_EQ(mMenu->GetRing().mCursor, 3) << "the ring stays on the status button";
}

// The inspector's cursor is kept when the member changes, so it has to be brought back into range
// if the new member has fewer abilities.
TEST_F(AdventureMenuTest, StatusPullsTheInspectorCursorBackToAShorterAbilityList)
{
    AddPartyMembers(2);
    AdvCombat* combat = AdvCombat::Fetch();
    const int abilities[2] = {3, 1};
    for(int m = 0; m < 2; m++)
        for(int a = 0; a < abilities[m]; a++)
        {
            // The script creates the ability on the active entity, so the member has to be pushed
            // first, once for each ability.
            DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(combat->GetActiveMemberI(m)));
            Lua("AdvCombatEntity_SetProperty(\"Create Ability\", \"Skill" + std::to_string(a) +
                "\")\nDL_PopActiveObject()");
            // Balances the push above; the script has already done its own pop.
            DataLibrary::Fetch()->PopActiveEntity();
        }
    OpenAt({{kUp, kLeft}, {kActivate}});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_STATUS);
    // The first Down opens the panel on ability 0, the next two move to 1 and 2, and the fourth
    // finds no further ability.
    for(int i = 0; i < 4; i++) Tick({kDown});
    EXPECT_EQ(mMenu->GetStatusInspectorCursor(), 2) << "the cursor stops on the last of three abilities";
    // Right still changes the member while the panel is open. The second member has one ability,
    // so cursor 2 would point past the end and becomes 0.
    Tick({kRight});
    EXPECT_EQ(mMenu->GetStatusCharacter(), 1);
    EXPECT_EQ(mMenu->GetStatusInspectorCursor(), 0);
    Tick({kUp});
    EXPECT_FALSE(mMenu->IsStatusInspectorOpen()) << "up from the first ability closes the panel";
}

// With one member a sideways press has nowhere to go, yet it still uses up the tick, so a Cancel
// pressed together with it is not acted on.
TEST_F(AdventureMenuTest, StatusWithOneMemberSwallowsTheTick)
{
    AddPartyMembers(1);
    OpenAt({{kUp, kLeft}, {kActivate}});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_STATUS);
    Tick({kLeft, kCancel});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_STATUS);
    EXPECT_EQ(mMenu->GetStatusCharacter(), 0);
}

// Changes take effect while the screen is open. Cancel puts back the values from before it was
// opened, except for auto-hasten, whereas Okay keeps the current ones.
TEST_F(AdventureMenuTest, OptionsChangeClampCancelAndDefaults)
{
    DataLibrary* library = DataLibrary::Fetch();
    const char* const tourist = "Root/Variables/System/Special/iIsTouristMode";
    // The path has to exist before the variable is set. The tourist setting lives both in
    // AdvCombat and in this saved variable, and the test checks that the two stay in step.
    Lua("DL_AddPath(\"Root/Variables/System/Special/\")\n"
        "VM_SetVar(\"Root/Variables/System/Special/iIsTouristMode\", \"N\", 0.0)");
    AdvCombat* combat = AdvCombat::Fetch();
    combat->SetTouristMode(false);
    combat->SetAutoUseDoctorBag(false);
    // Set before the screen opens, since this is the value Cancel must restore. It is also the
    // upper limit, so the first Right has nothing to add.
    AudioManager::xMusicVolume = 1.0f;

    OpenAt({{kRight}, {kUp}, {kActivate}});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_OPTIONS);
    Tick({kRight});
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 1.0f) << "the volume stops at 1";
    // One press changes the volume by 0.05.
    Tick({kLeft});
    EXPECT_NEAR(AudioManager::xMusicVolume, 0.95f, 1e-5);
    // Two Downs move from entry 0 to entry 2. From there each Down and Right pair changes the next
    // setting, up to the light boost on entry 5.
    Tick({kDown});
    Tick({kDown});
    Tick({kRight}); // auto-use doctor bag on
    Tick({kDown});
    Tick({kRight}); // auto-hasten on
    Tick({kDown});
    Tick({kRight}); // tourist on
    EXPECT_TRUE(combat->IsTouristMode());
    ASSERT_TRUE(library->GetSysVar(tourist));
    EXPECT_FLOAT_EQ(library->GetSysVar(tourist)->mValue, 1.0f);
    Tick({kDown});
    Tick({kRight}); // light boost
    EXPECT_NEAR(AdventureLevel::GetLightBoost(), 0.05f, 1e-5);

    Tick({kCancel});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 1.0f);
    EXPECT_FALSE(combat->IsTouristMode());
    EXPECT_FALSE(combat->IsAutoUseDoctorBag());
    EXPECT_FLOAT_EQ(AdventureLevel::GetLightBoost(), 0.0f);
    EXPECT_TRUE(WorldDialogue::Fetch()->IsAutoHastening()) << "Cancel leaves the auto-hasten flag";
    EXPECT_FLOAT_EQ(library->GetSysVar(tourist)->mValue, 0.0f) << "the saved variable follows the restored setting";

    // Down to Defaults: Down eight times reaches Okay, Right goes to Defaults.
    Tick({kActivate});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_OPTIONS);
    // Eight Downs reach Okay at 8, and the ninth stays there. Defaults, at 9, is reached sideways
    // from Okay.
    for(int i = 0; i < 9; i++) Tick({kDown});
    EXPECT_EQ(mMenu->GetOptionsCursor(), 8);
    Tick({kRight});
    EXPECT_EQ(mMenu->GetOptionsCursor(), 9);
    Tick({kActivate});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_OPTIONS) << "Defaults keeps the screen open";
    // The music volume was 1 after the Cancel, so 0.5 can only come from Defaults.
    EXPECT_NEAR(AudioManager::xMusicVolume, 0.5f, 1e-5);
    EXPECT_NEAR(AudioManager::xSoundVolume, 0.75f, 1e-5);
    EXPECT_TRUE(combat->IsAutoUseDoctorBag());
    EXPECT_TRUE(combat->IsMemoryCursor());
    Tick({kUp});
    EXPECT_EQ(mMenu->GetOptionsCursor(), 7) << "up from Defaults goes to Rebind Controls";
    // Entry 7 has no neighbour at its side, unlike Okay and Defaults below it, so the cursor must
    // not move.
    Tick({kLeft});
    Tick({kRight});
    EXPECT_EQ(mMenu->GetOptionsCursor(), 7);
    Tick({kDown});
    Tick({kActivate});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << "Okay leaves with the current values";
    EXPECT_NEAR(AudioManager::xMusicVolume, 0.5f, 1e-5);
}

// A chosen entry first asks for confirmation, starting on No. Yes starts a 30 tick fade, and only
// at its end is the one flag belonging to that entry raised.
TEST_F(AdventureMenuTest, QuitDialogConfirmsFadesAndRaisesOneFlag)
{
    // Quit to the bottom-left button, then "Quit Program", "No".
    OpenAt({{kLeft}, {kDown}, {kActivate}});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_QUIT);
    // The third Down goes beyond the last entry, so the cursor stays on 2.
    Tick({kDown});
    Tick({kDown});
    Tick({kDown});
    EXPECT_EQ(mMenu->GetQuitCursor(), 2);
    Tick({kActivate});
    EXPECT_TRUE(mMenu->IsQuitConfirming());
    EXPECT_EQ(mMenu->GetQuitCursor(), 0);
    // Cursor 0 of the confirmation is No, so a repeated Activate backs out instead of quitting.
    Tick({kActivate});
    EXPECT_FALSE(mMenu->IsQuitConfirming());
    EXPECT_EQ(mMenu->GetQuitCursor(), 2) << "No returns to the entry";

    // "Quit to Title", "Yes": 30 ticks later only the back-to-title request.
    Tick({kUp});
    Tick({kActivate});
    Tick({kRight});
    Tick({kActivate});
    ASSERT_TRUE(mMenu->IsQuitClosing());
    // Cancel is pressed throughout the fade to show that it can no longer be stopped. After 29
    // ticks the flag is still down; the next tick raises it.
    for(int i = 0; i < 29; i++) Tick({kCancel});
    EXPECT_FALSE(mMaps->mBackToTitle);
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_QUIT) << "no key acts while the screen darkens";
    Tick();
    EXPECT_TRUE(mMaps->mBackToTitle);
    EXPECT_EQ(Global::Shared()->mQuit, 0);
}

TEST_F(AdventureMenuTest, QuitProgramRaisesTheQuitFlag)
{
    // Two Downs choose entry 2, Activate asks, Right moves from No to Yes and the last Activate
    // starts the fade.
    OpenAt({{kLeft}, {kDown}, {kActivate}, {kDown}, {kDown}, {kActivate}, {kRight}, {kActivate}});
    for(int i = 0; i < 30; i++) Tick();
    EXPECT_EQ(Global::Shared()->mQuit, 1);
    EXPECT_FALSE(mMaps->mBackToTitle);
}

TEST_F(AdventureMenuTest, ShowTurnsTheCampfireOffAndAMissingAssetDisablesDrawing)
{
    // Set before Show on purpose, as Show must clear it. Code that wants the campfire grid has to
    // set save mode after Show.
    mMenu->SetSaveMode(true);
    mMenu->Show();
    EXPECT_FALSE(mMenu->IsSaveMode());
    EXPECT_EQ(mMenu->GetRing().mCursor, 0);
    EXPECT_FALSE(mMenu->AreAssetsReady()) << "nothing is registered in this test";
}

// The limit counts bytes, but a character of several bytes is kept whole or dropped.
TEST(AdventureMenuText, LongLinesAreCutAtACharacterBoundary)
{
    struct Case
    {
        std::string text;
        size_t limit;
        std::string cut;
    };
    const std::string e = "\xC3\xA9"; // two bytes
    // "ab" plus the two-byte character is 4 bytes, so a limit of 3 falls inside the character and
    // leaves "ab". With the character in second place, byte 3 is its end and it stays. Percent
    // signs must come through unchanged.
    const std::vector<Case> cases = {
        {"short", 255, "short"},     {"abcdef", 3, "abc"},        {"ab" + e, 3, "ab"},
        {"a" + e + "b", 3, "a" + e}, {"100%s%n", 255, "100%s%n"},
    };
    for(const Case& c : cases) EXPECT_EQ(advmenu::CutToCharacters(c.text.c_str(), c.limit), c.cut) << c.text;
}

// What scripts see of the family with and without an adventure level.
TEST(AdventureMenuLua, MisuseTable)
{
    quilltest::LuaTestState lua;
    quilltest::Managers& m = lua.Installed();
    // The manager holds no level yet, so there is no menu for the calls below to work on.
    MapManager* maps = m.Make(&Global::mMapManager);
    // The static tables are shared by the whole process, so they are cleared before the test as
    // well as after it.
    AdventureMenu::ResetStatics();
    const std::string noMenuSet = "AM_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // The messages show the order of the checks. A bad argument count fails first, static
    // properties such as the resolve script then work without a menu, and the rest fail for want
    // of one. That is why an unknown property name still reports the missing menu here.
    quilltest::ExpectLuaCalls(
        lua.L(),
        {
            {"AM_SetProperty()", "AM_SetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"AM_GetProperty()", "AM_GetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"AM_SetFormProperty()", "AM_SetFormProperty: Failed, invalid argument list. No Script.\n", 0},
            {"AM_SetShopProperty()", "AM_SetShopProperty: Failed, invalid argument list. No Script.\n", 0},
            {"AM_SetGemcutterProperty()", "AM_SetGemcutterProperty: Failed, invalid argument list. No Script.\n", 0},
            {"AM_SetProperty('Party Resolve Script', 'Chat.lua')", "", 0},
            {"AM_SetProperty('Chat Member', 'A', 'B', 'C')", noMenuSet, 0},
            {"AM_SetProperty('Nonsense', 1)", noMenuSet, 0},
            {"AM_SetShopProperty('Add Item', 'Sword')",
             "AM_SetShopProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
            {"AM_SetMapInfo('A', 'B')", "AM_SetMapInfo: Failed, invalid argument list. No Script.\n", 0},
            {"AM_SetMapInfo('A', 'B', 1)", "AM_SetMapInfo: Failed, rActiveObject was wrong type, or NULL. No Script\n",
             0},
            {"AM_GetShopInventory()", "AM_GetShopInventory: Failed, rActiveObject was wrong type, or NULL. No Script\n",
             1},
            {"AM_SetGemcutterProperty('Register Adjective', 'Ruby')",
             "AM_SetGemcutterProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
            {"AM_GetProperty('Is Skillbook Menu')", "", 1},
            {"AM_GetProperty('Is Skillbook Menu', 2)",
             "AM_GetProperty: Failed, cannot resolve Is Skillbook Menu with 2 args. No Script.\n", 0},
        });
    EXPECT_STREQ(AdventureMenu::xChatResolveScript, "Chat.lua");

    AdventureLevel* level = new AdventureLevel();
    maps->ReceiveLevel(level);
    // With a level in place the object check passes, so an unknown name or a wrong argument count
    // now gets the "cannot resolve" message.
    quilltest::ExpectLuaCalls(
        lua.L(),
        {
            {"AM_SetProperty('Advanced Map', 'Root/Images/A', 1)",
             "AM_SetProperty: Failed, cannot resolve Advanced Map with 3 args. No Script.\n", 0},
            {"AM_SetProperty('Nonsense', 1)",
             "AM_SetProperty: Failed, cannot resolve Nonsense with 2 args. No Script.\n", 0},
            {"AM_SetProperty('execute rest')", "", 0},
            {"AM_SetShopProperty('Add Item', 'Sword', true)", "", 0},
            {"AM_SetGemcutterProperty('Register Adjective', 'Ruby')",
             "AM_SetGemcutterProperty: Failed, cannot resolve Register Adjective with 2 args. No Script.\n", 0},
            {"AM_GetShopInventory()", "", 1},
        });

    // A remap total of 5 gives slots 0 to 4, so the write to slot 5 is ignored without stopping
    // the script, and slot 4 is the last valid one.
    ASSERT_TRUE(lua.Run(R"(
        AM_SetProperty("Text Image Remaps Total", 5)
        AM_SetProperty("Text Image Remaps", 5, "[X]", "Root/Images/X")
        AM_SetProperty("Text Image Remaps", 4, "[Y]", "Root/Images/Y")
        AM_SetGemcutterProperty("Register Adjective", "Ruby", "Red", 0, "Deep")
        AM_SetGemcutterProperty("Register Adjective", "Opal", "Milky", 2, "Pale", "Soft", "Extra")
        AM_SetProperty("Total Catalysts", 24)
        assert(AM_GetProperty("Is Skillbook Menu") == false)
    )")) << lua.LastError();
    EXPECT_EQ(AdventureMenu::xTextImgRemapsTotal, 5);
    EXPECT_EQ(AdventureMenu::xTextImgRemap[0], nullptr);
    EXPECT_STREQ(AdventureMenu::xTextImgRemap[4], "[Y]");
    EXPECT_STREQ(AdventureMenu::xTextImgPath[4], "Root/Images/Y");
    EXPECT_EQ(AdventureMenu::xCatalystTotal, 24);
    ASSERT_EQ(AdventureMenu::xGemAdjectiveList->GetListSize(), 1) << "a word count of 0 registers nothing";
    auto* words = static_cast<AmberLinkedList*>(AdventureMenu::xGemAdjectiveList->GetElementByName("Opal"));
    ASSERT_NE(words, nullptr);
    // The number given for Opal counts the words after the first: Milky plus the 2 words Pale and
    // Soft make 3, and Extra is left out.
    ASSERT_EQ(words->GetListSize(), 3);
    EXPECT_STREQ(words->GetNameOfElementBySlot(0), "Milky");
    EXPECT_STREQ(words->GetNameOfElementBySlot(2), "Soft");
    // Takes the level out of the manager before the statics are cleared, so that neither carries
    // over into a later test.
    maps->ReceiveLevel(nullptr);
    AdventureMenu::ResetStatics();
}
} // namespace

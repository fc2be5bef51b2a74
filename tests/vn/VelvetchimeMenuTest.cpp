// The visual-novel title by control events: its buttons with and without
// saves, New Game choosing the first free slot, Quit, the typed words, and
// the VelvetchimeMenu_ rows.
#include "NovelFixture.h"

#include "Classes/Debug/DeveloperTools.h"
#include "LuaCallTable.h"

#include <string>
#include <vector>

using quilltest::NovelFixture;
using quilltest::SaveFixture;
using quilltest::StderrCapture;

namespace
{
// Works the title from the outside: a Lua call opens it, files on disk fill its slots, and clicks
// land where its own rectangles say the buttons are.
class NovelTitle : public NovelFixture
{
protected:
    // Goes through the Lua row as a script would, and each call leaves a newly made title active.
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros return without a value,
    // which does not compile in a function that returns one.
    VelvetchimeMenu* OpenTitle()
    {
        EXPECT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Activate')"));
        EXPECT_NE(Active(), nullptr);
        // The static_cast below checks nothing at run time, so this type number is what backs it.
        EXPECT_EQ(Active()->GetType(), 2012);
        return static_cast<VelvetchimeMenu*>(Active());
    }
    // Only adds files and never removes one, so a test that loops over cases has to delete the old
    // slots itself. Call it before OpenTitle, or follow it with RecheckFileExistence, or the title
    // will not know of the new files.
    void MakeSlots(const std::vector<int>& slots)
    {
        for(int slot : slots)
        {
            char name[16];
            // Two digits padded with zero: slot 2 gives Save02.alf, which is ten characters and
            // the terminator in a buffer of 16.
            snprintf(name, sizeof(name), "Save%02i.alf", slot);
            // These eight characters are the whole file. It is there to make the slot count as
            // used, not to be loaded.
            SaveFixture::WriteBytes(fx->SavePath(name), "QUILv101");
        }
    }
    // The middle of a button's rectangle.
    void ClickButton(VelvetchimeMenu* title, int button)
    {
        // The rectangle is asked of the title itself, so a moved button does not break the tests.
        // The casts below drop any fraction of a pixel.
        const TwoDimensionReal& r = title->GetButton(button);
        Click(static_cast<int>(r.mXCenter), static_cast<int>(r.mYCenter));
    }
};
}

TEST_F(NovelTitle, ConstructionLooksUpItsResourcesAndScansTheSlots)
{
    // No slot file exists yet, so the scan made while opening finds nothing and both answers below
    // are false.
    VelvetchimeMenu* title = OpenTitle();
    EXPECT_TRUE(title->AreImagesReady());
    EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeTitle);
    EXPECT_FALSE(title->DoesAnySaveExist());
    EXPECT_FALSE(title->AreAllSlotsUsed());
    // These files appear after the title has scanned, so the answers change only through the
    // explicit recheck. Slots 0 to 2 are all there are, which makes both answers true at once.
    MakeSlots({0, 1, 2});
    title->RecheckFileExistence();
    EXPECT_TRUE(title->DoesAnySaveExist());
    EXPECT_TRUE(title->AreAllSlotsUsed());

    // With one image gone from the library, the next title must notice at its own construction, so
    // a second one is opened instead of asking the first again.
    DataLibrary::Fetch()->Purge("Root/Images/UI/Title/TitleCard");
    EXPECT_FALSE(OpenTitle()->AreImagesReady());
}

TEST_F(NovelTitle, TheFirstTitleOfARunOpensOnTheDisclaimerPage)
{
    // The cast keeps the value the same type as the one-byte flag it is stored in.
    fx->Installed().Set(&Global::mDisclaimerShown, static_cast<uint8_t>(0));
    VelvetchimeMenu* first = OpenTitle();
    EXPECT_EQ(first->GetMode(), VelvetchimeMenu::cxModeDisclaimer);
    // The test does not touch the flag between the two openings, so the first title itself must
    // have used up the disclaimer.
    EXPECT_EQ(OpenTitle()->GetMode(), VelvetchimeMenu::cxModeTitle);
}

TEST_F(NovelTitle, HoverSkipsContinueAndGalleryWithoutASave)
{
    // A value of -1 in hovered means that the pointer rests on a button that does not react.
    struct Case
    {
        const char* what;
        std::vector<int> slots;
        int button;
        int hovered;
    };
    // The cases with a save use slot 1 and leave slot 0 empty, so any used slot must be enough to
    // wake Continue and Gallery, not just the first.
    const std::vector<Case> cases = {
        {"no save: Continue", {}, VelvetchimeMenu::cxButtonContinue, -1},
        {"no save: Gallery", {}, VelvetchimeMenu::cxButtonGallery, -1},
        {"no save: New Game", {}, VelvetchimeMenu::cxButtonNewGame, VelvetchimeMenu::cxButtonNewGame},
        {"no save: Quit", {}, VelvetchimeMenu::cxButtonQuit, VelvetchimeMenu::cxButtonQuit},
        {"a save: Continue", {1}, VelvetchimeMenu::cxButtonContinue, VelvetchimeMenu::cxButtonContinue},
        {"a save: Gallery", {1}, VelvetchimeMenu::cxButtonGallery, VelvetchimeMenu::cxButtonGallery},
        {"a save: Settings", {1}, VelvetchimeMenu::cxButtonSettings, VelvetchimeMenu::cxButtonSettings},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // MakeSlots only adds files, so those of the case before are cleared here. For a slot that
        // was never made, remove just returns an error, which is ignored.
        for(int slot = 0; slot < 3; slot++) remove(fx->SavePath("Save0" + std::to_string(slot) + ".alf").c_str());
        MakeSlots(c.slots);
        VelvetchimeMenu* title = OpenTitle();
        const TwoDimensionReal& r = title->GetButton(c.button);
        MoveMouse(static_cast<int>(r.mXCenter), static_cast<int>(r.mYCenter));
        // The move alone changes nothing in the title; the hovered button is worked out in a tick.
        Tick();
        EXPECT_EQ(title->GetHoveredButton(), c.hovered);
    }
}

TEST_F(NovelTitle, NewGameBeginsChapterOneInTheFirstFreeSlot)
{
    // The launch script counts its own runs in a Lua global. That global is nil before the first
    // run, hence the "or 0".
    fx->lua.Dir().Write("Games/Novel/Chapter 1/ZLaunch.lua",
                        "giLaunched = (giLaunched or 0) + 1\ngiActiveType = RO_GetType and 0 or 0\n");
    struct Case
    {
        const char* what;
        std::vector<int> slots;
        int chosen; // -1: nothing begins
    };
    // Slots 0 and 2 used is the telling case: the answer 1 shows that the gap is found, where a
    // search for the slot after the last used one would find none.
    const std::vector<Case> cases = {
        {"no saves", {}, 0},
        {"slot 0 used", {0}, 1},
        {"slots 0 and 2 used", {0, 2}, 1},
        {"all used", {0, 1, 2}, -1},
    };
    // A running total, since giLaunched lives in the Lua state across all the cases. The first
    // three cases begin a game, so both counters go 1, 2, 3, and the full case adds nothing.
    int launches = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for(int slot = 0; slot < 3; slot++) remove(fx->SavePath("Save0" + std::to_string(slot) + ".alf").c_str());
        MakeSlots(c.slots);
        // Cleared so that a path left by the case before cannot pass for a new choice, and so that
        // the full case can check that it stays null.
        ResetString(VelvetchimeLevel::xActiveGamePath, nullptr);
        // An odd starting value makes the reset visible. Without it the check below would see 100
        // rather than 1.
        VelvetchimeLevel::xPlayTime = 99;
        VelvetchimeMenu* title = OpenTitle();
        ClickButton(title, VelvetchimeMenu::cxButtonNewGame);
        if(c.chosen < 0)
        {
            // With no free slot the click is refused without a trace: the same title stays active
            // and no path is set.
            EXPECT_EQ(Active(), title);
            EXPECT_EQ(VelvetchimeLevel::xActiveGamePath, nullptr);
            continue;
        }
        launches++;
        // ASSERT stops the test here if the title is still active, since the checks below only
        // make sense once a level has begun.
        ASSERT_EQ(Active()->GetType(), 2014);
        ASSERT_NE(VelvetchimeLevel::xActiveGamePath, nullptr);
        // The path is compared as text, so its unresolved "/../../" is part of the expected value.
        const std::string expected = fx->Novel() + "/../../Saves/Save0" + std::to_string(c.chosen) + ".alf";
        EXPECT_STREQ(VelvetchimeLevel::xActiveGamePath, expected.c_str());
        // The click's second tick already ran in the new level.
        EXPECT_EQ(VelvetchimeLevel::xPlayTime, 1);
        EXPECT_EQ(fx->lua.Number("giLaunched"), launches);
    }
}

TEST_F(NovelTitle, QuitSetsTheQuitFlag)
{
    VelvetchimeMenu* title = OpenTitle();
    // Opens the settings panel over the title, which stays the active object underneath.
    ClickButton(title, VelvetchimeMenu::cxButtonSettings);
    EXPECT_EQ(Global::Shared()->mQuit, 0);
    // The open settings panel takes the whole tick: the title's Quit waits.
    EXPECT_TRUE(VelvetchimeSettingsMenu::Fetch()->IsOpen());
    // This click lands on Quit's rectangle while the panel is open, so it must be swallowed. The
    // same click after Cancel is what sets the flag.
    ClickButton(title, VelvetchimeMenu::cxButtonQuit);
    EXPECT_EQ(Global::Shared()->mQuit, 0);
    VelvetchimeSettingsMenu::Fetch()->Cancel();
    ClickButton(title, VelvetchimeMenu::cxButtonQuit);
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST_F(NovelTitle, TypedWordsSetTheirFlagsEvenWithOtherKeysBetween)
{
    // The flags are static members of the menu and outlive any one title, so each case has to
    // reset its own before typing.
    struct Case
    {
        const char* typed;
        bool* flag;
    };
    const std::vector<Case> cases = {
        {"quartzmeadow", &VelvetchimeMenu::xIsLevelSelectEnabled},
        {"bxrimwellzzfox", &VelvetchimeMenu::xSpeedupFlag},
        {"lanternix", &VelvetchimeMenu::xSkipToChapter2},
        {"pebblerun", &VelvetchimeMenu::xImmediateRename},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        *c.flag = false;
        // A new title per case also drops the progress that the letters of earlier words may have
        // left in the other codes.
        OpenTitle();
        std::string typed = c.typed;
        // All but the last letter go first, to show that the flag waits for the full word:
        // "lanterni" leaves it false and the final "x" sets it. In "bxrimwellzzfox" the first x
        // and the two z are strays that neither advance the word nor start it over.
        TypeWord(typed.substr(0, typed.size() - 1).c_str());
        EXPECT_FALSE(*c.flag);
        TypeWord(typed.substr(typed.size() - 1).c_str());
        EXPECT_TRUE(*c.flag);
    }
    // A new title starts every word from its beginning.
    VelvetchimeMenu::xSkipToChapter2 = false;
    // Typed into the title left open by the last case of the loop, which is then replaced, so
    // these six letters must be lost.
    TypeWord("lanter");
    VelvetchimeMenu* fresh = OpenTitle();
    EXPECT_EQ(fresh->GetCheatPosition(2), 0);
    // Would finish the word if progress were shared between titles. At position 0 the fresh one
    // waits for an "l", so none of these letters counts.
    TypeWord("nix");
    EXPECT_FALSE(VelvetchimeMenu::xSkipToChapter2);

    // Keys count by the first letter of their names, capitals folded.
    int position = 0;
    // The position is passed by reference and moved on a match: the "L" of Left, folded to lower
    // case, fits the first letter of "lxy". The result is false because two letters are still to
    // come.
    EXPECT_FALSE(fresh->HandleCheatCode("Left", position, 3, "lxy"));
    EXPECT_EQ(position, 1);
    // A null key name and a wrong letter are treated alike: neither completes the word, moves the
    // position nor sends it back to 0.
    EXPECT_FALSE(fresh->HandleCheatCode(nullptr, position, 3, "lxy"));
    EXPECT_FALSE(fresh->HandleCheatCode("Q", position, 3, "lxy"));
    EXPECT_EQ(position, 1);
}

// However many keys arrive between two ticks, each steps the words in
// order, by the letter it types: a key that types no letter (an arrow)
// counts for none, and a letter typed with Shift held counts as itself.
TEST_F(NovelTitle, EveryKeyOfATickStepsTheTypedWords)
{
    constexpr int kLeftArrow = 80, kUpArrow = 82, kReturn = 40, kLeftShift = 225;
    // All the keys of one text pressed and released before the next tick; a
    // negative code is a key held down over the ones after it.
    auto typeInOneTick = [this](const std::vector<int>& keys) {
        // Codes pressed as held, kept so that they are released only after every other key of the
        // text.
        std::vector<int> held;
        for(int key : keys)
        {
            // The code is given as a keyboard key, with the other two inputs marked as not taking
            // part. No tick runs inside this loop, so the presses can only be told apart if each
            // is recorded as it comes.
            Controls()->InformOfPress(key < 0 ? -key : key, cxNotFromDevice, cxNotFromDevice);
            if(key < 0) held.push_back(-key);
            else Controls()->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        }
        for(int key : held) Controls()->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        // The first tick run since the presses began, so all of them fall into one.
        Tick(2);
    };
    // Takes its own copy and puts a held Shift in front: "ter" becomes -225, 23, 8, 21, so Shift
    // goes down before the t and comes up after the r.
    auto shifted = [](std::vector<int> keys) {
        keys.insert(keys.begin(), -kLeftShift);
        return keys;
    };
    auto letters = [](const std::string& text) {
        std::vector<int> keys;
        // Letter codes run on from 4 for "a", so "b" is 5 and "l" is 15. Only lower-case letters
        // give a valid code here.
        for(char c : text) keys.push_back(4 + (c - 'a'));
        return keys;
    };
    struct Case
    {
        const char* mName;
        std::vector<std::vector<int>> mTicks;
        int mCode;
        bool* mFlag;
        bool mDone;
        int mPosition; // where the code stands when it is not done
    };
    // The positions separate letters typed from key names. Return after "b" would step the second
    // word to 2 if its name counted, but it stays at 1. Left before "ant" would bring the third to
    // 4, but only the later "la" counts, giving 2. The reversed word reaches 1 because its last
    // letter is the "q" the code starts with. With Shift held over "ter", the count runs 3, 6, 8.
    const std::vector<Case> cases = {
        {"a whole word in one tick", {letters("lanternix")}, 2, &VelvetchimeMenu::xSkipToChapter2, true, 0},
        {"a word over two ticks", {letters("pebb"), letters("lerun")}, 3, &VelvetchimeMenu::xImmediateRename, true, 0},
        {"the letters in the wrong order",
         {letters("wodaemztrauq")},
         0,
         &VelvetchimeMenu::xIsLevelSelectEnabled,
         false,
         1},
        {"keys that type no letter",
         {letters("b"), {kUpArrow, kLeftArrow, kReturn}},
         1,
         &VelvetchimeMenu::xSpeedupFlag,
         false,
         1},
        {"an arrow before the letters",
         {{kLeftArrow}, letters("ant"), letters("la")},
         2,
         &VelvetchimeMenu::xSkipToChapter2,
         false,
         2},
        {"a word typed with Shift held",
         {shifted(letters("pebblerun"))},
         3,
         &VelvetchimeMenu::xImmediateRename,
         true,
         0},
        {"Shift held over part of a word",
         {letters("lan"), shifted(letters("ter")), letters("ni")},
         2,
         &VelvetchimeMenu::xSkipToChapter2,
         false,
         8},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // All four are reset, not only the flag under test, because they are static and a word
        // finished in an earlier case would stay set.
        VelvetchimeMenu::xIsLevelSelectEnabled = VelvetchimeMenu::xSpeedupFlag = false;
        VelvetchimeMenu::xSkipToChapter2 = VelvetchimeMenu::xImmediateRename = false;
        VelvetchimeMenu* title = OpenTitle();
        for(const std::vector<int>& keys : c.mTicks) typeInOneTick(keys);
        EXPECT_EQ(*c.mFlag, c.mDone);
        // Checked for unfinished words only; the 0 given in the finished cases is a filler that
        // nothing reads.
        if(!c.mDone) EXPECT_EQ(title->GetCheatPosition(c.mCode), c.mPosition);
    }
}

TEST_F(NovelTitle, TheScriptCheckerWordRunsWhateverTheDeveloperTools)
{
    fx->lua.Dir().Write("Games/Novel/Chapter 1/Story.lua", "-- story\n");
    // Off comes both first and last, so the word is also tried after the tools have been on.
    for(bool tools : {false, true, false})
    {
        SCOPED_TRACE(tools);
        fx->Installed().Keep(DeveloperTools::xEnabled, static_cast<uint8_t>(tools ? 1 : 0));
        VelvetchimeMenu* title = OpenTitle();
        // Capturing starts after the title is open, so only what the word itself prints is
        // searched.
        StderrCapture capture;
        TypeWord("copperfinch");
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find("Script Hunter runs on"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("developer tools"), std::string::npos) << printed;
        // The word can be typed again.
        EXPECT_EQ(title->GetCheatPosition(4), 0);
    }
}

TEST_F(NovelTitle, LuaRowsAnswerTheStoryOptions)
{
    // One flag on and one off, so an answer taken from the wrong flag would show.
    VelvetchimeMenu::xIsLevelSelectEnabled = true;
    VelvetchimeMenu::xSkipToChapter2 = false;
    // The "and 1 or 0" turns Lua's booleans into numbers that the test can read. The two
    // differently capitalised names show that options are matched without regard to case.
    ASSERT_TRUE(fx->lua.Run("gbA = VelvetchimeMenu_SetProperty('is level select active') and 1 or 0\n"
                            "gbB = VelvetchimeMenu_SetProperty('Is Chapter 2 Skip Active') and 1 or 0"));
    EXPECT_EQ(fx->lua.Number("gbA"), 1.0);
    EXPECT_EQ(fx->lua.Number("gbB"), 0.0);
}

TEST_F(NovelTitle, BootingTheFontsLoadsOnlyMissingEntriesFromTheGameFolder)
{
    // Just one font is taken out, so the same call has to deal with a missing entry and with
    // present ones.
    DataLibrary::Fetch()->Purge("Root/Fonts/System/TTF/Oxygen40");
    StderrCapture capture;
    ASSERT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Boot Velvetchime Fonts')"));
    const std::string printed = capture.Take();
    EXPECT_NE(printed.find("Booting velvetchime fonts: " + fx->Novel()), std::string::npos) << printed;
    // The missing one is made (its file is missing too, so it stays unready);
    // the present ones are kept.
    EXPECT_TRUE(DataLibrary::Fetch()->DoesEntryExist("Root/Fonts/System/TTF/Oxygen40"));
    // The same pointer as before proves that the entry was kept, as a reload would have replaced
    // the object.
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Fonts/System/TTF/Swagger40"), mFont);
}

// The misuse answers of the three families, word for word.
TEST_F(NovelTitle, FamiliesAnswerMisuseWordForWord)
{
    // Each row holds a call, the exact text it prints and a result count. The counts in the
    // messages include the option name, so 'Set Dialogue' with two more values is "3 args". The
    // menu's messages say Menu_SetProperty, shorter than the function's Lua name, and scripts'
    // output is held to that spelling. The level calls at the end print nothing, even when called
    // without arguments.
    quilltest::ExpectLuaCalls(
        fx->lua.L(),
        {
            {"Dia_SetProperty()", "Dia_SetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"Dia_SetProperty('Set Dialogue', 'a', 'b')",
             "Dia_SetProperty: Failed, cannot resolve Set Dialogue with 3 args. No Script.\n", 0},
            {"Dia_SetProperty('Set Dialogue')",
             "Dia_SetProperty: Failed, cannot resolve Set Dialogue with 1 args. No Script.\n", 0},
            {"Dia_SetProperty('Stage Dance', 1)",
             "Dia_SetProperty: Failed, cannot resolve Stage Dance with 2 args. No Script.\n", 0},
            {"VelvetchimeMenu_SetProperty()", "Menu_SetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"VelvetchimeMenu_SetProperty('Gallery Image', 1)",
             "Menu_SetProperty: Failed, cannot resolve Gallery Image with 2 args. No Script.\n", 0},
            {"VelvetchimeMenu_SetProperty('Is Level Select Active', 2)",
             "Menu_SetProperty: Failed, cannot resolve Is Level Select Active with 2 args. No Script.\n", 0},
            {"VelvetchimeMenu_SetProperty('Dance')",
             "Menu_SetProperty: Failed, cannot resolve Dance with 1 args. No Script.\n", 0},
            {"VelvetchimeMenu_SetProperty('Is Level Select Active')", "", 1},
            {"VelvetchimeLevel_IsLoading()", "", 1},
            {"VelvetchimeLevel_SaveCheckpoint('A', 'B')", "", 0},
            {"VelvetchimeLevel_FlagCheckpoint()", "", 0},
            {"VelvetchimeLevel_SetBackground()", "", 0},
        });
}

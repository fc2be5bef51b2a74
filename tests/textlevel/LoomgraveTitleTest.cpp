// The text adventure's title level by clicks: LVT_Create, the slide-in that
// holds input back, the arguments each way out hands its script, the save
// list read from a Saves folder with hostile names, paging, the options
// menu written back on Apply, Quit, and the title picture's flicker.
#include "MenuFixture.h"

#include "Classes/World/TextLevel/LoomgraveTitle.h"
#include "Managers/System/OptionsManager.h"

#include <chrono>
#include <filesystem>
#include <fstream>

using menutest::gSounds;
using menutest::LastSound;

namespace
{
// Every test gets its own empty Saves folder under the fixture's scratch root, so the save list
// holds only what that test writes.
class TitleTest : public menutest::MenuFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp creates fx, which the next lines use for the root path and for Preserve,
        // so it has to run first.
        MenuFixture::SetUp();
        saves = fx->Root() + "/Saves/";
        // Preserve comes before the assignment, while the static still holds its value from before
        // the test.
        fx->Installed().Preserve(LoomgraveTitle::xSavesFolder);
        LoomgraveTitle::xSavesFolder = saves;
        std::filesystem::create_directories(saves);
    }
    // The title made by a script, shown long enough to take input.
    LoomgraveTitle* Create(bool withScript = true)
    {
        std::string call = withScript ? "LVT_Create('" + Script("Record.lua") + "')" : "LVT_Create()";
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // helper returns a pointer. A failed script therefore doesn't stop here, and callers go on
        // with whatever level is active.
        EXPECT_TRUE(fx->lua.Run(call)) << fx->lua.LastError();
        // The cast checks nothing at run time; the first test covers the type through IsOfType.
        auto* title = static_cast<LoomgraveTitle*>(fx->maps->GetActiveLevel());
        Tick(LoomgraveTitle::cxMenuSlideTicks);
        return title;
    }
    // A click on entry i of the current menu, then enough ticks for the next
    // menu to take input.
    void ClickEntry(int entry, bool right = false)
    {
        // Entries are 40 pixels apart, so entry 0 is clicked at y 160 and entry 3 at 160 + 120 =
        // 280.
        Click(70.0f, 160.0f + 40.0f * entry, right);
        // Tests that click a way out also rely on this wait to carry the title through its
        // fade-out, after which the script has run.
        Tick(LoomgraveTitle::cxMenuSlideTicks);
    }
    // A save file whose write time is `age` seconds in the past.
    void WriteSave(const std::string& file, int age)
    {
        // The stream is a temporary that closes at the end of this statement. It must be closed
        // before the write time is set, or a later flush could replace that time with the present.
        std::ofstream(saves + file) << "gzTextVar = {}\n";
        // Setting the age explicitly keeps the newest-first order independent of how fast the
        // files are created.
        std::filesystem::last_write_time(saves + file,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    std::string Entry(LoomgraveTitle* title, int menu, int entry)
    {
        // The index goes unchecked into a vector, so callers must stay within the menu's entry
        // count.
        return title->GetMenu(menu)->mEntries[static_cast<size_t>(entry)];
    }
    std::string saves;
};
}

TEST_F(TitleTest, CreateHandsTheTitleToTheMapManagerWithItsScript)
{
    LoomgraveTitle* title = Create();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsOfType(kTypeLoomgraveTitle));
    EXPECT_TRUE(title->IsOfType(kTypeRootLevel));
    EXPECT_FALSE(title->IsOfType(kTypeTextLevel));
    EXPECT_TRUE(title->IsReady());
    // One side is a std::string, so this compares the text of the path and not two pointers.
    EXPECT_EQ(title->GetPostExecScript(), Script("Record.lua"));
    EXPECT_STREQ(title->GetName(), "Unnamed Level");
    ASSERT_TRUE(fx->lua.Run("LVT_Create()"));
    auto* plain = static_cast<LoomgraveTitle*>(fx->maps->GetActiveLevel());
    EXPECT_NE(plain, nullptr);
    // Without an argument the script is null, not an empty string.
    EXPECT_EQ(plain->GetPostExecScript(), nullptr);
}

TEST_F(TitleTest, InputWaitsForTheSlideInAndTheFadeOut)
{
    // Create() isn't used here because it would tick past the slide-in that this test measures.
    ASSERT_TRUE(fx->lua.Run("LVT_Create('" + Script("Record.lua") + "')"));
    auto* title = static_cast<LoomgraveTitle*>(fx->maps->GetActiveLevel());
    Tick(19); // the click's tick is the 20th, its release the 21st: still sliding in
    Click(70.0f, 160.0f);
    EXPECT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuMain);
    EXPECT_TRUE(gSounds.empty());
    Click(70.0f, 160.0f); // the 22nd tick takes it
    EXPECT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuNewGame);
    // Each change of menu starts a slide of its own, so the New Game menu needs the wait as well.
    Tick(LoomgraveTitle::cxMenuSlideTicks);
    Click(70.0f, 200.0f); // Start Game
    EXPECT_TRUE(title->IsFadingOut());
    // 440 = 160 + 40 * 7, which is entry 7.
    Click(70.0f, 440.0f); // Back, during the fade-out: ignored
    EXPECT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuNewGame);
    // The script runs at the end of the fade, not at the click. The ignored click already used two
    // ticks, so this wait ends a little past the fade.
    Tick(LoomgraveTitle::cxFadeOutTicks);
    EXPECT_FALSE(title->IsFadingOut());
    EXPECT_EQ(Args(), std::vector<std::string>({"New Game|Normal|Wait"}));
}

TEST_F(TitleTest, ItsScriptMayReplaceTheTitle)
{
    // The argument is read after LVT_Create has installed a new level, so it must outlive the
    // change of level made in the middle of the script.
    fx->lua.Dir().Write("Replace.lua", "LVT_Create()\ngsChoice = LM_GetScriptArgument(0)\n");
    ASSERT_TRUE(fx->lua.Run("LVT_Create('" + Script("Replace.lua") + "')"));
    RootLevel* first = fx->maps->GetActiveLevel();
    Tick(LoomgraveTitle::cxMenuSlideTicks);
    ClickEntry(0);
    ClickEntry(0); // the tutorial
    auto* second = static_cast<LoomgraveTitle*>(fx->maps->GetActiveLevel());
    ASSERT_NE(second, nullptr);
    // The first title may be gone by now, so its pointer is compared but not dereferenced.
    EXPECT_NE(static_cast<RootLevel*>(second), first);
    EXPECT_EQ(second->GetPostExecScript(), nullptr);
    // A failed Lua assert raises an error, which makes Run return false.
    EXPECT_TRUE(fx->lua.Run("assert(gsChoice == 'Tutorial')"));
}

TEST_F(TitleTest, EachNewGameChoiceSendsItsArgument)
{
    struct Case
    {
        const char* what;
        // Entry 3 is the difficulty and entry 4 the combat style; the clicks are made in order
        // before the start entry.
        std::vector<std::pair<int, bool>> settings; // entry, right click
        int start;
        const char* argument;
    };
    // A left click steps Normal, Hard, Easy and back to Normal, and a right click goes the other
    // way. The last case moves the style to Active and back to Wait, then the difficulty from
    // Normal to Easy, giving "Easy|Wait".
    const std::vector<Case> cases = {
        {"tutorial", {}, 0, "Tutorial"},
        {"defaults", {}, 1, "New Game|Normal|Wait"},
        {"left click once is hard", {{3, false}}, 1, "New Game|Hard|Wait"},
        {"left click twice is easy", {{3, false}, {3, false}}, 1, "New Game|Easy|Wait"},
        {"left click thrice wraps to normal", {{3, false}, {3, false}, {3, false}}, 1, "New Game|Normal|Wait"},
        {"right click from normal is easy", {{3, true}}, 1, "New Game|Easy|Wait"},
        {"skip intro in active mode", {{4, false}}, 2, "New Game NoTut|Normal|Active"},
        {"style twice is back to wait", {{4, false}, {4, true}, {3, true}}, 2, "New Game NoTut|Easy|Wait"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Record.lua appends to an existing gxArgs, so without this reset a case would also see
        // the arguments of earlier ones.
        ASSERT_TRUE(fx->lua.Run("gxArgs = nil"));
        // A new title for each case starts again from Normal and Wait, which the expected
        // arguments count on.
        LoomgraveTitle* title = Create();
        ClickEntry(0);
        ASSERT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuNewGame);
        for(const auto& s : c.settings) ClickEntry(s.first, s.second);
        // Changing a setting must not run the script; only a start entry does.
        EXPECT_EQ(Args(), std::vector<std::string>());
        ClickEntry(c.start);
        EXPECT_EQ(Args(), std::vector<std::string>({c.argument}));
        // The title is still valid here because Record.lua only records and doesn't replace the
        // level.
        EXPECT_EQ(title->IsFadingOut(), false);
    }
}

TEST_F(TitleTest, DifficultyAndStyleShowTheirNamesAndLines)
{
    LoomgraveTitle* title = Create();
    ClickEntry(0);
    LVTMenuPack* menu = title->GetMenu(LoomgraveTitle::cxMenuNewGame);
    EXPECT_STREQ(menu->mOptions[3].rValueText, "Normal");
    // The menu's wording differs from the script's: "Turn Mode" here is sent as "Wait", and
    // "Active Mode" as "Active".
    EXPECT_STREQ(menu->mOptions[4].rValueText, "Turn Mode");
    ClickEntry(3, true);
    EXPECT_STREQ(menu->mOptions[3].rValueText, "Easy");
    EXPECT_STREQ(menu->mOptions[3].mLines[0], "Easy is intended for players struggling with normal, or who are");
    ClickEntry(4);
    EXPECT_STREQ(menu->mOptions[4].rValueText, "Active Mode");
    // The lines are copied at most 79 characters long.
    EXPECT_EQ(
        std::string(menu->mOptions[4].mLines[1]),
        std::string("as fast as you can click them. Your cards automatically draw. Think quickly!").substr(0, 79));
    EXPECT_EQ(LastSound(), "Menu|Select");
}

TEST_F(TitleTest, TheSaveListKeepsOnlyPlainNamesNewestFirst)
{
    WriteSave("Older.tls", 300);
    // The extension is matched without regard to case.
    WriteSave("Newest.TLS", 10);
    WriteSave("Middle one.tls", 100);
    WriteSave("100%s%n.tls", 150);
    // The bar separates the fields of a script argument, so this name would add fields to "Load
    // Game|...".
    WriteSave("Evil|Load Game|other.tls", 20);
    WriteSave("line\nbreak.tls", 30);
    WriteSave(std::string(LoomgraveTitle::cxSaveNameMax + 1, 'x') + ".tls", 40);
    // Exactly at the length limit, so it is kept, while the name above is one character over and
    // dropped.
    WriteSave(std::string(LoomgraveTitle::cxSaveNameMax, 'y') + ".tls", 400);
    // The youngest file of all, so it would head the list if the extension were not checked.
    WriteSave("notes.txt", 5);
    // Without its extension this name is a single dot, and the next one is empty; neither is
    // listed.
    WriteSave("..tls", 50);
    WriteSave(".tls", 60);
    // A folder is left out even when its name ends like a save.
    std::filesystem::create_directories(saves + "Folder.tls");

    LoomgraveTitle* title = Create();
    ClickEntry(1);
    ASSERT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuLoadGame);
    const std::string longest(LoomgraveTitle::cxSaveNameMax, 'y');
    // The ages of the kept files are 10, 100, 150, 300 and 400 seconds.
    EXPECT_EQ(title->GetSaveNames(), std::vector<std::string>({"Newest", "Middle one", "100%s%n", "Older", longest}));
    EXPECT_EQ(Entry(title, 2, 0), "Showing Files 1-5 of 5");
    // Entry 0 is the summary line and the five files of a page sit at entries 5 to 9.
    EXPECT_EQ(Entry(title, 2, 5), "File 1: Newest");
    EXPECT_EQ(Entry(title, 2, 7), "File 3: 100%s%n"); // a name is text, never a format
    EXPECT_EQ(Entry(title, 2, 9), "File 5: " + longest);


    // Entry 6 is the second file row, hence index 1 in the list.
    ClickEntry(6);
    EXPECT_EQ(title->GetSelectedSave(), 1);
    EXPECT_EQ(Args(), std::vector<std::string>({"Load Game|Middle one"}));
}

TEST_F(TitleTest, PagingOverTheSaves)
{
    struct Case
    {
        int saves;
        const char* firstLine;
        const char* nextSound;
        const char* secondLine; // after Next, when it moved
    };
    // A page holds five saves. Five fill one page exactly, so Next fails; with six, the second
    // page shows just the sixth.
    const std::vector<Case> cases = {
        {0, "No savegames found.", "Menu|Failed", nullptr},
        {5, "Showing Files 1-5 of 5", "Menu|Failed", nullptr},
        {6, "Showing Files 1-5 of 6", "Menu|Select", "Showing Files 6-6 of 6"},
        {11, "Showing Files 1-5 of 11", "Menu|Select", "Showing Files 6-10 of 11"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.saves);
        // Saves left from the previous case would be counted in this one.
        std::filesystem::remove_all(saves);
        std::filesystem::create_directories(saves);
        // With eleven saves the order by age differs from the order by name, where Save10 would
        // follow Save1 and push Save4 into sixth place instead of Save5.
        for(int i = 0; i < c.saves; i++) WriteSave("Save" + std::to_string(i) + ".tls", 100 + i); // Save0 newest
        LoomgraveTitle* title = Create();
        ClickEntry(1);
        EXPECT_EQ(Entry(title, 2, 0), c.firstLine);
        ClickEntry(2);
        EXPECT_EQ(LastSound(), "Menu|Failed"); // no page before the first
        ClickEntry(1);
        EXPECT_EQ(LastSound(), c.nextSound);
        // Cases with a single page stop here, since the rest needs a second page to return from.
        if(!c.secondLine) continue;
        EXPECT_EQ(Entry(title, 2, 0), c.secondLine);
        EXPECT_EQ(Entry(title, 2, 5), "File 6: Save5");
        if(c.saves == 6)
        {
            // A blank file entry past the last save does nothing, not even a sound.
            EXPECT_EQ(Entry(title, 2, 6), " ");
            // The Next click left a sound behind, which would hide whether this click plays one.
            gSounds.clear();
            ClickEntry(6);
            EXPECT_TRUE(gSounds.empty());
            EXPECT_FALSE(title->IsFadingOut());
            EXPECT_EQ(title->GetSelectedSave(), -1);
        }
        ClickEntry(2);
        EXPECT_EQ(LastSound(), "Menu|Select");
        EXPECT_EQ(title->GetPageOffset(), 0);
        EXPECT_EQ(Entry(title, 2, 5), "File 1: Save0");
        ClickEntry(3);
        EXPECT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuMain);
    }
}

TEST_F(TitleTest, OptionsEditUntilApplyWhichWritesTheVolumes)
{
    OptionsManager* options = OptionsManager::Fetch();
    ASSERT_NE(options, nullptr);
    options->SetupOptionList();
    options->SetOptionI("MusicVolume", 50);
    AudioManager::xMusicVolume = 0.5f;
    // Only the audio manager gets this value, so the 97 expected in the menu must come from there
    // and not from the options list.
    AudioManager::xSoundVolume = 0.97f;
    LoomgraveTitle* title = Create();
    ClickEntry(2);
    ASSERT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuOptions);
    LVTMenuPack* menu = title->GetMenu(LoomgraveTitle::cxMenuOptions);
    EXPECT_EQ(menu->mOptions[0].mValue, 50);
    EXPECT_EQ(menu->mOptions[1].mValue, 97);
    ClickEntry(1); // 97 + 5 stops at 100
    // Each right click takes off 5, so two bring 50 down to 40.
    ClickEntry(0, true);
    ClickEntry(0, true);
    EXPECT_EQ(menu->mOptions[0].mValue, 40);
    EXPECT_EQ(menu->mOptions[1].mValue, 100);
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.5f); // nothing applied yet
    ClickEntry(5);                                     // Cancel keeps the edits for the next showing
    EXPECT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuMain);
    EXPECT_EQ(menu->mOptions[0].mValue, 40);
    EXPECT_EQ(options->GetOptionI("MusicVolume"), 50);
    // The second showing makes no new edits, so the 40 and 100 that Apply writes are those kept
    // through Cancel.
    ClickEntry(2);
    ClickEntry(4); // Apply
    EXPECT_EQ(title->GetCurrentMenu(), LoomgraveTitle::cxMenuMain);
    // Apply stores each volume twice: as a fraction in the audio manager, 40 becoming 0.4, and as
    // a whole percentage in the options.
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.4f);
    EXPECT_FLOAT_EQ(AudioManager::xSoundVolume, 1.0f);
    EXPECT_EQ(options->GetOptionI("MusicVolume"), 40);
    EXPECT_EQ(options->GetOptionI("SoundVolume"), 100);
    EXPECT_EQ(Args(), std::vector<std::string>()); // no script runs
}

TEST_F(TitleTest, QuitAsksForTheEnginesTitleAndEndsAOneGameProgram)
{
    for(bool onlyOne : {false, true})
    {
        SCOPED_TRACE(onlyOne);
        MapManager::xOnlyOneGame = onlyOne;
        // Both flags are cleared on every pass, so that what is checked was set by this pass's
        // click.
        Global::Shared()->mQuit = 0;
        fx->maps->mBackToTitle = false;
        Create();
        ClickEntry(3);
        EXPECT_TRUE(fx->maps->mBackToTitle);
        // Going back to the engine's title is asked for either way, but the program itself ends
        // only when it holds a single game.
        EXPECT_EQ(Global::Shared()->mQuit != 0, onlyOne);
    }
    Global::Shared()->mQuit = 0;
}

TEST_F(TitleTest, HoverHighlightsWithASoundOnlyOnChange)
{
    LoomgraveTitle* title = Create();
    MoveMouse(70.0f, 200.0f);
    Tick();
    EXPECT_EQ(title->GetHighlight(), 1);
    EXPECT_EQ(LastSound(), "Menu|ChangeHighlight");
    gSounds.clear();
    // The mouse rests on the same entry, so further ticks must stay silent.
    Tick(3);
    EXPECT_TRUE(gSounds.empty());
    MoveMouse(70.0f + 10.0f * 9 + 5.0f, 200.0f); // past "Load Game" (9 letters): a plain entry ends at its text
    Tick();
    EXPECT_EQ(title->GetHighlight(), -1);
    // The main menu has four entries, which end well above y 600.
    MoveMouse(70.0f, 600.0f);
    Tick();
    EXPECT_EQ(title->GetHighlight(), -1);
    // Losing the highlight makes no sound; only gaining one does.
    EXPECT_TRUE(gSounds.empty());
}

// LayersForFrame is static and depends on the frame number alone, so no fixture, images or level
// are needed.
TEST(TitlePicture, LayersFlickerInAFixedRhythm)
{
    struct Case
    {
        int frame;
        int layers;
    };
    // Masks with one bit for each of seven layers: 0x7F sets them all, 0x19 sets bits 0, 3 and 4,
    // and the opening 0x3 sets bits 0 and 1.
    const int all = 0x7F, flicker = 0x19;
    // Neighbouring frames pin the edges of the rhythm: 59 to 60, 245 to 246, 444 to 445 and 690 to
    // 691.
    const std::vector<Case> cases = {
        {0, 0x3},       {44, 0x3},      {59, 0x3},  {60, all},      {119, all},           {120, all},
        {240, flicker}, {245, flicker}, {246, all}, {306, flicker}, {312, flicker},       {432, flicker},
        {438, flicker}, {444, flicker}, {445, all}, {690, flicker}, {240 + 450, flicker}, {241 + 450, all},
    };
    for(const Case& c : cases) EXPECT_EQ(LoomgraveTitle::LayersForFrame(c.frame), c.layers) << c.frame;
}

TEST(TitleMenuPack, EntryIndexesOutsideTheMenuAreIgnored)
{
    LVTMenuPack menu;
    menu.AllocateEntries(2);
    // With two entries the valid indexes are 0 and 1, so -1 and 2 test both sides.
    menu.SetEntryText(-1, "x");
    menu.SetEntryText(2, "x");
    // The entry is valid here but the line index is not; the check on entry 1's first line shows
    // that nothing was written there instead.
    menu.SetOptionText(1, 3, "x");
    menu.SetOptionText(5, 0, "x");
    menu.SetOptionType(2, 2);
    menu.SetOptionValsI(-1, 9, 0);
    menu.SetEntryText(1, "B");
    menu.SetOptionText(0, 2, "line");
    // The ignored writes neither grew the menu nor changed entry 0.
    EXPECT_EQ(menu.mEntries, std::vector<std::string>({"", "B"}));
    EXPECT_STREQ(menu.mOptions[0].mLines[2], "line");
    EXPECT_STREQ(menu.mOptions[1].mLines[0], "");
    // Zero entries is allowed and empties the menu, after which even index 0 is outside it.
    menu.AllocateEntries(0);
    EXPECT_EQ(menu.GetEntryCount(), 0);
    menu.SetEntryText(0, "x");
    EXPECT_EQ(menu.GetEntryCount(), 0);
}

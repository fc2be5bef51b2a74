// The options and endings screen by clicks: the rows laid out by the endings
// unlocked (a game without the option unlocks nothing), values changed by
// buttons and the wheel, Save writing them back to the configuration
// script, Cancel, the endings page replaying an unlocked ending, the leaving
// confirmation, and a screen without its images refusing to open.
#include "GetterTable.h"
#include "MenuFixture.h"

#include "Classes/World/TextLevel/TextLevOptions.h"
#include "Managers/System/OptionsManager.h"
#include "TestSupport.h"

#include <set>

using menutest::gSounds;
using menutest::LastSound;

namespace
{
// Stands in for the level the screen edits: the screen reads the theme and the text size from it
// when its values are refreshed, and Save writes both back. The tests watch the two fields to see
// whether a click has reached the level yet.
class FakeLevel : public TextLevOptionsHost
{
public:
    bool IsDarkTheme() const override { return mDark; }
    void SetDarkMode(bool dark) override { mDark = dark; }
    bool IsLargeTextMode() const override { return mLarge; }
    void SetLargeText(bool large) override { mLarge = large; }
    // Light theme and large text to start with, so the theme row opens at 0 ("Light") and the text
    // size row at 1 ("Large"). The expected texts count from there.
    bool mDark = false, mLarge = true;
};

class OptionsTest : public menutest::MenuFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since the lines below already work through fx.
        MenuFixture::SetUp();
        quilltest::Managers& m = fx->Installed();
        // These four are static members, so a value set by one test would still be there for the
        // next. They are handed to Preserve before a test assigns its own scripts or replays an
        // ending.
        m.Preserve(TextLevOptions::xResetExec);
        m.Preserve(TextLevOptions::xPostExecPath);
        m.Preserve(TextLevOptions::xEndingExec);
        m.Preserve(TextLevOptions::xEndingOverride);
        options = OptionsManager::Fetch();
        ASSERT_NE(options, nullptr);
        options->SetupOptionList();
        // The file named here is the owner given in the definitions below, and the one Save is
        // expected to rewrite.
        ASSERT_TRUE(fx->lua.Run("OM_RegisterConfigPath('Config_Text.lua')")) << fx->lua.LastError();
        // The volume rows show these as whole percents, 0 and 50. The click and wheel tests count
        // their steps from those two values.
        AudioManager::xMusicVolume = 0.0f;
        AudioManager::xSoundVolume = 0.5f;
    }
    // The game's text-adventure options, owned by one configuration script;
    // endings < 0 leaves "Loomgrave Endings" undefined.
    void DefineOptions(int endings)
    {
        // endings is a bit mask: bit 0 stands for ending 1, so 1 unlocks the first ending and 1 <<
        // 11 the twelfth.
        std::string script;
        if(endings >= 0)
            script +=
                "OM_DefineOption(\"Loomgrave Endings\", \"I\", " + std::to_string(endings) + ", \"Config_Text.lua\")\n";
        for(const char* name :
            {"Loomgrave Dark Mode", "Loomgrave Large Text", "Loomgrave Type Pref", "Loomgrave Color Pref"})
            script += std::string("OM_DefineOption(\"") + name + "\", \"I\", 0, \"Config_Text.lua\")\n";
        // Definitions from an earlier call are taken out first, because one test calls this
        // several times. Otherwise an old "Loomgrave Endings" could answer for a case that means
        // to leave it undefined.
        for(const char* name : {"Loomgrave Endings", "Loomgrave Dark Mode", "Loomgrave Large Text",
                                "Loomgrave Type Pref", "Loomgrave Color Pref"})
            options->RemOption(name);
        // The same text is written to disk and run: running it defines the options in the manager,
        // and the file is what Save later writes over.
        fx->lua.Dir().Write("Config_Text.lua", script);
        ASSERT_TRUE(fx->lua.Run(script)) << fx->lua.LastError();
    }
    void Open(int endings)
    {
        // The order matters. Construct lays the rows out from the endings, so the options have to
        // be defined before it; RefreshValues then loads the level's settings into the rows, and
        // the fade is ticked through before a test clicks.
        DefineOptions(endings);
        screen.Construct(&level);
        screen.Activate();
        screen.RefreshValues(&level);
        TickScreen(TextLevOptions::cxFadeTicks);
    }
    void TickScreen(int n = 1)
    {
        // The argument true lets the screen take input; InputWaitsWhileTheLevelHoldsIt passes
        // false instead.
        Tick(n, [this] { screen.Update(true); });
    }
    // Clicks five pixels inside the top left corner. That is enough for the option rows, but not
    // for the right column of endings, whose left end lies under the left column.
    void ClickBox(const TwoDimensionReal& box, bool right = false)
    {
        Click(
            box.mLft + 5.0f, box.mTop + 5.0f, [this] { screen.Update(true); }, right);
    }
    void ClickRow(int row, bool right = false) { ClickBox(screen.GetRow(row).mBox, right); }
    int Value(int row) { return screen.GetRow(row).mValue.mValue; }
    std::string ValueText(int row)
    {
        // A row may have no value text. The null is turned into an empty string here, since a
        // std::string must not be built from a null pointer.
        const char* text = screen.GetRow(row).mValue.rValueText;
        return text ? text : "";
    }

    OptionsManager* options = nullptr;
    FakeLevel level;
    TextLevOptions screen;
};
}

TEST_F(OptionsTest, TheEndingsUnlockedLayTheRowsOut)
{
    struct Case
    {
        const char* what;
        int endings; // -1: not defined by the game
        bool transformations;
        std::set<int> unlocked; // 0-based
    };
    // The third mask is 4 + 64 + 16384, which opens rows 2, 6 and 14. The last one, 32768, opens
    // no row, yet it is not zero, and that alone brings in the two glass rows.
    const std::vector<Case> cases = {
        {"a game without the option unlocks nothing", -1, false, {}},
        {"none yet", 0, false, {}},
        {"the first ending", 1, true, {0}},
        {"endings 3, 7 and 15", (1 << 2) | (1 << 6) | (1 << 14), true, {2, 6, 14}},
        {"bits past the fifteen endings unlock no row", 1 << 15, true, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DefineOptions(c.endings);
        TextLevOptions fresh;
        fresh.Construct(&level);
        // Rows are 31 apart. With Fullscreen at 303 the next row is at 334; when the glass type
        // and colour rows are shown they take up 62 more, which puts Back To Title at 396 and Exit
        // at 427.
        const float backTop = c.transformations ? 396.0f : 334.0f;
        EXPECT_FLOAT_EQ(fresh.GetRow(TextLevOptions::cxRowBackToTitle).mBox.mTop, backTop);
        EXPECT_FLOAT_EQ(fresh.GetRow(TextLevOptions::cxRowExit).mBox.mTop, backTop + 31.0f);
        // A row left out of the layout still exists but has a negative top, so its visibility is
        // read from its box.
        EXPECT_EQ(fresh.GetRow(TextLevOptions::cxRowGlassType).mBox.mTop >= 0.0f, c.transformations);
        EXPECT_FLOAT_EQ(fresh.GetRow(TextLevOptions::cxRowFullscreen).mBox.mTop, 303.0f);
        for(int i = 0; i < TextLevOptions::cxEndings; i++)
        {
            const TLO_Option_Pack& row = fresh.GetEnding(i);
            const bool open = c.unlocked.count(i) != 0;
            // An ending's row holds 0 when it is open and 1 when it is locked, the reverse of what
            // the bit in the mask says.
            EXPECT_EQ(row.mValue.mValue, open ? 0 : 1) << i;
            if(!open) EXPECT_STREQ(row.mName, "Ending Locked") << i;
        }
    }
    TextLevOptions fresh;
    DefineOptions(1);
    fresh.Construct(&level);
    EXPECT_STREQ(fresh.GetEnding(0).mName, "Ending 1: Plaything");
    EXPECT_STREQ(fresh.GetEnding(0).mValue.mLines[0], "Plaything");
    // Row 14 is the fifth of the right column: 148 + 31 * 4 = 272, with ten rows in the column
    // before it.
    EXPECT_FLOAT_EQ(fresh.GetEnding(14).mBox.mLft, 610.0f);
    EXPECT_FLOAT_EQ(fresh.GetEnding(14).mBox.mTop, 148.0f + 31.0f * 4);
}

TEST_F(OptionsTest, ClicksChangeTheValuesWithinTheirRanges)
{
    // One ending is unlocked so that the glass type and colour rows are there to be clicked.
    Open(1);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
    EXPECT_EQ(Value(TextLevOptions::cxRowTextSize), 1);
    EXPECT_EQ(ValueText(TextLevOptions::cxRowTextSize), "Large");
    // A left click adds 5, so twenty clicks reach 100 and the twenty-first has to leave it there.
    for(int i = 0; i < 21; i++) ClickRow(TextLevOptions::cxRowMusic);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 100);
    // Sound at 50: Ctrl makes the step 1.
    Controls()->InformOfPress(224, cxNotFromDevice, cxNotFromDevice);
    // A right click lowers the value: 50 - 1 = 49 with the key held, then 49 - 5 = 44 without it.
    // The step is subtracted as it is, not rounded to a multiple of five.
    ClickRow(TextLevOptions::cxRowSound, true);
    Controls()->InformOfRelease(224, cxNotFromDevice, cxNotFromDevice);
    EXPECT_EQ(Value(TextLevOptions::cxRowSound), 49);
    ClickRow(TextLevOptions::cxRowSound, true);
    EXPECT_EQ(Value(TextLevOptions::cxRowSound), 44);

    ClickRow(TextLevOptions::cxRowTheme);
    EXPECT_EQ(ValueText(TextLevOptions::cxRowTheme), "Dark");
    ClickRow(TextLevOptions::cxRowTextSize);
    EXPECT_EQ(ValueText(TextLevOptions::cxRowTextSize), "Small");

    struct Cycle
    {
        int row;
        bool right;
        const char* text;
    };
    // Each step starts from where the one before it left the row. A right click goes backwards and
    // wraps, so the first takes the glass type from "Random" to its last value, "Punk", and the
    // left click after it wraps forward to "Random" again.
    const std::vector<Cycle> cycles = {
        {TextLevOptions::cxRowGlassType, true, "Punk"},     {TextLevOptions::cxRowGlassType, false, "Random"},
        {TextLevOptions::cxRowGlassType, false, "Dancer"},  {TextLevOptions::cxRowGlassColor, true, "Dark"},
        {TextLevOptions::cxRowGlassColor, true, "Tanned"},  {TextLevOptions::cxRowGlassColor, false, "Dark"},
        {TextLevOptions::cxRowGlassColor, false, "Random"},
    };
    for(const Cycle& c : cycles)
    {
        ClickRow(c.row, c.right);
        EXPECT_EQ(ValueText(c.row), c.text);
    }
    EXPECT_EQ(LastSound(), "Menu|Select");
    // Nothing reached the level or the options yet.
    EXPECT_FALSE(level.mDark);
    // The type row stands at "Dancer" by now while the option still holds 0: clicks change the
    // row's own copy, and Save is what carries it over.
    EXPECT_EQ(options->GetOptionI("Loomgrave Type Pref"), 0);
}

TEST_F(OptionsTest, TheWheelMovesOnlyAHighlightedVolume)
{
    Controls()->SetMouseCoordsByCanvas(0, 0, -40); // turned before the screen opens
    Open(0);
    // The third number is the wheel's absolute position, not a turn. The screen works out the turn
    // as the difference from the position it saw last.
    auto wheel = [this](float x, float y, int z) {
        Controls()->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), z);
        TickScreen();
    };
    const TwoDimensionReal& music = screen.GetRow(TextLevOptions::cxRowMusic).mBox;
    const TwoDimensionReal& theme = screen.GetRow(TextLevOptions::cxRowTheme).mBox;
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
    // The wheel stands at -40, as it did before the screen opened, so the turn is zero and the
    // pointer merely highlights the row.
    wheel(music.mLft + 5, music.mTop + 5, -40);
    EXPECT_EQ(screen.GetHighlight(), TextLevOptions::cxRowMusic);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
    // From -40 to -39 is a turn of 1, and on to -36 a turn of 3, which makes 4. The fall to -50 is
    // a turn of -14 and stops at 0.
    wheel(music.mLft + 5, music.mTop + 5, -39);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 1);
    wheel(music.mLft + 5, music.mTop + 5, -36);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 4);
    wheel(music.mLft + 5, music.mTop + 5, -50);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
    // The first call moves the pointer to the theme row, the second turns the wheel up by 15
    // there. Neither the theme nor the volume highlighted before may follow it.
    wheel(theme.mLft + 5, theme.mTop + 5, -60);
    wheel(theme.mLft + 5, theme.mTop + 5, -45);
    EXPECT_EQ(Value(TextLevOptions::cxRowTheme), 0);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
}

TEST_F(OptionsTest, SaveAppliesAndWritesTheOptionsBack)
{
    // The script counts its runs, so the assertion at the end can tell one run from two.
    fx->lua.Dir().Write("Post.lua", "giPost = (giPost or 0) + 1\n");
    TextLevOptions::xPostExecPath = Script("Post.lua");
    Open(1);
    // Three steps of 5 make 15, which becomes 0.15 in the audio manager and 15 in the
    // "MusicVolume" option. The untouched sound volume is saved as well, as 50.
    for(int i = 0; i < 3; i++) ClickRow(TextLevOptions::cxRowMusic);
    ClickRow(TextLevOptions::cxRowTheme);
    ClickRow(TextLevOptions::cxRowTextSize);
    // Backwards from 0 wraps to the last glass type, written as 6; the forward click on the colour
    // gives 1.
    ClickRow(TextLevOptions::cxRowGlassType, true);
    ClickRow(TextLevOptions::cxRowGlassColor);
    ClickBox(screen.GetSaveBox());
    EXPECT_FALSE(screen.IsActive());
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.15f);
    EXPECT_TRUE(level.mDark);
    EXPECT_FALSE(level.mLarge);
    EXPECT_EQ(options->GetOptionI("MusicVolume"), 15);
    EXPECT_EQ(options->GetOptionI("SoundVolume"), 50);
    // The definitions put the numbers in without quotes, so a quoted value found here must come
    // from Save. That holds even for the endings, whose value of 1 did not change.
    const std::string written = fx->lua.Dir().Read("Config_Text.lua");
    for(const char* line : {"\"Loomgrave Dark Mode\", \"I\", \"1\"", "\"Loomgrave Large Text\", \"I\", \"0\"",
                            "\"Loomgrave Type Pref\", \"I\", \"6\"", "\"Loomgrave Color Pref\", \"I\", \"1\"",
                            "\"Loomgrave Endings\", \"I\", \"1\""})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    EXPECT_TRUE(fx->lua.Run("assert(giPost == 1)"));
}

TEST_F(OptionsTest, CancelKeepsTheOldSettingsAndReopeningRefreshes)
{
    Open(1);
    ClickRow(TextLevOptions::cxRowMusic);
    ClickRow(TextLevOptions::cxRowTheme);
    ClickBox(screen.GetCancelBox());
    EXPECT_FALSE(screen.IsActive());
    EXPECT_FALSE(level.mDark);
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.0f);
    // The file still has the text DefineOptions wrote, so no quoted "1" for the dark mode may turn
    // up in it.
    EXPECT_EQ(fx->lua.Dir().Read("Config_Text.lua").find("\"Loomgrave Dark Mode\", \"I\", \"1\""), std::string::npos);
    // The rows still held the cancelled 5 and "Dark" when the screen closed. RefreshValues reads
    // the level and the audio manager again and replaces them.
    screen.Activate();
    screen.RefreshValues(&level);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
    EXPECT_EQ(ValueText(TextLevOptions::cxRowTheme), "Light");
}

TEST_F(OptionsTest, AnUnlockedEndingIsReplayedAndALockedOneRefused)
{
    fx->lua.Dir().Write("Ending.lua", "giEndingRuns = (giEndingRuns or 0) + 1\n");
    TextLevOptions::xEndingExec = Script("Ending.lua");
    // 1 + 2048: endings 1 and 12 are open, which leaves row 1 locked for the refusal below.
    Open((1 << 0) | (1 << 11));
    ClickBox(screen.GetEndingsBox());
    EXPECT_TRUE(screen.IsEndingsPage());
    // Emptied after the page was opened, so that the front of the list is the sound of the next
    // click.
    gSounds.clear();
    ClickBox(screen.GetEnding(1).mBox);
    EXPECT_EQ(gSounds.front(), "Menu|Failed");
    EXPECT_TRUE(screen.IsActive());
    // -1 means that no ending is chosen; a locked row must not touch it.
    EXPECT_EQ(TextLevOptions::xEndingOverride, -1);
    ClickBox(screen.GetBackBox());
    EXPECT_FALSE(screen.IsEndingsPage());
    ClickBox(screen.GetEndingsBox());
    // The left column's rows reach into the right one; the right column's
    // rows take clicks past the left one's end.
    ClickBox(screen.GetEnding(11).mBox);
    EXPECT_TRUE(screen.IsActive());
    const TwoDimensionReal& twelfth = screen.GetEnding(11).mBox;
    // The centre lies beyond the left column, so this click does reach row 11. The override holds
    // the row's index, 11 for the twelfth ending.
    Click(twelfth.mXCenter, twelfth.mYCenter, [this] { screen.Update(true); });
    EXPECT_FALSE(screen.IsActive());
    EXPECT_EQ(TextLevOptions::xEndingOverride, 11);
    EXPECT_TRUE(fx->lua.Run("assert(giEndingRuns == 1)"));
    // Opening again shows the options page first.
    screen.Activate();
    EXPECT_FALSE(screen.IsEndingsPage());
}

TEST_F(OptionsTest, LeavingAsksFirst)
{
    fx->lua.Dir().Write("Reset.lua", "giReset = (giReset or 0) + 1\n");
    Open(0);
    struct Case
    {
        const char* what;
        int row;
        bool withReset;
        bool yes;
        bool resetRuns, quits;
    };
    // Exit does not run the reset script even when one is set, and going back to the title without
    // a script does nothing but close the question.
    const std::vector<Case> cases = {
        {"title, no", TextLevOptions::cxRowBackToTitle, true, false, false, false},
        {"title, yes, no reset script", TextLevOptions::cxRowBackToTitle, false, true, false, false},
        {"title, yes", TextLevOptions::cxRowBackToTitle, true, true, true, false},
        {"exit, no", TextLevOptions::cxRowExit, true, false, false, false},
        {"exit, yes", TextLevOptions::cxRowExit, true, true, false, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The counter and the quit flag are cleared for each case, since both outlive the one
        // before.
        ASSERT_TRUE(fx->lua.Run("giReset = 0"));
        Global::Shared()->mQuit = 0;
        TextLevOptions::xResetExec = c.withReset ? Script("Reset.lua") : "";
        gSounds.clear();
        ClickRow(c.row);
        EXPECT_TRUE(screen.IsConfirming());
        // The question comes up silently: the row's click plays no sound.
        EXPECT_TRUE(gSounds.empty());
        EXPECT_STREQ(screen.GetConfirmText(),
                     c.row == TextLevOptions::cxRowExit ? "Quit the game?" : "Return to title screen?");
        ClickRow(TextLevOptions::cxRowMusic); // ignored while the box is up
        EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
        ClickBox(c.yes ? screen.GetYesBox() : screen.GetNoBox());
        EXPECT_FALSE(screen.IsConfirming());
        // The screen stays open after either answer, so the next case can go on clicking the same
        // rows.
        EXPECT_TRUE(screen.IsActive());
        EXPECT_TRUE(fx->lua.Run(c.resetRuns ? "assert(giReset == 1)" : "assert(giReset == 0)"));
        EXPECT_EQ(Global::Shared()->mQuit != 0, c.quits);
    }
    // The last case asks to quit, and the flag sits in the shared Global, where it would outlast
    // this test.
    Global::Shared()->mQuit = 0;
}

TEST_F(OptionsTest, InputWaitsWhileTheLevelHoldsIt)
{
    Open(0);
    const TwoDimensionReal& music = screen.GetRow(TextLevOptions::cxRowMusic).mBox;
    // The same click adds 5 in the other tests. With the screen told that input is not its own,
    // the value has to stay at 0.
    Click(music.mLft + 5, music.mTop + 5, [this] { screen.Update(false); });
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
}

class OptionsWithoutResources : public OptionsTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, as the fixture is built there.
        withResources = false;
        OptionsTest::SetUp();
    }
};

TEST_F(OptionsWithoutResources, NeverOpensAsAnInvisibleModal)
{
    // Open is not used, because the refusal must be seen between Construct and the first tick.
    DefineOptions(1);
    screen.Construct(&level);
    EXPECT_FALSE(screen.IsReady());
    EXPECT_STREQ(screen.GetRow(TextLevOptions::cxRowMusic).mName, "Music Volume"); // rows still built
    // Capturing starts just before Activate, so the message found is the one it printed.
    quilltest::StderrCapture capture;
    screen.Activate();
    const std::string err = capture.Take();
    EXPECT_FALSE(screen.IsActive());
    EXPECT_NE(err.find("TextLevOptions: Error, cannot open the options screen"), std::string::npos) << err;
    // A refused screen must not react to clicks on rows it never showed.
    ClickRow(TextLevOptions::cxRowMusic);
    EXPECT_EQ(Value(TextLevOptions::cxRowMusic), 0);
}

// A row initialised again, its value and lines with it, reads like a new one.
TEST(TextLevOptionsRecords, ARowInitialisedAgainIsLikeANewOne)
{
    using R = TLO_Option_Pack;
    auto text = [](const char* t) { return std::string(t); };
    // A list of named getters, each turning one part of a row into text. A field added to the
    // record needs an entry here, or a value left over in it would go unnoticed.
    std::vector<quilltest::GetterRow<R>> rows = {
        quilltest::FieldRow("wheel factor", &R::mWheelFactor),
        {"name", [=](R& r) { return text(r.mName); }, true},
        {"box",
         [](R& r) {
             // The centre is compared with the four edges, since it is stored next to them and
             // could keep an old value by itself.
             return quilltest::AnswerOf(r.mBox.mLft) + " " + quilltest::AnswerOf(r.mBox.mTop) + " " +
                    quilltest::AnswerOf(r.mBox.mRgt) + " " + quilltest::AnswerOf(r.mBox.mBot) + " " +
                    quilltest::AnswerOf(r.mBox.mXCenter) + " " + quilltest::AnswerOf(r.mBox.mYCenter);
         },
         true},
        {"kind", [](R& r) { return quilltest::AnswerOf(r.mValue.mKind); }, true},
        {"value", [](R& r) { return quilltest::AnswerOf(r.mValue.mValue); }, true},
        {"value text", [](R& r) { return std::string(r.mValue.rValueText ? "set" : "null"); }, true}};
    for(int l = 0; l < LVTMenuOptionPack::cxLines; l++)
        rows.push_back({"line " + std::to_string(l), [=](R& r) { return text(r.mValue.mLines[l]); }, true});
    R fresh;
    fresh.Initialize();
    R used;
    used.Initialize();
    used.SetI("Music Volume", 210.0f, 148.0f, 450.0f, 30.0f, 7);
    used.mWheelFactor = 0.05f;
    used.mValue.rValueText = "Loud";
    for(int l = 0; l < LVTMenuOptionPack::cxLines; l++) used.mValue.SetLine(l, "A line", 127);
    // Checked before the second Initialize: it shows that the used row really differs from the
    // fresh one. Without it the final comparison could pass on fields that were never changed.
    quilltest::ExpectOnlyUsedRowsDiffer(rows, used, fresh);
    used.Initialize();
    quilltest::ExpectSameAnswers(rows, used, fresh);
}

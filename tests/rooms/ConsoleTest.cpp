// The room level's console and what is written to it: long texts wrapped at
// the pane's width, line styles, the capped history, where the pane draws
// its lines and the keypress prompt, BL_WriteToConsole's forms, the actors'
// numbered lines and who may see them, the player entity's clicks, locks and
// context commands with the CO_ functions, and the Actor_ rows that write,
// show portraits and read statistics.
#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestSupport.h"
#include "RoomLevelWorld.h"
#include "TestWidgets.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/ContextMenu/LuaContextOption.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Player/PlayerPony.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
// The stand-in font: printable characters 10 pixels wide, the blank 5, lines 12 high.
constexpr float kFontHeight = 12.0f;
// Lines move up by 1.3 font lines with their gap; the first sits one step above the pane's bottom frame.
constexpr float kStep = -(kFontHeight + 2.0f) * 1.3f;
// With 12 pixel lines kStep is -(12 + 2) * 1.3 = -18.2, so the lowest line is expected at 397 -
// 18.2 = 378.8. The layout tests state their rows relative to this value.
constexpr float kBottom = 400.0f - 3.0f + kStep;

struct Style
{
    float r, g, b, a;
};
constexpr Style kGrey{0.8f, 0.8f, 0.8f, 1.0f};
constexpr Style kGreen{0.0f, 0.5f, 0.0f, 1.0f};
constexpr Style kRed{0.5f, 0.0f, 0.0f, 1.0f};
// The refusals to move use this brighter 0.7 red, while the numbered lines use kRed at 0.5. The
// two are not interchangeable in the checks.
constexpr Style kDarkRed{0.7f, 0.0f, 0.0f, 1.0f};

// Fixture with a complete room level built by scripts, as the game's own functions would build it.
// Tests write through the level, the actors or Lua, and then read the lines back from mLevel. Most
// compare the history before and after one call, so lines from earlier steps do not disturb them.
class Console : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roomtest::InstallRoomLevelWorld(mLua, mControls, "Console Test Font");
        // A fatal assertion inside a helper only leaves that helper. Without this check the setup
        // would carry on with a world that is half installed.
        if(HasFatalFailure()) return;

        // Two rooms joined east to west, and a cellar no one can reach.
        mLua.Dir().Write("Hall.lua",
                         "BR_SetInternalName('Hall') BR_SetPosition(0, 0, 0) BR_AddConnection('E', 'Yard')\n");
        // Each room file declares its own side of the passage: Hall names Yard to the east, and
        // Yard names Hall to the west. Walking tests need both directions.
        mLua.Dir().Write("Yard.lua",
                         "BR_SetInternalName('Yard') BR_SetPosition(1, 0, 0) BR_AddConnection('W', 'Hall')\n");
        mLua.Dir().Write("Cellar.lua", "BR_SetInternalName('Cellar') BR_SetPosition(0, 1, 0)\n");
        // The room files have to be on disk before this runs, since they are added by path. The
        // calls go in order: begin, add the three rooms, finalize, end.
        ASSERT_TRUE(mLua.Run("BL_BeginLevelConstruction(0)\n"
                             "BL_AddRoom('" +
                             mLua.Dir().File("Hall.lua") +
                             "')\n"
                             "BL_AddRoom('" +
                             mLua.Dir().File("Yard.lua") +
                             "')\n"
                             "BL_AddRoom('" +
                             mLua.Dir().File("Cellar.lua") +
                             "')\n"
                             "BL_FinalizeRooms()\nBL_EndLevelConstruction()\n"))
            << mLua.LastError();
        // The level comes into being through the script above, so it can be fetched only now.
        mLevel = BrackenholdLevel::Fetch();
        ASSERT_NE(mLevel, nullptr);
        ASSERT_TRUE(mLevel->IsInterfaceResolved());
    }

    // Creates an actor through the same script functions the game uses. Actor_Spawn leaves the new
    // actor active, the property calls act on it, and the pop at the end takes it off again. Name
    // and room are pasted between single quotes, so they must not contain one. The result is null
    // if no entity of that name exists or it is no Actor, which is why some tests assert on it.
    Actor* Spawn(const std::string& name, const std::string& room, int team, bool player = false)
    {
        const std::string source = "Actor_Spawn('" + name + "')\nActor_SetProperty('CurrentRoom', '" + room +
                                   "')\nActor_SetProperty('Team', " + std::to_string(team) +
                                   ")\nActor_SetProperty('PlayerControlled', " + (player ? "true" : "false") +
                                   ")\nDL_PopActiveObject()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        return dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name.c_str()));
    }

    // The console's texts, oldest first.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        // GetConsoleLines() has the newest line in front. Inserting each one at the beginning of
        // the result turns the order round, so expected texts can be listed in the order they were
        // written.
        for(const ConsoleString& line : mLevel->GetConsoleLines()) out.insert(out.begin(), line.mText);
        return out;
    }
    std::vector<std::string> LinesSince(size_t before) const
    {
        std::vector<std::string> all = Lines();
        // The count taken earlier serves as an index into the list, oldest first. That holds only
        // while the capped history has not dropped old lines in between. The tests that use this
        // write far fewer lines than the cap.
        return std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
    }
    size_t Count() const { return mLevel->GetConsoleLines().size(); }

    // Compares the stored colour and height of one line. The tests pass an element of
    // GetConsoleLines() directly, where slot 0 is the newest, and the text in where tells which
    // table row failed.
    static void ExpectStyle(const ConsoleString& line, const Style& style, float size, const std::string& where)
    {
        EXPECT_FLOAT_EQ(line.mColor.r, style.r) << where;
        EXPECT_FLOAT_EQ(line.mColor.g, style.g) << where;
        EXPECT_FLOAT_EQ(line.mColor.b, style.b) << where;
        EXPECT_FLOAT_EQ(line.mColor.a, style.a) << where;
        EXPECT_FLOAT_EQ(line.mSize, size) << where;
    }

    // One tick of the controls with this key (0: none) down, then of the level and the player.
    void Tick(int key = 0)
    {
        // The press goes in before the controls update and the release after PostUpdate, so the
        // key counts as down while both the level and the player take their turn in this tick.
        if(key) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mLevel->Update();
        PlayerPony::Fetch()->Update();
        mControls->PostUpdate();
        if(key) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
    }

    LuaTestState mLua;
    ControlManager* mControls = nullptr;
    BrackenholdLevel* mLevel = nullptr;
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    ScopedStatic<bool> mEnabled{Actor::xAreControlsEnabled, false};
    // Padding lines are on by default, so many writes add a line holding one blank after their
    // text. Tests that count lines exactly switch this off first.
    ScopedStatic<bool> mPadding{Actor::xPrintPaddingLines, true};
    ScopedStatic<uint8_t> mBreak{BrackenholdLevel::xNextLineHasBreak, 0};
};

// Builds texts of a known pixel width: 95 letters of 10 pixels make 950. Zero times gives an empty
// string.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for(int i = 0; i < times; i++) out += text;
    return out;
}

// ---- Wrapping ---------------------------------------------------------------------------------
TEST_F(Console, LongTextsWrapAtTheirLastBlankWithinThePaneWidth)
{
    const std::string word = Repeat("a", 9); // 90 pixels
    std::string twelveWords = word;
    for(int i = 1; i < 12; i++) twelveWords += " " + word;
    std::string tenWords;
    for(int i = 0; i < 10; i++) tenWords += word + " ";
    // The limit is 950 pixels. Letter 96 reaches 960 and is the crossing one. Without a blank to
    // break at it stays on its line, so 100 letters split into 96 and 4, and 200 into 96, 96 and
    // 8. A word with its blank takes 95 pixels, so ten fill 950 exactly, the eleventh crosses, and
    // twelve words split into ten and two.
    const struct
    {
        const char* mCase;
        std::string mText;
        std::vector<std::string> mLines;
    } cases[] = {
        {"exactly 950 pixels stays one line", Repeat("a", 95), {Repeat("a", 95)}},
        {"a word crossing with its last character leaves an empty line", Repeat("a", 96), {Repeat("a", 96), ""}},
        {"one long word is split after the crossing character", Repeat("a", 100), {Repeat("a", 96), Repeat("a", 4)}},
        {"words keep their blank at the line's end", twelveWords, {tenWords, word + " " + word}},
        {"three lines' worth", Repeat("b", 200), {Repeat("b", 96), Repeat("b", 96), Repeat("b", 8)}},
        {"an empty text is one empty line", "", {""}},
    };
    for(const auto& c : cases)
    {
        // The rows share one console, so each is judged by the lines it added and not by the whole
        // history.
        const size_t before = Count();
        mLevel->AppendToConsole(c.mText.c_str());
        EXPECT_EQ(LinesSince(before), c.mLines) << c.mCase;
    }
}

TEST_F(Console, LinesKeepTheirStyleAndOnlyTheFirstMarksTheTurn)
{
    const struct
    {
        const char* mCase;
        float mSize;
        // Given black is replaced by 0.8 grey only when red, green and blue are all 0. A blue of
        // 0.01 is enough to keep the colour as given, and alpha passes through in either case.
        Style mGiven, mShown;
        // The font's height is the lower bound: a size of 1 is stored as 12, while 30 is kept.
        float mShownSize;
    } cases[] = {
        {"black is shown light grey", 1.0f, {0, 0, 0, 1}, kGrey, kFontHeight},
        {"black keeps its alpha", 1.0f, {0, 0, 0, 0.5f}, {0.8f, 0.8f, 0.8f, 0.5f}, kFontHeight},
        {"nearly black keeps its colour", 1.0f, {0, 0, 0.01f, 1}, {0, 0, 0.01f, 1}, kFontHeight},
        {"a taller line keeps its height", 30.0f, {1, 0, 0, 1}, {1, 0, 0, 1}, 30.0f},
    };
    for(const auto& c : cases)
    {
        // 120 letters are 1200 pixels and wrap into 96 and 24. Each row therefore checks that the
        // style reaches both pieces of a wrapped text.
        mLevel->AppendToConsole(Repeat("c", 120).c_str(), c.mSize,
                                QuillmossColor(c.mGiven.r, c.mGiven.g, c.mGiven.b, c.mGiven.a));
        ASSERT_GE(Count(), 2u);
        ExpectStyle(mLevel->GetConsoleLines()[0], c.mShown, c.mShownSize, std::string(c.mCase) + ", second line");
        ExpectStyle(mLevel->GetConsoleLines()[1], c.mShown, c.mShownSize, std::string(c.mCase) + ", first line");
    }

    // The flag is used up by the next text. The first of its two pieces, slot 1, carries the mark,
    // the second does not, and the flag is 0 again afterwards.
    BrackenholdLevel::xNextLineHasBreak = 1;
    mLevel->AppendToConsole(Repeat("d", 120).c_str());
    EXPECT_FALSE(mLevel->GetConsoleLines()[0].mFollowsBreak);
    EXPECT_TRUE(mLevel->GetConsoleLines()[1].mFollowsBreak);
    EXPECT_EQ(BrackenholdLevel::xNextLineHasBreak, 0);

    const size_t before = Count();
    // A null text adds no line, unlike the empty text of the wrapping test, which adds one empty
    // line.
    mLevel->AppendToConsole(nullptr);
    BrackenholdLevel::AppendToConsoleStatic(nullptr);
    EXPECT_EQ(Count(), before);
}

TEST_F(Console, WithoutItsFontsOrAnActiveLevelNothingIsWritten)
{
    {
        quilltest::Managers without;
        // The level created next finds no data library and so no font. Without a font there is no
        // width to wrap by, and both the writing and the layout come out empty.
        without.Set(&Global::mDataLibrary, nullptr);
        BrackenholdLevel bare;
        bare.AppendToConsole("lost");
        EXPECT_TRUE(bare.GetConsoleLines().empty());
        EXPECT_TRUE(bare.LayoutConsole().empty());
    }
    // From here on there is no active level. The remaining calls go through the script function
    // and the static entry points, and mLevel is not touched again in this test.
    MapManager::Fetch()->ReceiveLevel(nullptr);
    {
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run("BL_WriteToConsole('nowhere')"));
        EXPECT_EQ(capture.Take(), "");
    }
    BrackenholdLevel::AppendToConsoleStatic("nowhere");
    // The result says that a text was given, not that it was shown: it is true here although no
    // level is there to receive the line. Null gives false.
    EXPECT_TRUE(Actor::PrintMessage("nowhere"));
    EXPECT_FALSE(Actor::PrintMessage(nullptr));
}

TEST_F(Console, TheHistoryKeepsOnlyWhatThePaneCanDraw)
{
    // A quarter step is 18.2 * 0.25 = 4.55 pixels, so the cap must be at least 88 for the thinnest
    // lines to cover 400 pixels. The second bound keeps it from growing past 199.
    const int cap = BrackenholdLevel::MaxConsoleLines(kFontHeight);
    // The thinnest drawn thing is a padding line's quarter step.
    EXPECT_GE(cap * -kStep * 0.25f, 400.0f);
    EXPECT_LT(cap, 200);
    // Texts and padding lines alternate, which is the densest mix the game writes with padding on.
    // The string made for an even i lives until the whole call is over, so its c_str() stays valid
    // while the text is copied in.
    for(int i = 0; i < 3000; i++) mLevel->AppendToConsole(i % 2 ? " " : ("line " + std::to_string(i)).c_str());
    mLevel->AppendToConsole("newest");
    EXPECT_EQ(Count(), static_cast<size_t>(cap));
    EXPECT_EQ(mLevel->GetConsoleLines().front().mText, "newest");
    // The pane still fills up to its top: the oldest kept lines are never reached.
    const std::vector<BrackenholdLevel::ConsoleRow> rows = mLevel->LayoutConsole();
    ASSERT_FALSE(rows.empty());
    // Padding lines give no row of their own, so about half of the kept lines could become rows.
    // Fewer than that means the layout stopped at the top of the pane and not because it ran out
    // of lines.
    EXPECT_LT(rows.size(), static_cast<size_t>(cap) / 2);
    // The right side is 3 + 12.74 = 15.74, so the last row must lie above 29.74 in the pane,
    // leaving no room for another ordinary line of 14 pixels.
    EXPECT_LT(rows.back().mY - (kFontHeight + 2.0f), 3.0f - kStep * 0.7f);
}

// ---- Where the pane draws -------------------------------------------------------------------------
TEST_F(Console, LinesStepUpFromTheBottomWithThePromptLowestWhileWaiting)
{
    struct Drawn
    {
        std::string mText; // "PROMPT" for the keypress prompt
        float mY;
    };
    // A row whose rLine is null is the keypress prompt. It is renamed here so that the expected
    // lists can name it like any other text.
    auto drawn = [&]() {
        std::vector<Drawn> out;
        for(const auto& row : mLevel->LayoutConsole()) out.push_back({row.rLine ? row.rLine->mText : "PROMPT", row.mY});
        return out;
    };
    // Compares texts and heights row by row, lowest first. The size check is fatal only to this
    // lambda, which protects the indexing below it, and the test then goes on with its next step.
    auto expect = [&](const char* what, const std::vector<Drawn>& want) {
        const std::vector<Drawn> got = drawn();
        ASSERT_EQ(got.size(), want.size()) << what;
        for(size_t i = 0; i < want.size(); i++)
        {
            EXPECT_EQ(got[i].mText, want[i].mText) << what << ", row " << i;
            EXPECT_NEAR(got[i].mY, want[i].mY, 0.01f) << what << ", row " << i;
        }
    };

    mLevel->AppendToConsole("A");
    mLevel->AppendToConsole(" ");
    // The blank line is newest, so nothing stands below A to be separated from it. A stays at
    // 378.8, as if the padding had not been written.
    expect("a padding line as the newest leaves no gap", {{"A", kBottom}});
    mLevel->AppendToConsole("B");
    // B now takes the lowest place. A moves up by B's 14 pixels and by 4.55 for the padding
    // between them: 378.8 - 14 - 4.55 = 360.25.
    expect("a padding line between lines leaves a quarter step",
           {{"B", kBottom}, {"A", kBottom - 14.0f + kStep * 0.25f}});

    mLevel->AppendToConsole("T", 30.0f, QuillmossColor(0, 0, 0, 1));
    mLevel->AppendToConsole("C");
    // A line's own height counts for what is above it. T stands 14 above C, at 364.8, and B stands
    // 32 above T, at 332.8. A follows 14 and the quarter step higher, at 314.25.
    expect("a line of height 30 takes 32 pixels",
           {{"C", kBottom}, {"T", kBottom - 14.0f}, {"B", kBottom - 46.0f}, {"A", kBottom - 60.0f + kStep * 0.25f}});

    ASSERT_TRUE(mLua.Run("BL_SetWaitForKeypress()"));
    // The prompt takes 378.8 and the newest text starts at 378.8 - 18.2 = 360.6. Distances between
    // the lines stay as they were.
    expect("the prompt is lowest and the log moves up a step", {{"PROMPT", kBottom},
                                                                {"C", kBottom + kStep},
                                                                {"T", kBottom + kStep - 14.0f},
                                                                {"B", kBottom + kStep - 46.0f},
                                                                {"A", kBottom + kStep - 60.0f + kStep * 0.25f}});
    Tick();
    EXPECT_EQ(drawn().front().mText, "PROMPT") << "no key yet";
    // The same tick without a key left the prompt standing, so it is the press of Enter and not
    // the passing of time that ends the wait.
    Tick(quilltest::keys::kKeyEnter);
    EXPECT_FALSE(mLevel->IsWaitingOnKeypress());
    EXPECT_EQ(drawn().front().mText, "C") << "the key ends the wait";
}

// ---- BL_WriteToConsole --------------------------------------------------------------------------
TEST_F(Console, WriteToConsoleFormsAndTheirPaddingLines)
{
    // The number of arguments decides the form. Two arguments take the second as the padding
    // switch. Size and colour count only from six arguments on, so the row with five falls back to
    // the plain grey style. Three, five or eight arguments leave the padding out. Where padding is
    // asked for, the class-wide switch must be on as well.
    const struct
    {
        const char* mCall;
        bool mPaddingSwitch;
        bool mColoured; // size 20, pure green
        bool mPadded;
    } cases[] = {
        {"BL_WriteToConsole('x')", true, false, true},
        {"BL_WriteToConsole('x')", false, false, false},
        {"BL_WriteToConsole('x', true)", true, false, true},
        {"BL_WriteToConsole('x', false)", true, false, false},
        {"BL_WriteToConsole('x', true, 1)", true, false, false},
        {"BL_WriteToConsole('x', 20, 0, 1, 0)", true, false, false},
        {"BL_WriteToConsole('x', 20, 0, 1, 0, 1)", true, true, true},
        {"BL_WriteToConsole('x', 20, 0, 1, 0, 1)", false, true, false},
        {"BL_WriteToConsole('x', 20, 0, 1, 0, 1, true)", true, true, true},
        {"BL_WriteToConsole('x', 20, 0, 1, 0, 1, false)", true, true, false},
        {"BL_WriteToConsole('x', 20, 0, 1, 0, 1, true, 0)", true, true, false},
    };
    for(const auto& c : cases)
    {
        Actor::xPrintPaddingLines = c.mPaddingSwitch;
        const size_t before = Count();
        ASSERT_TRUE(mLua.Run(c.mCall)) << mLua.LastError();
        const std::string where = std::string(c.mCall) + (c.mPaddingSwitch ? " padding on" : " padding off");
        // Padding is a separate line of one blank after the text, so a padded call adds two lines.
        const std::vector<std::string> want =
            c.mPadded ? std::vector<std::string>{"x", " "} : std::vector<std::string>{"x"};
        EXPECT_EQ(LinesSince(before), want) << where;
        // With padding the newest line, slot 0, is the blank, and the text itself is one slot
        // further back.
        const ConsoleString& line = mLevel->GetConsoleLines()[c.mPadded ? 1 : 0];
        if(c.mColoured) ExpectStyle(line, {0, 1, 0, 1}, 20.0f, where);
        else ExpectStyle(line, kGrey, kFontHeight, where);
    }

    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("BL_WriteToConsole()"));
    EXPECT_NE(capture.Take().find("BL_WriteToConsole: Failed, invalid argument list."), std::string::npos);
}

// ---- The actors' numbered lines ------------------------------------------------------------------
TEST_F(Console, NumberedLinesReadAsTheirCodesSay)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor* mira = Spawn("Mira", "Hall", 2);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(mira, nullptr);
    // One row for each code and speaker: mPlayer chooses between Wren, addressed as "you", and
    // Mira, named in the third person. Codes without a text, such as 25 and -1, still write an
    // error line and report success, but get no padding line. Code 14 for another actor is missing
    // here because it writes nothing. The visibility test below covers it.
    const struct
    {
        int mCode;
        bool mPlayer;
        const char* mText;
        Style mStyle;
        // Most lines use the font's height. The player's room arrivals, codes 10 and 12, are
        // larger at 20, and the passing of time, codes 14 and 19, is written at 18.
        float mSize;
        bool mSpacer;
    } cases[] = {
        {0, true, "Erroneous code 0.", kGrey, kFontHeight, false},
        {0, false, "Erroneous code 0.", kGrey, kFontHeight, false},
        {1, true, "You take the Lamp.", kGrey, kFontHeight, true},
        {1, false, "Mira takes the Lamp.", kGrey, kFontHeight, true},
        {2, true, "You equip the Lamp.", kGrey, kFontHeight, true},
        {2, false, "Mira equips the Lamp.", kGrey, kFontHeight, true},
        {3, true, "You drop the Lamp.", kGrey, kFontHeight, true},
        {3, false, "Mira drops the Lamp.", kGrey, kFontHeight, true},
        {4, true, "You drink the health potion, and immediately feel better.", kGreen, kFontHeight, true},
        {4, false, "Mira drinks the health potion, looking much better.", kGrey, kFontHeight, true},
        {5, true, "Do not use this printcode for combat!", kGrey, kFontHeight, false},
        {6, true, "You fall to the ground, too hurt to move!", kRed, kFontHeight, true},
        {6, false, "Mira falls to the ground, too hurt to move!", kGrey, kFontHeight, true},
        {7, true, "You vanish in a puff of logic.", kRed, kFontHeight, true},
        {7, false, "Defeated, Mira vanishes with a *poof*.", kGrey, kFontHeight, true},
        {8, true, "You get back up!", kGreen, kFontHeight, true},
        {8, false, "Mira gets back up!", kGrey, kFontHeight, true},
        {9, true, "Debug: Wren can't be present for an exit.", kGrey, kFontHeight, true},
        {9, false, "Mira goes east.", kGrey, kFontHeight, true},
        {10, true, "Entered Lamp.", kGrey, 20.0f, true},
        {10, false, "Mira arrives from east.", kGrey, kFontHeight, true},
        {11, true, "Debug: Wren can't be present for a fleeing exit.", kGrey, kFontHeight, true},
        {11, false, "Mira runs east, away from Lamp.", kGrey, kFontHeight, true},
        {12, true, "You run away! Entered Lamp.", kGrey, 20.0f, true},
        {12, false, "Mira arrives from east, running away from something.", kGrey, kFontHeight, true},
        {13, true, "You try to flee, but can't!", kRed, kFontHeight, true},
        {13, false, "Mira tries to flee but is blocked!", kGrey, kFontHeight, true},
        {14, true, "Time passes.", kGrey, 18.0f, true},
        {15, true, "You slump to the side, unable to focus on anything.", kRed, kFontHeight, true},
        {15, false, "Mira slumps to the side, totally unable to focus.", kGrey, kFontHeight, true},
        {16, true, "You straighten yourself, having recovered enough focus to act.", kGreen, kFontHeight, true},
        {16, false, "Mira straightens herself, having recovered enough focus to act.", kGrey, kFontHeight, true},
        {17, true, "You drink the potion, immediately feeling much more clear-headed.", kGreen, kFontHeight, true},
        {17, false, "Mira drinks the potion, and begins looking much more clear-headed.", kGrey, kFontHeight, true},
        {18, true, "You use the elixir to rejuvinate Wren!\n", kGrey, kFontHeight, true},
        {18, false, "Mira has been rejuvinated by an elixir, thanks to Lamp!\n", kGreen, kFontHeight, true},
        {19, true, "Time passes as you lie in a haze...\n", kGrey, 18.0f, true},
        {19, false, "Error! Only the player should use PRINTCODE_TIME_PASSES_STUNNED!\n", kGrey, kFontHeight, true},
        {25, true, "Error, no print code 25.", kGrey, kFontHeight, false},
        {-1, false, "Error, no print code -1.", kGrey, kFontHeight, false},
    };
    for(const auto& c : cases)
    {
        Actor* actor = c.mPlayer ? hero : mira;
        const std::string where = "code " + std::to_string(c.mCode) + (c.mPlayer ? " as the player" : " as another");
        const size_t before = Count();
        // "Lamp" fills the same argument whatever the code makes of it: an item in "You take the
        // Lamp.", a room in "Entered Lamp." and a helper in "thanks to Lamp!". "east" is the
        // direction, which the codes for taking or drinking ignore.
        EXPECT_TRUE(actor->PrintByCode(c.mCode, true, actor->GetName(), "Lamp", "east")) << where;
        const std::vector<std::string> want =
            c.mSpacer ? std::vector<std::string>{c.mText, " "} : std::vector<std::string>{c.mText};
        ASSERT_EQ(LinesSince(before), want) << where;
        ExpectStyle(mLevel->GetConsoleLines()[c.mSpacer ? 1 : 0], c.mStyle, c.mSize, where);
    }

    // Names are text, never a format, and a missing direction still reads.
    const size_t before = Count();
    mira->SetName("%n%s%x");
    // Item and direction are both null. The name passes through with its percent signs untouched,
    // and the missing direction is read as "somewhere".
    EXPECT_TRUE(mira->PrintByCode(9, false, mira->GetName(), nullptr, nullptr));
    // The text is the first of the new lines, because the padding line follows it.
    EXPECT_EQ(LinesSince(before).front(), "%n%s%x goes somewhere.");
}

TEST_F(Console, NumberedLinesOnlyWhereThePlayerCanSee)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor* mira = Spawn("Mira", "Hall", 2);
    Actor* ox = Spawn("Ox", "Yard", 2);
    // Built in C++ and not with Spawn, which would put it in a room. This actor has to stand
    // nowhere. The manager is given DeleteThis to free it.
    auto* drifter = new Actor();
    drifter->SetName("Drifter");
    EntityManager::Fetch()->RegisterPointer("Drifter", drifter, &RootObject::DeleteThis);
    // Without padding each written message is exactly one line, so the count below can be compared
    // with 1 or 0.
    Actor::xPrintPaddingLines = false;

    const struct
    {
        const char* mCase;
        Actor* rActor;
        int mCode;
        bool mOnlyIfPresent;
        // Being obscured is the state of the player and not of the speaker. It silences Mira in
        // the same room even when mOnlyIfPresent is false, while Wren's own line still comes
        // through.
        bool mObscured;
        bool mWritten;
    } cases[] = {
        {"in the player's room", mira, 3, true, false, true},
        {"in another room, only if present", ox, 3, true, false, false},
        {"in another room, wherever", ox, 3, false, false, true},
        {"in no room, only if present", drifter, 3, true, false, false},
        {"the player obscured hides everyone else", mira, 3, false, true, false},
        {"the player obscured still reads its own lines", hero, 3, true, true, true},
        {"time passing for another is never written", mira, 14, true, false, false},
    };
    for(const auto& c : cases)
    {
        if(c.mObscured) hero->AddObscurer(ox->GetID());
        else hero->RemoveObscurer(0);
        const size_t before = Count();
        // The result and the line count must agree: false means that nothing was added to the
        // console.
        EXPECT_EQ(c.rActor->PrintByCode(c.mCode, c.mOnlyIfPresent, c.rActor->GetName(), "Rope", nullptr), c.mWritten)
            << c.mCase;
        EXPECT_EQ(Count() - before, c.mWritten ? 1u : 0u) << c.mCase;
    }
}

// Calls the listing directly with lists made for the purpose, so the wording for none, one, two,
// three and four others is checked without rooms or walking. Two names are joined by "and" alone,
// while from three on there are commas, also before the "and".
TEST_F(Console, TheLineOfWhoElseIsHere)
{
    const struct
    {
        std::vector<std::string> mOthers;
        const char* mLine; // null: nothing is written
    } cases[] = {
        {{}, nullptr},
        {{"Mira"}, ">You can see Mira here."},
        {{"Mira", "Ox"}, ">You can see Mira and Ox here."},
        {{"Mira", "Ox", "Finch"}, ">You can see Mira, Ox, and Finch here."},
        {{"Mira", "Ox", "Finch", "Wisp"}, ">You can see Mira, Ox, Finch, and Wisp here."},
    };
    int made = 0;
    for(const auto& c : cases)
    {
        // The list only borrows its actors. The player lives on the stack and the others are
        // deleted by hand at the end of each case.
        AmberLinkedList actors(false);
        Actor player;
        player.SetPlayerControlled(true);
        player.SetName("Wren");
        // The player is in the list but must not appear in the line, and with no one else there
        // nothing is written. All entries share the key "X", so the names can come only from the
        // actors themselves.
        actors.AddElementAsTail("X", &player);
        std::vector<Actor*> others;
        for(const std::string& name : c.mOthers)
        {
            others.push_back(new Actor());
            others.back()->SetName(name.c_str());
            actors.AddElementAsTail("X", others.back());
        }
        const size_t before = Count();
        Actor::PrintEntitiesInRoom(&actors);
        if(c.mLine) EXPECT_EQ(LinesSince(before), (std::vector<std::string>{c.mLine, " "}));
        else EXPECT_EQ(Count(), before);
        for(Actor* other : others) delete other;
        made++;
    }
    EXPECT_EQ(made, 5);
}

// Walking in is what lists the others: the player's arrival names who stands
// there, another's arrival in the player's room names no one.
TEST_F(Console, ThePlayerWalkingInSeesWhoIsHere)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor* mira = Spawn("Mira", "Yard", 2);
    // Ox is spawned after Mira, and the expected line names them in that order.
    Spawn("Ox", "Yard", 2);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(mira, nullptr);
    Actor::xPrintPaddingLines = false;

    size_t before = Count();
    // A step is an action that spends the turn, so the turn is ended before each instruction to
    // give the actor a fresh one.
    hero->HandleEndOfTurn();
    // Hall's eastern connection leads to Yard, where both others stand. The list of names is the
    // last thing this walk writes.
    hero->HandleInstruction(kInstructionEast);
    std::vector<std::string> lines = LinesSince(before);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), ">You can see Mira and Ox here.");

    // Mira steps out and back in: her arrival is written, no list follows it.
    mira->HandleEndOfTurn();
    mira->HandleInstruction(kInstructionWest);
    mira->HandleEndOfTurn();
    // Taken again after Mira's step to Hall, so that only her return to Yard, where Wren stands,
    // is looked at.
    before = Count();
    mira->HandleInstruction(kInstructionEast);
    lines = LinesSince(before);
    // The loop below would pass on an empty list. This check makes sure that her arrival was
    // written at all.
    ASSERT_FALSE(lines.empty());
    for(const std::string& line : lines) EXPECT_EQ(line.find("You can see"), std::string::npos) << line;
}

TEST_F(Console, WhyThePlayerCannotMove)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor* wight = Spawn("Wight", "Yard", 2);
    CombatStats stats;
    // The third value is stamina. With 2 left the hero cannot pay for the flight tried in the
    // third row.
    stats.Set(10, 5, 2, 1, 1, 1);
    hero->SetCombatStatistics(stats);
    const struct
    {
        const char* mCase;
        // The rows build on each other and must keep their order. Each step removes the reason of
        // the row before, where needed, and brings in the next one on the same hero.
        std::function<void()> mSetUp;
        const char* mTarget;
        const char* mLine; // null: nothing
    } cases[] = {
        {"controlled", [&] { hero->SetOverrideScript("Somewhere.lua"); }, "Yard",
         "You can't move, something is controlling your actions!"},
        {"stunned",
         [&] {
             // The text "NULL" takes the override script off again. Otherwise the first reason
             // would still stand before the stun.
             hero->SetOverrideScript("NULL");
             hero->SetTurnsToRecovery(2);
         },
         "Yard", "You can't move, you're stunned!"},
        {"out of stamina beside a hostile",
         [&] {
             hero->SetTurnsToRecovery(0);
             hero->SetFleeingFlag(true);
             // Stamina matters for a flight, which takes both the fleeing flag and a hostile in
             // the same room. The next row sends the wight back to Yard, so this reason goes away
             // although the flag stays set.
             wight->SetRoomByName("Hall");
         },
         "Yard", "You can't run, you're out of stamina!"},
        {"lake-bound, away from the lake",
         [&] {
             wight->SetRoomByName("Yard");
             // The restriction is judged by the name of the target. Yard is refused, whereas
             // "Lakeside East" passes this check and ends at the undefined reason, as no other
             // cause is left.
             hero->SetMovementRestriction(true);
         },
         "Yard", "You can't move away from the lake as a rusalka."},
        {"lake-bound, to the lake", [] {}, "Lakeside East", "You can't move for an undefined reason!"},
        {"lake-bound, nowhere named", [] {}, nullptr, nullptr},
        {"nothing known", [&] { hero->SetMovementRestriction(false); }, "Yard",
         "You can't move for an undefined reason!"},
        {"in no room", [&] { hero->SetRoom(nullptr); }, "Yard", nullptr},
    };
    for(const auto& c : cases)
    {
        c.mSetUp();
        const size_t before = Count();
        hero->AppendNoMoveErrorToConsole(c.mTarget);
        if(!c.mLine)
        {
            // Without a target name, or without a room to leave, the function stays silent instead
            // of giving the undefined reason.
            EXPECT_EQ(Count(), before) << c.mCase;
            continue;
        }
        // Padding lines are still switched on in this test, yet one line is expected: these
        // refusals are written without padding.
        ASSERT_EQ(LinesSince(before), std::vector<std::string>{c.mLine}) << c.mCase;
        ExpectStyle(mLevel->GetConsoleLines()[0], kDarkRed, kFontHeight, c.mCase);
    }
}

// A script that makes flights dearer: the refusal names the same shortfall the test found.
TEST_F(Console, TheOutOfStaminaLineFollowsTheFleeCost)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Spawn("Wight", "Hall", 2);
    // The flag and the Wight in the same room make each move below count as a flight, so the cost
    // applies.
    hero->SetFleeingFlag(true);
    CombatStats stats;
    stats.Set(10, 5, 5, 1, 1, 1);
    hero->SetCombatStatistics(stats);
    // The scoped override starts at 3, and the loop sets its own cost for each row.
    ScopedStatic<int> cost(Actor::xBaseFleeCost, 3);
    const struct
    {
        int mCost, mStamina;
        bool mCanMove;
    } cases[] = {{3, 3, true}, {3, 2, false}, {5, 4, false}, {5, 5, true}, {1, 1, true}};
    for(const auto& c : cases)
    {
        Actor::xBaseFleeCost = c.mCost;
        hero->SetStamina(c.mStamina);
        // Stamina equal to the cost is enough: 3 of 3 and 5 of 5 may go, 2 of 3 and 4 of 5 may
        // not.
        EXPECT_EQ(hero->CanChangeRooms("Yard"), c.mCanMove) << c.mCost << "/" << c.mStamina;
        const size_t before = Count();
        hero->AppendNoMoveErrorToConsole("Yard");
        ASSERT_EQ(Count(), before + 1);
        // One line is written in each row, also where the move is allowed, since the function is
        // asked directly. It must be the stamina text exactly when CanChangeRooms said no, so both
        // sides are compared as truth values.
        EXPECT_EQ(Lines().back() == "You can't run, you're out of stamina!", !c.mCanMove)
            << c.mCost << "/" << c.mStamina;
    }
}

// ---- The player entity -----------------------------------------------------------------------------
TEST_F(Console, ThePlayerRemembersWhereAClickWentDownOnlyOnItsTurn)
{
    PlayerPony* player = PlayerPony::Fetch();
    // A click takes two ticks: one with the button down and one after its release. The mouse
    // position is set first so that the press is registered there, and the player is updated in
    // both ticks.
    auto click = [&](int x, int y) {
        mControls->SetMouseCoordsByCanvas(x, y, 0);
        mControls->InformOfPress(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        mControls->Update(1, 0);
        player->Update();
        mControls->PostUpdate();
        mControls->InformOfRelease(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        mControls->Update(1, 0);
        player->Update();
        mControls->PostUpdate();
    };
    click(40, 50);
    // -100 stands for no remembered press. The first click leaves it alone because the controls
    // are not enabled yet. The same click is repeated with them enabled.
    EXPECT_EQ(player->GetPressX(), -100) << "not the player's turn";
    Actor::xAreControlsEnabled = true;
    click(40, 50);
    EXPECT_EQ(player->GetPressX(), 40);
    EXPECT_EQ(player->GetPressY(), 50);
    EXPECT_EQ(Actor::xInstruction, -1) << "a click on no button orders nothing";

    player->AddToLockList("Cutscene|A");
    player->AddToLockList("Cutscene|A");
    player->AddToLockList("Cutscene|B");
    player->AddToLockList("Menu");
    player->AddToLockList(nullptr);
    // Removes each lock that begins with this text, including the one added twice. "Menu" remains,
    // so the controls are still locked until it is taken out by its full name. That they are free
    // afterwards also shows that the null added no lock.
    player->DelFromLockListPattern("Cutscene|");
    EXPECT_TRUE(player->AreControlsLocked());
    player->DelFromLockList("Menu");
    EXPECT_FALSE(player->AreControlsLocked());
    player->AddToLockList("Menu");
    // A reset with a name other than the full game reset already clears the locks and the
    // remembered press.
    player->Reset("Combat");
    EXPECT_FALSE(player->AreControlsLocked());
    EXPECT_EQ(player->GetPressX(), -100);
}

// ---- Context commands ------------------------------------------------------------------------------
TEST_F(Console, ContextCommandsNameThemselvesJudgeTargetsAndRun)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor* mira = Spawn("Mira", "Hall", 2);
    Actor* ox = Spawn("Ox", "Hall", 0);
    // The same script serves three purposes, told apart by its argument: 0 when it is registered
    // and names itself, 1 when a target is judged, and otherwise when it is carried out. Each push
    // is paired with a pop inside the script. giRuns counts the runs, so the test can tell when
    // the script was not called.
    mLua.Dir().Write("Talk.lua", "local n = LM_GetScriptArgument(0, 'N')\n"
                                 "giRuns = (giRuns or 0) + 1\n"
                                 "if n == 0 then CO_SetProperty('Name', 'Talk')\n"
                                 "elseif n == 1 then\n"
                                 "  CO_PushTarget() local team = Actor_GetProperty('Team') DL_PopActiveObject()\n"
                                 "  if team ~= 0 then CO_MarkTargetAsLegal() end\n"
                                 "else\n"
                                 "  CO_PushCaller() gsCaller = Actor_GetProperty('Name') DL_PopActiveObject()\n"
                                 "  CO_PushTarget() gsTarget = Actor_GetProperty('Name') DL_PopActiveObject()\n"
                                 "end\n");
    // Keeps the last argument it was run with and does nothing else, which shows the defaults for
    // name and judgement.
    mLua.Dir().Write("Quiet.lua", "giQuiet = LM_GetScriptArgument(0, 'N')\n");
    ASSERT_TRUE(mLua.Run("giRuns = 0\nCO_RegisterCommand('" + mLua.Dir().File("Talk.lua") + "')\nCO_RegisterCommand('" +
                         mLua.Dir().File("Quiet.lua") + "')\n"))
        << mLua.LastError();
    AmberLinkedList* commands = PlayerPony::Fetch()->GetContextCommandList();
    ASSERT_EQ(commands->GetListSize(), 2);
    auto* talk = static_cast<LuaContextOption*>(commands->GetElementBySlot(0));
    auto* quiet = static_cast<LuaContextOption*>(commands->GetElementBySlot(1));
    EXPECT_STREQ(talk->GetName(), "Talk");
    // The list entry is filed under the name the script gave itself, not under the script's path.
    EXPECT_STREQ(commands->GetNameOfElementBySlot(0), "Talk");
    EXPECT_STREQ(quiet->GetName(), "Unnamed Option") << "a script that names nothing";
    EXPECT_EQ(mLua.Number("giRuns"), 1);

    // Mira's team is 2 and Ox's is 0, and the script marks only targets whose team is not 0. A
    // target that is not marked counts as illegal.
    EXPECT_TRUE(talk->IsLegalOnTarget(hero, mira));
    EXPECT_FALSE(talk->IsLegalOnTarget(hero, ox));
    EXPECT_FALSE(quiet->IsLegalOnTarget(hero, mira)) << "never marks a target";
    // The last argument was 1, so the script did run to judge Mira. The refusal comes from the
    // missing mark.
    EXPECT_EQ(mLua.Number("giQuiet"), 1);
    EXPECT_FALSE(talk->IsLegalOnTarget(nullptr, mira));
    talk->ExecuteOnTarget(hero, mira);
    EXPECT_EQ(mLua.Text("gsCaller"), "Wren");
    EXPECT_EQ(mLua.Text("gsTarget"), "Mira");
    // One run for the registration, two for judging Mira and Ox, one for carrying it out. The
    // question with a null caller is not among them, so it was refused without running the script.
    EXPECT_EQ(mLua.Number("giRuns"), 4);

    // An option without a script refuses its target and does nothing when carried out. The
    // unchanged count shows that no other command's script ran in its place.
    LuaContextOption bare;
    EXPECT_FALSE(bare.IsLegalOnTarget(hero, mira));
    bare.ExecuteOnTarget(hero, mira);
    EXPECT_EQ(mLua.Number("giRuns"), 4);

    // The last pair outlives its run only while its actors do.
    EntityManager::Fetch()->RemovePointer("Mira");
    {
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run("CO_PushTarget() gsGone = Actor_GetProperty('Name') DL_PopActiveObject()\n"
                             "CO_PushCaller() gsAfter = Actor_GetProperty('Name') DL_PopActiveObject()\n"))
            << mLua.LastError();
        // The lost target gives an error from the property call, but the chunk goes on. The caller
        // is still registered, so its name can be read in the next line of the script.
        EXPECT_NE(capture.Take().find("Actor_GetProperty: Failed, rActiveObject was wrong type"), std::string::npos);
    }
    EXPECT_EQ(mLua.Text("gsAfter"), "Wren");

    PlayerPony::Fetch()->Reset("Combat");
    EXPECT_EQ(commands->GetListSize(), 2) << "other resets keep the commands";
    // Only this reset empties the command list. The text must match what Reset looks for.
    PlayerPony::Fetch()->Reset("full game reset");
    EXPECT_EQ(commands->GetListSize(), 0);
}

// The script removes its own command from the list and then still sets a property on it. The
// option therefore has to stay alive until its run is over, even though the list has let go of it.
TEST_F(Console, ACommandMayWipeTheListDuringItsOwnRun)
{
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor* mira = Spawn("Mira", "Hall", 2);
    mLua.Dir().Write(
        "Wipe.lua", "local n = LM_GetScriptArgument(0, 'N')\n"
                    "if n == 0 then CO_SetProperty('Name', 'Wipe') end\n"
                    "if n == 2 then CO_WipePlayerCommands() CO_SetProperty('Name', 'Still here') gsDone = 'yes' end\n");
    ASSERT_TRUE(mLua.Run("CO_RegisterCommand('" + mLua.Dir().File("Wipe.lua") + "')")) << mLua.LastError();
    AmberLinkedList* commands = PlayerPony::Fetch()->GetContextCommandList();
    auto* wipe = static_cast<LuaContextOption*>(commands->GetElementBySlot(0));
    // The wipe pointer must not be used after this call, because the command has left the list
    // during it.
    wipe->ExecuteOnTarget(hero, mira);
    // gsDone is set by the last statement of the script, after the wipe and the property call, so
    // "yes" means that the run reached its end.
    EXPECT_EQ(mLua.Text("gsDone"), "yes");
    EXPECT_EQ(commands->GetListSize(), 0);
}

TEST_F(Console, ContextCommandFunctionsReportMisuse)
{
    const struct
    {
        const char* mCall;
        const char* mPrinted;
    } cases[] = {
        {"CO_RegisterCommand()", "CO_RegisterCommand: Failed, invalid argument list."},
        {"CO_SetProperty()", "CO_SetProperty: Failed, invalid argument list."},
        {"CO_SetProperty('Name', 'X')", "CO_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
    };
    for(const auto& c : cases)
    {
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run(c.mCall)) << mLua.LastError();
        EXPECT_NE(capture.Take().find(c.mPrinted), std::string::npos) << c.mCall;
    }
    // Inside a command's run: a name with the wrong count is an unknown property.
    mLua.Dir().Write("Bad.lua", "CO_SetProperty('Name') CO_SetProperty('Colour', 'red')\n");
    // Bad.lua runs during the registration itself, so the capture has to start before that call.
    // The count in the messages includes the property name: 'Name' alone is 1 argument.
    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("CO_RegisterCommand('" + mLua.Dir().File("Bad.lua") + "')")) << mLua.LastError();
    const std::string printed = capture.Take();
    EXPECT_NE(printed.find("CO_SetProperty: Failed, cannot resolve Name with 1 args."), std::string::npos) << printed;
    EXPECT_NE(printed.find("CO_SetProperty: Failed, cannot resolve Colour with 2 args."), std::string::npos) << printed;
}

// Examining an actor tells its description, then only the statistics it has.
TEST_F(Console, ExaminingAnActorTellsOnlyWhatItHas)
{
    // Sets up the player on team 1. The infection line is meant for that team, so the rows with
    // team 1 are allies and those with team 2 are not.
    Spawn("Wren", "Hall", 1, true);
    Actor::xPrintPaddingLines = false;
    const struct
    {
        const char* mCase;
        bool mStats;
        int mTeam;
        // The value counts up while the text counts down: 12.5 is shown as 18 turns left. A value
        // of 0 still creates the variable but gives no line. The prop shows that without
        // statistics the infection is left out too.
        float mSlime; // below 0: no such variable
        std::vector<std::string> mLines;
    } cases[] = {
        {"a prop without statistics", false, 1, 12.0f, {"A thing."}},
        {"a fighter",
         true,
         2,
         -1.0f,
         {"A thing.", "Mira has 7/10 health left.", "Mira has 5/5 willpower left.", "Mira has 4/5 stamina left."}},
        {"an infected ally counts down",
         true,
         1,
         12.5f,
         {"A thing.", "Mira has 7/10 health left.", "Mira has 5/5 willpower left.", "Mira has 4/5 stamina left.",
          "Infected by a slime! (18 turns left)"}},
        {"infection is only for the player's team",
         true,
         2,
         12.0f,
         {"A thing.", "Mira has 7/10 health left.", "Mira has 5/5 willpower left.", "Mira has 4/5 stamina left."}},
        {"no turns yet, no infection",
         true,
         1,
         0.0f,
         {"A thing.", "Mira has 7/10 health left.", "Mira has 5/5 willpower left.", "Mira has 4/5 stamina left."}},
    };
    for(const auto& c : cases)
    {
        Actor mira;
        mira.SetName("Mira");
        mira.SetDescription("A thing.");
        mira.SetTeam(c.mTeam);
        if(c.mStats)
        {
            CombatStats stats;
            // Set fills the current values together with their maxima. Lowering two of them
            // afterwards gives 7/10 health and 4/5 stamina, while willpower stays at 5/5.
            stats.Set(10, 5, 5, 1, 1, 1);
            mira.SetCombatStatistics(stats);
            stats.mHealth = 7;
            stats.mStamina = 4;
            mira.SetCombatStatistics(stats);
        }
        if(c.mSlime >= 0.0f)
        {
            // The list takes this block together with FreeNumber as the way to release it, so the
            // test does not free it itself.
            auto* turns = static_cast<float*>(malloc(sizeof(float)));
            *turns = c.mSlime;
            mira.GetDataList()->DefineEntry("iSlimeTFTurns", turns, &DataList::FreeNumber);
        }
        const size_t before = Count();
        ContextMenu::ExamineTargetActor(&mira);
        EXPECT_EQ(LinesSince(before), c.mLines) << c.mCase;
    }
}

// ---- Actor_ rows ------------------------------------------------------------------------------------
TEST_F(Console, ActorRowsWriteShowPortraitsAndReadStatistics)
{
    // Mira first: she takes her turn before the player's stops the walk.
    Actor* mira = Spawn("Mira", "Hall", 2);
    Actor* hero = Spawn("Wren", "Hall", 1, true);
    Actor::xPrintPaddingLines = false;
    // These calls run with no active actor. The rows with a valid argument list therefore fail on
    // the object's type, and those with a wrong one fail on the list before that. The plain
    // message needs no actor and is written.
    const struct
    {
        const char* mCall;
        const char* mPrinted; // null: nothing on the error stream
        std::vector<std::string> mLines;
    } cases[] = {
        {"Actor_PrintMessage('Hello')", nullptr, {"Hello"}},
        {"Actor_PrintMessage()", "Actor_PrintMessage: Failed, invalid argument list.", {}},
        {"Actor_PrintMessage(1, true)", "Actor_PrintMessage: Failed, invalid argument list.", {}},
        {"Actor_PrintMessage(1, true, 'Mira')", "Actor_PrintMessage: Failed, invalid argument list.", {}},
        {"Actor_PrintMessage(1, true, 'Mira', 'Rope')", "Actor_PrintMessage: Failed, rActiveObject was wrong type", {}},
        {"Actor_OverridePortrait('ByPath')", "Actor_OverridePortrait: Failed, invalid argument list.", {}},
        {"Actor_OverridePortrait('Name', 'Face')", "Actor_OverridePortrait: Failed, rActiveObject was wrong type", {}},
        {"Actor_GetProperty('Health')", "Actor_GetProperty: Failed, rActiveObject was wrong type", {}},
        {"Actor_ExistsWithName()", "Actor_ExistsWithName: Failed, invalid argument list.", {}},
        {"Actor_IsXHostileToY(1)", "Actor_IsXHostileToY: Failed, invalid argument list.", {}},
    };
    for(const auto& c : cases)
    {
        const size_t before = Count();
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run(c.mCall)) << mLua.LastError();
        const std::string printed = capture.Take();
        if(c.mPrinted) EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << c.mCall << ": " << printed;
        else EXPECT_EQ(printed, "") << c.mCall;
        EXPECT_EQ(LinesSince(before), c.mLines) << c.mCall;
    }

    // A numbered line for the acting actor, from its own turn's script.
    mLua.Dir().Write("Mira.lua", "Actor_PrintMessage(1, true, 'Mira', 'Rope') Actor_FlagTurnComplete()\n");
    mira->SetAIScript(mLua.Dir().File("Mira.lua").c_str());
    // This count is used for both turns below. After the first one nothing may have been added, so
    // the lines found later belong to the second.
    const size_t before = Count();
    mLua.Dir().Write("Turn.lua", "giTurns = (giTurns or 0) + 1\n");
    EntityManager::Fetch()->SetTurnControlScript(mLua.Dir().File("Turn.lua").c_str());
    Actor::xAreControlsEnabled = false;
    // With the player in Yard, Mira's script runs in an empty Hall. Its second argument asks for
    // the line only if the player is present, so nothing is written.
    hero->SetRoomByName("Yard");
    EntityManager::Fetch()->UpdateTurns();
    EXPECT_EQ(LinesSince(before), std::vector<std::string>{}) << "Mira is out of the player's sight";
    hero->SetRoomByName("Hall");
    // Both turns are ended so that the next walk gives Mira another one and runs her script again,
    // this time with the player in her room.
    mira->HandleEndOfTurn();
    hero->HandleEndOfTurn();
    EntityManager::Fetch()->UpdateTurns();
    const std::vector<std::string> lines = LinesSince(before);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Mira takes the Rope.");

    // Portraits by path and by the active actor's registered name.
    AmberBitmap* face = quilltest::RegisterBlankImage("Root/Images/GUI/General/Face", 8, 8);
    // The mode is accepted in any letter case: "bypath" here and "ByPath" below do the same.
    ASSERT_TRUE(mLua.Run("Actor_OverridePortrait('bypath', 'Root/Images/GUI/General/Face')"));
    EXPECT_EQ(mLevel->GetActivePortrait(), face);
    ASSERT_TRUE(mLua.Run("Actor_OverridePortrait('ByPath', 'Root/Images/GUI/General/Nothing')"));
    // A path without an image clears the portrait instead of keeping the former one.
    EXPECT_EQ(mLevel->GetActivePortrait(), nullptr);
    // The name "Smile" belongs to Finch, who is active after the spawn. The same image is found
    // through the actor that was registered with it, so the portrait changes from null back to the
    // face.
    ASSERT_TRUE(
        mLua.Run("DL_PushActiveEntity() Actor_Spawn('Finch') Actor_SetProperty('Image', 'Smile', "
                 "'Root/Images/GUI/General/Face') Actor_OverridePortrait('Name', 'Smile') DL_PopActiveObject()"))
        << mLua.LastError();
    EXPECT_EQ(mLevel->GetActivePortrait(), face);

    // Statistics and the two class-wide switches.
    ASSERT_TRUE(mLua.Run("gbRolls = tostring(Actor_GetProperty('Print Combat Rolls'))\n"
                         "gbPad = tostring(Actor_GetProperty('Print Padding Lines'))\n"
                         "Actor_Spawn('Ox') Actor_SetProperty('StatMaxes', 10, 5, 4, 2, 3, 7)\n"
                         "giH = Actor_GetProperty('Health') giMH = Actor_GetProperty('MaxHealth')\n"
                         "giW = Actor_GetProperty('Willpower') giMW = Actor_GetProperty('MaxWillpower')\n"
                         "giA = Actor_GetProperty('Base Attack') giD = Actor_GetProperty('Base Defense')\n"
                         "giC = Actor_GetProperty('Base Accuracy') DL_PopActiveObject()\n"))
        << mLua.LastError();
    EXPECT_EQ(mLua.Text("gbRolls"), "true");
    // False because the test switched the padding off at its start, which shows that the script
    // reads the live value.
    EXPECT_EQ(mLua.Text("gbPad"), "false");
    const struct
    {
        const char* mGlobal;
        double mValue;
    } stats[] = {{"giH", 10}, {"giMH", 10}, {"giW", 5}, {"giMW", 5}, {"giA", 2}, {"giD", 3}, {"giC", 7}};
    for(const auto& s : stats) EXPECT_EQ(mLua.Number(s.mGlobal), s.mValue) << s.mGlobal;
}

TEST_F(Console, ActorRowsAfterTheirRoomIsGone)
{
    Actor* hero = Spawn("Wren", "Cellar", 1, true);
    ASSERT_NE(hero->GetCurrentRoom(), nullptr);
    // Rebuilt without the cellar: the actor stands nowhere, and says so.
    auto* hall = new BrackenholdRoom();
    hall->SetName("Hall");
    // Registering and finalizing again replaces the former rooms, Cellar among them. The hero's
    // pointer to its room must be dropped at that moment, or it would point to a room that no
    // longer exists.
    mLevel->RegisterRoom(hall);
    mLevel->FinalizeRooms();
    EXPECT_EQ(hero->GetCurrentRoom(), nullptr);
    ASSERT_TRUE(
        mLua.Run("DL_PushActiveEntity() Actor_Spawn('Probe') DL_PopActiveObject()\n"
                 "Actor_Spawn('Ghost') Actor_SetProperty('CurrentRoom', 'Cellar')\n"
                 "gsRoom = Actor_GetProperty('CurrentRoom') gbSeen = tostring(Actor_GetProperty('Is Player In Room'))\n"
                 "DL_PopActiveObject()\n"))
        << mLua.LastError();
    // Cellar no longer resolves, so the new actor ends up in no room. The script gets the text
    // "Null" and not a nil, and the question about the player answers false.
    EXPECT_EQ(mLua.Text("gsRoom"), "Null");
    EXPECT_EQ(mLua.Text("gbSeen"), "false");
    const size_t before = Count();
    // Even the player's own line is held back when it stands in no room, and the refusal to move
    // stays silent for the same reason.
    EXPECT_FALSE(hero->PrintByCode(3, true, "Wren", "Rope", nullptr));
    hero->AppendNoMoveErrorToConsole("Yard");
    EXPECT_EQ(Count(), before);
}
}

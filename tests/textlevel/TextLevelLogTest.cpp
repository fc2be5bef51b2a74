// The text level's log, instruction queue and command line: typed and run
// commands with the lines they leave in the log, blockers released by a key,
// the reveal stagger, the line cap, the history keys and queued scripts.
#include "TextLevelFixture.h"

#include "ControlFixture.h"

#include "Classes/GUI/StringEntry/StringEntry.h"

#include <gtest/gtest.h>

using namespace quilltest;

namespace
{
// Answers a few commands with queued text; remembers what it was given.
const char* const kHandler = R"(
local s = LM_GetScriptArgument(0)
gsHeard = s
if(s == "look") then
    TL_SetProperty("Append", "A quiet hall.\nA door to the north.")
elseif(s == "go north") then
    TL_SetProperty("Append", "You go north.")
elseif(s == "") then
    TL_SetProperty("Append", "Say something.")
elseif(s == "wait") then
    TL_SetProperty("Append", "Time passes.")
    TL_SetProperty("Create Blocker")
    TL_SetProperty("Append", "Something stirs.")
else
    TL_SetProperty("Append", "You cannot " .. s .. ".")
end
)";

class TextLog : public TextLevelFixture
{
};

// The cases share one level and its growing log, so each compares just as many of the newest lines
// as it expects.
TEST_F(TextLog, CommandsLeaveTheirEchoAndTheHandlersAnswer)
{
    struct Case
    {
        const char* mTyped;
        const char* mHeard;
        std::vector<std::string> mLines; // oldest first
    };
    // The echo keeps the typed capitals but loses the leading spaces, while the handler hears the
    // text in lower case: "  Go NORTH" is echoed as "> Go NORTH" and heard as "go north". The
    // percent signs must come through untouched, which fails if the text is ever used as a printf
    // format. A line of spaces counts as an empty command.
    const std::vector<Case> cases = {
        {"look", "look", {"> look", "A quiet hall.", "A door to the north."}},
        {"  Go NORTH", "go north", {"> Go NORTH", "You go north."}},
        {"%s%d %n", "%s%d %n", {"> %s%d %n", "You cannot %s%d %n."}},
        {"", "", {"> ", "Say something."}},
        {"   ", "", {"> ", "Say something."}},
        {"Jump", "jump", {"> Jump", "You cannot jump."}},
    };
    MakeLevel(kHandler);
    for(const Case& c : cases)
    {
        Level()->RunCommand(c.mTyped);
        // Checked before the tick: the handler has already run inside RunCommand, while the answer
        // it queued is read from the log after the tick.
        EXPECT_EQ(mLua.Text("gsHeard"), c.mHeard) << c.mTyped;
        Tick();
        EXPECT_EQ(Newest(c.mLines.size()), c.mLines) << c.mTyped;
        EXPECT_EQ(Level()->GetLogScroll(), 0);
    }
}

TEST_F(TextLog, ATypedLineIsEchoedAtOnceAndAnsweredOnTheNextTick)
{
    MakeLevel(kHandler);
    for(char c : std::string("look")) TapKey(4 + (c - 'a'));
    // Enter is pressed by hand instead of through TypeLine, which would run both ticks and hide
    // the state between echo and answer.
    mControls->InformOfPress(keys::kKeyEnter, cxNotFromDevice, cxNotFromDevice);
    Tick();
    EXPECT_EQ(Log(), std::vector<std::string>{"> look"}) << "the echo, before the answer";
    EXPECT_EQ(mLua.Text("gsHeard"), "look");
    mControls->InformOfRelease(keys::kKeyEnter, cxNotFromDevice, cxNotFromDevice);
    Tick();
    EXPECT_EQ(Newest(3), (std::vector<std::string>{"> look", "A quiet hall.", "A door to the north."}));
    EXPECT_STREQ(Level()->GetCommandEntry()->GetString(), "") << "the line is cleared";
    ASSERT_EQ(Level()->GetHistory().size(), 1u);
    EXPECT_EQ(Level()->GetHistory().front(), "look");
}

TEST_F(TextLog, ABlockerHoldsTheRestUntilAKeyIsPressed)
{
    MakeLevel(kHandler);
    Level()->RunCommand("wait");
    // The handler queued a text, a blocker and a second text; this tick plays the first text and
    // stops at the blocker.
    Tick();
    EXPECT_EQ(Newest(2), (std::vector<std::string>{"> wait", "Time passes."}));
    EXPECT_TRUE(Level()->IsBlocked());
    Tick(5);
    EXPECT_EQ(Log().front(), "Time passes.") << "no key, nothing more";
    EXPECT_TRUE(Level()->IsBlocked());

    // While blocked the command line takes no keys.
    mControls->InformOfPress(4, cxNotFromDevice, cxNotFromDevice);
    // Scancode 4 is the letter a, so it would show in the command entry if the blocked level
    // passed it on. The held-back text is looked for after one more tick.
    Tick();
    EXPECT_FALSE(Level()->IsBlocked()) << "any key releases the blocker";
    EXPECT_STREQ(Level()->GetCommandEntry()->GetString(), "") << "the releasing key is not typed";
    mControls->InformOfRelease(4, cxNotFromDevice, cxNotFromDevice);
    Tick();
    EXPECT_EQ(Log().front(), "Something stirs.");
    EXPECT_EQ(Level()->GetQueueLength(), 0u);
}

TEST_F(TextLog, LinesAreRevealedInStepsAndBlankLinesDoNotDelayTheNext)
{
    MakeLevel();
    // Three appends give five log lines: the first splits at its newlines into four, the second
    // gives one, and the empty text gives none. The blank line is stored as a single space.
    Level()->RegisterAppend("first line\nsecond line\n\nfourth line");
    Level()->RegisterAppend("[POS:200]Key");
    Level()->RegisterAppend("");
    Tick();
    const std::deque<TextLogLine>& log = Level()->GetLog();
    ASSERT_EQ(log.size(), 5u);
    // Newest first: the positioning line, then the fourth, the blank, the second and the first.
    EXPECT_EQ(log[4].mText, "first line");
    EXPECT_EQ(log[3].mText, "second line");
    EXPECT_EQ(log[2].mText, " ");
    EXPECT_EQ(log[1].mText, "fourth line");
    EXPECT_EQ(log[0].mText, "[POS:200]Key");
    // Stamped with the stagger as they were added: -3, -6, -9, -9, then -12 + 1.
    EXPECT_EQ(log[4].mRevealTimer, -3);
    EXPECT_EQ(log[3].mRevealTimer - log[4].mRevealTimer, -3);
    EXPECT_EQ(log[2].mRevealTimer, log[1].mRevealTimer) << "a blank line shows with the line after it";
    EXPECT_EQ(log[0].mRevealTimer, log[1].mRevealTimer - 3 + 1);
    EXPECT_TRUE(Level()->WasTextAppendedThisTick()) << "an empty text still counts as appended";
    // The newest line starts furthest back, at -12 + 1 = -11, so twelve ticks are enough at one
    // step a tick.
    Tick(12);
    EXPECT_GE(Level()->GetLog()[0].mRevealTimer, 0) << "every line shows within a few ticks";
    EXPECT_EQ(Level()->GetLineStagger(), -3) << "the stagger recovers to -3";
}

TEST_F(TextLog, TheLogKeepsItsNewestHundredLines)
{
    MakeLevel();
    for(int i = 0; i < 150; i++) Level()->RegisterAppend(("line " + std::to_string(i)).c_str());
    Tick();
    ASSERT_EQ(Level()->GetLog().size(), 100u);
    EXPECT_EQ(Level()->GetLog().front().mText, "line 149");
    EXPECT_EQ(Level()->GetLog().back().mText, "line 50");
}

TEST_F(TextLog, LongTextIsWrappedToTheLogWidth)
{
    MakeLevel();
    // 8 pixels a character, 4 a space: 925 pixels hold about 100 letters.
    std::string words;
    // A word with its space is 4 * 8 + 4 = 36 pixels, so forty of them take 1440 and cannot fit on
    // one line of 925.
    for(int i = 0; i < 40; i++) words += "word ";
    Level()->RegisterAppend(words.c_str());
    Tick();
    ASSERT_GE(Level()->GetLog().size(), 2u);
    const std::deque<TextLogLine>& log = Level()->GetLog();
    for(size_t i = 0; i < log.size(); i++)
    {
        size_t width = 0;
        for(char c : log[i].mText) width += c == ' ' ? 4 : 8;
        // The extra 4 pixels allow for one space left at the end of a line.
        EXPECT_LE(width, 925u + 4u) << log[i].mText;
        // Every line but the last holds as many words as fit.
        if(i > 0) EXPECT_GT(width, 925u - 40u) << log[i].mText;
    }
}

TEST_F(TextLog, HistoryKeysWalkBackAndForth)
{
    MakeLevel(kHandler);
    // None of these is "wait", so no blocker is queued that would swallow the first history key
    // below.
    for(const char* command : {"oldest", "x", "middle", "newest"}) Level()->RunCommand(command);
    ASSERT_EQ(Level()->GetHistory().size(), 3u) << "a one-character command is not kept";
    struct Step
    {
        int mKey;
        const char* mShown;
        int mCursor;
    };
    // Cursor 0 is the newest command and -1 means none is picked. Going up past the oldest empties
    // the entry but leaves the cursor at 2, so the next Down shows "middle" at 1 rather than
    // "oldest" again. Going down past the newest empties the entry and stays at -1.
    const std::vector<Step> steps = {
        {keys::kKeyUp, "newest", 0}, {keys::kKeyUp, "middle", 1},   {keys::kKeyUp, "oldest", 2},
        {keys::kKeyUp, "", 2},       {keys::kKeyDown, "middle", 1}, {keys::kKeyDown, "newest", 0},
        {keys::kKeyDown, "", -1},    {keys::kKeyDown, "", -1},
    };
    int i = 0;
    for(const Step& step : steps)
    {
        TapKey(step.mKey);
        EXPECT_STREQ(Level()->GetCommandEntry()->GetString(), step.mShown) << "step " << i;
        EXPECT_EQ(Level()->GetHistoryCursor(), step.mCursor) << "step " << i;
        i++;
    }
}

TEST_F(TextLog, QueuedScriptsGetTheirValuesAndNullForMissingOnes)
{
    MakeLevel();
    mLua.Dir().Write("Exec.lua", "gsArgs = LM_GetNumOfArgs() .. ':' .. LM_GetScriptArgument(0) .. ',' .. "
                                 "LM_GetScriptArgument(1)\nTL_SetProperty('Append', 'from the script')");
    const std::string path = mLua.Dir().File("Exec.lua");
    // The count says 2 but one value follows, so the script must see two arguments with the second
    // reading "Null".
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Exec Script', '" + path + "', 2, 'only')")) << mLua.LastError();
    // Queued before the tick, so it stands behind the script but ahead of the text that the script
    // appends when it runs.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Append', 'after')"));
    Tick();
    EXPECT_EQ(mLua.Text("gsArgs"), "2:only,Null");
    EXPECT_EQ(Newest(2), (std::vector<std::string>{"after", "from the script"}))
        << "what a queued script queues plays in the same walk, behind what was there";
}

TEST_F(TextLog, PortraitInstructionsMoveImagesBetweenSlots)
{
    MakeLevel();
    ASSERT_TRUE(mLua.Run(R"(
        TL_SetProperty("Default Image", "Hall", "Root/Images/TxtAdv/Navigation/Look", 0)
        TL_SetProperty("Register Image", "Guard", "Root/Images/TxtAdv/Navigation/North", 0)
        TL_SetProperty("Register Image", "NOMOD", "Root/Images/TxtAdv/Navigation/South", 0)
        TL_SetProperty("Register Image", "Far", "Null", 9)
    )")) << mLua.LastError();
    Tick();
    // The default image keeps its own name although other images are registered after it.
    EXPECT_STREQ(Level()->GetDefaultImageName(), "Hall");
    EXPECT_STREQ(Level()->GetCurrentImageName(), "Far") << "a slot outside 0 to 7 still names the image";
    EXPECT_NE(Level()->GetPortraitImage(0), nullptr);
    EXPECT_EQ(Level()->GetPortraitCrossfade(), 15);
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Unregister Image')"));
    Tick();
    EXPECT_EQ(Level()->GetPortraitImage(0), nullptr);
    // Unregistering empties the current slot, but an image remains in the previous one and the
    // current name becomes empty.
    EXPECT_NE(Level()->GetPreviousPortraitImage(0), nullptr);
    EXPECT_STREQ(Level()->GetCurrentImageName(), "");
}
}

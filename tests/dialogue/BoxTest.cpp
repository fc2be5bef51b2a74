// The world dialogue box tick by tick: how long a page takes to type out,
// its voice ticks, blocks, closing, and the decisions chosen by the controls.
#include "DialogueFixture.h"
#include "GetterTable.h"

#include "Classes/GUI/StringEntry/StringEntry.h"

namespace
{
using dialoguetest::DialogueTest;
using dialoguetest::kActivate;
using dialoguetest::kCancel;
using dialoguetest::kDown;
using dialoguetest::kUp;

// Activate and Cancel are held keys, AutoHasten and Instant are flags on the box, and Plain uses
// neither.
enum class Speed
{
    Plain,
    Activate,
    Cancel,
    AutoHasten,
    Instant,
};

struct RevealCase
{
    int mGlyphs;
    Speed mSpeed;
    int mTicks;      // updates until the page is typed out
    int mVoiceTicks; // voice ticks meanwhile
};

class Reveal : public DialogueTest, public ::testing::WithParamInterface<RevealCase>
{
};

// Glyph k starts at progress -2k, gains the step each update and is typed out
// above 3; a voice tick sounds every interval updates while a glyph appears.
TEST_P(Reveal, TypesOutInTheseTicks)
{
    const RevealCase& c = GetParam();
    mBox->Show();
    // Both flags are written for every case, true or false, so at most one way of hurrying the
    // page is in force.
    mBox->SetAutoHastenFlag(c.mSpeed == Speed::AutoHasten);
    mBox->SetInstantTextFlag(c.mSpeed == Speed::Instant);
    mBox->AppendString(std::string(static_cast<size_t>(c.mGlyphs), 'a').c_str());
    std::vector<int> held;
    // Plain and the two flag cases leave the list empty, so no key is held while the page types
    // out.
    if(c.mSpeed == Speed::Activate) held = {kActivate};
    if(c.mSpeed == Speed::Cancel) held = {kCancel};
    // The box counts voice ticks as a running total, so the page's share is the difference.
    const int before = mBox->GetVoiceTicksPlayed();
    EXPECT_EQ(TypeOut(held), c.mTicks);
    EXPECT_EQ(mBox->GetVoiceTicksPlayed() - before, c.mVoiceTicks);
    // The first line has to exist even for the page of no glyphs, since at(0) throws on an empty
    // list; the loop then simply has nothing to check.
    for(const DialogueGlyph& glyph : mBox->ResolveActiveDialogueList().at(0)) EXPECT_EQ(glyph.mAlpha, 1.0f);
    EXPECT_TRUE(mBox->IsVisible()) << "a held key only hastens the page";
}

// The tick counts fit a step of 1 without help, 3 with Activate or auto hasten and 10 with Cancel.
// In a page of 5 the last glyph starts at -8: 12 steps of 1 bring it to 4, just above 3, as do 4
// steps of 3. In a page of 100 it starts at -198, reaches 2 after 20 steps of 10 and 12 after the
// 21st. An empty page still takes one update.
INSTANTIATE_TEST_SUITE_P(Speeds, Reveal,
                         ::testing::Values(RevealCase{1, Speed::Plain, 4, 1}, RevealCase{5, Speed::Plain, 12, 3},
                                           RevealCase{5, Speed::Activate, 4, 1}, RevealCase{5, Speed::AutoHasten, 4, 1},
                                           RevealCase{5, Speed::Cancel, 2, 0}, RevealCase{20, Speed::Cancel, 5, 0},
                                           RevealCase{100, Speed::Cancel, 21, 3}, RevealCase{5, Speed::Instant, 1, 0},
                                           RevealCase{0, Speed::Plain, 1, 0}));

// Alpha is a quarter of the progress, held at 0 below zero. The first glyph runs through 1, 2, 3,
// 4; the second starts at -2, so it runs through -1, 0, 1, 2 and appears on the third tick.
// Quarters are exact in a float, so plain equality works.
TEST_F(DialogueTest, GlyphsFadeInOverFourTicks)
{
    mBox->Show();
    mBox->AppendString("ab");
    const float first[] = {0.25f, 0.5f, 0.75f, 1.0f};
    const float second[] = {0.0f, 0.0f, 0.25f, 0.5f};
    for(int t = 0; t < 4; t++)
    {
        Tick();
        const DialogueLine& line = mBox->ResolveActiveDialogueList().at(0);
        EXPECT_EQ(line[0].mAlpha, first[t]) << "tick " << t + 1;
        EXPECT_EQ(line[1].mAlpha, second[t]) << "tick " << t + 1;
    }
}

// A shown box cleared halfway through a spooky page answers like a shown box
// cleared before any page, and the next page then types out the same way on both.
TEST_F(DialogueTest, ABoxClearedMidPageTypesTheNextPageLikeANewOne)
{
    using W = WorldDialogue;
    // The page row packs each glyph's character, progress, alpha and spooky mark into one string,
    // so a single comparison covers the whole page and a failure shows where it differs.
    const std::vector<quilltest::GetterRow<W>> rows = {
        {"text flowing", [](W& b) { return quilltest::AnswerOf(b.HasTextFlowing()); }, true},
        {"page",
         [](W& b) {
             std::string page;
             for(const DialogueLine& line : b.ResolveActiveDialogueList())
             {
                 // Marks each line, so a page with one empty line doesn't read the same as a page
                 // with no lines.
                 page += "|";
                 for(const DialogueGlyph& g : line)
                     page += std::string(1, static_cast<char>(g.mCharacter)) + std::to_string(g.mProgress) + "/" +
                             quilltest::AnswerOf(g.mAlpha) + (g.mIsSpooky ? "s" : "") + " ";
             }
             return page;
         },
         true}};
    // Takes the box as an argument, so both boxes get the same kind of update with no key pressed.
    auto tick = [this](W& box) {
        mControls->Update(1, 0);
        box.Update();
        mControls->PostUpdate();
    };
    // Goes through Show and Clear like the other box, so the interrupted page is the only
    // difference in their past.
    W fresh;
    fresh.Show();
    fresh.Clear();

    mBox->Show();
    mBox->AppendString("[SPOOKY]Who goes there, so late");
    // The text has 23 glyphs and the last starts at -44, so five updates leave the page well short
    // of typed out.
    for(int i = 0; i < 5; i++) tick(*mBox);
    // Makes sure the two boxes really differ before Clear; otherwise their agreement afterwards
    // would show nothing.
    quilltest::ExpectOnlyUsedRowsDiffer(rows, *mBox, fresh);
    mBox->Clear();
    quilltest::ExpectSameAnswers(rows, *mBox, fresh);

    // Compared as differences, because the first box may already have sounded ticks on its spooky
    // page.
    int voiceTicks[2] = {};
    W* boxes[2] = {mBox, &fresh};
    for(int b = 0; b < 2; b++)
    {
        const int before = boxes[b]->GetVoiceTicksPlayed();
        boxes[b]->AppendString(" Only the keeper"); // a leading space is dropped on a new page
        // Eight updates stop partway through the 15 glyphs, where text is still flowing and the
        // glyphs are at different stages, so a leftover offset would show.
        for(int i = 0; i < 8; i++) tick(*boxes[b]);
        voiceTicks[b] = boxes[b]->GetVoiceTicksPlayed() - before;
    }
    quilltest::ExpectSameAnswers(rows, *mBox, fresh);
    EXPECT_EQ(voiceTicks[0], voiceTicks[1]);
}

// A plain page of five glyphs sounds three voice ticks, so a count of 0 means they were held back.
TEST_F(DialogueTest, TheSilenceFlagAndTheFlashHoldTheVoiceTicks)
{
    mBox->Show();
    mBox->SetSilenceFlag(true);
    mBox->AppendString("aaaaa");
    TypeOut();
    EXPECT_EQ(mBox->GetVoiceTicksPlayed(), 0);

    mBox->Show();
    // Starts the flash at tick 31, the first silencing tick in the test below. The page needs 12
    // updates, which takes it to about 43, far from the end of the silent stretch at 270.
    mBox->ActivateFlash(31);
    mBox->AppendString("aaaaa");
    TypeOut();
    EXPECT_EQ(mBox->GetVoiceTicksPlayed(), 0) << "the flash silences voice ticks";
    EXPECT_TRUE(mBox->IsFlashSuppressingTicks());
}

// The flash silences voice ticks from tick 31 to 270 but stays active until 314, so being active
// and being silent are separate answers.
TEST_F(DialogueTest, AFlashEndsAtTick315)
{
    mBox->Show();
    mBox->ActivateFlash(0);
    const struct
    {
        int mTick;
        bool mActive, mSilencing;
    } marks[] = {{30, true, false},  {31, true, true},   {270, true, true},
                 {271, true, false}, {314, true, false}, {315, false, false}};
    int t = 0;
    for(const auto& mark : marks)
    {
        while(t < mark.mTick)
        {
            mBox->Update();
            t++;
        }
        EXPECT_EQ(mBox->IsFlashActive(), mark.mActive) << "tick " << mark.mTick;
        EXPECT_EQ(mBox->IsFlashSuppressingTicks(), mark.mSilencing) << "tick " << mark.mTick;
    }
}

TEST_F(DialogueTest, AHardBlockWaitsForAKeyAndASoftBlockReleasesItselfAfter25Ticks)
{
    mBox->Show();
    mBox->AppendString("A[BLOCK]B");
    TypeOut();
    // A hundred ticks are four times the wait that releases a soft block, so a hard block with any
    // such timer would have let go.
    for(int t = 0; t < 100; t++) Tick();
    EXPECT_TRUE(mBox->IsBlocking()) << "a hard block waits";
    Tick({kActivate});
    EXPECT_FALSE(mBox->IsBlocking());
    TypeOut();
    // The text after the block joins the same line, and the tag itself leaves nothing in the page.
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"AB"});

    // Showing the box again starts an empty page; otherwise the second text would follow the first
    // "AB".
    mBox->Show();
    mBox->AppendString("A[SOFTBLOCK]B");
    TypeOut();
    for(int t = 0; t < 24; t++) Tick();
    EXPECT_TRUE(mBox->IsBlocking()) << "24 ticks";
    Tick();
    EXPECT_FALSE(mBox->IsBlocking()) << "the 25th tick releases it";
    // B counts as part of the page as soon as the block is released, before it has been typed out.
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"AB"});
    EXPECT_TRUE(mBox->IsVisible());
}

TEST_F(DialogueTest, HoldingActivateAndCancelSkipsBlocksAndClosesTheLastPage)
{
    mBox->Show();
    mBox->AppendString("A[BLOCK]B[BLOCK]C");
    // The second argument of Tick holds the keys down, while the first gives keys pressed on that
    // tick. The limit of 40 ends the loop if the box never closes.
    for(int t = 0; t < 40 && mBox->IsVisible(); t++) Tick({}, {kActivate, kCancel});
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"ABC"});
    EXPECT_FALSE(mBox->IsVisible());
}

TEST_F(DialogueTest, ClosingFadesOverThirtyTicksAndWipesThePage)
{
    mBox->Show();
    mBox->AppendString("Bye");
    TypeOut();
    Tick({kActivate});
    // IsVisible is already false while the box is still fading; only the visibility state, 2
    // during the fade and 0 after it, tells the two apart.
    EXPECT_FALSE(mBox->IsVisible()) << "not visible from the first closing tick";
    EXPECT_EQ(mBox->GetVisibilityState(), 2);
    // After the tick with the key press come 29 updates still in state 2; the 30th hides the box
    // and empties its page.
    for(int t = 0; t < 29; t++) mBox->Update();
    EXPECT_EQ(mBox->GetVisibilityState(), 2);
    mBox->Update();
    EXPECT_EQ(mBox->GetVisibilityState(), 0);
    EXPECT_TRUE(mBox->ResolveActiveDialogueList().empty());
}

TEST_F(DialogueTest, AContinuationScriptRunsInsteadOfClosing)
{
    // Recorder gives the path of a script that stores its argument in the named global, which is
    // how the test sees that the script ran and what it was passed.
    const std::string next = Recorder("Next.lua", "gsNext");
    Lua("WD_SetProperty('Show') WD_SetProperty('Append', 'Page one') WD_SetProperty('Continuation', '" + next +
        "', 'two')");
    TypeOut();
    Tick({kActivate});
    EXPECT_EQ(mLua->Text("gsNext"), "two");
    EXPECT_TRUE(mBox->IsVisible());
    // The continuation is dropped once it has run, so the second key press finds none and closes
    // the box.
    Tick({kActivate});
    EXPECT_FALSE(mBox->IsVisible()) << "the continuation was used up";

    // Half a continuation (no argument) closes the box.
    Lua("WD_SetProperty('Show') WD_SetProperty('Append', 'x') WD_SetProperty('Continuation', '" + next + "', 3)");
    TypeOut();
    Tick({kCancel});
    EXPECT_FALSE(mBox->IsVisible());
}

// ---- Decisions ------------------------------------------------------------------------------
struct DecisionCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* mName;
    std::vector<std::vector<int>> mTaps; // one entry a tick ({} waits)
    // Checked only when nothing was chosen, since a choice ends decision mode.
    int mCursor;
    const char* mChosen; // the argument the chosen script got, or "" for none
};

class Decisions : public DialogueTest, public ::testing::WithParamInterface<DecisionCase>
{
};

TEST_P(Decisions, AreChosenByTheControls)
{
    const DecisionCase& c = GetParam();
    const std::string pick = Recorder("Pick.lua", "gsPicked");
    // Decision mode is switched on before the choices are added, because choices added earlier are
    // dropped. The global starts as an empty string, so "no script ran" compares equal to an empty
    // mChosen.
    Lua("gsPicked = ''\nWD_SetProperty('Show')\nWD_SetProperty('Append', 'Which way?')\n"
        "WD_SetProperty('Activate Decisions')\n"
        "WD_SetProperty('Add Decision', 'North', '" +
        pick +
        "', 'north')\n"
        "WD_SetProperty('Add Decision', 'South', '" +
        pick + "', 'south')\n");
    TypeOut();
    for(const std::vector<int>& taps : c.mTaps) Tick(taps);
    EXPECT_EQ(mLua->Text("gsPicked"), c.mChosen);
    // An empty mChosen means the box must still be waiting for a choice; otherwise the mode and
    // its list of choices must be gone.
    if(!*c.mChosen)
    {
        EXPECT_TRUE(mBox->IsDecisionMode());
        EXPECT_EQ(mBox->GetDecisionCursor(), c.mCursor);
    }
    else
    {
        EXPECT_FALSE(mBox->IsDecisionMode());
        EXPECT_TRUE(mBox->GetDecisions().empty());
    }
}

// One update with no key pressed.
const std::vector<int> kWait{};
// Activate is first accepted on the sixth update after the page is typed out; the fifth is too
// soon. The cursor moves from the first update on, and those updates count towards the six. It
// stops at either end of the two choices, so three presses of Down still leave it at 1, on South.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decisions,
    ::testing::Values(DecisionCase{"ActivateTooSoon", {{kActivate}}, 0, ""},
                      DecisionCase{"FifthUpdateTooSoon", {kWait, kWait, kWait, kWait, {kActivate}}, 0, ""},
                      DecisionCase{"SixthUpdate", {kWait, kWait, kWait, kWait, kWait, {kActivate}}, 0, "north"},
                      DecisionCase{"Down", {{kDown}, kWait, kWait, kWait, kWait, {kActivate}}, 1, "south"},
                      DecisionCase{"NoWrapDown", {{kDown}, {kDown}, {kDown}, kWait, kWait, {kActivate}}, 1, "south"},
                      DecisionCase{"NoWrapUp", {{kUp}, kWait, kWait, kWait, kWait, {kActivate}}, 0, "north"},
                      DecisionCase{"DownUp", {{kDown}, {kUp}}, 0, ""},
                      DecisionCase{"CancelChoosesNothing", {kWait, kWait, kWait, kWait, kWait, {kCancel}}, 0, ""}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.mName); });

TEST_F(DialogueTest, ChoicesAddedBeforeDecisionModeAreDroppedAndThePageClosesAsUsual)
{
    const std::string pick = Recorder("Pick.lua", "gsPicked");
    // Adding the choice before switching the mode on loses it, so the box enters decision mode
    // with an empty list.
    Lua("WD_SetProperty('Show') WD_SetProperty('Append', 'Hm')\n"
        "WD_SetProperty('Add Decision', 'North', '" +
        pick +
        "', 'north')\n"
        "WD_SetProperty('Activate Decisions')");
    EXPECT_TRUE(mBox->GetDecisions().empty());
    TypeOut();
    // One update after typing is needed for the box to notice the empty list and leave decision
    // mode; the key then closes it like a plain page.
    Tick();
    EXPECT_FALSE(mBox->IsDecisionMode()) << "an empty list ends decision mode";
    Tick({kActivate});
    EXPECT_FALSE(mBox->IsVisible());
}

TEST_F(DialogueTest, AChoiceWhoseScriptAppendsContinuesThePage)
{
    // The leading space is kept here, because the reply joins the page that holds "Go?" instead of
    // starting a new one.
    mLua->Dir().Write("Reply.lua", "WD_SetProperty('Append', ' Then go ' .. LM_GetScriptArgument(0) .. '.')\n");
    Lua("WD_SetProperty('Show') WD_SetProperty('Append', 'Go?') WD_SetProperty('Activate Decisions')\n"
        "WD_SetProperty('Add Decision', 'East', '" +
        mLua->Dir().File("Reply.lua") + "', 'east')");
    TypeOut();
    // Five waiting ticks put the key press on the sixth, the first one that is accepted.
    for(int t = 0; t < 5; t++) Tick();
    Tick({kActivate});
    TypeOut();
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"Go? Then go east."});
    EXPECT_TRUE(mBox->IsVisible());
}
} // namespace

namespace
{
TEST_F(DialogueTest, TheTextPromptHandsWhatWasTypedToItsScript)
{
    const std::string entered = Recorder("Entered.lua", "gsEntered");
    // Cancelling throws away what was typed, and finishing with nothing typed counts the same: the
    // script gets the text "Null" both times.
    const struct
    {
        const char* mTyped;
        bool mCancel;
        const char* mGot;
    } cases[] = {{"Moss", false, "Moss"}, {"Moss", true, "Null"}, {"", false, "Null"}};
    for(const auto& c : cases)
    {
        // The global is reset on each pass, so an answer left from the case before can't pass for
        // a new one.
        Lua("gsEntered = nil\nWD_SetProperty('Show')\nWD_SetProperty('Append', 'Password?')\n"
            "WD_SetProperty('Activate String Entry', '" +
            entered + "')");
        ASSERT_TRUE(mBox->IsStringEntryActive());
        StringEntry* widget = mBox->GetStringEntry();
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->GetPromptString(), "Enter password:");
        EXPECT_STREQ(widget->GetString(), "") << "a fresh prompt starts empty";
        TypeOut();
        // The page is typed out and one more update passes, yet the entry stays open until its
        // widget is finished or cancelled.
        Tick();
        EXPECT_TRUE(mBox->IsStringEntryActive()) << "waits for the widget";
        widget->SetString(c.mTyped);
        // Escape has to come through the controls, while the finished state is set on the widget
        // directly; the box picks up either in its own update.
        if(c.mCancel) Tick({quilltest::keys::kKeyEscape});
        else widget->SetCompleteFlag(true);
        // Allows up to three updates for the box to notice, without looping forever if it doesn't.
        for(int t = 0; t < 3 && mBox->IsStringEntryActive(); t++) Tick();
        EXPECT_FALSE(mBox->IsStringEntryActive());
        EXPECT_EQ(mLua->Text("gsEntered"), c.mGot) << c.mTyped << (c.mCancel ? " cancelled" : "");
        EXPECT_TRUE(mBox->IsVisible()) << "the box stays open for the script";
        // Clears the box before the next case asks for a fresh prompt.
        mBox->Wipe();
    }
}
} // namespace

namespace
{
// Battles update the box every tick: while it is hidden their key presses
// neither close it nor run its continuation.
TEST_F(DialogueTest, AHiddenBoxReadsNoKeys)
{
    const std::string next = Recorder("Next.lua", "gsNext");
    // Set directly on a box that was never shown, so there is something a key press could wrongly
    // run.
    mBox->SetContinuationScript(next.c_str(), "ran");
    // Even ticks press Cancel and odd ones Activate, so both closing keys are tried.
    for(int t = 0; t < 10; t++) Tick({t % 2 ? kActivate : kCancel});
    EXPECT_EQ(mLua->Text("gsNext"), "");
    // The closing timer still reads -1, so closing never began, not even partway.
    EXPECT_EQ(mBox->GetClosingTimer(), -1);
    EXPECT_FALSE(mBox->IsVisible());
}
} // namespace

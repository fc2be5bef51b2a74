// The visual-novel dialogue layer by ticks: lines with their speaker
// prefixes, the reveal rate, the click that ends a line, decisions laid out
// and chosen by control events, and the Dia_ rows it answers.
#include "NovelFixture.h"

#include "Classes/Events/RootEvent.h"

#include <string>
#include <vector>

using quilltest::NovelFixture;
using quilltest::StderrCapture;

namespace
{
// Each test drives the layer by hand: input is reported to the control manager, then Step runs the
// ticks in which the layer reacts, so a test fixes exactly how many updates pass between two
// checks.
class NovelDialogue : public NovelFixture
{
protected:
    // The layer updates on its own here, as the level would drive it.
    void Step(int n = 1)
    {
        for(int i = 0; i < n; i++)
        {
            // The layer's update sits between the two control calls, so input reported before a
            // Step is what the layer reads within it.
            Controls()->Update(1, 0);
            Layer()->Update();
            Controls()->PostUpdate();
        }
    }
    // Press and release take a tick each, so a click during typing also moves the reveal on by two
    // ticks.
    void ClickLayer(int x, int y)
    {
        MoveMouse(x, y);
        Controls()->InformOfPress(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        Step();
        Controls()->InformOfRelease(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        Step();
    }
    // The count runs over the wrapped line as shown, with its tags already taken out, so it can
    // cut that line directly. A count past the end yields the whole line.
    std::string Revealed(int line)
    {
        return std::string(Layer()->GetLine(line)).substr(0, Layer()->GetRevealedCount(line));
    }
    // Returns the ticks spent, or 0 if nothing is typing. Reaching the limit is not a failure
    // here, so a caller that needs the line finished checks IsTyping afterwards.
    int StepsUntilTyped(int limit = 5000)
    {
        int n = 0;
        while(Layer()->IsTyping() && n < limit)
        {
            Step();
            n++;
        }
        return n;
    }
};
}

// A single colon ends the speaker's name, with or without a blank after it, while a doubled one
// stands for a colon in the text. The player's name is filled in whatever the tag's case, also
// where it is the speaker, and a tag before the speaker stays with the text.
TEST_F(NovelDialogue, LinesLoseTheirSpeakerPrefixAndKeepTheRest)
{
    Layer()->SetPlayerName("Wren");
    struct Case
    {
        const char* input;
        const char* text;
        const char* speaker;
    };
    const std::vector<Case> cases = {
        {"Mira: Hello there.", "Hello there.", "Mira"},
        {"Meet at 10::30.", "Meet at 10:30.", "Nobody"},
        {"Hi [PLAYERNAME], welcome.", "Hi Wren, welcome.", "Nobody"},
        {"[playername]: I am here.", "I am here.", "Wren"},
        {"Thought: So quiet.", "So quiet.", "Thought"},
        {"[E|Happy]Mira:Yes.", "[E|Happy]Yes.", "Mira"},
        {"Player: Me.", "Me.", "Player"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        // A line without a prefix leaves the speaker as it was; without this reset the second case
        // would still report Mira from the first.
        Layer()->SetSpeaker("Nobody");
        Layer()->AppendDialogue(c.input);
        EXPECT_STREQ(Layer()->GetDialogueText(), c.text);
        EXPECT_STREQ(Layer()->GetSpeaker(), c.speaker);
        EXPECT_TRUE(Layer()->IsTyping());
        EXPECT_TRUE(Layer()->IsAwaitingClick());
        EXPECT_TRUE(Layer()->IsStoppingEvents());
    }
    // A name is cut to ten characters; a null line changes nothing.
    Layer()->SetPlayerName("Bartholomewson");
    EXPECT_STREQ(Layer()->GetPlayerName(), "Bartholome");
    Layer()->AppendDialogue(nullptr);
    // Player is left over from the last case of the table.
    EXPECT_STREQ(Layer()->GetSpeaker(), "Player");
}

TEST_F(NovelDialogue, NamedSpeakersGetTheirVoiceAndTheLightBox)
{
    Layer()->AppendDialogue("Rowan: Good morning.");
    EXPECT_STREQ(Layer()->GetVoiceSoundName(), "Voice|Rowan");
    AmberBitmap* white =
        static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry("Root/Images/UI/Dialogue/DialogueWhite"));
    AmberBitmap* black =
        static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry("Root/Images/UI/Dialogue/DialogueBlack"));
    EXPECT_EQ(Layer()->GetBoxImage(), white);
    Layer()->AppendDialogue("Thought: Hm.");
    EXPECT_EQ(Layer()->GetBoxImage(), black);
    // Thought keeps the last named voice.
    EXPECT_STREQ(Layer()->GetVoiceSoundName(), "Voice|Rowan");
    // A long name keeps the voice name within its buffer.
    Layer()->AppendDialogue((std::string(60, 'Q') + ": Hi.").c_str());
    // Six characters of prefix and 25 of the name make 31, or 32 bytes with the terminating null;
    // the other 35 letters are dropped.
    EXPECT_EQ(std::string(Layer()->GetVoiceSoundName()), "Voice|" + std::string(25, 'Q'));
}

// The count is speed times ticks, times ten with the speedup: 0.5 * 8 gives 4, and 1.0 * 10 * 2
// gives 20.
TEST_F(NovelDialogue, CharactersAppearAtTheAppendRateAndTenTimesFasterWithTheSpeedup)
{
    struct Case
    {
        const char* what;
        float speed;
        bool speedup;
        int steps;
        int revealed;
    };
    const std::vector<Case> cases = {
        {"one a tick", 1.0f, false, 7, 7},
        {"half speed", 0.5f, false, 8, 4},
        {"ten a tick with the speedup", 1.0f, true, 2, 20},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layer()->FactoryZero();
        // The speed is set after the reset, so that each case runs at its own rate.
        Layer()->SetAppendSpeed(c.speed);
        VelvetchimeMenu::xSpeedupFlag = c.speedup;
        // With 26 letters even the fastest case, at 20, stops short of the end, which the check
        // for typing below relies on.
        Layer()->AppendDialogue("abcdefghijklmnopqrstuvwxyz");
        Step(c.steps);
        EXPECT_EQ(Layer()->GetRevealedCount(0), c.revealed);
        EXPECT_TRUE(Layer()->IsTyping());
    }
}

TEST_F(NovelDialogue, LongTextWrapsIntoThreeLinesAndTheRestIsDropped)
{
    // 10 pixels a letter, 5 a blank: "word " is 45 wide, 1200 holds 26 of them.
    std::string text;
    for(int i = 0; i < 120; i++) text += "word ";
    Layer()->AppendDialogue(text.c_str());
    const int steps = StepsUntilTyped();
    EXPECT_FALSE(Layer()->IsTyping());
    for(int line = 0; line < 3; line++)
    {
        SCOPED_TRACE(line);
        const std::string shown = Layer()->GetLine(line);
        // A full line of 26 words is about 130 characters; the bound leaves room for how the blank
        // at the wrap is counted.
        EXPECT_GT(shown.size(), 100u);
        EXPECT_EQ(Revealed(line), shown);
        // The next line begins with a whole word, so a wrap neither splits a word nor carries its
        // blank over.
        EXPECT_EQ(shown.substr(0, 5), "word ");
    }
    const int shown =
        static_cast<int>(std::string(Layer()->GetLine(0)).size() + std::string(Layer()->GetLine(1)).size() +
                         std::string(Layer()->GetLine(2)).size());
    // One tick per shown character; the blanks at the wraps cost nothing.
    EXPECT_NEAR(steps, shown, 2);
}

// Removing the tag leaves the blanks on both sides of it, hence the two in "One  two"; the newline
// forces a wrap long before the width would.
TEST_F(NovelDialogue, TagsAreNotShownAndWrappedLinesStayInStep)
{
    Layer()->AppendDialogue("One [X|y] two\nthree");
    StepsUntilTyped();
    EXPECT_EQ(Revealed(0), "One  two");
    EXPECT_EQ(Revealed(1), "three");
}

// A tag is skipped up to its matching bracket even when it is longer than its buffer. Ending the
// nested one at the first closing bracket would leave "z]" in the text. An unclosed tag swallows
// the rest of the line, and typing must still come to an end.
TEST_F(NovelDialogue, OverLongAndUnclosedPartsStayWithinTheirBuffers)
{
    struct Case
    {
        const char* what;
        std::string input;
        std::string shown;
        std::string speaker;
    };
    const std::vector<Case> cases = {
        {"a tag past 511 characters", "Before [" + std::string(700, 't') + "] after", "Before  after", "Nobody"},
        {"a nested tag", "A [x[y]z] B", "A  B", "Nobody"},
        {"an unclosed tag", "Hello [oops", "Hello ", "Nobody"},
        {"a speaker past 79 characters", std::string(120, 'S') + ": Hi.", "Hi.", std::string(79, 'S')},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Layer()->FactoryZero();
        Layer()->SetAppendSpeed(1.0f);
        Layer()->SetSpeaker("Nobody");
        Layer()->AppendDialogue(c.input.c_str());
        StepsUntilTyped();
        EXPECT_FALSE(Layer()->IsTyping());
        EXPECT_EQ(Revealed(0), c.shown);
        EXPECT_EQ(std::string(Layer()->GetSpeaker()), c.speaker);
    }
}

TEST_F(NovelDialogue, AClickDuringTypingDoesNothingAndTheNextEndsTheLine)
{
    Layer()->AppendDialogue("Short line.");
    // Three ticks and the two of the click reveal about 5 of the 11 characters, so the line is
    // still typing unless the click itself ended it.
    Step(3);
    ClickLayer(600, 600);
    EXPECT_TRUE(Layer()->IsTyping());
    StepsUntilTyped();
    EXPECT_EQ(Revealed(0), "Short line.");
    EXPECT_TRUE(Layer()->IsAwaitingClick());
    EXPECT_TRUE(Layer()->IsStoppingEvents());
    // A key works as well as a click.
    Controls()->InformOfPress(quilltest::keys::kKeyEnter, cxNotFromDevice, cxNotFromDevice);
    // The press alone ends the line; no release is reported.
    Step();
    EXPECT_FALSE(Layer()->IsAwaitingClick());
    EXPECT_FALSE(Layer()->IsStoppingEvents());
}

TEST_F(NovelDialogue, DecisionsAreLaidOutByTheirCount)
{
    const std::vector<std::vector<float>> tops = {
        {306},
        {254, 374},
        {204, 304, 404},
        {174, 254, 334, 414},
        {154, 224, 294, 364, 434},
        {154, 224, 294, 364, 434, 504},
    };
    for(size_t count = 1; count <= tops.size(); count++)
    {
        SCOPED_TRACE(count);
        // Activating also empties the list, so each round counts from zero instead of adding to
        // the decisions of the round before.
        Layer()->ActivateDecisions();
        for(size_t i = 0; i < count; i++) Layer()->AppendDecision("Choice", "script.lua", "arg");
        // The tops depend on the final count, so the layout is made after the last append. Three
        // decisions stand 100 apart from 204, four 80 apart from 174.
        Layer()->RepositionDecisions();
        for(size_t i = 0; i < count; i++)
        {
            const TwoDimensionReal& r = Layer()->GetDecision(static_cast<int>(i))->mDimensions;
            EXPECT_FLOAT_EQ(r.mTop, tops[count - 1][i]);
            // 340 and a width of 686 centre the box on 683, the middle of the 1366-wide canvas.
            EXPECT_FLOAT_EQ(r.mLft, 340.0f);
            EXPECT_FLOAT_EQ(r.GetWidth(), 686.0f);
            EXPECT_FLOAT_EQ(r.GetHeight(), 75.0f);
        }
    }
    // A null part adds nothing; over-long texts are cut to their buffers.
    Layer()->ActivateDecisions();
    Layer()->AppendDecision(nullptr, "s", "a");
    EXPECT_EQ(Layer()->GetDecisionCount(), 0);
    Layer()->AppendDecision(std::string(400, 'd').c_str(), std::string(300, 's').c_str(), "a");
    ASSERT_EQ(Layer()->GetDecisionCount(), 1);
    // 255 characters and the terminating null fill 256 bytes.
    EXPECT_EQ(std::string(Layer()->GetDecision(0)->mShownText), std::string(255, 'd'));
    EXPECT_EQ(std::string(Layer()->GetDecision(0)->mScriptPath), std::string(255, 's'));
}

TEST_F(NovelDialogue, ADecisionIsChosenByAClickOnItAndRunsItsScript)
{
    // The script stores its argument in a global, which shows both that it ran and which decision
    // it was run for.
    fx->lua.Dir().Write("Choose.lua", "gsChosen = LM_GetScriptArgument(0)\n");
    const std::string script = fx->lua.Dir().File("Choose.lua");
    ASSERT_TRUE(fx->lua.Run("gsChosen = 'none'"));
    Layer()->AppendDialogue("Which way?");
    Layer()->ActivateDecisions();
    Layer()->AppendDecision("Left", script.c_str(), "went left");
    Layer()->AppendDecision("Right", script.c_str(), "went right");

    // While typing, the decisions take no click.
    ClickLayer(683, 254 + 120 + 30);
    EXPECT_EQ(fx->lua.Text("gsChosen"), "none");
    StepsUntilTyped();

    struct Hover
    {
        int y;
        int highlighted;
    };
    // Two boxes 75 high cover 254 to 329 and 374 to 449: 284 and 404 fall inside them, 100 lies
    // above both and 340 in the gap between.
    for(const Hover& h : std::vector<Hover>{{254 + 30, 0}, {374 + 30, 1}, {100, -1}, {340, -1}})
    {
        MoveMouse(683, h.y);
        Step();
        EXPECT_EQ(Layer()->GetHighlightedDecision(), h.highlighted) << h.y;
    }
    // A click beside them chooses nothing; a click on the second chooses it.
    ClickLayer(200, 400);
    EXPECT_TRUE(Layer()->AreDecisionsActive());
    EXPECT_EQ(fx->lua.Text("gsChosen"), "none");
    ClickLayer(683, 374 + 30);
    // Choosing runs the script with that decision's argument, closes and empties the list, and
    // lets events go on.
    EXPECT_EQ(fx->lua.Text("gsChosen"), "went right");
    EXPECT_FALSE(Layer()->AreDecisionsActive());
    EXPECT_EQ(Layer()->GetDecisionCount(), 0);
    EXPECT_FALSE(Layer()->IsStoppingEvents());
}

TEST_F(NovelDialogue, AMissingImageLeavesTheLayerNonBlockingUntilItIsFound)
{
    // A box image, and investigation images (the strip's, the talking view's):
    // each one counts, whether or not the story ever investigates.
    for(const char* path : {"Root/Images/UI/Dialogue/ContinueIcon", "Root/Images/UI/Investigation/House",
                            "Root/Images/UI/Investigation/ButtonWhite", "Root/Images/UI/Investigation/ItemNameBacking"})
    {
        SCOPED_TRACE(path);
        DataLibrary::Fetch()->Purge(path);
        // The image is purged first, so that constructing the layer again looks it up and misses
        // it.
        Layer()->Construct();
        EXPECT_FALSE(Layer()->AreResourcesReady());
        Layer()->AppendDialogue("Nobody waits for this.");
        EXPECT_FALSE(Layer()->IsStoppingEvents());
        // Registered later, it is picked up by the next update.
        quilltest::RegisterBlankImage(path, 32, 32);
        Step();
        EXPECT_TRUE(Layer()->AreResourcesReady());
        // The line appended while the image was missing was kept, and holds events back as soon as
        // the layer is ready.
        EXPECT_TRUE(Layer()->IsStoppingEvents());
        // Drops the waiting line, so the next path starts with an idle layer.
        Layer()->FactoryZero();
    }
}

TEST_F(NovelDialogue, LuaRowsAndTheReplayGate)
{
    // Row names are matched without regard to case.
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('sET dIALOGUE', 'Ivy: From a script.')"));
    EXPECT_STREQ(Layer()->GetDialogueText(), "From a script.");
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Activate Decisions')\n"
                            "Dia_SetProperty('Append Decision', 'Yes', 'y.lua', '1')"));
    EXPECT_EQ(Layer()->GetDecisionCount(), 1);


    // While a replayed event runs, lines are passed over in silence and the
    // investigation paths still taken.
    quilltest::ScopedStatic replay(RootEvent::xCurrentCheckpointState, true);
    Layer()->FactoryZero();
    StderrCapture quiet;
    // All three calls must succeed under replay: the line is skipped, the unknown row prints
    // nothing, and the script path is stored.
    ASSERT_TRUE(fx->lua.Run("Dia_SetProperty('Set Dialogue', 'Hidden.')\n"
                            "Dia_SetProperty('No Such Row')\n"
                            "Dia_SetProperty('Set Investigation Script', 'Look.lua')"));
    EXPECT_EQ(quiet.Take(), "");
    EXPECT_FALSE(Layer()->IsTyping());
    EXPECT_STREQ(VelvetchimeDialogue::xInvestigationStdPath, "Look.lua");
}

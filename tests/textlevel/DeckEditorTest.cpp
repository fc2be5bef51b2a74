// The deck editor by clicks: counters held within their limits, the deck
// size checked on Accept, the argument its script receives for Accept and
// Defaults, Cancel, the help buttons and their script, the text level's own
// editor closed before its script runs (which may reopen it or end the level),
// and an editor whose resources are missing refusing to open.
#include "MenuFixture.h"

#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/World/TextLevel/LoomgraveTitle.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "TestSupport.h"

using menutest::gSounds;
using menutest::LastSound;

namespace
{
// Holds a DeckEditor that belongs to no level, so nothing ticks it by itself: each helper passes
// deck.Update to the base fixture's Tick or Click. Clicks therefore take the same path as mouse
// input, through Update, rather than calling the editor's handlers directly.
class DeckTest : public menutest::MenuFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because Construct depends on the resources it prepares;
        // DeckWithoutResources relies on this order to get an editor that is not ready.
        MenuFixture::SetUp();
        deck.Construct();
    }
    void TickDeck(int n = 1)
    {
        Tick(n, [this] { deck.Update(); });
    }
    void ClickButton(int index)
    {
        // The position is read from the button's own box at the time of the click, so the tests
        // need no change when the layout moves.
        const TwoDimensionReal& box = deck.GetButton(index).mBox;
        Click(box.mXCenter, box.mYCenter, [this] { deck.Update(); });
    }
    // Plus and minus buttons alternate, two per hand: hand 4 has its plus at the first counter
    // button + 8 and its minus at + 9.
    void ClickPlus(int hand) { ClickButton(DeckEditor::cxButtonFirstCounter + 2 * hand); }
    void ClickMinus(int hand) { ClickButton(DeckEditor::cxButtonFirstCounter + 2 * hand + 1); }
    DeckEditor deck;
};
}

TEST_F(DeckTest, ConstructPlacesTheHandsAndButtons)
{
    ASSERT_TRUE(deck.IsReady());
    struct Case
    {
        int hand;
        const char* name;
        float left, top;
    };
    const std::vector<Case> cases = {
        {0, "Water", 144, 386}, {5, "Death", 579, 649}, {6, "Attack", 268, 121}, {9, "Of", 491, 255}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const DeckEditorHand& hand = deck.GetHand(c.hand);
        EXPECT_STREQ(hand.mName, c.name);
        EXPECT_FLOAT_EQ(hand.mBox.mLft, c.left);
        EXPECT_FLOAT_EQ(hand.mBox.mTop, c.top);
        EXPECT_FLOAT_EQ(hand.mBox.GetWidth(), 311.0f);
        EXPECT_NE(hand.rImage, nullptr);
        // The literal 3 pins the button numbering independently of cxButtonFirstCounter. For "Of",
        // hand 9, plus is button 21 and minus is button 22. For "Water", whose left edge is 144,
        // plus must start at 404 and minus at 129.
        const TwoDimensionReal& plus = deck.GetButton(3 + 2 * c.hand).mBox;
        const TwoDimensionReal& minus = deck.GetButton(4 + 2 * c.hand).mBox;
        EXPECT_FLOAT_EQ(plus.mLft, c.left + 260.0f);
        EXPECT_FLOAT_EQ(minus.mLft, c.left - 15.0f);
        EXPECT_FLOAT_EQ(minus.mTop, c.top + 26.0f);
    }
    EXPECT_FLOAT_EQ(deck.GetButton(DeckEditor::cxButtonAccept).mBox.mLft, 1104.0f);
    EXPECT_FLOAT_EQ(deck.GetButton(35).mBox.mLft, 1133.0f);
    EXPECT_FLOAT_EQ(deck.GetButton(35).mBox.mTop, 292.0f);
}

TEST_F(DeckTest, CountersStayWithinTheirLimits)
{
    struct Case
    {
        const char* what;
        int count, minimum, maximum;
        std::string clicks; // '+' and '-'
        int expected;
    };
    // The rows show that a button steps first and then applies the limit in its own direction
    // alone. Plus caps at the maximum: 9 becomes 10, then 5. Minus raises to the minimum: 0
    // becomes -1, then 2. Neither looks at the other limit, so 9 goes down to 8 with a maximum of
    // 5, and 0 goes up to 1 with a minimum of 2.
    const std::vector<Case> cases = {
        {"plus at the maximum stays", 3, 1, 3, "+", 3},
        {"minus twice reaches the minimum", 3, 1, 3, "--", 1},
        {"a third minus stays at the minimum", 3, 1, 3, "---", 1},
        {"up from zero", 0, 0, 4, "+++", 3},
        {"up to the maximum and no further", 0, 0, 2, "++++", 2},
        {"a count above its maximum is pulled down by plus", 9, 0, 5, "+", 5},
        {"a count above its maximum steps down by minus", 9, 0, 5, "-", 8},
        {"a count below its minimum is pulled up by minus", 0, 2, 5, "-", 2},
        {"a count below its minimum steps up by plus", 0, 2, 5, "+", 1},
        {"minimum above maximum: plus settles at the maximum", 4, 6, 5, "+", 5},
    };
    deck.Activate();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The count is stored as given, even outside its limits. If the setter clamped, the case
        // that starts at 9 with a maximum of 5 would end at 4 after one minus, not 8.
        deck.SetHandCounters(4, c.count, c.minimum, c.maximum);
        gSounds.clear();
        for(char click : c.clicks)
            if(click == '+') ClickPlus(4);
            else ClickMinus(4);
        EXPECT_EQ(deck.GetHandCount(4), c.expected);
        // One sound per click is expected even where the count could not move, so the sound does
        // not tell whether a step took effect.
        EXPECT_EQ(gSounds, std::vector<std::string>(c.clicks.size(), "Menu|ChangeHighlight"));
    }
    // Hands run from 0 to 9; an index on either side of that range reads as 0.
    EXPECT_EQ(deck.GetHandCount(10), 0);
    EXPECT_EQ(deck.GetHandCount(-1), 0);
}

TEST_F(DeckTest, AcceptChecksTheDeckSizeAndSendsItsArgument)
{
    deck.SetPostExec(Script("Record.lua").c_str());
    deck.SetDeckMinMaxSize(20, 30);
    for(int h = 0; h < DeckEditor::cxHands; h++) deck.SetHandCounters(h, 2, 0, 5);
    deck.SetHandCounters(9, 1, 0, 5); // 19 cards
    deck.Activate();
    TickDeck(30);
    EXPECT_EQ(deck.GetDeckState(), DeckEditor::cxDeckNotEnough);
    ClickButton(DeckEditor::cxButtonAccept);
    EXPECT_EQ(LastSound(), "Menu|Failed");
    EXPECT_TRUE(deck.IsActive());
    EXPECT_TRUE(Args().empty());

    // The limits are inclusive: 20 equals the minimum and is accepted.
    ClickPlus(9); // 20: legal
    ClickButton(DeckEditor::cxButtonAccept);
    EXPECT_FALSE(deck.IsActive());
    EXPECT_EQ(LastSound(), "Menu|Select");
    EXPECT_EQ(Args(), std::vector<std::string>({"Accept"}));

    // Too many: Accept refused again.
    deck.SetHandCounters(0, 13, 0, 20);
    deck.Activate();
    // Hand 0 holds 13, hands 1 to 8 hold 2 each and hand 9 kept its clicked 2: 31 cards, one over
    // the maximum. The state is read with no tick after Activate, so it must already be current by
    // then.
    EXPECT_EQ(deck.GetDeckState(), DeckEditor::cxDeckTooMany);
    ClickButton(DeckEditor::cxButtonAccept);
    EXPECT_TRUE(deck.IsActive());

    ClickButton(DeckEditor::cxButtonDefaults); // Defaults ignores the size
    EXPECT_FALSE(deck.IsActive());
    // The list grows across runs, so "Accept" appearing once also shows that the refused clicks
    // never ran the script.
    EXPECT_EQ(Args(), std::vector<std::string>({"Accept", "Defaults"}));
    // The fade timer still has to run down after the editor has closed, so Update must keep being
    // called for a closed editor.
    TickDeck(DeckEditor::cxFadeTicks);
    EXPECT_EQ(deck.GetFadeTimer(), 0);
}

TEST_F(DeckTest, ItsScriptRunsWithTheEditorClosedAndMayEndTheLevelThatOwnsIt)
{
    // The text level's own editor, clicked through the map manager's tick.
    fx->lua.Dir().Write("Reopen.lua", "TL_SetProperty('Activate Deck Editor')\n");
    fx->lua.Dir().Write("Replace.lua", "LVT_Create()\n");
    // Order matters in this script: the level must exist before its properties are set, and the
    // editor is constructed before it is activated.
    ASSERT_TRUE(fx->lua.Run("TL_Create()\n"
                            "TL_SetProperty('Construct Deck Editor')\n"
                            "TL_SetProperty('Set Deck Editor Post Exec', '" +
                            Script("Reopen.lua") +
                            "')\n"
                            "TL_SetProperty('Activate Deck Editor')\n"))
        << fx->lua.LastError();
    auto* level = dynamic_cast<TextLevel*>(fx->maps->GetActiveLevel());
    ASSERT_NE(level, nullptr);
    // The level owns this pointer, so it must not be used once Replace.lua has run.
    DeckEditor* editor = level->GetDeckEditor();
    ASSERT_TRUE(editor->IsActive());
    // The boxes are copied rather than referenced, so the click positions do not depend on the
    // editor staying alive.
    const TwoDimensionReal defaults = editor->GetButton(DeckEditor::cxButtonDefaults).mBox;
    const TwoDimensionReal accept = editor->GetButton(DeckEditor::cxButtonAccept).mBox;

    // Closed, with its sound played, before the script runs: the script may open it again.
    Click(defaults.mXCenter, defaults.mYCenter);
    // Were the editor closed after its script instead of before, the closing would undo the
    // reopening and this would be false.
    EXPECT_TRUE(editor->IsActive()) << "the script opened the editor again";
    EXPECT_EQ(LastSound(), "Menu|Select");

    // A script that ends the level owning the editor: nothing touches the
    // editor afterwards, and the title takes the level's place.
    ASSERT_TRUE(fx->lua.Run("TL_SetProperty('Set Deck Editor Post Exec', '" + Script("Replace.lua") +
                            "') TL_SetProperty('Activate Deck Editor')"));
    // From here on level and editor may dangle, so the checks go through the map manager and the
    // recorded sounds.
    Click(accept.mXCenter, accept.mYCenter);
    EXPECT_NE(dynamic_cast<LoomgraveTitle*>(fx->maps->GetActiveLevel()), nullptr);
    EXPECT_EQ(LastSound(), "Menu|Select");
}

TEST_F(DeckTest, CancelRunsNothingAndKeepsTheEditedCounts)
{
    // A script is set so that the empty argument list below proves Cancel skipped it, not that
    // there was nothing to run.
    deck.SetPostExec(Script("Record.lua").c_str());
    deck.SetDeckMinMaxSize(0, 30);
    deck.SetHandCounters(2, 1, 0, 5);
    deck.Activate();
    ClickPlus(2);
    ClickPlus(2);
    ClickButton(DeckEditor::cxButtonCancel);
    EXPECT_FALSE(deck.IsActive());
    EXPECT_FALSE(deck.IsShowing());
    EXPECT_EQ(LastSound(), "Menu|Select");
    EXPECT_TRUE(Args().empty());
    // One plus two clicks makes 3: Cancel does not restore the count from before the editor
    // opened. The other hands are empty, so the deck size is 3 as well.
    EXPECT_EQ(deck.GetHandCount(2), 3);
    EXPECT_EQ(deck.GetDeckSize(), 3);
    // A click after closing reaches nothing.
    ClickPlus(2);
    EXPECT_EQ(deck.GetHandCount(2), 3);
}

TEST_F(DeckTest, HelpButtonsRunTheHelpScriptWithTheirIndex)
{
    deck.Activate();
    ClickButton(DeckEditor::cxButtonFirstHelp);
    EXPECT_EQ(LastSound(), "Menu|ChangeHighlight");
    EXPECT_FALSE(deck.IsHelpMode()); // no help script: only the sound

    fx->lua.Dir().Write("Help.lua", "gxArgs = gxArgs or {}\n"
                                    "gxArgs[#gxArgs + 1] = tostring(LM_GetScriptArgument(0, 'N'))\n");
    deck.SetHelpExec(Script("Help.lua").c_str());
    // Old text is planted because Help.lua sets none itself: the header and line can be null
    // afterwards only if the click cleared them.
    deck.SetHelpHeader("Old");
    deck.SetHelpString(4, "old line");
    ClickButton(35);
    EXPECT_TRUE(deck.IsHelpMode());
    EXPECT_EQ(deck.GetHelpHeader(), nullptr);
    EXPECT_EQ(deck.GetHelpLine(4), nullptr);
    ASSERT_EQ(Args().size(), 1u);
    // The script turns a number into text, which may read "35" or "35.0"; std::stoi accepts both.
    EXPECT_EQ(std::stoi(Args()[0]), 35);
    // In help mode a left press anywhere only closes the page.
    deck.SetHandCounters(0, 0, 0, 5);
    // The press lands right on a plus button, yet the count stays 0 because closing the page uses
    // it up. The same click counts once the page is gone.
    ClickPlus(0);
    EXPECT_FALSE(deck.IsHelpMode());
    EXPECT_EQ(deck.GetHandCount(0), 0);
    ClickPlus(0);
    EXPECT_EQ(deck.GetHandCount(0), 1);
}

TEST_F(DeckTest, SettersIgnoreSlotsOutsideTheirRange)
{
    // Valid slots are 0 to 9 for hands, 0 to 8 for bonuses and 0 to 12 for help lines. Both the
    // last valid slot and the one past it are tried for bonuses and help lines.
    deck.SetHandCounters(10, 5, 0, 9);
    deck.SetHandCounters(-1, 5, 0, 9);
    deck.SetBonus(9, 4);
    deck.SetBonus(8, 7);
    deck.SetHelpString(13, "x");
    deck.SetHelpString(12, "last");
    deck.SetSentenceLenBonus(std::string(120, 'b').c_str());
    EXPECT_EQ(deck.GetDeckSize(), 0);
    EXPECT_EQ(deck.GetBonus(8), 7);
    EXPECT_EQ(deck.GetBonus(9), 0);
    EXPECT_STREQ(deck.GetHelpLine(12), "last");
    EXPECT_EQ(deck.GetHelpLine(13), nullptr);
    // An overlong text is cut to its first 79 characters, not rejected.
    EXPECT_EQ(std::string(deck.GetSentenceBonus()), std::string(79, 'b'));
}

class DeckWithoutResources : public DeckTest
{
protected:
    void SetUp() override
    {
        // This must be set before the inherited SetUp runs, since that is where the resources are
        // prepared and the deck constructed.
        withResources = false;
        DeckTest::SetUp();
    }
};

TEST_F(DeckWithoutResources, DoesNotOpenAndSaysSo)
{
    EXPECT_FALSE(deck.IsReady());
    // Capturing starts before Activate because the message is written during that call.
    quilltest::StderrCapture capture;
    deck.Activate();
    const std::string err = capture.Take();
    EXPECT_FALSE(deck.IsActive());
    EXPECT_NE(err.find("DeckEditor: Error, cannot open"), std::string::npos) << err;
    TickDeck(5);
    // A refused opening must not start the fade either, even when updates continue.
    EXPECT_EQ(deck.GetFadeTimer(), 0);
}

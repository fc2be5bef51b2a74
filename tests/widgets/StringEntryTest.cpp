// The text entry without a display: typing with Shift and Caps, the held
// Backspace repeat, clicks on the on-screen keys and the bounded text.
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "WidgetFixture.h"

#include <cstring>
#include <string>
#include <vector>

using quilltest::LetterKey;
using namespace quilltest;

namespace
{
// Every test starts with its own entry, and input reaches it only as queued device events that the
// next tick hands over. Nothing a test presses has any effect until Step or a helper built on it
// runs.
class StringEntryTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        mEntry = new StringEntry();
    }
    void TearDown() override
    {
        // The entry goes before the base takes the controls down, the reverse of SetUp, so it
        // never outlives the controls it reads.
        delete mEntry;
        WidgetFixture::TearDown();
    }

    void Step()
    {
        // Update has to run inside Tick, between the controls taking the queued events and
        // forgetting the tick's presses. Called outside it, the entry would miss them.
        Tick([this] { mEntry->Update(); });
    }
    // A key pressed this tick and released on the next.
    void Tap(int key)
    {
        // This costs two ticks, so the entry's timer has moved on by one since the key was handled
        // when Tap returns.
        PressKey(key);
        Step();
        ReleaseKey(key);
        Step();
    }
    void Click(int key)
    {
        const TwoDimensionReal* r = mEntry->GetKeyRect(key);
        // A failed assertion here leaves only this helper. The failure is recorded, but the
        // calling test carries on without the click.
        ASSERT_NE(r, nullptr);
        // Aiming at the middle keeps the click off the inclusive edges. Q spans 410 to 453 across,
        // so its middle of 431.5 is cut to 431 by MoveMouse.
        MoveMouse((r->mLft + r->mRgt) / 2.0f, (r->mTop + r->mBot) / 2.0f);
        PressMouse();
        Step();
        ReleaseMouse();
        Step();
    }
    std::string Text() { return mEntry->GetString(); }

    StringEntry* mEntry = nullptr;
};

TEST_F(StringEntryTest, TypingShapesLettersAndDigitsWithShiftAndCaps)
{
    struct Case
    {
        const char* mName;
        // mShift clicks the on-screen Shift, which stays on until something clears it; mHoldShift
        // keeps the keyboard's Shift down during the tap.
        bool mCaps, mShift, mHoldShift;
        int mKey;
        const char* mExpected;
        bool mShiftAfter;
    };
    // All rows run on one entry, so Caps carries over from row to row. Digit scan codes run from
    // 30 for 1 to 39 for 0, which makes kKey1 + 4 the 5 key.
    const std::vector<Case> cases = {
        {"plain letter", false, false, false, LetterKey('a'), "a", false},
        {"caps letter", true, false, false, LetterKey('a'), "A", false},
        {"shift letter clears shift", false, true, false, LetterKey('a'), "A", false},
        {"shift and caps give lower case", true, true, false, LetterKey('q'), "q", false},
        {"held shift stays on", false, false, true, LetterKey('z'), "Z", true},
        {"plain digit", false, false, false, kKey1, "1", false},
        {"shift digit", false, true, false, kKey1, "!", false},
        {"shift zero", false, true, false, kKey0, ")", false},
        {"caps leaves digits", true, false, false, kKey1 + 4, "5", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mEntry->SetString(nullptr);
        // Caps Lock toggles, so it is tapped only when the state left by the row before differs.
        // The second row turns it on and the third turns it off again.
        if(c.mCaps != mEntry->IsCapsLocked()) Tap(kKeyCapsLock);
        ASSERT_EQ(mEntry->IsCapsLocked(), c.mCaps);
        if(c.mShift && !mEntry->IsShifted()) Click(SE_KEY_SHIFT);
        if(c.mHoldShift)
        {
            PressKey(kKeyLShift);
            Step();
        }
        // The clicked and the held Shift show up in the same flag.
        ASSERT_EQ(mEntry->IsShifted(), c.mShift || c.mHoldShift);
        Tap(c.mKey);
        EXPECT_EQ(Text(), c.mExpected);
        // Typing a letter or digit uses up a clicked Shift, while a held one survives it.
        EXPECT_EQ(mEntry->IsShifted(), c.mShiftAfter);
        if(c.mHoldShift)
        {
            ReleaseKey(kKeyLShift);
            Step();
            EXPECT_FALSE(mEntry->IsShifted()); // released: shift off
        }
        // The next row relies on starting unshifted, so a leftover Shift stops the test here
        // instead of confusing later rows.
        ASSERT_FALSE(mEntry->IsShifted());
    }
}

TEST_F(StringEntryTest, TypedLetterLightsItsKeyAndShiftedPunctuationKeepsShift)
{
    Tap(LetterKey('g'));
    // On-screen letters are numbered from 0 for a, hence scan code 10 for g less 4 gives key 6.
    // The press was handled one tick before the current timer, and the light lasts until 15 ticks
    // after that press.
    EXPECT_EQ(mEntry->GetHighlightTick(LetterKey('g') - 4), mEntry->GetTimer() - 1 + 15);

    Click(SE_KEY_SHIFT);
    ASSERT_TRUE(mEntry->IsShifted());
    Tap(kKeyComma);
    EXPECT_EQ(Text(), "g<");
    EXPECT_TRUE(mEntry->IsShifted()); // punctuation leaves the shift flag on
    // A highlight tick not yet behind the timer means that the key is still lit.
    EXPECT_GE(mEntry->GetHighlightTick(SE_KEY_COMMA), mEntry->GetTimer());
    EXPECT_GE(mEntry->GetHighlightTick(SE_KEY_SHIFT), mEntry->GetTimer()); // shift kept lit
    // Since the comma left Shift on, this second click turns it off, and the next comma comes out
    // plain.
    Click(SE_KEY_SHIFT);
    Tap(kKeyComma);
    Tap(kKeySpace);
    EXPECT_EQ(Text(), "g<, ");
}

TEST_F(StringEntryTest, ClicksOnKeyPositions)
{
    struct Case
    {
        float mX, mY; // a point on the canvas
        int mKey;     // the key it falls on, -1 for none
        const char* mAppended;
    };
    // Keys sit 48 apart and are 43 wide, with each row starting at its own x. M is the seventh key
    // of a row starting at 458, so 458 + 6 * 48 + 20 = 766 lies inside it. Digits follow the
    // letters, 26 for 1 up to 35 for 0.
    const std::vector<Case> cases = {
        {410.0f, 335.0f, 16, "q"}, // top-left corner of Q, bounds inclusive
        {453.0f, 378.0f, 16, "q"}, // bottom-right corner of Q
        {458.0f + 6 * 48 + 20, 450.0f, 12, "m"},
        {434.0f + 8 * 48 + 1, 383.0f, 11, "l"},
        {386.0f + 9 * 48 + 5, 300.0f, 35, "0"},
        {386.0f + 5, 300.0f, 26, "1"},
        {338.0f + 5, 300.0f, SE_KEY_GRAVE, "`"},
        {890.0f + 5, 240.0f, SE_KEY_BACKSLASH, "\\"},
        {914.0f + 5, 400.0f, SE_KEY_QUOTE, "'"},
        {938.0f + 5, 340.0f, SE_KEY_RBRACE, "]"},
        {508.0f + 250, 500.0f, SE_KEY_SPACE, " "},
        {454.0f, 350.0f, -1, ""}, // the gap between Q and W
        {100.0f, 100.0f, -1, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE("key " + std::to_string(c.mKey));
        mEntry->SetString(nullptr);
        MoveMouse(c.mX, c.mY);
        PressMouse();
        Step();
        // Checked while the button is still down, before the release tick.
        EXPECT_EQ(mEntry->GetHoveredKey(), c.mKey);
        ReleaseMouse();
        Step();
        EXPECT_EQ(Text(), c.mAppended);
    }

    // On-screen keys: digits shift, punctuation does not.
    mEntry->SetString(nullptr);
    // The digit comes out as "!" and uses up Shift. The two Undo clicks then remove the b and the
    // comma's character, whatever their shape. Caps is still on for the c, and Shift must be off
    // by then, as both together would give a small letter.
    Click(SE_KEY_SHIFT);
    Click(26);
    Click(SE_KEY_SHIFT);
    Click(SE_KEY_COMMA);
    Click(SE_KEY_CAPS);
    Click(LetterKey('b') - 4);
    Click(SE_KEY_UNDO);
    Click(SE_KEY_UNDO);
    Click(LetterKey('c') - 4);
    EXPECT_EQ(Text(), "!C");

    // Ignoring the mouse: the keys do nothing.
    mEntry->SetIgnoreMouse(true);
    Click(SE_KEY_DONE);
    Click(LetterKey('d') - 4);
    EXPECT_FALSE(mEntry->IsComplete());
    EXPECT_EQ(Text(), "!C");
    mEntry->SetIgnoreMouse(false);

    Click(SE_KEY_CANCEL);
    EXPECT_TRUE(mEntry->IsCancelled());
    // Clearing the complete flag takes the cancelled one with it, which leaves the entry ready for
    // the Done click.
    mEntry->SetCompleteFlag(false);
    EXPECT_FALSE(mEntry->IsCancelled());
    Click(SE_KEY_DONE);
    EXPECT_TRUE(mEntry->IsComplete());
}

TEST_F(StringEntryTest, EnterWinsOverEscapeInTheSameTick)
{
    PressKey(kKeyReturn);
    PressKey(kKeyEscape);
    Step();
    EXPECT_TRUE(mEntry->IsComplete());
    EXPECT_FALSE(mEntry->IsCancelled());

    // Both outcomes are cleared and both keys released, with a tick in between, so that the next
    // Escape counts as a fresh press with no Enter beside it.
    mEntry->SetCompleteFlag(false);
    ReleaseKey(kKeyReturn);
    ReleaseKey(kKeyEscape);
    Step();
    Tap(kKeyEscape);
    EXPECT_TRUE(mEntry->IsCancelled());
    EXPECT_FALSE(mEntry->IsComplete());
}

// However many keys arrive between two ticks, each is entered in order,
// with the Shift keys held as it was pressed; Enter completes the entry and
// what was typed after it waits for the next tick.
TEST_F(StringEntryTest, EveryKeyOfATickIsEnteredInOrder)
{
    struct Case
    {
        const char* mName;
        std::vector<std::pair<bool, int>> mEvents; // press (true) or release, key
        const char* mText;
        bool mComplete;
    };
    auto tap = [](int key) { return std::vector<std::pair<bool, int>>{{true, key}, {false, key}}; };
    auto word = [&tap](const char* text) {
        std::vector<std::pair<bool, int>> events;
        for(const char* c = text; *c; c++)
        {
            // Only small letters and blanks work here, because LetterKey counts from a.
            const int key = *c == ' ' ? kKeySpace : LetterKey(*c);
            for(auto e : tap(key)) events.push_back(e);
        }
        return events;
    };
    // By the end of the tick Shift is already up. Reading its final state for the whole queue
    // would give "11", so the expected "!1" shows that each press keeps the Shift state of its own
    // moment.
    std::vector<std::pair<bool, int>> shiftedOne = {
        {true, kKeyLShift}, {true, kKey1}, {false, kKey1}, {false, kKeyLShift}, {true, kKey1}};
    // A held Shift is not used up by the first letter: a and b both become capitals, and only c,
    // pressed after the release, stays small.
    std::vector<std::pair<bool, int>> heldCapitals = {{true, kKeyLShift},
                                                      {true, LetterKey('a')},
                                                      {true, LetterKey('b')},
                                                      {false, kKeyLShift},
                                                      {true, LetterKey('c')}};
    // "lool" loses its last letter to the Backspace and gains k, making "look". A Backspace
    // handled out of turn would remove a different letter.
    std::vector<std::pair<bool, int>> rubOut = word("lool");
    for(auto e : tap(kKeyBackspace)) rubOut.push_back(e);
    for(auto e : word("k")) rubOut.push_back(e);
    const std::vector<Case> cases = {
        {"a word", word("fight gull"), "fight gull", false},
        {"Shift-held 1 types !", shiftedOne, "!1", false},
        {"letters while Shift is held", heldCapitals, "ABc", false},
        {"Backspace among them", rubOut, "look", false},
        {"Enter after the word",
         [&] {
             auto e = word("look");
             e.push_back({true, kKeyReturn});
             return e;
         }(),
         "look", true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mEntry->SetString(nullptr);
        mEntry->SetCompleteFlag(false);
        // The whole sequence is queued before the single Step below, so all of it arrives in one
        // tick.
        for(const auto& event : c.mEvents) event.first ? PressKey(event.second) : ReleaseKey(event.second);
        Step();
        EXPECT_EQ(Text(), c.mText);
        EXPECT_EQ(mEntry->IsComplete(), c.mComplete);
        // The last row leaves Enter down; releasing it lets the block after the loop press it
        // anew.
        ReleaseKey(kKeyReturn);
        Step();
    }

    // What came after Enter is the next tick's, the next command's start.
    mEntry->SetString(nullptr);
    mEntry->SetCompleteFlag(false);
    for(const auto& e : word("no")) e.first ? PressKey(e.second) : ReleaseKey(e.second);
    PressKey(kKeyReturn);
    ReleaseKey(kKeyReturn);
    for(const auto& e : word("rth")) e.first ? PressKey(e.second) : ReleaseKey(e.second);
    Step();
    EXPECT_TRUE(mEntry->IsComplete());
    EXPECT_EQ(Text(), "no");
    // Neither of these two resets drops the keys still waiting. The next Step gets no new events
    // and types "rth" from what was left over.
    mEntry->SetCompleteFlag(false);
    mEntry->SetString(nullptr);
    Step();
    EXPECT_FALSE(mEntry->IsComplete());
    EXPECT_EQ(Text(), "rth");
}

TEST_F(StringEntryTest, HeldBackspaceRepeatsAfter15ThenFasterDownToEvery5Ticks)
{
    // The nine deletions expected below leave 17 of the 26 letters, so the text never runs out and
    // hides a repeat.
    mEntry->SetString("abcdefghijklmnopqrstuvwxyz");
    PressKey(kKeyBackspace);
    Step();
    const int start = mEntry->GetTimer();
    // The press itself deletes one letter at once, which is the entry at 0.
    std::vector<int> deletions = {0};
    size_t length = Text().size();
    EXPECT_EQ(length, 25u);
    for(int i = 0; i < 70; i++)
    {
        Step();
        if(Text().size() < length)
        {
            deletions.push_back(mEntry->GetTimer() - start);
            length = Text().size();
        }
    }
    // The gaps are 15, 13, 11, 9, 7 and then 5 from there on: each repeat shortens the wait by 2
    // until it reaches 5.
    const std::vector<int> expected = {0, 15, 28, 39, 48, 55, 60, 65, 70};
    EXPECT_EQ(deletions, expected);

    // Letting go resets the delay: the next hold waits 15 ticks again.
    ReleaseKey(kKeyBackspace);
    Step();
    EXPECT_EQ(mEntry->GetRepeatDelay(), 15);
    length = Text().size();
    PressKey(kKeyBackspace);
    Step();
    const int again = mEntry->GetTimer();
    EXPECT_EQ(Text().size(), length - 1);
    while(mEntry->GetTimer() < again + 14) Step();
    // Fourteen ticks into the new hold only the first deletion has happened; the fifteenth brings
    // the second.
    EXPECT_EQ(Text().size(), length - 1);
    Step();
    EXPECT_EQ(Text().size(), length - 2);
}

TEST_F(StringEntryTest, DeletingFromEmptyTextKeepsItEmpty)
{
    Tap(kKeyBackspace);
    Click(SE_KEY_UNDO);
    EXPECT_EQ(Text(), "");
    // A length pushed below zero by the deletions would spoil this letter, which must land at the
    // very start.
    Tap(LetterKey('x'));
    EXPECT_EQ(Text(), "x");
}

TEST_F(StringEntryTest, TextIsBoundedTo255Characters)
{
    const std::string longText(300, 'k');
    mEntry->SetString(longText.c_str());
    EXPECT_EQ(Text(), std::string(255, 'k'));

    // Every way of appending is refused once the text is full.
    Tap(LetterKey('a'));
    Tap(kKeySpace);
    Tap(kKeyComma);
    Click(LetterKey('b') - 4);
    Click(SE_KEY_SPACE);
    EXPECT_EQ(Text(), std::string(255, 'k'));
    // 255 characters and the terminator fill indexes 0 to 255.
    EXPECT_EQ(mEntry->GetString()[255], '\0');

    // Room for one more: exactly one goes in.
    Tap(kKeyBackspace);
    // The Backspace left 254 characters, so this a is the 255th and the next one is refused.
    Tap(LetterKey('a'));
    Tap(LetterKey('a'));
    EXPECT_EQ(Text(), std::string(254, 'k') + "a");
}

TEST_F(StringEntryTest, ConditionalAppendStopsAtTheCapacity)
{
    // Eight bytes hold seven characters and the terminator. The flag picks the last text when true
    // and the one before it when false. "XY" brings the length to 5, "12345" is cut to "12", and
    // after that nothing fits.
    char text[8] = "abc";
    ConditionalAppend(text, sizeof(text), true, "1", "XY");
    EXPECT_STREQ(text, "abcXY");
    ConditionalAppend(text, sizeof(text), false, "12345", "Z");
    EXPECT_STREQ(text, "abcXY12");
    ConditionalAppend(text, sizeof(text), false, "9", "9");
    EXPECT_STREQ(text, "abcXY12");
}

TEST_F(StringEntryTest, WithoutResourcesRenderIsSkippedButUpdateWorks)
{
    EXPECT_FALSE(mEntry->AreResourcesReady());
    mEntry->Render(); // no GL call is made: no context here
    Tap(LetterKey('h'));
    EXPECT_EQ(Text(), "h");
    mEntry->SetPromptString("Name?");
    EXPECT_STREQ(mEntry->GetPromptString(), "Name?");
    // A null prompt is handed back as null, not as an empty string.
    mEntry->SetPromptString(nullptr);
    EXPECT_EQ(mEntry->GetPromptString(), nullptr);
}
}

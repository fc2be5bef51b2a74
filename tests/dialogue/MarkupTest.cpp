// The world dialogue's markup: what one appended text leaves on the page, who
// speaks, and where the page waits for a key.
#include "DialogueFixture.h"

#include <cstring>

namespace
{
using dialoguetest::DialogueTest;

// One appended text and the state it must leave behind. The two names are kept apart because they
// can differ: "[FOCUS|Oren]Look" makes Oren the speaker but leaves the name panel empty.
struct MarkupCase
{
    const char* mText;
    // When on, a leading "Name:" is taken off the page and fills the name panel. When off, the
    // text is typed whole, but a colon can still set the speaker: "A note: read it" gives "note".
    bool mAutoresolve;
    std::vector<std::string> mLines;
    const char* mDisplayName; // the name panel's name
    const char* mSpeaker;     // the last name SetSpeaker saw
    const char* mBlocked;     // the text held behind a block, or null
};

class Markup : public DialogueTest, public ::testing::WithParamInterface<MarkupCase>
{
};

TEST_P(Markup, LeavesTheseLinesSpeakersAndBlocks)
{
    const MarkupCase& c = GetParam();
    // The remap, the voice and the autoresolve flag are set before the append, which reads its
    // tags and prefix at once. The remap changes only what [NAME|Mira] types; the prefix "Mira:"
    // still shows "Mira" on the name panel.
    mBox->AddSpeakerRemap("Mira", "The Smith");
    mBox->RegisterVoice("X", "Voice|X");
    mBox->Show();
    mBox->SetTargetAutoresolve(c.mAutoresolve);
    mBox->AppendString(c.mText);
    EXPECT_EQ(mBox->GetPageText(), c.mLines);
    EXPECT_EQ(mBox->GetDisplaySpeakerName(), c.mDisplayName);
    EXPECT_EQ(mBox->GetSpeakerName(), c.mSpeaker);
    EXPECT_EQ(mBox->IsBlocking(), c.mBlocked != nullptr);
    if(c.mBlocked) EXPECT_EQ(mBox->GetBlockedText(), c.mBlocked);
    EXPECT_EQ(WorldDialogue::xAppendStack, 0) << "the append counter is back where it was";
}

const std::string kLong(200, 'a');

// Some rows differ in small ways that matter. The two characters of "\\n" split the line and type
// nothing, while a real newline splits it and stays as the first glyph of the new line. "1::2"
// types one colon and names nobody. Text behind a block is held raw: in "Tom: Hi[BLOCK]Mira:
// there" the speaker stays Tom, and "Mira: " is still part of the held text. "[softblock]" shows
// that tag names match in lower case as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, Markup,
    ::testing::Values(
        MarkupCase{"Mira: Hello", true, {"Hello"}, "Mira", "Mira", nullptr},
        MarkupCase{"[VOICE|X]Mira: Hi", true, {"Hi"}, "Mira", "Mira", nullptr},
        MarkupCase{"A note: read it", false, {"A note: read it"}, "", "note", nullptr},
        MarkupCase{"Mira: Ratio 1::2", true, {"Ratio 1:2"}, "Mira", "Mira", nullptr},
        // A double colon and a colon between digits are text, not speakers.
        MarkupCase{"Ratio 1::2", true, {"Ratio 1:2"}, "", "NoLeader", nullptr},
        MarkupCase{"Meet me at 10:30 by the well", true, {"Meet me at 10:30 by the well"}, "", "NoLeader", nullptr},
        MarkupCase{"Mira: Come at 10:30", true, {"Come at 10:30"}, "Mira", "Mira", nullptr},
        MarkupCase{"First[BLOCK]Second", true, {"First"}, "", "NoLeader", "Second"},
        MarkupCase{"Wait[softblock]more", true, {"Wait"}, "", "NoLeader", "more"},
        MarkupCase{"Tom: Hi[BLOCK]Mira: there", true, {"Hi"}, "Tom", "Tom", "Mira: there"},
        MarkupCase{"[NAME|Mira] waves", true, {"The Smith waves"}, "", "NoLeader", nullptr},
        MarkupCase{"[NAME|Oren] waves", true, {"Oren waves"}, "", "NoLeader", nullptr},
        MarkupCase{"One\\nTwo", true, {"One", "Two"}, "", "NoLeader", nullptr},
        MarkupCase{"One\nTwo", true, {"One", "\nTwo"}, "", "NoLeader", nullptr},
        MarkupCase{"[SOUND|Menu|Select]Ding[MUSIC|Theme]", true, {"Ding"}, "", "NoLeader", nullptr},
        MarkupCase{"[FOCUS|Oren]Look", true, {"Look"}, "", "Oren", nullptr},
        // Portrait, emotion and background tags type nothing.
        MarkupCase{"[E|Sad][EMOTION|Mira|Happy][REMCHAR|Oren][REMCHARBYSLOT|2][BACKGROUND|Night]Hi",
                   true,
                   {"Hi"},
                   "",
                   "NoLeader",
                   nullptr},
        MarkupCase{"[ADDCHAR|Mira|1|Neutral]Hi", true, {"Hi"}, "", "NoLeader", nullptr},
        MarkupCase{"Old text[CLEAR]Mira: New", true, {"New"}, "Mira", "Mira", nullptr},
        MarkupCase{"   Leading blanks", true, {"Leading blanks"}, "", "NoLeader", nullptr},
        // Not tags: an unknown bracket and a tag without its "]" are typed.
        MarkupCase{"[BOLD]x", true, {"[BOLD]x"}, "", "NoLeader", nullptr},
        MarkupCase{"[VOICE|Mira", true, {"[VOICE|Mira"}, "", "NoLeader", nullptr},
        MarkupCase{"", true, {""}, "", "NoLeader", nullptr}));

TEST_F(DialogueTest, AnArgumentLongerThanTheLimitIsCutAndTheTagStillEndsAtItsBracket)
{
    // The argument is cut to 79 characters, so the voice is registered under the first 79 of the
    // 500 to be found. The remaining 421 must be skipped up to the "]", or they would be typed in
    // front of "Hi".
    mBox->Show();
    const std::string name(500, 'v');
    mBox->RegisterVoice(name.substr(0, 79).c_str(), "Voice|Cut");
    mBox->AppendString(("[VOICE|" + name + "]Hi").c_str());
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"Hi"});
    EXPECT_STREQ(mBox->GetCurrentVoice(), "Voice|Cut");

    char buffer[80];
    // Filling the buffer with 'x' leaves no terminator in it, so a length of 79 below shows that
    // the call wrote its own in the last of the 80 bytes.
    memset(buffer, 'x', sizeof(buffer));
    const std::string text = name + "]";
    EXPECT_EQ(WorldDialogue::ResolveNextWord(text.c_str(), buffer, 0, ']'), 79);
    EXPECT_EQ(strlen(buffer), 79u);
    // Without the end character the result is 0 although the text was copied, so only the result,
    // not the buffer, tells an unfinished tag from a whole one.
    EXPECT_EQ(WorldDialogue::ResolveNextWord("no end", buffer, 0, ']'), 0);
    EXPECT_STREQ(buffer, "no end");
    EXPECT_EQ(WorldDialogue::ResolveNextWord(nullptr, buffer, 0, ']'), 0);
}

TEST_F(DialogueTest, SpookyTagsMarkTheGlyphsBetweenThem)
{
    mBox->Show();
    mBox->AppendString("[SPOOKY]Boo[NOSPOOKY]!");
    const DialogueLine& line = mBox->ResolveActiveDialogueList().at(0);
    ASSERT_EQ(line.size(), 4u);
    for(size_t i = 0; i < line.size(); i++) EXPECT_EQ(line[i].mIsSpooky, i < 3 ? 1 : 0) << i;
}

TEST_F(DialogueTest, GlyphsStartTwoStepsApartWithinEachAppend)
{
    mBox->Show();
    mBox->AppendString("abc");
    mBox->AppendString("de");
    const DialogueLine& line = mBox->ResolveActiveDialogueList().at(0);
    // Each glyph starts 2 below the one before it, and each append counts from 0 again: 'c' starts
    // at -4, while 'd', the fourth glyph of the same line, starts at 0.
    const int expected[] = {0, -2, -4, 0, -2};
    ASSERT_EQ(line.size(), 5u);
    for(size_t i = 0; i < line.size(); i++) EXPECT_EQ(line[i].mProgress, expected[i]) << i;
}

TEST_F(DialogueTest, AfterAClearTheNextAppendStillReadsItsSpeaker)
{
    mBox->Show();
    // Both clears happen in the middle of an append. If they left the counter above zero, the next
    // append would count as nested and "Mira: " would not be read as its prefix.
    mBox->AppendString("Tom: One[CLEAR]Two[CLEAR]Three");
    EXPECT_EQ(WorldDialogue::xAppendStack, 0);
    mBox->Clear();
    mBox->AppendString("Mira: Hi");
    EXPECT_EQ(mBox->GetDisplaySpeakerName(), "Mira");
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"Hi"});
}

// A "[CLEAR]" behind a block starts a page of its own: the text after it
// reads its "Name:" prefix as a top-level append does.
TEST_F(DialogueTest, AClearBehindABlockStartsAPageThatReadsItsSpeaker)
{
    mBox->Show();
    mBox->AppendString("Mira: Hello[BLOCK][CLEAR]Tom: Hi");
    // The text behind the block has not been read yet, so the first speaker stays on the panel
    // until Activate releases it.
    EXPECT_EQ(mBox->GetDisplaySpeakerName(), "Mira");
    TypeOut();
    Tick({dialoguetest::kActivate});
    TypeOut();
    EXPECT_EQ(mBox->GetDisplaySpeakerName(), "Tom");
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"Hi"});
    EXPECT_EQ(WorldDialogue::xAppendStack, 0);
}

TEST_F(DialogueTest, TextAppendedWhileABlockWaitsFollowsTheBlockedText)
{
    mBox->Show();
    mBox->AppendString("A[BLOCK]B");
    // The block is still waiting, so "C" joins the held "B" instead of the page, where it would
    // come before it. Once released, both go on in the same line: a block by itself neither clears
    // the page nor breaks the line.
    mBox->AppendString("C");
    EXPECT_EQ(mBox->GetBlockedText(), "BC");
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"A"});
    TypeOut();
    Tick({dialoguetest::kActivate});
    TypeOut();
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"ABC"});
}

TEST_F(DialogueTest, TheLastWordOfALine)
{
    auto line = [](const char* text) {
        DialogueLine out;
        for(const char* p = text; *p; p++)
        {
            DialogueGlyph glyph;
            glyph.mCharacter = static_cast<uint8_t>(*p);
            out.push_back(glyph);
        }
        return out;
    };
    const struct
    {
        // The last word is what follows the last blank, so a line that ends in a blank gives an
        // empty word, not the word before the blank.
        const char* mLine;
        const char* mWord;
    } cases[] = {{"A note", "note"}, {"note", "note"}, {"ends in a blank ", ""}, {"", ""}};
    for(const auto& c : cases)
    {
        const DialogueLine l = line(c.mLine);
        EXPECT_EQ(WorldDialogue::ResolveLastWord(&l), c.mWord) << c.mLine;
    }
    EXPECT_EQ(WorldDialogue::ResolveLastWord(nullptr), "");
}

TEST_F(DialogueTest, ColonsInsideTheTextSetTheSpeakerFromTheWordBeforeThem)
{
    mBox->Show();
    // With autoresolve off no prefix is taken from the front, which leaves the colon inside the
    // text as the only thing that can set the speaker.
    mBox->SetTargetAutoresolve(false);
    const struct
    {
        const char* mText;
        const char* mSpeaker;
    } cases[] = {{"Ask Oren: he knows", "Oren"}, {"It is 10:30 now", "NoLeader"}, {"Two::colons", "NoLeader"}};
    for(const auto& c : cases)
    {
        // Gives each case a known speaker, so "NoLeader" afterwards means that the colon changed
        // nothing. Without it "Oren" from the first case could carry over into the next two.
        mBox->SetSpeaker("NoLeader");
        mBox->Clear();
        mBox->AppendString(c.mText);
        EXPECT_EQ(mBox->GetSpeakerName(), c.mSpeaker) << c.mText;
    }
}
} // namespace

namespace
{
// Texts made of markup pieces in a fixed pseudo-random order: whatever they
// hold, an append ends, types no more glyphs than the text has characters
// and leaves the append counter where it found it.
TEST_F(DialogueTest, TextsOfMarkupPiecesNeverTypeMoreThanTheyHold)
{
    // Some tags come without their "]", and loose "]", "|" and "[" are mixed in, so the joined
    // texts hold whole, broken and nested tags.
    const char* const pieces[] = {"[BLOCK]", "[SOFTBLOCK]", "[CLEAR]",  "[VOICE|",   "]",         "|",   ":",
                                  "::",      "Mira: ",      "[NAME|",   "[ADDCHAR|", "1",         "\\n", "\n",
                                  " ",       "word",        "[SPOOKY]", "[E|Sad]",   "[EMOTION|", "[",   "10:30"};
    // The seed is fixed, so every run builds the same 300 texts and a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Takes the higher bits, as the low bits of such a generator repeat quickly; the result is
        // 0 to 32767. The first call gives 21468, and 21468 % 24 makes the first text 12 pieces
        // long.
        return (seed >> 16) & 0x7fff;
    };
    for(int round = 0; round < 300; round++)
    {
        std::string text;
        const int count = static_cast<int>(next() % 24);
        for(int i = 0; i < count; i++) text += pieces[next() % (sizeof(pieces) / sizeof(pieces[0]))];
        // Show begins with an empty page, so the glyphs counted below belong to this text alone.
        mBox->Show();
        mBox->AppendString(text.c_str());
        // Release every block the text holds.
        for(int guard = 0; guard < 50 && mBox->IsBlocking(); guard++)
        {
            // The page is typed out before each press of Activate. A text has at most 23 pieces
            // and so at most 23 blocks; the 50 rounds only keep a block that never releases from
            // hanging the test.
            TypeOut();
            Tick({dialoguetest::kActivate});
        }
        size_t glyphs = 0;
        for(const DialogueLine& line : mBox->ResolveActiveDialogueList()) glyphs += line.size();
        // The bound holds because no remap is registered here: a [NAME|...] tag can type only
        // characters the text already has, and "::" types one glyph for two characters.
        EXPECT_LE(glyphs, text.size()) << text;
        EXPECT_EQ(WorldDialogue::xAppendStack, 0) << text;
        EXPECT_FALSE(mBox->IsBlocking()) << text;
    }
}
} // namespace

namespace
{
// A remap whose text holds the tags that append the rest again, and a text of
// very many clears: each append ends, with the page the last clear left.
TEST_F(DialogueTest, RemapsAndClearsCannotFeedAnAppendForever)
{
    mBox->Show();
    // The remap names itself. "[NAME|Echo]x" becomes "[CLEAR][NAME|Echo]x"; the clear runs, and
    // the second tag is typed as plain text because the substituted text is not substituted again.
    mBox->AddSpeakerRemap("Echo", "[CLEAR][NAME|Echo]");
    mBox->AppendString("[NAME|Echo]x");
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"[NAME|Echo]x"}) << "substituted once";

    std::string many;
    // Each clear starts a page that reads its own prefix, 5000 times within one append. Handling
    // each clear by a deeper nested append would use up stack with the length of the text.
    for(int i = 0; i < 5000; i++) many += "Mira: x[CLEAR]";
    mBox->Clear();
    mBox->AppendString((many + "Mira: last").c_str());
    EXPECT_EQ(mBox->GetDisplaySpeakerName(), "Mira");
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"last"});
    EXPECT_EQ(WorldDialogue::xAppendStack, 0);

    mBox->Clear();
    mBox->AddSpeakerRemap("Wait", "[BLOCK][NAME|Wait]");
    mBox->AppendString("A[NAME|Wait]B");
    // The mark that the name was already substituted has to outlast the block. If the held
    // "[NAME|Wait]B" were substituted again on release, it would bring a new [BLOCK] with every
    // press of Activate and never end.
    EXPECT_EQ(mBox->GetBlockedText(), "[NAME|Wait]B");
    TypeOut();
    Tick({dialoguetest::kActivate});
    EXPECT_FALSE(mBox->IsBlocking()) << "the released text is not substituted again";
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"A[NAME|Wait]B"});
}
} // namespace

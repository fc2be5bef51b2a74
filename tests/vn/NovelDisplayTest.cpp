// The sample's short story in the booted engine: the title menu's "Short
// Story" opens the novel's title, New Game begins the story over the
// classroom, lines type into the box with their name bar, the decision is
// chosen with a click, staying opens the classroom to examine and the last
// line leads back to the novel's title.
// Clicks go through the control manager as the platform layer feeds them;
// frames are read back from the back buffer and measured.
#include "SampleNovelFixture.h"

using namespace quilltest::novel;

TEST_F(SampleNovel, TheNovelTitleShowsItsCardAndNewGameOnly)
{
    OpenStory();
    auto* title = static_cast<VelvetchimeMenu*>(Active());
    ASSERT_TRUE(title->AreImagesReady()) << mEngine->Diagnostics();
    EXPECT_FALSE(title->DoesAnySaveExist());
    // The flexible title closed behind it.
    EXPECT_FALSE(MapManager::Fetch()->MenuStackHasContents());
    DrawFrame();

    // The card: 720 x 180 with a gold rim, bobbing at most 4.9 pixels.
    auto gold = [](const Rgb& c) { return Near(c, kGold, 20); };
    Box card = Extent(300, 80, 1070, 310, gold);
    ASSERT_TRUE(card.any);
    EXPECT_NEAR(card.left, 323.0f, Tolerance());
    EXPECT_NEAR(card.right, 1043.0f, Tolerance());
    EXPECT_NEAR(card.bottom - card.top, 180.0f, Tolerance());
    EXPECT_NEAR(card.top, 105.0f, 4.9f + Tolerance());

    // New Game's box (gold rim) at (82, 426), 452 wide like its rectangle
    // and 88 high, below which the label's letters reach; no Continue box
    // above it.
    ExpectBox(Extent(60, 410, 560, 530, gold), 82.0f, 426.0f, 534.0f, 514.0f);
    EXPECT_FALSE(Extent(60, 320, 560, 405, gold).any);
    // The label is drawn inside the box in the light default colour, its
    // letters clear of the box's rim.
    Box label = Extent(60, 410, 560, 530, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    ASSERT_TRUE(label.any);
    EXPECT_GE(label.left, 82.0f + 20.0f);
    EXPECT_GT(label.top, 426.0f + 3.0f);
    EXPECT_LT(label.bottom, 514.0f - 3.0f);
    // The close button's rose cross in the corner.
    EXPECT_TRUE(Extent(2, 2, 32, 29, [](const Rgb& c) { return Near(c, kRose, 20); }).any);
}

TEST_F(SampleNovel, WithThreeSavesContinueAndGalleryShowAndNewGameIsHalfSeen)
{
    // The story's slots lie two folders above its game folder.
    mkdir((mEngine->Dir() + "/Data/Saves").c_str(), 0755);
    for(const char* slot : {"Save00.alf", "Save01.alf", "Save02.alf"})
    {
        FILE* file = fopen((mEngine->Dir() + "/Data/Saves/" + slot).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fputs("QUILv101", file);
        fclose(file);
    }
    OpenStory();
    auto* title = static_cast<VelvetchimeMenu*>(Active());
    EXPECT_TRUE(title->AreAllSlotsUsed());
    DrawFrame();
    auto gold = [](const Rgb& c) { return Near(c, kGold, 20); };
    // Continue and Gallery, full strength, above and below New Game.
    ExpectBox(Extent(60, 320, 560, 425, gold), 82.0f, 336.0f, 534.0f, 424.0f);
    ExpectBox(Extent(60, 517, 560, 630, gold), 82.0f, 519.0f, 534.0f, 607.0f);
    // Gallery's label, the tail of its "y" included, inside its box.
    Box label = Extent(60, 517, 560, 630, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    ASSERT_TRUE(label.any);
    EXPECT_GT(label.bottom, 584.0f) << "the label reaches below the 65 rows that take the pointer";
    EXPECT_LT(label.bottom, 607.0f - 3.0f);
    // New Game's rim at half strength: no longer gold, but brighter than
    // the dark fill of its box.
    EXPECT_FALSE(Extent(60, 425, 560, 516, gold).any);
    const Rgb rim = At(300.0f, 427.0f);
    EXPECT_FALSE(Near(rim, kGold, 20));
    EXPECT_GT(rim.r, At(300.0f, 440.0f).r + 20);
    // A click on it begins nothing.
    Click(300.0f, 458.0f);
    EXPECT_EQ(ActiveType(), 2012);
}

TEST_F(SampleNovel, AStoryLineTypesIntoTheBoxAndTheDecisionLeadsBackToTheTitle)
{
    OpenStory();
    // New Game: the level over the classroom, the first line typing.
    Click(300.0f, 458.0f);
    ASSERT_EQ(ActiveType(), 2014) << mEngine->Diagnostics();
    ASSERT_TRUE(TypeLine()) << mEngine->Diagnostics();
    VelvetchimeDialogue* layer = VelvetchimeDialogue::Fetch();
    EXPECT_STREQ(layer->GetSpeaker(), "Thought");
    EXPECT_STREQ(layer->GetDialogueText(), "The last bell has rung, and the classroom is empty.");
    mEngine->Tick(60);
    DrawFrame();

    // The dark box for a thought: gold rim from (56, 572) to (1310, 734).
    auto gold = [](const Rgb& c) { return Near(c, kGold, 20); };
    ExpectBox(Extent(40, 555, 1330, 745, gold), 56.0f, 572.0f, 1310.0f, 734.0f);
    // White text from x 76 on the first line (y 594 on), no name bar.
    Box text = Extent(62, 580, 1300, 728, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; });
    ASSERT_TRUE(text.any);
    EXPECT_NEAR(text.left, 76.0f, 6.0f);
    EXPECT_GE(text.top, 590.0f);
    EXPECT_LT(text.bottom, 594.0f + 35.0f + 20.0f) << "one line of text";
    EXPECT_GT(text.right, 500.0f);
    EXPECT_FALSE(Extent(80, 524, 420, 570, [](const Rgb& c) { return Near(c, kRose, 20); }).any);
    // The continue icon, a rose triangle near the box's corner.
    EXPECT_TRUE(Extent(1266, 700, 1296, 726, [](const Rgb& c) { return Near(c, kRose, 20); }).any);
    // The classroom behind: its board's green at the top left.
    EXPECT_TRUE(Near(At(400, 200), Rgb{40, 64, 48}, 16));

    // The next line: Mira speaks, in the light box with her name bar.
    Click(700.0f, 300.0f);
    ASSERT_TRUE(TypeLine());
    EXPECT_STREQ(layer->GetSpeaker(), "Mira");
    mEngine->Tick(30);
    DrawFrame();
    Box bar = Extent(60, 505, 440, 566, [](const Rgb& c) { return Near(c, kRose, 20); });
    ASSERT_TRUE(bar.any);
    // The bar's rose inside its 3-pixel light rim, from (80, 524).
    EXPECT_NEAR(bar.left, 83.0f, Tolerance());
    EXPECT_NEAR(bar.top, 527.0f, Tolerance());
    Box dark = Extent(70, 590, 1300, 720, [](const Rgb& c) { return c.r < 60 && c.g < 60 && c.b < 60; });
    ASSERT_TRUE(dark.any) << "black text on the light box";
    EXPECT_NEAR(dark.left, 76.0f, 6.0f);
    EXPECT_TRUE(Near(At(600, 720), Rgb{238, 232, 220}, 16));

    // The question with its two decisions; the second is chosen.
    Click(700.0f, 300.0f);
    ASSERT_TRUE(TypeLine());
    ASSERT_TRUE(layer->AreDecisionsActive());
    mEngine->Tick(2);
    DrawFrame();
    // Two decisions at tops 254 and 374. The pointer rests on the first from
    // the last click: it is highlighted (the light bar, 49 left and 5 above);
    // the other has the dark bar, 15 left and 10 above.
    EXPECT_EQ(layer->GetHighlightedDecision(), 0);
    Box first = Extent(250, 230, 1100, 345, [](const Rgb& c) { return Near(c, kRose, 20); });
    Box second = Extent(250, 350, 1100, 470, gold);
    ASSERT_TRUE(first.any);
    ASSERT_TRUE(second.any);
    EXPECT_NEAR(first.left, 291.0f, Tolerance());
    EXPECT_NEAR(first.top, 249.0f, Tolerance());
    EXPECT_NEAR(second.left, 325.0f, Tolerance());
    EXPECT_NEAR(second.top, 364.0f, Tolerance());
    EXPECT_NEAR(second.right, 325.0f + 716.0f, Tolerance());
    Click(683.0f, 410.0f);
    EXPECT_FALSE(layer->AreDecisionsActive());
    EXPECT_NE(mEngine->Diagnostics().find("the short story's choice was Stay."), std::string::npos);

    // Mira's answer, then the classroom to examine: its house icon (from
    // (940, 629)) goes on with two more lines, then the novel's title again.
    ASSERT_TRUE(TypeLine());
    Click(700.0f, 300.0f);
    for(int i = 0; i < 10 && !layer->IsInvestigationActive(); i++) mEngine->Tick();
    ASSERT_TRUE(layer->IsInvestigationActive()) << mEngine->Diagnostics();
    Click(968.0f, 651.0f);
    EXPECT_FALSE(layer->IsInvestigationActive());
    for(int line = 0; line < 2 && ActiveType() == 2014; line++)
    {
        ASSERT_TRUE(TypeLine()) << line;
        Click(700.0f, 300.0f);
        mEngine->Tick(2);
    }
    EXPECT_EQ(ActiveType(), 2012);
}

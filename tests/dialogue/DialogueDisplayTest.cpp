// The booted sample's world dialogue: the player walks up to the meadow's
// villager and presses Activate; the box is drawn with the villager's words,
// then its two choices, and the second choice's script answers.
#include "EngineHarness.h"
#include "DialogueKeys.h"
#include "FrameCapture.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Managers/Game/EntityManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using dialoguetest::kActivate;
using dialoguetest::kDown;

class SampleDialogue : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_DIALOGUE_OUTPUT_DIR, "dialogue"); }

    AdventureLevel* ReachTheMeadow() { return mEngine.StartNewGame() ? AdventureLevel::Fetch() : nullptr; }
    void Press(int key) { mEngine.PressKey(key); }
    // Pixels brighter than the box's dark ink, in the rectangle.
    int LightPixels(float left, float top, float right, float bottom) const
    {
        return quilltest::CountLightPixels(mFrame, left, top, right, bottom, 170);
    }
    std::string Page(WorldDialogue* box)
    {
        std::string all;
        for(const std::string& line : box->GetPageText()) all += line;
        return all;
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};

TEST_F(SampleDialogue, TheVillagerTalksAndItsSecondChoiceAnswers)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "no meadow: " << mEngine.Diagnostics();
    WorldDialogue* box = WorldDialogue::Fetch();
    ASSERT_TRUE(box->AreResourcesResolved()) << mEngine.Diagnostics();
    RootEntity* entity = EntityManager::Fetch()->GetEntity("Villager");
    ASSERT_NE(entity, nullptr) << mEngine.Diagnostics();
    TilemapActor* villager = static_cast<TilemapActor*>(entity);
    TilemapActor* player = level->LocatePlayerActor();
    ASSERT_NE(player, nullptr);

    // The player stands a tile below the villager, facing it.
    player->SetPositionByPixel(villager->GetWorldX(), villager->GetWorldY() + 16.0f);
    player->SetFacing(0);
    mEngine.Tick(2);
    Press(kActivate);
    ASSERT_TRUE(box->IsVisible()) << "Activate in front of the villager opens the box";
    EXPECT_EQ(box->GetDisplaySpeakerName(), "Villager");
    mEngine.Tick(400);
    ASSERT_TRUE(box->IsBlocking());
    EXPECT_EQ(Page(box), "Good day, traveller! The pond was glowing last night, at 10:30 or so.");
    EXPECT_GE(box->ResolveActiveDialogueList().size(), 1u);

    // The page's text and the speaker's name are drawn over the box.
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    const int textLight = LightPixels(42.0f, 600.0f, 700.0f, 640.0f);
    const int nameLight = LightPixels(200.0f, 550.0f, 330.0f, 576.0f);
    const uint8_t* ink = mFrame.AtCanvas(1000.0f, 740.0f);
    EXPECT_LT(ink[0], 80) << "the box's dark panel";
    EXPECT_LT(ink[2], 90);
    box->Clear();
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    const int emptyLight = LightPixels(42.0f, 600.0f, 700.0f, 640.0f);
    EXPECT_GT(textLight, emptyLight + 300) << "typed text lights the page";
    EXPECT_GT(nameLight, 40) << "the name panel shows the speaker";

    // Past the block the choices come up; the second one is chosen.
    Press(kActivate);
    mEngine.Tick(300);
    ASSERT_TRUE(box->IsDecisionMode());
    ASSERT_EQ(box->GetDecisions().size(), 2u);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(40.0f, 440.0f, 340.0f, 540.0f), 150) << "the choices are drawn above the box";

    // With the choices gone but the mode still on (until the next update
    // ends it), the frame is drawn empty with its cursor, as the decision
    // box always draws: from 540 - 25 to 540, the cursor at 24 + 17.
    const std::vector<DecisionPack> kept = box->GetDecisions();
    box->ClearDecisions();
    ASSERT_TRUE(box->IsDecisionMode());
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    const int emptyFrame = LightPixels(38.0f, 525.0f, 50.0f, 545.0f);
    box->SetDecisionMode(false);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    const int noFrame = LightPixels(38.0f, 525.0f, 50.0f, 545.0f);
    EXPECT_GT(emptyFrame, noFrame + 10) << "the empty frame's cursor is drawn";
    box->SetDecisionMode(true);
    for(const DecisionPack& pack : kept)
        box->AddDecision(pack.mText.c_str(), pack.mScript.c_str(), pack.mArgument.c_str());
    mEngine.Tick(8);
    Press(kDown);
    mEngine.Tick(8);
    Press(kActivate);
    EXPECT_FALSE(box->IsDecisionMode());
    mEngine.Tick(200);
    EXPECT_EQ(Page(box).rfind("Ah well.", 0), 0u) << Page(box);
}

// "Set Dialogue Hiding" is a scenes-mode setting: the plain box still shows
// its page, while a scene with the flag shows no box and no text.
TEST_F(SampleDialogue, TheHideFlagHidesThePageOnlyInScenes)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "no meadow: " << mEngine.Diagnostics();
    WorldDialogue* box = WorldDialogue::Fetch();
    ASSERT_TRUE(box->AreResourcesResolved()) << mEngine.Diagnostics();
    auto page = [&]() {
        box->Show();
        box->SetInstantTextFlag(true);
        box->AppendString("The pond was glowing again, brighter than before.");
        box->BypassFade();
        mEngine.Tick(3);
    };
    auto textLight = [&]() {
        mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
        return LightPixels(42.0f, 600.0f, 700.0f, 640.0f);
    };
    page();
    box->Clear();
    const int empty = textLight();
    page();
    box->SetHideFlag(true);
    EXPECT_GT(textLight(), empty + 300) << "the plain box ignores the hide flag";

    box->ActivateScenesMode();
    box->BypassFade();
    box->SetHideFlag(false);
    const int inScene = textLight();
    EXPECT_GT(inScene, empty + 300) << "a scene shows the page below it";
    box->SetHideFlag(true);
    EXPECT_LT(textLight(), inScene - 300) << "a hidden scene shows no text";
    box->SetInstantTextFlag(false);
    box->Wipe();
}

// With the sample's fonts, a long sentence wraps at the last blank before the
// 1280-pixel limit and a word wider than the limit breaks where it is reached.
TEST_F(SampleDialogue, LongTextWrapsAtBlanksBeforeThe1280PixelLimit)
{
    mEngine.Tick(5);
    WorldDialogue* box = WorldDialogue::Fetch();
    ASSERT_TRUE(box->AreResourcesResolved()) << mEngine.Diagnostics();
    std::string sentence;
    for(int i = 0; i < 40; i++) sentence += "meadow" + std::to_string(i) + " ";
    box->Show();
    box->AppendString(sentence.c_str());
    const std::vector<DialogueLine>& lines = box->ResolveActiveDialogueList();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Page(box), sentence.substr(0)) << "wrapping moves glyphs, it adds and drops none";
    for(size_t i = 0; i < lines.size(); i++)
    {
        EXPECT_LT(box->ComputeLengthOf(&lines[i]), WorldDialogue::cxWrapWidth) << "line " << i;
        if(i + 1 < lines.size())
        {
            EXPECT_EQ(lines[i].back().mCharacter, ' ') << "line " << i << " ends at a blank";
            // The next word would not have fitted.
            DialogueLine longer = lines[i];
            for(const DialogueGlyph& glyph : lines[i + 1])
            {
                if(glyph.mCharacter == ' ') break;
                longer.push_back(glyph);
            }
            EXPECT_GE(box->ComputeLengthOf(&longer), WorldDialogue::cxWrapWidth) << "line " << i;
        }
    }

    box->Show();
    const std::string word(300, 'm');
    box->AppendString(word.c_str());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Page(box), word);
    DialogueLine first = lines[0];
    EXPECT_GE(box->ComputeLengthOf(&first), WorldDialogue::cxWrapWidth);
    first.pop_back();
    EXPECT_LT(box->ComputeLengthOf(&first), WorldDialogue::cxWrapWidth) << "broken where the limit is reached";
}
} // namespace

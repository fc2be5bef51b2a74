// The sample's orchard scene in the booted engine: the reader picks the
// orchard, Bramble enters alone in the centre, Juniper joins and takes the
// focus, so Bramble slides one place left and dims; frames are read back from
// the back buffer and the robes of the two figures are measured.
#include "SampleNovelFixture.h"

#include "Classes/GUI/Dialogue/SpineExpression.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"

using namespace quilltest::novel;

namespace
{
// The heads and robes as skelgen paints them, at full brightness. The
// orchard's trees share the green robe's colour, so figures are found by
// their heads and the dimmed robe.
const Rgb kGreenRobe{72, 140, 92};
const Rgb kPurpleRobe{122, 82, 164};
const Rgb kFoxHead{226, 142, 78};
const Rgb kPaleHead{214, 222, 240};

class NovelStageDisplay : public SampleNovel
{
protected:
    VelvetchimeDialogue* Layer() { return VelvetchimeDialogue::Fetch(); }
    // Clicks lines away until the line spoken by the speaker types.
    bool ReachSpeaker(const char* speaker, int lines = 8)
    {
        for(int i = 0; i < lines; i++)
        {
            if(!TypeLine(900)) return false;
            if(std::string(Layer()->GetSpeaker()) == speaker) return true;
            Click(700.0f, 300.0f);
            mEngine->Tick(2);
        }
        return false;
    }
    // Where the figure's part stands, at the brightness scale given.
    Box Part(const Rgb& colour, float scale)
    {
        const Rgb want{static_cast<int>(colour.r * scale), static_cast<int>(colour.g * scale),
                       static_cast<int>(colour.b * scale)};
        return Extent(0.0f, 0.0f, 1366.0f, 572.0f, [&](const Rgb& got) {
            return std::abs(got.r - want.r) <= 10 && std::abs(got.g - want.g) <= 10 && std::abs(got.b - want.b) <= 10;
        });
    }
    static float Centre(const Box& c) { return (c.left + c.right) / 2.0f; }
};
}

TEST_F(NovelStageDisplay, TwoCharactersTakeTheStageAndTheFocusMovesTheRow)
{
    ASSERT_TRUE(mEngine->ClickMenuButton("Short Story"));
    mEngine->Tick(2);
    Click(300.0f, 458.0f);
    // Through the classroom to the decision; the orchard is the first choice.
    for(int i = 0; i < 6 && !Layer()->AreDecisionsActive(); i++)
    {
        ASSERT_TRUE(TypeLine()) << i;
        Click(700.0f, 300.0f);
        mEngine->Tick(2);
    }
    ASSERT_TRUE(Layer()->AreDecisionsActive());
    ASSERT_TRUE(TypeLine());
    Layer()->RepositionDecisions();
    const TwoDimensionReal orchard = Layer()->GetDecision(0)->mDimensions;
    Click(orchard.mXCenter, orchard.mYCenter);
    mEngine->Tick(2);

    // Bramble alone: the centre slot, focused, at full brightness.
    ASSERT_TRUE(ReachSpeaker("Bramble")) << mEngine->Diagnostics();
    VelvetchimeDialogueCharacter* bramble = Layer()->GetCharacter("Bramble");
    VelvetchimeDialogueCharacter* juniper = Layer()->GetCharacter("Juniper");
    ASSERT_TRUE(bramble && juniper);
    ASSERT_TRUE(bramble->GetCurrentExpression() && bramble->GetCurrentExpression()->IsReady());
    EXPECT_EQ(Layer()->GetStageSlot(2), bramble);
    mEngine->Tick(40);
    DrawFrame();
    const Box alone = Part(kFoxHead, 1.0f);
    ASSERT_TRUE(alone.any);
    EXPECT_NEAR(Centre(alone), 683.0f, 30.0f);
    EXPECT_FALSE(Part(kPurpleRobe, 1.0f).any);
    EXPECT_FALSE(Part(kPaleHead, 1.0f).any);

    // Juniper joins on the right and speaks: the row shifts so that she
    // stands in the centre, Bramble one place left, dimmed to a quarter.
    Click(700.0f, 300.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(ReachSpeaker("Juniper"));
    EXPECT_EQ(Layer()->GetStageSlot(3), juniper);
    EXPECT_STREQ(juniper->GetEmotionName(), "Happy");
    mEngine->Tick(40);
    DrawFrame();
    for(const Rgb& part : {kPurpleRobe, kPaleHead})
    {
        const Box speaker = Part(part, 1.0f);
        ASSERT_TRUE(speaker.any);
        EXPECT_NEAR(Centre(speaker), 683.0f, 30.0f);
    }
    EXPECT_FALSE(Part(kFoxHead, 1.0f).any) << "the listener is no longer at full brightness";
    for(const Rgb& part : {kGreenRobe, kFoxHead})
    {
        const Box listener = Part(part, 0.25f);
        ASSERT_TRUE(listener.any);
        EXPECT_NEAR(Centre(listener), 300.52f, 30.0f);
    }
}

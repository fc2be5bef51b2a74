// The sample's orchard scene in the booted engine: the reader picks the
// orchard, Bramble enters alone in the centre, Juniper joins and takes the
// focus, so Bramble slides one place left and dims; frames are read back from
// the back buffer and the robes of the two figures are measured.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"

#include "Classes/GUI/Dialogue/SpineExpression.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using quilltest::EngineHarness;

namespace
{
// The heads and robes as skelgen paints them, at full brightness. The
// orchard's trees share the green robe's colour, so figures are found by
// their heads and the dimmed robe.
struct Rgb
{
    int r, g, b;
};
const Rgb kGreenRobe{72, 140, 92};
const Rgb kPurpleRobe{122, 82, 164};
const Rgb kFoxHead{226, 142, 78};
const Rgb kPaleHead{214, 222, 240};

bool Near(int r, int g, int b, const Rgb& want, float scale, int tolerance)
{
    return std::abs(r - static_cast<int>(want.r * scale)) <= tolerance &&
           std::abs(g - static_cast<int>(want.g * scale)) <= tolerance &&
           std::abs(b - static_cast<int>(want.b * scale)) <= tolerance;
}

class NovelStageDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        glDisable(GL_STENCIL_TEST);
        mEngine->Tick(200);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_VN_OUTPUT_DIR, "stage");
        delete mEngine;
    }
    VelvetchimeDialogue* Layer() { return VelvetchimeDialogue::Fetch(); }
    void Click(float x, float y) { ASSERT_TRUE(mEngine->ClickCanvas(x, y)); }
    bool TypeLine(int limit = 900)
    {
        for(int i = 0; i < limit; i++)
        {
            if(!Layer()->IsTyping() && Layer()->IsStoppingEvents()) return true;
            mEngine->Tick();
        }
        return false;
    }
    // Clicks lines away until the line spoken by the speaker types.
    bool ReachSpeaker(const char* speaker, int lines = 8)
    {
        for(int i = 0; i < lines; i++)
        {
            if(!TypeLine()) return false;
            if(std::string(Layer()->GetSpeaker()) == speaker) return true;
            Click(700.0f, 300.0f);
            mEngine->Tick(2);
        }
        return false;
    }
    void DrawFrame()
    {
        mFrame = quilltest::DrawOnCanvas([] {
            MapManager* maps = MapManager::Fetch();
            MapManager::xHasRenderedMenus = 0;
            if(maps->GetActiveLevel()) maps->GetActiveLevel()->Render();
            maps->Render();
        });
    }
    quilltest::Covered Part(float left, float right, const Rgb& colour, float scale)
    {
        return quilltest::CanvasExtent(mFrame, left, 0.0f, right, 572.0f,
                                       [&](int r, int g, int b) { return Near(r, g, b, colour, scale, 10); });
    }
    static float Centre(const quilltest::Covered& c) { return (c.left + c.right) / 2.0f; }

    EngineHarness* mEngine = nullptr;
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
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
    const quilltest::Covered alone = Part(0.0f, 1366.0f, kFoxHead, 1.0f);
    ASSERT_TRUE(alone.any);
    EXPECT_NEAR(Centre(alone), 683.0f, 30.0f);
    EXPECT_FALSE(Part(0.0f, 1366.0f, kPurpleRobe, 1.0f).any);
    EXPECT_FALSE(Part(0.0f, 1366.0f, kPaleHead, 1.0f).any);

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
        const quilltest::Covered speaker = Part(0.0f, 1366.0f, part, 1.0f);
        ASSERT_TRUE(speaker.any);
        EXPECT_NEAR(Centre(speaker), 683.0f, 30.0f);
    }
    EXPECT_FALSE(Part(0.0f, 1366.0f, kFoxHead, 1.0f).any) << "the listener is no longer at full brightness";
    for(const Rgb& part : {kGreenRobe, kFoxHead})
    {
        const quilltest::Covered listener = Part(0.0f, 1366.0f, part, 0.25f);
        ASSERT_TRUE(listener.any);
        EXPECT_NEAR(Centre(listener), 300.52f, 30.0f);
    }
}

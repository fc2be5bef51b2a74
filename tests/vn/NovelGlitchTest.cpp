// Glitches by ticks: the roll's offsets over the sixteen ticks, the mixes a
// roll draws, the overlay only with its flag, and the flashing-images option
// trading the roll's flashes for a screen shake.
#include "NovelFixture.h"

#include "Managers/System/OptionsManager.h"

#include <cstdlib>
#include <vector>

using quilltest::NovelFixture;

namespace
{
class NovelGlitch : public NovelFixture
{
protected:
    // Rolls until the mix has the flags wanted (and, with none, lacks the unwanted).
    void RollUntil(int wanted, int unwanted = 0)
    {
        for(int i = 0; i < 1000; i++)
        {
            Layer()->HandleTag("[GLITCH]", true);
            const int flags = Layer()->GetGlitchFlags();
            if((flags & wanted) == wanted && !(flags & unwanted)) return;
        }
        FAIL() << "no roll with flags " << wanted;
    }
};
}

TEST_F(NovelGlitch, TheRollFollowsItsStepsOverSixteenTicks)
{
    srand(7);
    RollUntil(1);
    const float a = Layer()->GetRollOffsetAmplitude();
    EXPECT_GE(std::abs(a), 537.6f);
    EXPECT_LE(std::abs(a), 691.2f);
    const std::vector<float> factors = {-0.08f, -0.08f, 0.19f, 0.19f,  -0.31f, -0.3125f, 0.5f,  0.5f,
                                        0.5f,   0.65f,  0.65f, -0.79f, -0.79f, -0.8125f, 0.93f, 0.9375f};
    for(int tick = 0; tick < 16; tick++)
    {
        SCOPED_TRACE(tick);
        EXPECT_EQ(Layer()->GetGlitchTimer(), tick);
        EXPECT_NEAR(Layer()->GetRenderDoubleOffset(), a * factors[tick], 0.01f);
        Layer()->Update();
    }
    EXPECT_FALSE(Layer()->IsGlitchRunning());
    EXPECT_EQ(Layer()->GetRenderDoubleOffset(), 0.0f);

    // Without the roll flag the picture never moves.
    RollUntil(0, 1);
    for(int tick = 0; tick < 17; tick++, Layer()->Update()) EXPECT_EQ(Layer()->GetRenderDoubleOffset(), 0.0f);
}

TEST_F(NovelGlitch, EveryRollRollsOrInvertsAndTheOverlayNeedsItsFlag)
{
    srand(11);
    int seen = 0;
    for(int i = 0; i < 400; i++)
    {
        Layer()->HandleTag("[GLITCH]", true);
        const int flags = Layer()->GetGlitchFlags();
        seen |= flags;
        EXPECT_TRUE(flags & 3) << "roll " << i;
        EXPECT_GE(Layer()->GetCreepyOverlayIndex(), 0);
        EXPECT_LE(Layer()->GetCreepyOverlayIndex(), 3);
        EXPECT_EQ(Layer()->GetCreepyOverlay() != nullptr, (flags & 8) != 0);
        EXPECT_EQ(Layer()->IsBackgroundInverted(), (flags & 4) != 0);
    }
    EXPECT_EQ(seen, 15) << "every effect turns up";
    // Once the glitch is over no effect answers.
    RollUntil(8 | 4);
    Layer()->Update();
    for(int i = 0; i < 16; i++) Layer()->Update();
    EXPECT_EQ(Layer()->GetCreepyOverlay(), nullptr);
    EXPECT_FALSE(Layer()->IsBackgroundInverted());
}

TEST_F(NovelGlitch, WithoutFlashingImagesAGlitchShakesTheScreen)
{
    VelvetchimeLevel* level = StartLevel();
    for(bool flashing : {true, false})
    {
        SCOPED_TRACE(flashing);
        quilltest::ScopedStatic option(OptionsManager::xAllowFlashingImages, flashing);
        Tick(20);
        ASSERT_EQ(level->GetScreenShake(), 0.0f);
        Layer()->HandleTag("[GLITCH]", true);
        Tick();
        EXPECT_EQ(level->GetScreenShake() != 0.0f, !flashing);
    }
}

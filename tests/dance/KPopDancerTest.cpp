// Dancers: their moves' frame timing, the return to the idle move, glides
// and the pulse after a size boost.
#include "DanceFixture.h"

#include "Macros/EasingFunction.h"

#include <string>
#include <vector>

using dancetest::DanceFixture;
using dancetest::Image;

namespace
{
// A dancer with an idle move of frames (3, 2) ticks and a move "Step" of
// frames (1, 0, 2) ticks.
class Dancer : public DanceFixture
{
protected:
    void SetUp() override
    {
        DanceFixture::SetUp();
        mDancer = new KPopDancer();
        KPopDanceMove* idle = new KPopDanceMove();
        idle->AllocateFrames(2);
        idle->SetFrame(0, "Root/Images/KPopSprites/Dancer/A", 3);
        idle->SetFrame(1, "Root/Images/KPopSprites/Dancer/B", 2);
        mDancer->RegisterMove("Idle Pose", idle);
        KPopDanceMove* step = new KPopDanceMove();
        step->AllocateFrames(3);
        step->SetFrame(0, "Root/Images/KPopSprites/Dancer/B", 1);
        step->SetFrame(1, "Root/Images/KPopSprites/Dancer/C", 0); // refused: keeps 0 ticks
        step->SetFrame(2, "Root/Images/KPopSprites/Dancer/C", 2);
        mDancer->RegisterMove("Step", step);
    }
    void TearDown() override
    {
        delete mDancer;
        DanceFixture::TearDown();
    }

    // (move slot, frame) after each of n updates.
    std::vector<std::pair<int, int>> Run(int n)
    {
        std::vector<std::pair<int, int>> seen;
        for(int i = 0; i < n; i++)
        {
            mDancer->Update();
            seen.emplace_back(mDancer->GetActiveMoveSlot(), mDancer->GetFrame());
        }
        return seen;
    }

    KPopDancer* mDancer = nullptr;
};
}

TEST_F(Dancer, FramesLastTheirTicksAndAFinishedMoveReturnsToIdle)
{
    // Idle loops: frame 0 for 3 ticks, frame 1 for 2.
    EXPECT_EQ(Run(6), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 0}, {0, 0}}));

    // "Step": 1 tick, a 0-tick frame that lasts one tick, 2 ticks, then idle.
    mDancer->SetActiveMove("Step");
    EXPECT_EQ(mDancer->GetActiveMoveSlot(), 1);
    EXPECT_EQ(Run(5), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 2}, {0, 0}, {0, 0}}));
    EXPECT_EQ(mDancer->GetDanceMove("Step")->GetFrameTicks(1), 0);
}

TEST_F(Dancer, SetActiveMoveRestartsAndFallsBackToTheIdleMove)
{
    mDancer->SetActiveMove("Step");
    Run(2);
    struct Case
    {
        const char* mName;
        int mSlot;
    };
    for(const Case& c : std::vector<Case>{{"IDLE", 0}, {"Step", 1}, {"Nothing Like It", 0}, {"step", 0}, {nullptr, 0}})
    {
        SCOPED_TRACE(c.mName ? c.mName : "null");
        Run(1);
        mDancer->SetActiveMove(c.mName);
        EXPECT_EQ(mDancer->GetActiveMoveSlot(), c.mSlot);
        EXPECT_EQ(mDancer->GetFrame(), 0);
        EXPECT_EQ(mDancer->GetFrameTick(), 0);
    }
}

TEST_F(Dancer, EmptyingAPlayingMoveEndsItAtOnce)
{
    mDancer->SetActiveMove("Step");
    mDancer->GetDanceMove("Step")->AllocateFrames(0);
    EXPECT_EQ(mDancer->GetDanceMove("Step")->GetFrameCount(), 0);
    EXPECT_EQ(Run(1), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(Dancer, FramesRefuseBadIndexesPathsAndTicks)
{
    KPopDanceMove move;
    EXPECT_EQ(move.GetFrameTicks(0), -1);
    EXPECT_EQ(move.GetImage(0), nullptr);
    move.AllocateFrames(2);
    move.SetFrame(-1, "Root/Images/KPopSprites/Dancer/A", 4);
    move.SetFrame(2, "Root/Images/KPopSprites/Dancer/A", 4);
    move.SetFrame(0, nullptr, 4);
    move.SetFrame(0, "Root/Images/KPopSprites/Dancer/A", -3);
    EXPECT_EQ(move.GetFrameTicks(0), 0);
    EXPECT_EQ(move.GetImage(0), nullptr);
    move.SetFrame(0, "Root/Images/KPopSprites/Dancer/Missing", 4); // accepted, no image
    move.SetFrame(1, "Root/Images/KPopSprites/Dancer/A", 6);
    EXPECT_EQ(move.GetFrameTicks(0), 4);
    EXPECT_EQ(move.GetImage(0), nullptr);
    EXPECT_EQ(move.GetImage(1), Image("Root/Images/KPopSprites/Dancer/A"));
    EXPECT_EQ(move.GetFrameTicks(2), -1);
    move.ComputeTotalFrames();
    EXPECT_EQ(move.GetTotalTicks(), 10);
    // Reallocating drops the frames.
    move.AllocateFrames(1);
    EXPECT_EQ(move.GetFrameTicks(0), 0);
    EXPECT_EQ(move.GetImage(0), nullptr);
}

TEST_F(Dancer, DuplicateMoveNamesKeepTheFirst)
{
    KPopDanceMove* other = new KPopDanceMove();
    mDancer->RegisterMove("Step", other);
    KPopDanceMove unnamed;
    mDancer->RegisterMove(nullptr, &unnamed); // refused
    EXPECT_EQ(mDancer->GetMoveList()->GetListSize(), 3);
    EXPECT_NE(mDancer->GetDanceMove("Step"), other);
}

TEST_F(Dancer, GlidesEaseOutAndZeroTicksJump)
{
    mDancer->MoveTo(100.0f, 50.0f, 0);
    EXPECT_FLOAT_EQ(mDancer->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(mDancer->GetY(), 50.0f);
    mDancer->MoveTo(200.0f, 250.0f, 4);
    for(int tick = 1; tick <= 6; tick++)
    {
        mDancer->Update();
        float e = EasingFunction::QuadraticOut(static_cast<float>(tick > 4 ? 4 : tick), 4.0f);
        EXPECT_FLOAT_EQ(mDancer->GetX(), 100.0f + 100.0f * e) << tick;
        EXPECT_FLOAT_EQ(mDancer->GetY(), 50.0f + 200.0f * e) << tick;
    }
    EXPECT_FLOAT_EQ(mDancer->GetX(), 200.0f);
}

TEST_F(Dancer, ThePulseTimerCountsToTwelveAfterABoost)
{
    EXPECT_EQ(mDancer->GetPulseTimer(), 12);
    mDancer->SetSizeBoost(0.75f);
    EXPECT_EQ(mDancer->GetPulseTimer(), 0);
    EXPECT_FLOAT_EQ(mDancer->GetSizeBoost(), 0.75f);
    Run(11);
    EXPECT_EQ(mDancer->GetPulseTimer(), 11);
    Run(5);
    EXPECT_EQ(mDancer->GetPulseTimer(), 12);
}

TEST_F(Dancer, AFrameNamingSomethingThatIsNotAnImageHasNoImage)
{
    // A script can name any path: here a script variable sits where a frame was expected.
    DataLibrary::Fetch()->FindOrMakeSysVar("Root/Images/KPopSprites/Dancer/NotAnImage");
    KPopDanceMove move;
    move.AllocateFrames(1);
    move.SetFrame(0, "Root/Images/KPopSprites/Dancer/NotAnImage", 4);
    EXPECT_EQ(move.GetFrameTicks(0), 4);
    EXPECT_EQ(move.GetImage(0), nullptr);
}

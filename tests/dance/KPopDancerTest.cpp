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
    // The base set-up runs first, since the frames below look up their images by path. The dancer
    // stands on its own and is not part of mGame, so only the test's own calls to Update move it.
    void SetUp() override
    {
        DanceFixture::SetUp();
        mDancer = new KPopDancer();
        KPopDanceMove* idle = new KPopDanceMove();
        idle->AllocateFrames(2);
        idle->SetFrame(0, "Root/Images/KPopSprites/Dancer/A", 3);
        idle->SetFrame(1, "Root/Images/KPopSprites/Dancer/B", 2);
        // The first move registered takes slot 0, the one a dancer falls back to, so the idle move
        // has to come before "Step".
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
        // Only the dancer is deleted; the moves were handed over to it by RegisterMove. It goes
        // before the base class takes down what the dancer was built on.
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
            // Recorded after the update, so the first pair shows the state one tick on and not the
            // starting state.
            seen.emplace_back(mDancer->GetActiveMoveSlot(), mDancer->GetFrame());
        }
        return seen;
    }

    KPopDancer* mDancer = nullptr;
};
}

// A frame of n ticks is left on the nth update. The idle frame of 3 ticks therefore shows as 0 in
// two pairs, and the third pair already holds frame 1.
TEST_F(Dancer, FramesLastTheirTicksAndAFinishedMoveReturnsToIdle)
{
    // Idle loops: frame 0 for 3 ticks, frame 1 for 2.
    EXPECT_EQ(Run(6), (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 0}, {0, 0}}));

    // "Step": 1 tick, a 0-tick frame that lasts one tick, 2 ticks, then idle.
    mDancer->SetActiveMove("Step");
    EXPECT_EQ(mDancer->GetActiveMoveSlot(), 1);
    // The update that ends frame 0 shows frame 1, and the next one leaves it despite its 0 ticks.
    // Frame 2 then fills two pairs, and the fourth update lands on the idle move at frame 0.
    EXPECT_EQ(Run(5), (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 2}, {0, 0}, {0, 0}}));
    EXPECT_EQ(mDancer->GetDanceMove("Step")->GetFrameTicks(1), 0);
}

TEST_F(Dancer, SetActiveMoveRestartsAndFallsBackToTheIdleMove)
{
    mDancer->SetActiveMove("Step");
    // Moves on to frame 2 of "Step", so the first case starts away from the beginning of a move.
    Run(2);
    struct Case
    {
        const char* mName;
        int mSlot;
    };
    // "step" gives slot 0 because move names are matched with their case, unlike the property
    // names of the Lua functions.
    for(const Case& c : std::vector<Case>{{"IDLE", 0}, {"Step", 1}, {"Nothing Like It", 0}, {"step", 0}, {nullptr, 0}})
    {
        SCOPED_TRACE(c.mName ? c.mName : "null");
        // One update makes the frame or its tick differ from 0, so the zeros checked below must
        // come from SetActiveMove.
        Run(1);
        mDancer->SetActiveMove(c.mName);
        EXPECT_EQ(mDancer->GetActiveMoveSlot(), c.mSlot);
        EXPECT_EQ(mDancer->GetFrame(), 0);
        EXPECT_EQ(mDancer->GetFrameTick(), 0);
    }
}

// The move loses its frames while it is the active one. The next update has to notice that there
// is no frame left and go to the idle move without reading one.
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
    // -1 ticks means there is no such frame, while 0 means a frame that has been allocated but not
    // set.
    EXPECT_EQ(move.GetFrameTicks(0), -1);
    EXPECT_EQ(move.GetImage(0), nullptr);
    move.AllocateFrames(2);
    move.SetFrame(-1, "Root/Images/KPopSprites/Dancer/A", 4);
    move.SetFrame(2, "Root/Images/KPopSprites/Dancer/A", 4);
    move.SetFrame(0, nullptr, 4);
    // A refused call changes nothing at all: the path is valid here, yet the image stays null
    // because the tick count is not.
    move.SetFrame(0, "Root/Images/KPopSprites/Dancer/A", -3);
    EXPECT_EQ(move.GetFrameTicks(0), 0);
    EXPECT_EQ(move.GetImage(0), nullptr);
    move.SetFrame(0, "Root/Images/KPopSprites/Dancer/Missing", 4); // accepted, no image
    move.SetFrame(1, "Root/Images/KPopSprites/Dancer/A", 6);
    EXPECT_EQ(move.GetFrameTicks(0), 4);
    EXPECT_EQ(move.GetImage(0), nullptr);
    EXPECT_EQ(move.GetImage(1), Image("Root/Images/KPopSprites/Dancer/A"));
    EXPECT_EQ(move.GetFrameTicks(2), -1);
    // The total is worked out by this call from the frames as they are now, 4 + 6 = 10, so it
    // belongs after the last SetFrame.
    move.ComputeTotalFrames();
    EXPECT_EQ(move.GetTotalTicks(), 10);
    // Reallocating drops the frames.
    move.AllocateFrames(1);
    EXPECT_EQ(move.GetFrameTicks(0), 0);
    EXPECT_EQ(move.GetImage(0), nullptr);
}

// A second move of the same name is still added to the list, which grows from 2 to 3, but a lookup
// by name stops at the first one.
TEST_F(Dancer, DuplicateMoveNamesKeepTheFirst)
{
    KPopDanceMove* other = new KPopDanceMove();
    mDancer->RegisterMove("Step", other);
    // This move can live on the stack because it is refused and stays with the caller. A move that
    // is accepted, like the one above, is made with new and left to the dancer.
    KPopDanceMove unnamed;
    mDancer->RegisterMove(nullptr, &unnamed); // refused
    EXPECT_EQ(mDancer->GetMoveList()->GetListSize(), 3);
    EXPECT_NE(mDancer->GetDanceMove("Step"), other);
}

// After 1 of 4 ticks the quadratic curve gives 1 - (3/4)^2 = 0.4375, so x is 143.75: the dancer
// covers most of the way early.
TEST_F(Dancer, GlidesEaseOutAndZeroTicksJump)
{
    mDancer->MoveTo(100.0f, 50.0f, 0);
    EXPECT_FLOAT_EQ(mDancer->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(mDancer->GetY(), 50.0f);
    mDancer->MoveTo(200.0f, 250.0f, 4);
    // Two ticks more than the glide lasts, to show that the dancer stays at its target instead of
    // running past it.
    for(int tick = 1; tick <= 6; tick++)
    {
        mDancer->Update();
        float e = EasingFunction::QuadraticOut(static_cast<float>(tick > 4 ? 4 : tick), 4.0f);
        EXPECT_FLOAT_EQ(mDancer->GetX(), 100.0f + 100.0f * e) << tick;
        EXPECT_FLOAT_EQ(mDancer->GetY(), 50.0f + 200.0f * e) << tick;
    }
    EXPECT_FLOAT_EQ(mDancer->GetX(), 200.0f);
}

// 12 is both the resting value and the upper limit. A boost sets the timer back to 0 and each
// update adds one, so 11 + 5 updates end at 12 and not at 16.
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
    // The ticks are kept although the image is not, so the frame still takes its time in the move.
    EXPECT_EQ(move.GetFrameTicks(0), 4);
    EXPECT_EQ(move.GetImage(0), nullptr);
}

// The dancer's path over glides, tick by tick, as recorded from the glide
// code before it moved onto the shared easing record: each leg's MoveTo, the
// place it leaves the dancer at, then the place after each update. Legs
// cover whole and fractional places, a glide turned aside halfway, a jump
// (0 ticks), a negative tick count and a one-tick glide; every place is
// compared to the bit.
TEST_F(Dancer, GlidePathMatchesTheRecordedOne)
{
    // A place is written in hexadecimal floating point, which states a float exactly where a
    // decimal might be rounded.
    struct Place
    {
        float mX, mY;
    };
    struct Leg
    {
        float mX, mY;
        int mTicks;
        Place mAfterMove;
        // The number of places need not equal mTicks. Fewer places mean that the next leg starts
        // before the glide is over; more of them check that the dancer rests at the target.
        std::vector<Place> mAfterUpdates;
    };
    // Each path opens with a jump that sets its start. In the fourth, three of six ticks lead from
    // 300 to 390, and the next leg glides from 390, not from the abandoned target 420. Its first
    // tick of five covers 0.36 of the way to 100, which gives 285.6.
    const std::vector<std::vector<Leg>> glides = {
        {{100.0f, 50.0f, 0, {0x1.9p+6f, 0x1.9p+5f}, {}},
         {200.0f,
          250.0f,
          4,
          {0x1.9p+6f, 0x1.9p+5f},
          {{0x1.1f8p+7f, 0x1.13p+7f},
           {0x1.5ep+7f, 0x1.9p+7f},
           {0x1.838p+7f, 0x1.dbp+7f},
           {0x1.9p+7f, 0x1.f4p+7f},
           {0x1.9p+7f, 0x1.f4p+7f},
           {0x1.9p+7f, 0x1.f4p+7f}}}},
        {{683.0f, 384.0f, 0, {0x1.558p+9f, 0x1.8p+8f}, {}},
         {-37.5f,
          901.25f,
          7,
          {0x1.558p+9f, 0x1.8p+8f},
          {{0x1.ebd8dp+8f, 0x1.049d64p+9f},
           {0x1.4a1a2p+8f, 0x1.3eac68p+9f},
           {0x1.8b87d4p+7f, 0x1.6e2d1p+9f},
           {0x1.7b58dp+6f, 0x1.931f58p+9f},
           {0x1.550f8p+4f, 0x1.ad8344p+9f},
           {-0x1.6cbcp+4f, 0x1.bd58dp+9f},
           {-0x1.2cp+5f, 0x1.c2ap+9f},
           {-0x1.2cp+5f, 0x1.c2ap+9f}}}},
        {{0.1f, 0.2f, 0, {0x1.99999ap-4f, 0x1.99999ap-3f}, {}},
         {1366.3f,
          -768.7f,
          9,
          {0x1.99999ap-4f, 0x1.99999ap-3f},
          {{0x1.1ed556p+8f, -0x1.42592p+7f},
           {0x1.0deaaap+9f, -0x1.2f901ep+8f},
           {0x1.7b8ccep+9f, -0x1.aaf778p+8f},
           {0x1.d8511p+9f, -0x1.09b14cp+9f},
           {0x1.121bbcp+10f, -0x1.3468c6p+9f},
           {0x1.2fap+10f, -0x1.55a222p+9f},
           {0x1.44b556p+10f, -0x1.6d5d66p+9f},
           {0x1.515bbcp+10f, -0x1.7b9a8cp+9f},
           {0x1.559334p+10f, -0x1.80599ap+9f},
           {0x1.559334p+10f, -0x1.80599ap+9f}}}},
        {{300.0f, 300.0f, 0, {0x1.2cp+8f, 0x1.2cp+8f}, {}},
         {420.0f,
          180.0f,
          6,
          {0x1.2cp+8f, 0x1.2cp+8f},
          {{0x1.50aaacp+8f, 0x1.075554p+8f}, {0x1.6eaaacp+8f, 0x1.d2aaaap+7f}, {0x1.86p+8f, 0x1.a4p+7f}}},
         {100.0f,
          500.0f,
          5,
          {0x1.86p+8f, 0x1.a4p+7f},
          {{0x1.1d999ap+8f, 0x1.3a6666p+8f},
           {0x1.98cccep+7f, 0x1.8b9998p+8f},
           {0x1.24ccccp+7f, 0x1.c5999ap+8f},
           {0x1.be6668p+6f, 0x1.e86666p+8f},
           {0x1.9p+6f, 0x1.f4p+8f},
           {0x1.9p+6f, 0x1.f4p+8f}}}},
        {{10.0f, 20.0f, 0, {0x1.4p+3f, 0x1.4p+4f}, {}},
         {50.0f, 60.0f, 3, {0x1.4p+3f, 0x1.4p+4f}, {{0x1.01c71cp+5f, 0x1.51c71cp+5f}}},
         {-5.0f, -6.0f, 0, {-0x1.4p+2f, -0x1.8p+2f}, {{-0x1.4p+2f, -0x1.8p+2f}, {-0x1.4p+2f, -0x1.8p+2f}}},
         {7.0f, 8.0f, -3, {0x1.cp+2f, 0x1p+3f}, {{0x1.cp+2f, 0x1p+3f}}},
         {9.0f, 9.0f, 1, {0x1.cp+2f, 0x1p+3f}, {{0x1.2p+3f, 0x1.2p+3f}, {0x1.2p+3f, 0x1.2p+3f}}}},
    };
    for(size_t g = 0; g < glides.size(); g++)
    {
        // A new dancer for each path, so no glide carries over. It has no moves at all, which
        // Update must cope with.
        KPopDancer dancer;
        for(size_t l = 0; l < glides[g].size(); l++)
        {
            const Leg& leg = glides[g][l];
            dancer.MoveTo(leg.mX, leg.mY, leg.mTicks);
            // After a jump or a negative tick count this is already the target; a real glide, even
            // of one tick, still stands at its old place.
            EXPECT_EQ(dancer.GetX(), leg.mAfterMove.mX) << "glide " << g << " leg " << l << " on the move";
            EXPECT_EQ(dancer.GetY(), leg.mAfterMove.mY) << "glide " << g << " leg " << l << " on the move";
            for(size_t t = 0; t < leg.mAfterUpdates.size(); t++)
            {
                dancer.Update();
                // EXPECT_EQ instead of EXPECT_FLOAT_EQ, which would accept a difference of a few
                // units in the last place.
                EXPECT_EQ(dancer.GetX(), leg.mAfterUpdates[t].mX) << "glide " << g << " leg " << l << " tick " << t + 1;
                EXPECT_EQ(dancer.GetY(), leg.mAfterUpdates[t].mY) << "glide " << g << " leg " << l << " tick " << t + 1;
            }
        }
    }
}

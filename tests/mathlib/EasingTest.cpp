/*
 * Checks easing curves by value and the movers built on them. The curves come in a one-argument
 * form over a fraction and a two-argument form of current over total, which adds guards for the
 * ends. The packs store start, target and a tick timer: MoveTo sets up a move, and each Increment
 * advances the timer and recomputes the position by an integer curve type. A pack is finished once
 * its timer has reached its maximum.
 */
#include "Macros/EasingFunction.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Curve1 = float (*)(float);
using Curve2 = float (*)(float, float);
} // namespace

TEST(Easing, CurvesAtKeyPoints)
{
    struct Case
    {
        const char* name;
        // The pointer type selects the one-argument overload, since each curve name also has a
        // two-argument form.
        Curve1 curve;
        float t, expected;
    };
    // The in-out curves join two halves at 0.5. Quadratic at 0.25 is 2 * 0.25^2 = 0.125, and at
    // 0.75 it is 1 - 2 * 0.25^2 = 0.875. Quartic at 0.25 is 8 * 0.25^4 = 0.03125. The sinusoidal
    // start at 0.5 is 1 - cos(pi / 4) = 0.29289.
    std::vector<Case> cases = {
        {"Linear", EasingFunction::Linear, 0.3f, 0.3f},
        {"QuadraticIn", EasingFunction::QuadraticIn, 0.5f, 0.25f},
        {"QuadraticOut", EasingFunction::QuadraticOut, 0.5f, 0.75f},
        {"QuadraticInOut mid", EasingFunction::QuadraticInOut, 0.5f, 0.5f},
        {"QuadraticInOut quarter", EasingFunction::QuadraticInOut, 0.25f, 0.125f},
        {"QuadraticInOut three quarters", EasingFunction::QuadraticInOut, 0.75f, 0.875f},
        {"QuarticIn", EasingFunction::QuarticIn, 0.5f, 0.0625f},
        {"QuarticOut", EasingFunction::QuarticOut, 0.5f, 0.9375f},
        {"QuarticInOut quarter", EasingFunction::QuarticInOut, 0.25f, 0.03125f},
        {"QuarticInOut three quarters", EasingFunction::QuarticInOut, 0.75f, 0.96875f},
        {"SinusoidalIn", EasingFunction::SinusoidalIn, 0.5f, 0.29289f},
        {"SinusoidalOut", EasingFunction::SinusoidalOut, 0.5f, 0.70711f},
        {"SinusoidalInOut", EasingFunction::SinusoidalInOut, 0.5f, 0.5f},
        {"SinusoidalIn end", EasingFunction::SinusoidalIn, 1.0f, 1.0f},
        {"SinusoidalOut start", EasingFunction::SinusoidalOut, 0.0f, 0.0f},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-4f);
    }
}

TEST(Easing, GuardedFormsOfCurrentOverTotal)
{
    struct Case
    {
        const char* name;
        Curve2 curve;
        float current, total, expected;
    };
    // A total of 0 gives 0 for the linear form but 1 for the others tested with it. The linear row
    // uses current 5, so the zero total must win over the past-the-end rule, which would give 1.
    // In the unguarded negative row, -2 / 4 = -0.5 and sin(-pi / 4) = -0.70711.
    std::vector<Case> cases = {
        {"Linear total 0 gives 0", EasingFunction::Linear, 5, 0, 0.0f},
        {"Linear negative gives 0", EasingFunction::Linear, -1, 4, 0.0f},
        {"Linear past end gives 1", EasingFunction::Linear, 9, 4, 1.0f},
        {"Linear middle", EasingFunction::Linear, 1, 4, 0.25f},
        {"QuadraticIn total 0 gives 1", EasingFunction::QuadraticIn, 5, 0, 1.0f},
        {"QuadraticIn negative gives 0", EasingFunction::QuadraticIn, -1, 4, 0.0f},
        {"QuadraticIn middle", EasingFunction::QuadraticIn, 2, 4, 0.25f},
        {"QuadraticOut at end", EasingFunction::QuadraticOut, 4, 4, 1.0f},
        {"QuadraticInOut total 0", EasingFunction::QuadraticInOut, 0, 0, 1.0f},
        {"QuarticIn negative gives 0", EasingFunction::QuarticIn, -3, 4, 0.0f},
        {"QuarticOut middle", EasingFunction::QuarticOut, 2, 4, 0.9375f},
        {"QuarticInOut past end", EasingFunction::QuarticInOut, 5, 4, 1.0f},
        {"SinusoidalIn total 0 gives 1", EasingFunction::SinusoidalIn, 0, 0, 1.0f},
        {"SinusoidalOut past end", EasingFunction::SinusoidalOut, 8, 4, 1.0f},
        // Negative current is not guarded for the sinusoidal forms.
        {"SinusoidalOut negative passes", EasingFunction::SinusoidalOut, -2, 4, -0.70711f},
        {"SinusoidalInOut middle", EasingFunction::SinusoidalInOut, 2, 4, 0.5f},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve(c.current, c.total), c.expected, 1e-4f);
    }
}

TEST(Easing, Pack1DMovesAlongTheCurveType)
{
    struct Case
    {
        const char* name;
        int type;
        std::vector<float> readings; // after each increment of a 4-tick move 0 -> 10
    };
    // After the first of four ticks the fraction is 0.25, so quadratic in gives 10 * 0.25^2 =
    // 0.625 and quadratic out gives 10 * (1 - 0.75^2) = 4.375. The holding types stay at the start
    // value and land on the target only with the last tick.
    std::vector<Case> cases = {
        {"linear", 0, {2.5f, 5.0f, 7.5f, 10.0f}},
        {"negative acts as linear", -3, {2.5f, 5.0f, 7.5f, 10.0f}},
        {"quadratic in", 1, {0.625f, 2.5f, 5.625f, 10.0f}},
        {"quadratic out", 2, {4.375f, 7.5f, 9.375f, 10.0f}},
        {"quadratic in-out", 3, {1.25f, 5.0f, 8.75f, 10.0f}},
        {"hold", 4, {0.0f, 0.0f, 0.0f, 10.0f}},
        {"larger type holds", 9, {0.0f, 0.0f, 0.0f, 10.0f}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EasingPack1D pack;
        pack.Initialize();
        pack.MoveTo(10.0f, 4);
        // A timer below its maximum is what marks a move as still running.
        EXPECT_LT(pack.mTimer, pack.mTimerMax);
        for(float expected : c.readings)
        {
            pack.Increment(c.type);
            EXPECT_NEAR(pack.mCurrent, expected, 1e-4f);
        }
        EXPECT_GE(pack.mTimer, pack.mTimerMax);
        pack.Increment(c.type); // finished: nothing changes
        EXPECT_EQ(pack.mTimer, 4);
        EXPECT_FLOAT_EQ(pack.mCurrent, 10.0f);
    }
}

TEST(Easing, Pack1DStartsFromCurrentAndJumpsWithZeroTicks)
{
    EasingPack1D pack;
    pack.Initialize();
    // A fresh pack has timer equal to maximum, so it counts as finished rather than as a move
    // waiting to start.
    EXPECT_EQ(pack.mTimer, 1);
    EXPECT_EQ(pack.mTimerMax, 1);

    // With zero ticks there is nothing to interpolate: current and start both take the target at
    // once, and no Increment is needed.
    pack.MoveTo(8.0f, 0);
    EXPECT_FLOAT_EQ(pack.mCurrent, 8.0f);
    EXPECT_FLOAT_EQ(pack.mStart, 8.0f);
    EXPECT_GE(pack.mTimer, pack.mTimerMax);

    pack.MoveTo(4.0f, 2); // from 8, not from 0
    pack.Increment(0);
    // Halfway from 8 to 4 is 8 + (4 - 8) * 1 / 2 = 6.
    EXPECT_FLOAT_EQ(pack.mCurrent, 6.0f);

    // This replaces a move that is only one tick into two, and a negative tick count jumps just as
    // zero does.
    pack.MoveTo(-2.0f, -5);
    EXPECT_FLOAT_EQ(pack.mCurrent, -2.0f);
    EXPECT_FLOAT_EQ(pack.mTarget, -2.0f);
}

TEST(Easing, Pack2DSharesOneTimerAndCurve)
{
    EasingPack2D pack;
    pack.Initialize();
    pack.MoveTo(10.0f, -20.0f, 4);
    // One Increment moves both axes by the same fraction: after tick one, 10 / 4 = 2.5 and -20 / 4
    // = -5.
    std::vector<std::pair<float, float>> readings = {{2.5f, -5.0f}, {5.0f, -10.0f}, {7.5f, -15.0f}, {10.0f, -20.0f}};
    for(auto [x, y] : readings)
    {
        pack.Increment(0);
        EXPECT_NEAR(pack.mXCurrent, x, 1e-4f);
        EXPECT_NEAR(pack.mYCurrent, y, 1e-4f);
    }
    pack.MoveTo(1.0f, 2.0f, 0);
    EXPECT_FLOAT_EQ(pack.mXCurrent, 1.0f);
    EXPECT_FLOAT_EQ(pack.mYCurrent, 2.0f);
    EXPECT_GE(pack.mTimer, pack.mTimerMax);
}

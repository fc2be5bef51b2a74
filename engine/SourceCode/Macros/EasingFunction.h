// Easing curves, and small records that ease a value towards a target over a
// number of logic ticks.
#pragma once

#include <cstdint>

class EasingFunction
{
public:
    // Curves of a fraction t, nominally 0 to 1.
    static float Linear(float t);
    static float QuadraticIn(float t);
    static float QuadraticOut(float t);
    static float QuadraticInOut(float t);
    static float QuarticIn(float t);
    static float QuarticOut(float t);
    static float QuarticInOut(float t);
    static float SinusoidalIn(float t);
    static float SinusoidalOut(float t);
    static float SinusoidalInOut(float t);

    // The same curves of current / total, with their inputs guarded.
    static float Linear(float current, float total);
    static float QuadraticIn(float current, float total);
    static float QuadraticOut(float current, float total);
    static float QuadraticInOut(float current, float total);
    static float QuarticIn(float current, float total);
    static float QuarticOut(float current, float total);
    static float QuarticInOut(float current, float total);
    static float SinusoidalIn(float current, float total);
    static float SinusoidalOut(float current, float total);
    static float SinusoidalInOut(float current, float total);
};

// Curve types taken by Increment: 0 linear, 1 quadratic in, 2 quadratic out,
// 3 quadratic in-out, 4 hold until the last tick. Others are clamped to 0..4.
struct EasingPack1D
{
    int32_t mTimer = 1;
    int32_t mTimerMax = 1;
    float mStart = 0.0f;
    float mCurrent = 0.0f;
    float mTarget = 0.0f;

    void Initialize();
    void MoveTo(float target, int ticks);
    void Increment(int type);
};

struct EasingPack2D
{
    int32_t mTimer = 1;
    int32_t mTimerMax = 1;
    float mXStart = 0.0f;
    float mXCurrent = 0.0f;
    float mXTarget = 0.0f;
    float mYStart = 0.0f;
    float mYCurrent = 0.0f;
    float mYTarget = 0.0f;

    void Initialize();
    void MoveTo(float x, float y, int ticks);
    void Increment(int type);
};

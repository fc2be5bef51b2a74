/*
 * Turns a count of ticks into a fraction of progress, bends it along a curve and uses it to move
 * stored values from a start to a target. The one-argument curves do the arithmetic; the
 * two-argument ones settle out-of-range input first and then call them. MoveTo records start and
 * target and rewinds the timer, after which each Increment advances one tick and recomputes the
 * current value from the start, so rounding does not build up. A pack is at rest once its timer
 * has reached its maximum.
 */
#include "Macros/EasingFunction.h"

#include <cmath>

namespace
{
constexpr float cxPi = 3.1415925f;

float Square(float v) { return v * v; }
float Fourth(float v) { return v * v * v * v; }

// Guard shared by the quadratic and quartic forms.
bool GuardedFraction(float current, float total, float& fraction, float& early)
{
    // Tested before the total, so a negative current gives 0 even when the total is 0.
    if(current < 0.0f)
    {
        early = 0.0f;
        return false;
    }
    // A zero total counts as finished, which also keeps the division below from dividing by zero.
    if(total == 0.0f || current >= total)
    {
        early = 1.0f;
        return false;
    }
    fraction = current / total;
    return true;
}

// Guard of the sinusoidal forms: negative values pass through.
bool SinusoidalFraction(float current, float total, float& fraction)
{
    // With current -5 and total 10 the fraction is -0.5, and SinusoidalOut then returns about
    // -0.707 instead of stopping at 0.
    if(total == 0.0f || current >= total) return false;
    fraction = current / total;
    return true;
}

// The curve Increment applies for a clamped type.
float CurveOfType(int type, int timer, int maximum)
{
    if(type < 0) type = 0;
    if(type > 4) type = 4;
    switch(type)
    {
    case 0: return EasingFunction::Linear(static_cast<float>(timer), static_cast<float>(maximum));
    case 1: return EasingFunction::QuadraticIn(static_cast<float>(timer), static_cast<float>(maximum));
    case 2: return EasingFunction::QuadraticOut(static_cast<float>(timer), static_cast<float>(maximum));
    case 3: return EasingFunction::QuadraticInOut(static_cast<float>(timer), static_cast<float>(maximum));
    // Type 4 lands here: a fraction of 0 holds the value at its start until Increment's last tick
    // sets the target.
    default: return 0.0f;
    }
}
} // namespace

// ---- Curves of a fraction --------------------------------------------------------------
float EasingFunction::Linear(float t) { return t; }
float EasingFunction::QuadraticIn(float t) { return Square(t); }
// The in curve turned end for end: 0.25 gives 1 - 0.75 * 0.75 = 0.4375, where the in curve gives
// 0.0625.
float EasingFunction::QuadraticOut(float t) { return 1.0f - Square(1.0f - t); }

float EasingFunction::QuadraticInOut(float t)
{
    float u = t * 2.0f;
    // The two halves meet at t = 0.5, where u is 1 and the second return gives 0.5; t = 0.25 gives
    // 0.125 and t = 0.75 gives 0.875.
    if(u < 1.0f) return Square(u) / 2.0f;
    return 1.0f - Square(2.0f - u) / 2.0f;
}

float EasingFunction::QuarticIn(float t) { return Fourth(t); }
float EasingFunction::QuarticOut(float t) { return 1.0f - Fourth(1.0f - t); }

float EasingFunction::QuarticInOut(float t)
{
    float u = t * 2.0f;
    if(u < 1.0f) return Fourth(u) / 2.0f;
    return 1.0f - Fourth(2.0f - u) / 2.0f;
}

float EasingFunction::SinusoidalIn(float t) { return 1.0f - cosf(t * cxPi / 2.0f); }
float EasingFunction::SinusoidalOut(float t) { return sinf(t * cxPi / 2.0f); }
float EasingFunction::SinusoidalInOut(float t) { return (1.0f - cosf(t * cxPi)) / 2.0f; }

// ---- Guarded forms ----------------------------------------------------------------------
float EasingFunction::Linear(float current, float total)
{
    if(current < 0.0f) return 0.0f;
    // For a current of 0 or more, a zero total gives 0 here, while the other guarded curves give
    // 1.
    if(total == 0.0f) return 0.0f;
    if(current >= total) return 1.0f;
    return Linear(current / total);
}

#define QUILL_GUARDED_CURVE(Name)                                                                                      \
    float EasingFunction::Name(float current, float total)                                                             \
    {                                                                                                                  \
        float fraction = 0.0f, early = 0.0f;                                                                           \
        if(!GuardedFraction(current, total, fraction, early)) return early;                                            \
        return Name(fraction);                                                                                         \
    }

QUILL_GUARDED_CURVE(QuadraticIn)
QUILL_GUARDED_CURVE(QuadraticOut)
QUILL_GUARDED_CURVE(QuadraticInOut)
QUILL_GUARDED_CURVE(QuarticIn)
QUILL_GUARDED_CURVE(QuarticOut)
QUILL_GUARDED_CURVE(QuarticInOut)
#undef QUILL_GUARDED_CURVE

#define QUILL_SINUSOIDAL_CURVE(Name)                                                                                   \
    float EasingFunction::Name(float current, float total)                                                             \
    {                                                                                                                  \
        float fraction = 0.0f;                                                                                         \
        if(!SinusoidalFraction(current, total, fraction)) return 1.0f;                                                 \
        return Name(fraction);                                                                                         \
    }

QUILL_SINUSOIDAL_CURVE(SinusoidalIn)
QUILL_SINUSOIDAL_CURVE(SinusoidalOut)
QUILL_SINUSOIDAL_CURVE(SinusoidalInOut)
#undef QUILL_SINUSOIDAL_CURVE

// ---- Eased values -------------------------------------------------------------------------
void EasingPack1D::Initialize() { *this = {}; }

void EasingPack1D::MoveTo(float target, int ticks)
{
    if(ticks > 0)
    {
        mTimer = 0;
        mTimerMax = ticks;
        // Starting from the current value lets a move be redirected halfway without a jump.
        mStart = mCurrent;
    }
    else
    {
        // Timer and maximum being equal marks the pack as at rest, so the next Increment returns
        // at once.
        mTimer = 1;
        mTimerMax = 1;
        mStart = target;
        mCurrent = target;
    }
    mTarget = target;
}

void EasingPack1D::Increment(int type)
{
    if(mTimer >= mTimerMax) return;
    mTimer++;
    // The last tick copies the target exactly, whatever the type. Going from 0 to 10 in 4 ticks
    // with type 1 gives 0.625, 2.5, 5.625 and then 10.
    if(mTimer >= mTimerMax)
    {
        mCurrent = mTarget;
        return;
    }
    float f = CurveOfType(type, mTimer, mTimerMax);
    mCurrent = mStart + (mTarget - mStart) * f;
}

void EasingPack2D::Initialize() { *this = {}; }

void EasingPack2D::MoveTo(float x, float y, int ticks)
{
    if(ticks > 0)
    {
        mTimer = 0;
        mTimerMax = ticks;
        mXStart = mXCurrent;
        mYStart = mYCurrent;
    }
    else
    {
        mTimer = 1;
        mTimerMax = 1;
        mXStart = mXCurrent = x;
        mYStart = mYCurrent = y;
    }
    mXTarget = x;
    mYTarget = y;
}

void EasingPack2D::Increment(int type)
{
    if(mTimer >= mTimerMax) return;
    mTimer++;
    if(mTimer >= mTimerMax)
    {
        mXCurrent = mXTarget;
        mYCurrent = mYTarget;
        return;
    }
    // One fraction serves both axes, so the point keeps to the straight line from start to target
    // whatever the curve.
    float f = CurveOfType(type, mTimer, mTimerMax);
    mXCurrent = mXStart + (mXTarget - mXStart) * f;
    mYCurrent = mYStart + (mYTarget - mYStart) * f;
}

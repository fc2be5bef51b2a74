// A short floating text over a tile-map actor: it fades in, may glide to a
// point, holds, and fades out while rising. The adventure level owns it.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

class AmberFont;

class ActorNotice : public RootObject
{
public:
    ActorNotice();
    ~ActorNotice() override;

    void SetTimerMax(int ticks);
    void SetText(const char* text);
    void MoveTo(float x, float y, int ticks);
    void Update();
    void Render();
    bool IsExpired() const { return mTimer >= mTimerMax; }

    int GetTimer() const { return mTimer; }
    int GetTimerMax() const { return mTimerMax; }
    const char* GetText() const { return mText; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetTargetX() const { return mTargetX; }
    float GetTargetY() const { return mTargetY; }
    float GetWidth();
    float GetHeight();
    // The alpha and lift Render uses at the current timer.
    void ResolveFade(float& alpha, float& lift) const;

private:
    int32_t mTimer;
    int32_t mTimerMax;
    char* mText;
    AmberFont* rFont;
    float mX;
    float mY;
    int32_t mMoveTimer;
    int32_t mMoveTimerMax;
    float mStartX;
    float mStartY;
    float mTargetX;
    float mTargetY;
};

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
    int32_t mTimer = 0;
    int32_t mTimerMax = 1;
    char* mText = nullptr;
    AmberFont* rFont = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mMoveTimer = 1;
    int32_t mMoveTimerMax = 1;
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    float mTargetX = 0.0f;
    float mTargetY = 0.0f;
};

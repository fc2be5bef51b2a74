/*
 * Runs a notice on two counters that Update advances: one for its whole life, one for a glide
 * between two points. ResolveFade derives opacity and rise from the life counter alone, and Render
 * adds the rise to the glide position without storing it. SpawnNotice builds a notice above an
 * actor and registers it with the adventure level.
 */
#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"

#include <cstdlib>

ActorNotice::ActorNotice()
{
    mType = kTypeActorNotice;
    DataLibrary* library = DataLibrary::Fetch();
    if(library) rFont = library->GetFont("Adventure Mug");
}

ActorNotice::~ActorNotice() { free(mText); }

// At least 1, because a maximum of 0 would make a fresh notice count as expired at once.
void ActorNotice::SetTimerMax(int ticks) { mTimerMax = ticks < 1 ? 1 : ticks; }

void ActorNotice::SetText(const char* text) { ResetString(mText, text); }

void ActorNotice::MoveTo(float x, float y, int ticks)
{
    mMoveTimer = 0;
    mMoveTimerMax = ticks;
    mStartX = mX;
    mStartY = mY;
    mTargetX = x;
    mTargetY = y;
    // An immediate move leaves both counters at 1, so Update sees a finished glide and never eases
    // over a length of 0.
    if(ticks < 1)
    {
        mMoveTimer = 1;
        mMoveTimerMax = 1;
        mX = x;
        mY = y;
    }
}

void ActorNotice::Update()
{
    mTimer++;
    // The glide advances only while 15 or more ticks remain, so the fade-out rises from a fixed
    // spot.
    if(mTimerMax - mTimer > 14 && mMoveTimer < mMoveTimerMax)
    {
        mMoveTimer++;
        float t = EasingFunction::QuadraticOut(static_cast<float>(mMoveTimer), static_cast<float>(mMoveTimerMax));
        mX = mStartX + (mTargetX - mStartX) * t;
        mY = mStartY + (mTargetY - mStartY) * t;
    }
}

void ActorNotice::ResolveFade(float& alpha, float& lift) const
{
    alpha = 1.0f;
    lift = 0.0f;
    int remaining = mTimerMax - mTimer;
    if(mTimer < 15)
    {
        alpha = EasingFunction::QuadraticOut(static_cast<float>(mTimer), 15.0f);
    }
    else if(remaining < 15)
    {
        alpha = EasingFunction::QuadraticOut(static_cast<float>(remaining), 15.0f);
        // Negative is up: at alpha 0.6 the text sits 6 pixels higher, nearing 15 as it vanishes.
        lift = (1.0f - alpha) * -15.0f;
    }
}

void ActorNotice::Render()
{
    if(!rFont || !mText) return;
    float alpha;
    float lift;
    ResolveFade(alpha, lift);
    if(alpha <= 0.0f) return;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    rFont->DrawText(mX, mY + lift, 0x18, 0.5f, mText);
    QuillmossColor::ClearMixer();
}

float ActorNotice::GetWidth()
{
    if(!rFont || !mText) return 0.0f;
    return static_cast<float>(rFont->GetTextWidth(mText));
}

float ActorNotice::GetHeight()
{
    if(!rFont) return 0.0f;
    return static_cast<float>(rFont->GetTextHeight());
}

ActorNotice* TilemapActor::SpawnNotice(const char* text)
{
    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(!text || !adventure) return nullptr;
    auto* notice = new ActorNotice();
    notice->SetTimerMax(180);
    notice->SetText(text);
    // Zero ticks places it directly: an actor at 100, 100 without render offsets gets its notice
    // at 112, 92.
    notice->MoveTo(mImages.mRenderOffsetX + mTrueX - 4.0f + 16.0f, mImages.mRenderOffsetY + mTrueY - 8.0f, 0);
    adventure->RegisterNotice(notice);
    return notice;
}

// The word-card battle's floating texts: what each element did and how the
// enemies' time changed, rising or sinking while they fade.
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/EasingFunction.h"

#include <cstdio>
#include <cstring>

// ---- IndicatorPack --------------------------------------------------------------------------------
void IndicatorPack::Initialize() { *this = {}; }

// Text, colour, position and timing are set separately; Render combines them each time it draws.
void IndicatorPack::SetColor(const QuillmossColor& colour) { mColor = colour; }

void IndicatorPack::SetColor(float red, float green, float blue, float alpha)
{
    mColor = QuillmossColor::MapRGBAF(red, green, blue, alpha);
}

void IndicatorPack::SetPosition(float x, float y)
{
    mX = x;
    mY = y;
}

// A size of zero or less becomes 1, so the text can't vanish or be mirrored by its scale.
void IndicatorPack::SetSize(float size) { mSize = size <= 0.0f ? 1.0f : size; }

// Null gives an empty text, which Render skips. Longer text is cut to fit mText, and passing it
// through "%s" keeps percent signs in it from being read as a format.
void IndicatorPack::SetString(const char* text)
{
    if(!text)
    {
        mText[0] = '\0';
        return;
    }
    snprintf(mText, sizeof(mText), "%s", text);
}

void IndicatorPack::SetCurTimer(int timer) { mTimer = timer < 0 ? 0 : timer; }

void IndicatorPack::SetMaxTimer(int timer) { mTimerMax = CombatAtLeastOne(timer); }

// Motion 2 moves the text without fading it, as ComputeAlpha fades only motions 1 and 3.
void IndicatorPack::SetUpdateFloat(float distance)
{
    mMotion = 2;
    mFloatDistance = distance;
}

// A positive distance lifts the text, since ComputeY subtracts it from mY; a negative one makes it
// sink.
void IndicatorPack::SetUpdateFloatFadeout(float distance)
{
    mMotion = 3;
    mFloatDistance = distance;
}

// Fades in over the first 15 ticks and out over the last 15. With a maximum of 180 the fade-out
// starts at tick 165. A maximum of 15 or less gets no fade-out.
float IndicatorPack::ComputeAlpha() const
{
    float alpha = mColor.a;
    if(mMotion != 1 && mMotion != 3) return alpha;
    if(mTimer < 15) alpha *= EasingFunction::QuadraticIn(static_cast<float>(mTimer), 15.0f);
    if(mTimerMax > 15 && mTimer >= mTimerMax - 15)
        alpha *= 1.0f - EasingFunction::QuadraticOut(static_cast<float>(mTimer - mTimerMax + 15), 15.0f);
    return alpha;
}

// The easing starts fast and slows down. A text at y 200 with distance 50 ends at y 150.
float IndicatorPack::ComputeY() const
{
    if(mMotion != 2 && mMotion != 3) return mY;
    return mY -
           EasingFunction::QuadraticOut(static_cast<float>(mTimer), static_cast<float>(mTimerMax)) * mFloatDistance;
}

void IndicatorPack::Render()
{
    if(!rFont || mText[0] == '\0') return;
    mColor.SetAsMixerAlpha(ComputeAlpha());
    rFont->DrawText(mX, ComputeY(), mFlags, mSize, mText);
}

// ---- The battle's indicators ----------------------------------------------------------------------
void WordCombat::AddIndicator(IndicatorPack* pack) { mIndicatorList->AddElementAsTail("X", pack, &FreeThis); }

// The format must take exactly one int. An amount of zero or less makes no text, so callers can
// pass their result unchecked.
void WordCombat::MakeElementIndicator(const char* format, int amount, float r, float g, float b, int flags, float x,
                                      float y)
{
    if(amount <= 0 || !mResourcesReady) return;
    SetMemoryData(__FILE__, __LINE__);
    // The pack is raw memory, so Initialize has to fill it before any setter runs. AddIndicator
    // hands it to the list together with FreeThis, which is how it is released.
    auto* pack = reinterpret_cast<IndicatorPack*>(quilmemoryalloc(sizeof(IndicatorPack)));
    if(!pack) return;
    pack->Initialize();
    pack->SetColor(r, g, b, 1.0f);
    pack->SetFont(mRes.rFontCards);
    pack->SetPosition(x, y);
    pack->SetFlags(flags);
    pack->SetSize(2.0f);
    char text[64];
    snprintf(text, sizeof(text), format, amount);
    pack->SetString(text);
    pack->SetMaxTimer(180);
    // The text lives for 180 ticks and rises 50 units in that time.
    pack->SetUpdateFloatFadeout(50.0f);
    AddIndicator(pack);
}

void WordCombat::CreateWaterSlowdownIndicator(int amount)
{
    MakeElementIndicator("+%i Water Slowdown", amount, 0.1f, 0.25f, 0.5f, 24, 295.0f, 200.0f);
}

void WordCombat::CreateFireDamageIndicator(int amount)
{
    MakeElementIndicator("+%i Fire Bonus", amount, 1.0f, 0.5f, 0.25f, 24, 295.0f, 400.0f);
}

void WordCombat::CreateWindDrawIndicator(int amount)
{
    MakeElementIndicator("+%i Free Draws", amount, 0.0f, 1.0f, 0.0f, 8, 1100.0f, 400.0f);
}

void WordCombat::CreateEarthShieldIndicator(int amount)
{
    MakeElementIndicator("+%i Earth Shields", amount, 0.5f, 0.37f, 0.25f, 8, 1100.0f, 200.0f);
}

void WordCombat::CreateEarthSlowdownIndicator(int amount)
{
    MakeElementIndicator("+%i Earth Slowdown", amount, 0.5f, 0.37f, 0.25f, 8, 1100.0f, 300.0f);
}

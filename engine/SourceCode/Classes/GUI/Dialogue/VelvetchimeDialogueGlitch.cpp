// Glitches: a short burst of a random mix of a vertical roll with the VHS
// overlay, inverted characters, an inverted background and a creepy overlay.
// Without flashing images the roll and the VHS overlay give way to a shake.
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Managers/System/OptionsManager.h"

#include <cstdlib>

namespace
{
constexpr uint16_t cxRoll = 1, cxInvertCharacters = 2, cxInvertBackground = 4, cxCreepy = 8;

// The roll's steps over a glitch: from each point of its progress, a held
// factor (or the progress itself where the factor is negative) and a sign.
struct RollStep
{
    float mFrom;
    float mFactor;
    float mSign;
};
const RollStep kRollSteps[] = {
    {0.00f, 0.08f, -1.0f}, {0.08f, -1.0f, -1.0f}, {0.10f, 0.19f, 1.0f}, {0.19f, -1.0f, 1.0f}, {0.22f, 0.31f, -1.0f},
    {0.31f, -1.0f, -1.0f}, {0.34f, 0.50f, 1.0f},  {0.50f, -1.0f, 1.0f}, {0.52f, 0.65f, 1.0f}, {0.65f, -1.0f, 1.0f},
    {0.67f, 0.79f, -1.0f}, {0.79f, -1.0f, -1.0f}, {0.82f, 0.93f, 1.0f}, {0.93f, -1.0f, 1.0f}, {0.96f, 1.0f, 1.0f},
};
}

void VelvetchimeDialogue::RollGlitchEffects()
{
    mGlitchFlags = 0;
    const int look = rand() % 100;
    if(look <= 24) mGlitchFlags |= cxInvertCharacters;
    else if(look <= 74) mGlitchFlags |= cxInvertCharacters | cxRoll;
    else mGlitchFlags |= cxRoll;
    if(!(rand() % 100 > 24 && (mGlitchFlags & cxRoll))) mGlitchFlags |= cxCreepy;
    if(rand() % 100 <= 32) mGlitchFlags |= cxInvertBackground;
    else if((mGlitchFlags & cxInvertCharacters) && rand() % 100 <= 32) mGlitchFlags |= cxInvertBackground;

    mRollOffsetBase = 0.0f;
    mRollOffsetAmplitude = GetRandomPercent() * cxCanvasHeightF * 0.2f + 537.6f;
    if(rand() % 100 <= 49) mRollOffsetAmplitude = -mRollOffsetAmplitude;
    mCreepyOverlayIndex = rand() % 4;
    if(!OptionsManager::xAllowFlashingImages) VelvetchimeLevel::Fetch()->ShakeScreen();
}

float VelvetchimeDialogue::GetRenderDoubleOffset()
{
    if(!IsGlitchRunning() || !(mGlitchFlags & cxRoll) || mGlitchDuration <= 0) return 0.0f;
    const float p = mGlitchTimer / static_cast<float>(mGlitchDuration);
    const RollStep* step = &kRollSteps[0];
    for(const RollStep& s : kRollSteps)
        if(p >= s.mFrom) step = &s;
    const float factor = step->mFactor < 0.0f ? p : step->mFactor;
    return mRollOffsetBase + mRollOffsetAmplitude * factor * step->mSign;
}

AmberBitmap* VelvetchimeDialogue::GetCreepyOverlay()
{
    if(!IsGlitchRunning() || !(mGlitchFlags & cxCreepy)) return nullptr;
    if(mCreepyOverlayIndex < 0 || mCreepyOverlayIndex > 3) return nullptr;
    return mImages.rCreepy[mCreepyOverlayIndex];
}

bool VelvetchimeDialogue::IsBackgroundInverted() { return IsGlitchRunning() && (mGlitchFlags & cxInvertBackground); }

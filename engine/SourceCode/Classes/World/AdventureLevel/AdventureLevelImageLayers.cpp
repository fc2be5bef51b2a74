// Full-screen decoration set up by scripts: the tiling image layers behind and
// in front of the world, and the script fade, one colour rectangle fading
// between two colours, drawn at one of three passes of the frame.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/Draw2D.h"

#include <cstdlib>
#include <cstring>

namespace
{
QuillmossColor Between(const QuillmossColor& a, const QuillmossColor& b, int timer, int maximum)
{
    const float f = maximum != 0 ? static_cast<float>(timer) / static_cast<float>(maximum) : 1.0f;
    return QuillmossColor(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}
} // namespace

// ---- Image layers ----------------------------------------------------------------------------------
OverlayPackage* AdventureLevel::GetLayerPack(ImageLayerSide side, int slot)
{
    // Null for a side without layers or a slot out of range. The setters below rely on this and do
    // nothing for such a slot.
    OverlayPackage* packs = mImageLayers.Packs(side);
    if(!packs || slot < 0 || slot >= mImageLayers.PacksTotal(side)) return nullptr;
    return &packs[slot];
}

// Frees the old array and makes count layers with their defaults (none below 1).
void AdventureLevel::AllocateLayerPacks(ImageLayerSide side, int count)
{
    // References to the members themselves, so the assignments below change the level's own array
    // and count.
    OverlayPackage*& packs = mImageLayers.Packs(side);
    int32_t& total = mImageLayers.PacksTotal(side);
    // The count drops to 0 before the array goes and is set again only at the end, so a failed
    // allocation leaves no layers rather than a count without memory. Pointers from GetLayerPack
    // do not survive this call.
    total = 0;
    free(packs);
    packs = nullptr;
    if(count < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    packs = reinterpret_cast<OverlayPackage*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(OverlayPackage)));
    if(!packs) return;
    // The memory comes without any constructor having run, so each layer has to be given its
    // defaults here.
    for(int i = 0; i < count; i++) packs[i].Initialize();
    total = count;
}

void AdventureLevel::SetLayerImage(ImageLayerSide side, int slot, const char* path)
{
    OverlayPackage* pack = GetLayerPack(side, slot);
    if(!pack) return;
    DataLibrary* library = DataLibrary::Fetch();
    // A null path, or a missing library, takes the image off the layer.
    pack->rImage = library && path ? library->GetBitmap(path) : nullptr;
}

void AdventureLevel::SetLayerOffsets(ImageLayerSide side, int slot, float x, float y, float px, float py)
{
    OverlayPackage* pack = GetLayerPack(side, slot);
    if(!pack) return;
    pack->mOffsetX = x;
    pack->mOffsetY = y;
    pack->mScrollFactorX = px;
    pack->mScrollFactorY = py;
}

void AdventureLevel::SetLayerAutoscroll(ImageLayerSide side, int slot, float x, float y)
{
    OverlayPackage* pack = GetLayerPack(side, slot);
    if(!pack) return;
    pack->mAutoscrollX = x;
    pack->mAutoscrollY = y;
}

void AdventureLevel::SetLayerAlpha(ImageLayerSide side, int slot, float alpha, int ticks)
{
    OverlayPackage* pack = GetLayerPack(side, slot);
    if(!pack) return;
    // Alpha is held to 0 to 1 before the comparison, so asking for 1.5 on a fully opaque layer
    // changes nothing.
    if(alpha < 0.0f) alpha = 0.0f;
    if(alpha > 1.0f) alpha = 1.0f;
    if(alpha == pack->mAlphaCurrent) return;
    if(ticks > 1)
    {
        pack->mAlphaTimer = 0;
        pack->mAlphaTimerMax = ticks;
        // The fade starts from the alpha reached so far, so replacing a running fade does not make
        // the layer jump.
        pack->mAlphaStart = pack->mAlphaCurrent;
        pack->mAlphaEnd = alpha;
        return;
    }
    // A timer equal to its maximum marks the fade as finished, and all three alphas agree.
    pack->mAlphaTimer = 100;
    pack->mAlphaTimerMax = 100;
    pack->mAlphaCurrent = pack->mAlphaStart = pack->mAlphaEnd = alpha;
}

void AdventureLevel::SetLayerScaler(ImageLayerSide side, int slot, float scale)
{
    if(OverlayPackage* pack = GetLayerPack(side, slot)) pack->mScaler = scale;
}

// ---- Script fade -----------------------------------------------------------------------------------
void AdventureLevel::ActivateScriptFade(int ticks, const QuillmossColor& start, const QuillmossColor& end, int layer,
                                        bool hold)
{
    mScriptFade.mAlternateBlending = 0;
    // An instant change ignores hold and always stays on screen. Timer 1 of 1 mixes to the end
    // colour, so the result is the same even if an earlier fade is still marked active.
    if(ticks < 1)
    {
        mScriptFade.mLayer = layer;
        mScriptFade.mTimer = 1;
        mScriptFade.mTimerMax = 1;
        mScriptFade.mHolds = 1;
        mScriptFade.mStart = start;
        mScriptFade.mEnd = end;
        return;
    }
    QuillmossColor from = start;
    // A negative start alpha asks for a start chosen here. A running fade hands over its present
    // mix, so the colour does not jump; with nothing on screen, the end colour fades in from alpha
    // 0.
    if(start.a < 0.0f)
    {
        if(mScriptFade.mIsActive)
            from = Between(mScriptFade.mStart, mScriptFade.mEnd, mScriptFade.mTimer, mScriptFade.mTimerMax);
        else if(mScriptFade.mHolds) from = end;
        else from = QuillmossColor(end.r, end.g, end.b, 0.0f);
    }
    mScriptFade.mStart = from;
    mScriptFade.mEnd = end;
    mScriptFade.mIsActive = 1;
    mScriptFade.mHolds = hold ? 1 : 0;
    mScriptFade.mLayer = layer;
    mScriptFade.mTimer = 0;
    mScriptFade.mTimerMax = ticks;
}

void AdventureLevel::UpdateScriptFade()
{
    if(!mScriptFade.mIsActive) return;
    // The fade stays active for one call after the timer is full: with 60 ticks, the 60th call
    // reaches the end colour and the 61st clears mIsActive. From then on mHolds decides whether it
    // is still drawn.
    if(mScriptFade.mTimer < mScriptFade.mTimerMax) mScriptFade.mTimer++;
    else mScriptFade.mIsActive = 0;
}

void AdventureLevel::RenderScriptFade(int pass)
{
    if(pass != mScriptFade.mLayer)
    {
        // Layer 3 uses two passes: pass 1 fills the canvas with opaque black, and pass 2 goes on
        // to draw the fade itself.
        if(mScriptFade.mLayer != 3 || (pass != 1 && pass != 2)) return;
        if(pass == 1)
        {
            QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
            gfx::FillRect(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF);
            QuillmossColor::ClearMixer();
            return;
        }
    }
    // Both ways out below put the blend back to Alpha, so that later drawing is not modulated.
    if(mScriptFade.mAlternateBlending) gfx::SetBlend(gfx::Blend::Modulate);
    if(!mScriptFade.mIsActive && !mScriptFade.mHolds)
    {
        gfx::SetBlend(gfx::Blend::Alpha);
        return;
    }
    // A finished fade that is held shows its end colour directly, with no mixing.
    if(!mScriptFade.mIsActive) mScriptFade.mEnd.SetAsMixer();
    else Between(mScriptFade.mStart, mScriptFade.mEnd, mScriptFade.mTimer, mScriptFade.mTimerMax).SetAsMixer();
    gfx::FillRect(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF);
    QuillmossColor::ClearMixer();
    gfx::SetBlend(gfx::Blend::Alpha);
}

// Scenes mode: the world dialogue box's illustrated presentation. A still
// image over the darkened canvas, cross-faded when it changes, with an
// optional frame animation on top and the page typed below it.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>

namespace
{
constexpr int kDefaultFadeTicks = 45;

AmberBitmap* Bitmap(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}

// Without an options manager this reports full resolution.
bool LowResolution()
{
    OptionsManager* options = OptionsManager::Fetch();
    return options && options->GetOptionB("LowResAdventureMode");
}
}

WorldDialogue::ScenePlacement WorldDialogue::PlaceSceneImage(const AmberBitmap* image, float ox, float oy, bool ignore)
{
    const int w = image->GetTrueWidth(), h = image->GetTrueHeight();
    const bool low = LowResolution();
    if(w > cxCanvasWidth || h > cxCanvasHeight) return ScenePlacement{0.0f, 0.0f, low ? 2.0f : 0.5f};
    if(w == cxCanvasWidth && h == cxCanvasHeight) return ScenePlacement{0.0f, 0.0f, low ? 2.0f : 1.0f};
    if(ignore) return ScenePlacement{0.0f, 0.0f, low ? 4.0f : 1.0f};
    const float factor = low ? 0.125f : 0.5f;
    return ScenePlacement{ox + 683.0f - static_cast<float>(w) * factor, oy + 307.2f - static_cast<float>(h) * factor,
                          low ? 4.0f : 1.0f};
}

// Starts from an empty scene but keeps the two script settings. The major sequence flag must be
// cleared, since Render tests it before scenes mode and would draw that instead.
void WorldDialogue::ActivateScenesMode()
{
    mScenesMode = true;
    const SceneState kept = mScene;
    mScene = SceneState();
    mScene.mFadeLength = kept.mFadeLength;
    mScene.mIgnoreOffsets = kept.mIgnoreOffsets;
    mAppearanceTimer = 0;
    mMajorSequence = false;
}

void WorldDialogue::DeactivateScenesMode()
{
    mScenesMode = false;
    mScene.mFrames.clear();
    mScene.mPreviousIgnore = false;
    mScene.mCrossFadeTimer = 0;
}

// Giving offsets also turns them back on, undoing an earlier request to ignore them.
void WorldDialogue::SetSceneOffsets(float x, float y)
{
    mScene.mOffsetX = x;
    mScene.mOffsetY = y;
    mScene.mIgnoreOffsets = false;
}

// A length below 1 falls back to the default, which also keeps the fade's divisor positive. The
// frame animation restarts from tick 0 as a side effect.
void WorldDialogue::SetSceneFadeTimers(int length)
{
    mScene.mFadeLength = length < 1 ? kDefaultFadeTicks : length;
    mScene.mAnimationTimer = 0;
}

void WorldDialogue::ChangeSceneImage(const char* path)
{
    // The outgoing image takes its own placement along, so it stays put while fading even if new
    // offsets are set. These copies must come before the current values are overwritten. A path
    // that yields no bitmap lets the old image fade to nothing.
    mScene.mPreviousIgnore = mScene.mIgnoreOffsets;
    mScene.mPreviousX = mScene.mOffsetX;
    mScene.mPreviousY = mScene.mOffsetY;
    mScene.rPreviousImage = mScene.rImage;
    mScene.mCrossFadeTimer = 0;
    mScene.mIgnoreOffsets = false;
    mScene.rImage = Bitmap(path);
}

void WorldDialogue::ChangeSceneImageInstantly(const char* path)
{
    ChangeSceneImage(path);
    // A timer already at the fade length makes the drawing skip the cross-fade and show only the
    // new image.
    mScene.mCrossFadeTimer = mScene.mFadeLength;
}

void WorldDialogue::AllocateSceneAnimFrames(int count, int ticksPerFrame, int start)
{
    mScene.mFrames.clear();
    if(count < 1) return;
    // A negative start delays the animation: with -30, no frame shows until 30 updates have
    // passed.
    mScene.mAnimationTimer = start;
    // At least 1, because GetSceneFrameIndex divides by it.
    mScene.mTicksPerFrame = std::max(1, ticksPerFrame);
    mScene.mFrames.assign(static_cast<size_t>(count), nullptr);
}

void WorldDialogue::SetSceneAnimFrame(int index, const char* path)
{
    if(index >= 0 && index < GetSceneFrameCount()) mScene.mFrames[static_cast<size_t>(index)] = Bitmap(path);
}

int WorldDialogue::GetSceneFrameIndex() const
{
    if(mScene.mFrames.empty() || mScene.mAnimationTimer < 0) return -1;
    // The last frame is held instead of looping. With 4 frames of 5 ticks, timer 12 gives frame 2
    // and timer 100 gives frame 3.
    return std::min(mScene.mAnimationTimer / mScene.mTicksPerFrame, GetSceneFrameCount() - 1);
}

void WorldDialogue::UpdateSceneTimers()
{
    mScene.mAnimationTimer++;
    // The cross-fade advances only in scenes mode, while the animation timer above runs
    // regardless.
    if(mScenesMode && mScene.mCrossFadeTimer < mScene.mFadeLength) mScene.mCrossFadeTimer++;
}

// The fade length and the ignore-offsets setting are the script's and outlive
// a wipe; the images, frames and timers start afresh.
void WorldDialogue::WipeScene()
{
    mScenesMode = false;
    const SceneState kept = mScene;
    mScene = SceneState();
    mScene.mFadeLength = kept.mFadeLength;
    mScene.mIgnoreOffsets = kept.mIgnoreOffsets;
}

void WorldDialogue::RenderScenesMode()
{
    const float a = std::clamp(EasingFunction::QuadraticInOut(static_cast<float>(mAppearanceTimer), 30.0f), 0.0f, 1.0f);
    AmberBitmap::DrawFullColor(QuillmossColor{0.1f, 0.1f, 0.1f, a * 0.65f});
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);

    auto draw = [](AmberBitmap* image, const ScenePlacement& at) {
        image->DrawScaled(at.mX, at.mY, at.mScale, at.mScale);
    };
    if(mScene.mCrossFadeTimer < mScene.mFadeLength)
    {
        const float e = EasingFunction::QuadraticInOut(static_cast<float>(mScene.mCrossFadeTimer),
                                                       static_cast<float>(mScene.mFadeLength));
        if(mScene.rPreviousImage)
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f - e);
            draw(mScene.rPreviousImage,
                 PlaceSceneImage(mScene.rPreviousImage, mScene.mPreviousX, mScene.mPreviousY, mScene.mPreviousIgnore));
        }
        if(mScene.rImage)
        {
            // The alpha works out as 0.6 + e, so the new image starts well visible over the old
            // one and reaches full strength at e = 0.4, before the old one is gone.
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.6f - (1.0f - e));
            draw(mScene.rImage,
                 PlaceSceneImage(mScene.rImage, mScene.mOffsetX, mScene.mOffsetY, mScene.mIgnoreOffsets));
        }
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    }
    else if(mScene.rImage)
    {
        draw(mScene.rImage, PlaceSceneImage(mScene.rImage, mScene.mOffsetX, mScene.mOffsetY, mScene.mIgnoreOffsets));
    }

    if(!mHideFlag && mResourcesResolved)
    {
        rBoxNameless->Draw();
        RenderOnlyText(cxTextLeft, cxTextTop, a);
    }
    // Drawn before the animation frame, so the frame stays visible on top of a flash.
    RenderFlash();

    const int frame = GetSceneFrameIndex();
    if(frame >= 0)
        if(AmberBitmap* image = mScene.mFrames[static_cast<size_t>(frame)])
        {
            // The text leaves the mixer at opaque white, so the appearance alpha has to be set
            // again for the frame.
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
            image->Draw(mScene.mOffsetX + 683.0f - static_cast<float>(image->GetWidth()) * 0.5f,
                        mScene.mOffsetY + 307.2f - static_cast<float>(image->GetHeight()) * 0.5f);
        }
    QuillmossColor::ClearMixer();
}

// One frame of the adventure mode: background, image layers, the camera-scaled
// world, foreground, and the interface in canvas pixels.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/NumberFit.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"


#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const float cPi = 3.1415926f;

// One image layer as a quad over the canvas with repeating texture coordinates.
void RenderOverlay(const OverlayPackage& pack, float cameraLeft, float cameraTop, float z)
{
    // A layer that is faded out or has no image returns before the colour is touched.
    if(!pack.rImage || pack.mAlphaCurrent <= 0.0f) return;
    const float w = static_cast<float>(pack.rImage->GetTrueWidthSafe());
    const float h = static_cast<float>(pack.rImage->GetTrueHeightSafe());
    // The camera corner times the scroll factor, plus the offset, is the shift in image pixels:
    // factor 0.5, camera 400 and offset 10 give ox 210. A factor of 0 pins the layer to the
    // canvas.
    const float ox = pack.mScrollFactorX * cameraLeft + pack.mOffsetX;
    const float oy = pack.mScrollFactorY * cameraTop + pack.mOffsetY;
    // Dividing by the image size turns pixels into repeats, and values past 1 wrap around. With ox
    // 210 and a 420-pixel image u0 is 0.5; at mScaler 1 an 840-pixel canvas would end at 2.5.
    const float u0 = ox / w;
    const float u1 = ox / w + pack.mScaler * cxCanvasWidth / w;
    const float vBottom = oy / h;
    const float vTop = oy / h - pack.mScaler * cxCanvasHeight / h;
    // The layer's alpha stays set after the draw, so the loops that call this reset the colour to
    // opaque white when they finish.
    gfx::SetColour(1.0f, 1.0f, 1.0f, pack.mAlphaCurrent);
    AmberBitmap::DrawTexturedQuad(pack.rImage->GetGLTextureHandle(), 0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, u0,
                                  vTop, u1, vBottom, z);
}
} // namespace

// The transform is state shared by the steps. EnterWorld applies shake, scale and camera shift,
// EnterScaledCanvas takes the shift back, and RenderUpperEntitiesAndLeaveWorld takes back the
// rest. Moving a step across one of these calls changes the coordinates it draws in.
void AdventureLevel::Render()
{
    // Nothing without the interface images or at a vanishing scale.
    MapManager::xHasRenderedMenus = 1;
    // The scale limit also protects the divisions by the scale that later steps use to undo it.
    // The image flag is what lets the interface steps use their images and font without null
    // checks.
    if(!mInterface.mImagesReady || mCameraScale < 0.01f) return;
    if(RenderOpaqueMinigame()) return;
    AdventureLevelFrame frame;
    frame.mScale = mCameraScale;
    RollShakeOffset(frame);
    // Bound before the background is drawn, so that the background and its layers go through the
    // underwater shader together with the world.
    frame.mUnderwater = BindUnderwaterTarget();
    RenderBackgroundImage();
    RenderBackgroundLayers();
    EnterWorld(frame);
    RenderWorldPass(frame);
    // The target has to be released before RenderUnderwaterPass, which reads the target's colour
    // texture while drawing to the screen.
    LeaveUnderwaterTarget(frame);
    EnterScaledCanvas(frame);
    RenderFallingRocks();
    RenderUnderwaterPass(frame);
    RenderForegroundLayers(frame);
    RenderUpperEntitiesAndLeaveWorld(frame);
    RenderStaminaBar();
    RenderObjectives();
    RenderLetterbox();
    RenderRandomLevelReadout();
    // Script fades are drawn at three depths: 0 at the start of the world pass, 1 here over the
    // interface but under combat and dialogue, and 2 after the rest overlay.
    RenderScriptFade(1);
    RenderCombat();
    RenderMajorAnimation();
    RenderDialogueAndMenus();
    RenderLevelFade();
    RenderReinforcementPulse();
    RenderRestOverlay();
    RenderScriptFade(2);
    // The ray-collision debug lines: empty engine slots draw nothing.
    RenderTopMinigame();
}

// ---- Before the world -----------------------------------------------------------------------------
bool AdventureLevel::RenderOpaqueMinigame()
{
    // A fully opaque minigame hides everything.
    if(!mRunningMinigame || !mRunningMinigame->IsFullyOpaque()) return false;
    mRunningMinigame->Render();
    return true;
}

void AdventureLevel::RollShakeOffset(AdventureLevelFrame& frame)
{
    // Picks a random direction and a fixed length of 0.7, so the picture jumps around a small
    // circle from frame to frame. A roll of 90 gives a quarter turn, an offset of about (0, 0.7).
    // With the timer run out the offsets keep their zero defaults.
    if(mShake.mTimer <= 0) return;
    const float a = (rand() % 360) / 360.0f * 2.0f * cPi;
    frame.mShakeX = 0.7f * cosf(a);
    frame.mShakeY = 0.7f * sinf(a);
}

bool AdventureLevel::BindUnderwaterTarget()
{
    // Returning false makes the frame draw straight to the screen, and the later underwater steps
    // then skip themselves through frame.mUnderwater.
    if(!mUnderwater.mIsActive || !mUnderwater.mFramebuffer || !gfx::HasRenderTargets()) return false;
    gfx::BindRenderTarget(mUnderwater.mFramebuffer);
    gfx::ClearFrame();
    if(gfx::RenderTargetComplete())
    {
        // The target is drawn at canvas size, not window size; LeaveUnderwaterTarget puts the
        // window's viewport back.
        gfx::SetViewport(0, 0, cxCanvasWidth, cxCanvasHeight);
        return true;
    }
    fprintf(stderr, "Error! Could not set up the framebuffers.\n");
    // An incomplete target must be unbound again, or the rest of the frame would be drawn into it
    // and not reach the screen.
    gfx::BindRenderTarget(0);
    return false;
}

void AdventureLevel::RenderBackgroundImage()
{
    // One unit deeper, repeated right and down where it does not reach the canvas edge.
    AmberBitmap* image = mImageLayers.rBackgroundImg;
    if(!image) return;
    // The image moves with the camera by its scroll factor, starting from a fixed position in
    // canvas pixels.
    const float bx = mImageLayers.mBackgroundScrollX * mCamera.mDimensions.mLft + mImageLayers.mBackgroundStartX;
    const float by = mImageLayers.mBackgroundScrollY * mCamera.mDimensions.mTop + mImageLayers.mBackgroundStartY;
    const float bw = static_cast<float>(image->GetTrueWidth());
    const float bh = static_cast<float>(image->GetTrueHeight());
    gfx::Translate(0.0f, 0.0f, -1.0f);
    image->Draw(bx, by);
    // At most one extra copy is drawn in each direction, so two widths and two heights have to
    // reach the canvas edges. An image 1000 wide at bx -300 ends at 700, and on a wider canvas the
    // copy starts there. The last test fills the corner when both directions fall short.
    if(bx + bw < cxCanvasWidthF) image->Draw(bx + bw, by);
    if(by + bh < cxCanvasHeightF) image->Draw(bx, by + bh);
    if(bx + bw < cxCanvasWidthF && by + bh < cxCanvasHeightF) image->Draw(bx + bw, by + bh);
    gfx::Translate(0.0f, 0.0f, 1.0f);
}

void AdventureLevel::RenderBackgroundLayers()
{
    const float left = mCamera.mDimensions.mLft;
    const float top = mCamera.mDimensions.mTop;
    gfx::Translate(0.0f, 0.0f, -1.0f);
    // A null array ends the loop at once, whatever the total says.
    for(int i = 0; mImageLayers.mBackgroundPacks && i < mImageLayers.mBackgroundPacksTotal; i++)
        RenderOverlay(mImageLayers.mBackgroundPacks[i], left, top, 0.0f);
    gfx::Translate(0.0f, 0.0f, 1.0f);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- The world --------------------------------------------------------------------------------------
void AdventureLevel::EnterWorld(AdventureLevelFrame& frame)
{
    // The calls stack so that a world point lands at shake + scale * (point - corner). At scale 2
    // with the corner at 100, world x 150 lands at 100 plus the shake. The shake is applied
    // outside the scale, so zooming does not enlarge it.
    const float s = frame.mScale;
    gfx::Translate(frame.mShakeX, frame.mShakeY, 0.0f);
    gfx::Scale(s, s, 1.0f);
    // The camera is updated before its corner is copied into the frame, so the world shift, the
    // tile range and the foreground layers agree on one position.
    UpdateCameraPosition();
    frame.mLeft = mCamera.mDimensions.mLft;
    frame.mTop = mCamera.mDimensions.mTop;
    gfx::Translate(-frame.mLeft, -frame.mTop, 0.0f);
    const float t = TileLayer::cxSizePerTile;
    // One tile of margin on each side keeps partly visible tiles in the range. With 16-pixel tiles
    // a left edge of 160 gives 9. At the map's left edge the value goes to -1, so the range is not
    // limited to tiles that exist.
    frame.mTileLeft = numberfit::ClampToInt(frame.mLeft / t - 1.0f);
    frame.mTileTop = numberfit::ClampToInt(frame.mTop / t - 1.0f);
    frame.mTileRight = numberfit::ClampToInt(mCamera.mDimensions.mRgt / t + 1.0f);
    frame.mTileBottom = numberfit::ClampToInt(mCamera.mDimensions.mBot / t + 1.0f);
}

void AdventureLevel::RenderWorldPass(const AdventureLevelFrame& frame)
{
    RenderScriptFade(0);
    if(mLights.mIsActive) RenderLights();
    // Draws the entities of the lower pass; the upper ones wait for
    // RenderUpperEntitiesAndLeaveWorld, after the foreground layers.
    RenderEntities(false);
    RenderTilemap(frame.mTileLeft, frame.mTileTop, frame.mTileRight, frame.mTileBottom);
    RenderDoors();
    RenderClimbables();
    RenderChests();
    RenderExits();
    RenderSwitches();
    RenderSavePoints();
    RenderViewcones();
    RenderPerMapAnimations();
    RenderEntityUILayer();
}

void AdventureLevel::LeaveUnderwaterTarget(const AdventureLevelFrame& frame)
{
    if(!frame.mUnderwater) return;
    gfx::BindRenderTarget(0);
    // Brings back the scaled and offset viewport of the window that BindUnderwaterTarget replaced
    // with a canvas-sized one.
    gfx::SetViewport(static_cast<int>(DisplayManager::xScaledOffsetX), static_cast<int>(DisplayManager::xScaledOffsetY),
                     DisplayManager::xViewportW, DisplayManager::xViewportH);
}

void AdventureLevel::EnterScaledCanvas(const AdventureLevelFrame& frame)
{
    gfx::UseProgram(0);
    TilemapActor::xAllowRender = false;
    // Takes back the camera shift alone. Scale and shake stay in force until
    // RenderUpperEntitiesAndLeaveWorld.
    gfx::Translate(frame.mLeft, frame.mTop, 0.0f);
}

void AdventureLevel::RenderFallingRocks()
{
    // Rock positions are relative to the camera's corner, since the camera shift is already
    // undone, but they still follow scale and shake.
    for(FallingRockPack* rock = static_cast<FallingRockPack*>(mRocks.mFallingList->PushIterator()); rock;
        rock = static_cast<FallingRockPack*>(mRocks.mFallingList->AutoIterate()))
    {
        if(rock->rImage) rock->rImage->Draw(rock->mX, rock->mY);
    }
}

void AdventureLevel::RenderUnderwaterPass(const AdventureLevelFrame& frame)
{
    if(!frame.mUnderwater) return;
    const float s = frame.mScale;
    gfx::BindTextureOn(0, mUnderwater.mColorTexture);
    DisplayManager* display = DisplayManager::Fetch();
    if(display) display->ActivateProgram("Underwater");
    // Without an active program the quad below is still drawn, just without the effect, so the
    // world does not vanish when the shader is missing.
    if(display && display->mActiveProgram)
        gfx::SetUniform(display->mActiveProgram, "uTimer",
                        Global::Shared() ? static_cast<int>(Global::Shared()->mTickCounter) : 0);
    // Cancels the world scale so that the quad measures exactly one canvas. The scale is put back
    // afterwards because the foreground and upper entities still count on it.
    gfx::Scale(1.0f / s, 1.0f / s, 1.0f);
    AmberBitmap::DrawTexturedQuad(mUnderwater.mColorTexture, 0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 1.0f,
                                  1.0f, 0.0f);
    gfx::Scale(s, s, 1.0f);
    gfx::UseProgram(0);
    gfx::BindTextureOn(1, 0);
}

void AdventureLevel::RenderForegroundLayers(const AdventureLevelFrame& frame)
{
    // Drawn after the underwater quad, so foreground layers are not distorted by the shader.
    for(int i = 0; mImageLayers.mForegroundPacks && i < mImageLayers.mForegroundPacksTotal; i++)
        RenderOverlay(mImageLayers.mForegroundPacks[i], frame.mLeft, frame.mTop, 0.0f);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void AdventureLevel::RenderUpperEntitiesAndLeaveWorld(const AdventureLevelFrame& frame)
{
    const float s = frame.mScale;
    // The camera shift returns just for the upper entities. After them shift, scale and shake are
    // undone in the reverse of the order EnterWorld applied them, which leaves plain canvas pixels
    // for the interface.
    gfx::Translate(-frame.mLeft, -frame.mTop, 0.0f);
    RenderEntities(true);
    TilemapActor::xAllowRender = false;
    gfx::Translate(frame.mLeft, frame.mTop, 0.0f);
    gfx::Scale(1.0f / s, 1.0f / s, 1.0f);
    gfx::Translate(-frame.mShakeX, -frame.mShakeY, 0.0f);
}

// ---- The interface, in canvas pixels ----------------------------------------------------------------
void AdventureLevel::RenderStaminaBar()
{
    if(mStamina.mBarTimer <= 0 || mParty.mLetterboxTimer >= 1) return;
    AmberBitmap* middle = mInterface.rStaminaBarMiddle;
    AmberBitmap* under = mInterface.rStaminaBarUnder;
    // A maximum of zero counts as an empty bar and avoids the division.
    const float ratio = mStamina.mMaximum != 0.0f ? mStamina.mCurrent / mStamina.mMaximum : 0.0f;
    // The timer doubles as the fade: 15 is opaque, 3 gives an alpha of 0.2.
    gfx::SetColour(1.0f, 1.0f, 1.0f, mStamina.mBarTimer / 15.0f);
    mInterface.rStaminaBarOver->Draw(0.0f, 0.0f);
    const float w = static_cast<float>(middle->GetWidth());
    const float h = static_cast<float>(middle->GetHeight());
    if(ratio > 0.0f)
    {
        // The fill is cropped, not squeezed, because the texture is cut at the same ratio as the
        // quad. A 100-pixel bar at ratio 0.25 fills x 4 to 29, and the empty part below takes over
        // from 29 to 104 with the remaining three quarters of its image.
        AmberBitmap::DrawTexturedQuad(middle->GetGLTextureHandle(), 4.0f, 4.0f, 4.0f + w * ratio, 4.0f + h, 0.0f, 1.0f,
                                      ratio, 0.0f);
    }
    if(ratio < 1.0f)
    {
        AmberBitmap::DrawTexturedQuad(under->GetGLTextureHandle(), 4.0f + w * ratio, 4.0f, 4.0f + w, 4.0f + h, ratio,
                                      1.0f, 1.0f, 0.0f);
    }
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void AdventureLevel::RenderObjectives()
{
    if(mObjectivesList->GetListSize() <= 0 || mParty.mLetterboxTimer >= 1) return;
    AmberFont* font = mInterface.rUIFont;
    float y = 27.0f;
    for(int i = 0; i < mObjectivesList->GetListSize(); i++)
    {
        // The entry's name is the text shown and its data is a one-byte done flag; a null entry
        // counts as not done.
        uint8_t* flag = static_cast<uint8_t*>(mObjectivesList->GetElementBySlot(i));
        const char* name = mObjectivesList->GetNameOfElementBySlot(i);
        if(flag && *flag)
        {
            gfx::SetColour(0.0f, 1.0f, 0.0f, 1.0f);
            font->DrawTextArgs(0.0f, y, 1, 1.0f, "%s: Complete", name ? name : "");
        }
        else
        {
            gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            font->DrawText(0.0f, y, 1, 1.0f, name ? name : "");
        }
        y += font->GetTextHeight();
    }
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void AdventureLevel::RenderLetterbox()
{
    if(mParty.mLetterboxTimer <= 0) return;
    // Height and opacity grow together: at timer 10 the bars are 34 pixels high with alpha 0.4, at
    // 25 they are 85 pixels and solid.
    const float a = mParty.mLetterboxTimer / 25.0f;
    gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, a * 85.0f, 0.0f, 0.0f, 0.0f, a);
    gfx::FillRectIn(0.0f, cxCanvasHeightF - a * 85.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.0f, 0.0f, a);
}

void AdventureLevel::RenderRandomLevelReadout()
{
    if(!mIsRandomLevel) return;
    AmberFont* font = mInterface.rUIFont;
    DataLibrary* library = DataLibrary::Fetch();
    // Without the library or the variable, the readout shows floor 0.
    SysVar* floor = library ? library->GetSysVar("Root/Variables/Chapter5/Scenes/iCurrentMinesFloor") : nullptr;
    const float y = mInterface.rStaminaBarMiddle->GetHeight() + 8.0f;
    font->DrawTextArgs(10.0f, y, 0, 1.0f, "Floor %i", floor ? static_cast<int>(floor->mValue) : 0);
    font->DrawTextArgs(10.0f, y + font->GetTextHeight(), 0, 1.0f, "Seed: %i",
                       static_cast<int>(AdventureLevelGenerator::xLastSeed));
}

void AdventureLevel::RenderCombat()
{
    MapManager* maps = MapManager::Fetch();
    AdvCombat* combat = maps ? maps->GetAdventureCombat() : nullptr;
    if(combat) combat->Render();
}

void AdventureLevel::RenderMajorAnimation()
{
    if(!mIsMajorAnimationMode) return;
    // The darkening comes before the lookup, so it appears even when the named animation is absent
    // or has no images.
    AmberBitmap::DrawFullColor(QuillmossColor(0.0f, 0.0f, 0.0f, 0.75f));
    auto* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(mMajorAnimationName));
    if(!animation || animation->mImagesTotal <= 0 || !animation->mrImages || !animation->mrImages[0]) return;
    // mFrameScale is the number of counter steps per image. At a scale of 4, a counter of 10 gives
    // 2.5 and shows image 2. The clamps below hold the last image once the counter runs past the
    // end.
    float frame = animation->mFrameScale != 0.0f ? animation->mCurrentFrame / animation->mFrameScale : 0.0f;
    if(frame < 0.0f) frame = 0.0f;
    if(frame > animation->mImagesTotal - 1) frame = static_cast<float>(animation->mImagesTotal - 1);
    AmberBitmap* image = animation->mrImages[static_cast<int>(frame)];
    // Centring uses the first image's size, so images of differing sizes share one top-left corner
    // and the animation does not jump.
    AmberBitmap* first = animation->mrImages[0];
    if(image)
        image->Draw((cxCanvasWidthF - first->GetTrueWidth()) / 2.0f, (cxCanvasHeightF - first->GetTrueHeight()) / 2.0f);
}

void AdventureLevel::RenderDialogueAndMenus()
{
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    // While the party rests, the dialogue is left to RenderRestOverlay, which draws it above its
    // black cover.
    if(dialogue && dialogue->IsVisible() && !mRest.mIsActive) dialogue->Render();
    if(mAdventureMenu && mAdventureMenu->NeedsToRender()) mAdventureMenu->Render();
    if(mDebugMenu && mDebugMenu->IsVisible()) mDebugMenu->Render();
    else if(mDebugMenu && mDebugMenuTookTick) mDebugMenu->RenderOverlay();
}

void AdventureLevel::RenderLevelFade()
{
    // A value of -1 means no forced fade, and the fade-in timer decides. From 0 upwards it
    // overrides the timer: 0 is black, 3 gives 0.8, 15 is clear.
    const int forced = mTransition.mForcedFade;
    if(!mTransition.mIsFadingIn && !mTransition.mIsTransitionOut && forced < 0) return;
    float alpha = 0.0f;
    if(forced == -1 && mTransition.mIsFadingIn)
    {
        const int timer = mTransition.mFadeTimer;
        // The screen stays black for the first ten ticks and clears over the next fifteen: 16
        // gives 0.6, 25 gives 0.
        alpha = timer < 10 ? 1.0f : 1.0f - (timer - 10) / 15.0f;
    }
    else if(forced == -1) alpha = 0.0f;
    else if(forced == 0) alpha = 1.0f;
    else if(forced > 0) alpha = 1.0f - forced / 15.0f;
    gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.0f, 0.0f, alpha);
}

void AdventureLevel::RenderReinforcementPulse()
{
    if(!mPulse.mIsActive) return;
    const float pt = static_cast<float>(mPulse.mTimer);
    // The wheel makes one turn per 135 ticks, and past tick 30 one more per 4.5 ticks. At tick 45
    // that is a third of a turn plus three and a third.
    float a = pt / 135.0f * 2.0f * cPi;
    if(pt > 30.0f) a += (pt - 30.0f) / 4.5f * 2.0f * cPi;
    // The radius starts near 15 and reaches 2268.9 when the easing reaches 1.
    const float r = EasingFunction::QuadraticIn(pt, 90.0f) * 2253.9f + 15.0f;
    gfx::SetTexturing(false);
    gfx::SetColour(0.0f, 0.0f, 0.0f, 0.75f);
    gfx::Begin(gfx::Primitive::Triangles);
    for(int i = 0; i < 10; i++)
    {
        // Ten wedges of a tenth of a turn each. The second corner lies at half the radius, which
        // gives the star its jagged edge, and the factor 1.001 makes each wedge reach slightly
        // into the next.
        const float a0 = i * 0.628308f + a;
        const float a1 = (i + 1.001f) * 0.628308f + a;
        gfx::Vertex(683.0f, 384.0f);
        gfx::Vertex(683.0f + r * cosf(a0), 384.0f + r * sinf(a0));
        gfx::Vertex(683.0f + 0.5f * r * cosf(a1), 384.0f + 0.5f * r * sinf(a1));
    }
    gfx::End();
    gfx::SetTexturing(true);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

void AdventureLevel::RenderRestOverlay()
{
    if(!mRest.mIsActive) return;
    const float rt = static_cast<float>(mRest.mTimer);
    // Darkens for 30 ticks, stays black for 30 and clears for 30: ticks 15 and 75 both give 0.5.
    float alpha = rt < 30.0f ? rt / 30.0f : (rt < 60.0f ? 1.0f : 1.0f - (rt - 60.0f) / 30.0f);
    gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.0f, 0.0f, alpha);
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue && dialogue->IsVisible()) dialogue->Render();
}

// A minigame that was fully opaque at the start of the frame has already ended Render, so it is
// not drawn a second time here.
void AdventureLevel::RenderTopMinigame()
{
    // A see-through minigame over everything, else the dance game.
    if(mRunningMinigame) mRunningMinigame->Render();
    else if(mKPopDanceGame) mKPopDanceGame->Render();
}

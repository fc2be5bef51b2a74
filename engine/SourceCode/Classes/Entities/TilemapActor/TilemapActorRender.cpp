// Tile-map actor frames: frame tables, special frames and the white flash,
// frame choice, drawing, the overlay and footstep names.
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Global/NumberFit.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Indexed by facing, which runs clockwise from 0 for North to 7 for NW.
// ActorEvent::GetFacingFromDirection gives out the same numbers, so the order here must not
// change.
const char* const kDirectionWords[8] = {"North", "NE", "East", "SE", "South", "SW", "West", "NW"};

// The image stays the data library's; callers hold a borrowed pointer. Null comes back when there
// is no library or no path.
AmberBitmap* LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}

// True implies that a level exists, which is why Render may call through its level pointer
// wherever lighting is on.
bool IsLightingActive()
{
    AdventureLevel* adventure = AdventureLevel::Fetch();
    return adventure && adventure->IsLightingActive();
}

// Asked afresh for each uniform, because Render can switch programs halfway through a draw.
// Without a display manager the answer is 0.
int CurrentProgram()
{
    DisplayManager* display = DisplayManager::Fetch();
    return display ? static_cast<int>(display->mActiveProgram) : 0;
}
}

// ---- Frame tables --------------------------------------------------------------------------
void TilemapActor::SetMoveImage(int facing, int frame, const char* path)
{
    if(facing < 0 || facing > 7 || frame < 0 || frame > 3) return;
    mImages.rWalkImages[facing][frame] = LookUpImage(path);
    // A failed lookup has already put null in the slot. The path is kept in the pack so that
    // ReresolveLocalImages can try again later.
    if(!mImages.rWalkImages[facing][frame] && mImages.mStoresImagePaths && mImages.mImagePathPack && path)
        snprintf(mImages.mImagePathPack->mWalkPaths[facing][frame], 80, "%s", path);
}

void TilemapActor::SetRunImage(int facing, int frame, const char* path)
{
    if(facing < 0 || facing > 7 || frame < 0 || frame > 3) return;
    mImages.rRunImages[facing][frame] = LookUpImage(path);
    if(!mImages.rRunImages[facing][frame] && mImages.mStoresImagePaths && mImages.mImagePathPack && path)
        snprintf(mImages.mImagePathPack->mRunPaths[facing][frame], 80, "%s", path);
}

void TilemapActor::SetShadow(const char* path) { mImages.rShadowImg = LookUpImage(path); }

AmberBitmap* TilemapActor::GetMoveImage(int facing, int frame)
{
    if(facing < 0 || facing > 7 || frame < 0 || frame > 3) return nullptr;
    return mImages.rWalkImages[facing][frame];
}

AmberBitmap* TilemapActor::GetRunImage(int facing, int frame)
{
    if(facing < 0 || facing > 7 || frame < 0 || frame > 3) return nullptr;
    return mImages.rRunImages[facing][frame];
}

// Picks a walk frame for facing 5 (SW) from a tick count alone, whatever the actor is doing. At 10
// ticks a frame, 30 ticks give frame 3 and 40 ticks wrap round to frame 0.
AmberBitmap* TilemapActor::GetMapImage(int ticks)
{
    int frame = numberfit::ClampToInt(ticks / mAnimation.mWalkTicksPerFrame) % 4;
    // The remainder of a negative count is negative in C++, so it is moved back into 0 to 3 before
    // it indexes the table.
    if(frame < 0) frame += 4;
    return mImages.rWalkImages[5][frame];
}

void TilemapActor::BuildGraphicsFromName(const char* name, bool eightDirectional, bool twoDirectional)
{
    if(!name) return;
    char path[256];
    // This sheet has four frames and no directions, so all eight facings share them. The early
    // return also means that no Wounded frame is registered for it.
    if(strcasecmp(name, "BagRefill") == 0)
    {
        for(int f = 0; f < 8; f++)
        {
            for(int k = 0; k < 4; k++)
            {
                snprintf(path, sizeof(path), "Root/Images/Sprites/BagRefill/%i", k);
                SetMoveImage(f, k, path);
                SetRunImage(f, k, path);
            }
        }
        return;
    }

    for(int k = 0; k < 4; k++)
    {
        for(int f = 0; f < 8; f++)
        {
            // Facings without art of their own borrow a neighbour's. With two directions, 0 to 3
            // use East and 4 to 7 use West; with four, the diagonals NE and SE use East while SW
            // and NW use West. Facing 5 of a four-way sheet therefore loads "West|0" to "West|3".
            int source = f;
            if(twoDirectional) source = f < 4 ? 2 : 6;
            else if(!eightDirectional) source = (f == 5 || f == 7) ? 6 : ((f == 1 || f == 3) ? 2 : f);
            snprintf(path, sizeof(path), "Root/Images/Sprites/%s/%s|%i", name, kDirectionWords[source], k);
            SetMoveImage(f, k, path);
            // Walk and run start out with the same picture; SetRunImage can replace the run frames
            // afterwards.
            SetRunImage(f, k, path);
        }
    }

    if(strcasecmp(name, "Scraprat") == 0)
    {
        mAnimation.mIsSpecialIdle = 1;
        mAnimation.mIsTiny = 1;
    }
    if(strcasecmp(name, "VoidRift") == 0) mAnimation.mIsRiftIdle = 1;
    snprintf(path, sizeof(path), "Root/Images/Sprites/Special/%s|Wounded", name);
    AddSpecialFrame("Wounded", path);
}

// ---- Special frames ------------------------------------------------------------------------
void TilemapActor::AddSpecialFrame(const char* name, const char* path)
{
    if(!name) return;
    AmberBitmap* image = LookUpImage(path);
    // The name is listed even when the image is missing, so the list can hold null elements.
    mImages.mSpecialFramesList->AddElementAsTail(name, image);
    if(!image && mImages.mStoresImagePaths && mImages.mImagePathPack && path)
    {
        // The list in the pack needs its own copy of the text, since the caller's path may be a
        // local buffer, as it is in BuildGraphicsFromName. FreeThis is handed over with the copy
        // to release it.
        char* copy = nullptr;
        ResetString(copy, path);
        mImages.mImagePathPack->mSpecialFramePaths->AddElementAsTail(name, copy, &FreeThis);
    }
}

// A null name or the word NULL in any letter case returns the actor to its normal frames. A name
// that finds no image does the same, because the active flag follows the pointer.
void TilemapActor::ActivateSpecialFrame(const char* name)
{
    if(name && strcasecmp(name, "NULL") != 0)
    {
        mImages.rSpecialFrame = static_cast<AmberBitmap*>(mImages.mSpecialFramesList->GetElementByName(name));
        mImages.mSpecialFrameActive = mImages.rSpecialFrame != nullptr;
        return;
    }
    mImages.mSpecialFrameActive = 0;
    mImages.rSpecialFrame = nullptr;
}

void TilemapActor::WipeSpecialFrames()
{
    mImages.mSpecialFramesList->ClearList();
    // The stored paths must go too, or ReresolveLocalImages would bring the wiped frames back. A
    // special frame already being shown is left as it is.
    if(mImages.mStoresImagePaths && mImages.mImagePathPack) mImages.mImagePathPack->mSpecialFramePaths->ClearList();
}

void TilemapActor::SetReserveFrame(const char* name) { ResetString(mImages.mReserveFrame, name); }

void TilemapActor::PrintSpecialFrames()
{
    fprintf(stderr, "Printing special frames for %s\n", mLocalName);
    for(int i = 0; i < mImages.mSpecialFramesList->GetListSize(); i++)
        fprintf(stderr, " %s %p\n", mImages.mSpecialFramesList->GetNameOfElementBySlot(i),
                mImages.mSpecialFramesList->GetElementBySlot(i));
}

void TilemapActor::ActivateFlashwhite()
{
    mImages.mIsFlashingWhite = 1;
    mImages.mFlashTimer = 0;
    // The flash holds one still picture: the special frame already set, or else the frame the
    // actor shows at this moment. It has to be resolved before the active flag is raised, since
    // ResolveFrame would then hand back the empty special frame.
    if(!mImages.rSpecialFrame) mImages.rSpecialFrame = ResolveFrame();
    mImages.mSpecialFrameActive = 1;
}

// Second attempt at the images that were missing when they were set. It works once: the pack is
// given up at the end, and later calls return at the first test.
void TilemapActor::ReresolveLocalImages()
{
    if(!mImages.mStoresImagePaths || !mImages.mImagePathPack) return;
    for(int f = 0; f < 8; f++)
    {
        for(int k = 0; k < 4; k++)
        {
            // An empty path marks a slot that was found the first time or never set, so its
            // present image is left alone.
            if(mImages.mImagePathPack->mWalkPaths[f][k][0])
                mImages.rWalkImages[f][k] = LookUpImage(mImages.mImagePathPack->mWalkPaths[f][k]);
            if(mImages.mImagePathPack->mRunPaths[f][k][0])
                mImages.rRunImages[f][k] = LookUpImage(mImages.mImagePathPack->mRunPaths[f][k]);
        }
    }
    AmberLinkedList* paths = mImages.mImagePathPack->mSpecialFramePaths;
    for(int i = 0; i < paths->GetListSize(); i++)
    {
        const char* path = static_cast<const char*>(paths->GetElementBySlot(i));
        mImages.mSpecialFramesList->AddElementAsTail(paths->GetNameOfElementBySlot(i), LookUpImage(path));
    }
    // With the flag down and the pointer cleared, the setters stop writing to the pack. Delete has
    // to come before free, because free runs no destructor and would leave the pack's contents
    // behind.
    mImages.mStoresImagePaths = 0;
    mImages.mImagePathPack->Delete();
    free(mImages.mImagePathPack);
    mImages.mImagePathPack = nullptr;
}

void TilemapActor::ReresolveAllImages()
{
    if(!xShouldStoreImagePaths) return;
    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return;
    AmberLinkedList* list = entities->GetEntityList();
    for(int i = 0; i < list->GetListSize(); i++)
    {
        auto* entity = static_cast<RootEntity*>(list->GetElementBySlot(i));
        // The type test must come before the cast, as the entity list may hold other kinds of
        // entity.
        if(entity && entity->IsOfType(kTypeTilemapActor)) static_cast<TilemapActor*>(entity)->ReresolveLocalImages();
    }
}

// ---- Frame choice --------------------------------------------------------------------------
AmberBitmap* TilemapActor::ResolveFrame()
{
    // A special frame outranks climbing, the rift idle and movement.
    if(mImages.mSpecialFrameActive) return mImages.rSpecialFrame;
    // Climbing shows the North frames whichever way the actor faces.
    int f = mIsClimbing ? 0 : mFacing;
    if(f < 0 || f > 7) return nullptr;

    if(mAnimation.mIsRiftIdle)
    {
        int t = mAnimation.mRiftIdleTimer;
        // Twelve ticks a frame, so a timer of 30 gives frame 2. Below 48 the variant picks the
        // facing: 0 North, 1 West, 2 East, others South. From 48 on it is South, so 60 gives South
        // frame 1.
        int k = (t / 12) % 4;
        if(k < 0) k += 4;
        if(t >= 48) return mImages.rWalkImages[4][k];
        switch(mAnimation.mRiftIdleVariant)
        {
        case 0: return mImages.rWalkImages[0][k];
        case 1: return mImages.rWalkImages[6][k];
        case 2: return mImages.rWalkImages[2][k];
        default: return mImages.rWalkImages[4][k];
        }
    }

    if(mIsMoving || mAnimation.mAutoAnimates)
    {
        bool runningLook = mIsRunning || mEnemy.mRanThisTick;
        float ticksPerFrame = runningLook ? mAnimation.mRunTicksPerFrame : mAnimation.mWalkTicksPerFrame;
        // A negative move timer counts as 0, which keeps the frame index from going below zero.
        int m = mMoveTimer < 0 ? 0 : mMoveTimer;
        int k = ticksPerFrame > 0.0f ? numberfit::ClampToInt(m / ticksPerFrame) % 4 : 0;
        if(mAnimation.mIsSpecialIdle)
        {
            // Frame 0 is swapped for frame 2, so the moving cycle reads 2, 1, 2, 3 and frame 0 is
            // left for standing still.
            if(k == 0) k = 2;
            return runningLook ? mImages.rRunImages[f][k] : mImages.rWalkImages[f][k];
        }
        // A missing run frame falls back to the walk frame of the same step.
        if(runningLook && mImages.rRunImages[f][k]) return mImages.rRunImages[f][k];
        return mImages.rWalkImages[f][k];
    }
    return mImages.rWalkImages[f][0];
}

// A depth of -2 means no override, so passing it brings back the computed depth. An actor that
// ignores overrides ignores that call as well.
void TilemapActor::SetOverrideDepth(float depth)
{
    if(mIgnoresDepthOverride) return;
    mImages.mOverrideDepth = depth;
}

float TilemapActor::ComputeRenderDepth()
{
    if(mImages.mOverrideDepth != -2.0f) return mImages.mOverrideDepth;
    // Depth grows with the actor's y, so actors lower on the map sort apart from those above. One
    // collision layer counts as much as two tiles: ten tiles down on collision depth 1 gives 0.001
    // - 0.5 + 0.0002 = -0.4988.
    return (mTrueY / TileLayerSize()) * 0.0001f - 0.5f + 2.0f * (mCollisionDepth * 0.0001f);
}

// ---- Drawing -------------------------------------------------------------------------------
void TilemapActor::Render()
{
    if(!xAllowRender || mIsDisabled || mAnimation.mNegativeMoveTimer >= 1) return;
    // The actor is drawn when the two flags agree, which puts it in one of the two passes and not
    // in both.
    if((mRendersAfterTiles != 0) != xIsRenderingBeforeTiles) return;

    QuillmossColor mixer =
        mMugging.mStunTimer > 0 ? QuillmossColor(0.5f, 0.5f, 0.5f, 1.0f) : QuillmossColor(1, 1, 1, 1);
    bool lighting = IsLightingActive();
    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(lighting)
    {
        // Uniforms keep their value between draws, so both branches write this one; otherwise an
        // actor would inherit the setting of the one before it. The override is a screen position:
        // y 100 with the camera top at 40 and a scale of 3 gives (104 - 40) * 3 = 192.
        if(mIgnoresSpecialLights)
        {
            ShaderUniform1i(CurrentProgram(), 0, "uUseOverrideY");
        }
        else
        {
            ShaderUniform1i(CurrentProgram(), 3, "uUseOverrideY");
            ShaderUniform1f(CurrentProgram(), (mTrueY + 4.0f - adventure->GetCameraTop()) * adventure->GetCameraScale(),
                            "uOverrideY");
        }
    }

    // Blinks the actor after a battle: three counts hidden, three shown. A countdown of 45 leaves
    // 3 and draws, 44 leaves 2 and does not. Leaving here is harmless to later draws because no
    // transform has been applied yet.
    if(mEnemy.mPostBattleCountdown >= 1 && mEnemy.mPostBattleCountdown % 6 <= 2) return;
    AmberBitmap* frame = ResolveFrame();
    if(!frame) return;

    float dx = mImages.mRenderOffsetX + mTrueX - 4.0f;
    float dy = mImages.mRenderOffsetY + mTrueY - 8.0f;
    float o = 0.0f;
    if(mAnimation.mOscillates && !mImages.mIsFlashingWhite && !mImages.mSpecialFrameActive)
    {
        // A bob of 1.2 pixels either way that repeats every 120 ticks; a timer of 30 is at the
        // full 1.2. It is kept in o as well so that the shadow can be drawn without it.
        o = 1.2f * std::sin((mAnimation.mOscillationTimer / 60.0f) * 3.1415925f);
        dy += o;
    }
    float z = ComputeRenderDepth();
    gfx::Translate(dx, dy, z);

    if(mImages.mIsFlashingWhite)
    {
        // Opens mask 2, which the flash pass near the end uses and closes. Both blocks hang on the
        // same flag and must stay paired.
        gfx::BeginMask(2, true);
        gfx::SetDepthWrite(true);
    }

    DisplayManager* display = DisplayManager::Fetch();
    if(mEnemy.mToughness > 0)
    {
        // The lit program has an outline switch of its own, while without lighting a separate
        // program is needed. That program must be active before the colour is sent, because
        // CurrentProgram names the target.
        if(lighting) ShaderUniform1i(CurrentProgram(), 1, "uShowColorOutline");
        else if(display) display->ActivateProgram("TilemapActor ColorOutline");
        // Toughness 1, 2 and 3 use entries 0, 1 and 2; higher values share entry 2.
        const QuillmossColor& c = xToughnessLookups[mEnemy.mToughness - 1 < 2 ? mEnemy.mToughness - 1 : 2];
        ShaderUniform4f(CurrentProgram(), c.r, c.g, c.b, c.a, "uOutlineColor");
    }
    bool fullbright = lighting && mIsPartyEntity && adventure->DoesPlayerHaveLightSource();
    if(fullbright) ShaderUniform1i(CurrentProgram(), 1, "uFullbrightEntity");

    bool drawShadow = mImages.rShadowImg && !mImages.mAutomaticShadowDisabled;
    if(mAnimation.mIsTiny)
    {
        // Shrinks the picture to three quarters and shifts it by 8 to keep it centred on a
        // 32-pixel...
        gfx::Translate(8.0f, 8.0f);
        gfx::Scale(0.75f, 0.75f);
    }
    // Drawn ahead of the mixer so the grey of a stunned actor does not tint it. The -o takes the
    // bob back out for an actor at full scale, leaving the shadow on the ground.
    if(drawShadow) mImages.rShadowImg->Draw(0.0f, -o);
    mixer.SetAsMixer();
    frame->Draw(0.0f, 0.0f);
    if(mAnimation.mIsTiny)
    {
        // Undoes the shrink in reverse order: 0.75 times 1.3333334 is 1, and then the shift is
        // taken back.
        gfx::Scale(1.3333334f, 1.3333334f);
        gfx::Translate(-8.0f, -8.0f);
    }

    if(fullbright) ShaderUniform1i(CurrentProgram(), 0, "uFullbrightEntity");
    if(mEnemy.mToughness > 0)
    {
        if(lighting) ShaderUniform1i(CurrentProgram(), 0, "uShowColorOutline");
        else if(display) display->ActivateProgram(nullptr);
    }

    // Alert marks and ring of a field enemy.
    if(mEnemy.mIsEnemyMode && !mEnemy.mIsDying && mPerception.rExclamationImg && mPerception.rQuestionImg)
    {
        bool chasing = mEnemy.mAIState == TA_AI_CHASE;
        // The exclamation mark shows a little before the threshold is reached. For a threshold of
        // 50 the cut is 47.5, truncated to 47, so a level of 48 shows it and lower levels above 0
        // show the question mark.
        if(chasing || mPerception.mAlertLevel > static_cast<int>(mPerception.mAlertThreshold * 0.95f))
            mPerception.rExclamationImg->Draw(13.0f, -4.0f);
        else if(mEnemy.mAIState == TA_AI_RETURN || mPerception.mAlertLevel > 0)
            mPerception.rQuestionImg->Draw(13.0f, -4.0f);
        if(mPerception.mAlertLevel > 0 && !chasing)
        {
            gfx::Translate(17.0f, 2.0f);
            // The share of the threshold reached, which sets both the colour and the length of the
            // ring. A threshold of 0 counts as full and avoids the division.
            float r = mPerception.mAlertThreshold > 0
                          ? static_cast<float>(mPerception.mAlertLevel) / mPerception.mAlertThreshold
                          : 1.0f;
            // Below half, red and green rise together; from half on, red stays full and green
            // falls. A share of 0.25 gives 0.5 and 0.5, and 0.75 gives 1 and 0.25.
            float cr = r >= 0.5f ? 1.0f : 2.0f * r;
            float cg = r >= 0.5f ? 1.0f - r : 2.0f * r;
            QuillmossColor::SetMixer(cr, cg, 0.0f, 1.0f);
            if(lighting)
            {
                ShaderUniform4f(CurrentProgram(), cr, cg, 0.0f, 1.0f, "uMixer");
                ShaderUniform1i(CurrentProgram(), 1, "uUseMixer");
            }
            AmberBitmap* white = LookUpImage("Root/Images/System/System/WhitePixel");
            // A white texture leaves the mixer colour unchanged; otherwise the line would be
            // coloured by whatever image was bound last.
            if(white) white->Bind();
            gfx::SetLineWidth(4.0f);
            gfx::Begin(gfx::Primitive::LineStrip);
            int limit = static_cast<int>(r * 360.0f);
            for(int a = 0; a < limit; a += 5)
            {
                // Taking off 90 degrees starts the ring at the top, and it runs clockwise as y
                // grows downwards. Half alert gives a limit of 180, drawn as points 5 degrees
                // apart.
                float theta = (a - 90.0f) * 3.1415925f / 180.0f;
                gfx::Vertex(13.0f * std::cos(theta), 13.0f * std::sin(theta));
            }
            gfx::End();
            if(lighting) ShaderUniform1i(CurrentProgram(), 0, "uUseMixer");
            gfx::SetLineWidth(1.0f);
            QuillmossColor::ClearMixer();
            gfx::Translate(-17.0f, -2.0f);
        }
    }

    if(mMugging.mStunTimer > 0)
    {
        // Steps to the next of three frames every 3 counts: a timer of 300 gives 0, 297 gives 1,
        // 294 gives 2 and 291 gives 0 again. Timers above 300 can make the remainder negative,
        // which is held at 0.
        AmberBitmap* stun =
            mMugging.rStunFrames[((300 - mMugging.mStunTimer) / 3) % 3 < 0 ? 0 : ((300 - mMugging.mStunTimer) / 3) % 3];
        if(stun) stun->Draw(0.0f, 0.0f);
    }

    if(mImages.mIsFlashingWhite)
    {
        gfx::UseMask(2);
        float a;
        // The white eases in over 60 counts, holds for 30 and eases out over the next 60.
        if(mImages.mFlashTimer < 60) a = EasingFunction::QuadraticOut(static_cast<float>(mImages.mFlashTimer), 60.0f);
        else if(mImages.mFlashTimer < 90) a = 1.0f;
        else a = 1.0f - EasingFunction::QuadraticOut(static_cast<float>(mImages.mFlashTimer - 90), 60.0f);
        if(lighting) ShaderUniform1i(CurrentProgram(), static_cast<int>(a * 100.0f), "uIsFlashwhite");
        // With texturing off the frame is a plain white rectangle, so the mask has to give it the
        // actor's shape.
        gfx::SetTexturing(false);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
        frame->Draw(0.0f, 0.0f);
        gfx::SetTexturing(true);
        gfx::EndMask();
        if(lighting) ShaderUniform1i(CurrentProgram(), 0, "uIsFlashwhite");
    }
    QuillmossColor::ClearMixer();
    // The blocks above have taken back their own moves, so undoing the first translation restores
    // the transform for the next draw.
    gfx::Translate(-dx, -dy, -z);
}

void TilemapActor::RenderUI()
{
    AmberBitmap* frame = ResolveFrame();
    if(!frame) return;
    float left = mImages.mRenderOffsetX + mTrueX - 4.0f;
    float top = mImages.mRenderOffsetY + mTrueY - 8.0f;

    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(xrReinforcementFont && adventure && adventure->IsPulsing())
    {
        char text[64];
        text[0] = '\0';
        // Reinforcement turns take precedence over the strike message. That one appears at a
        // countdown of exactly 45, and for an actor with no leader, so followers do not repeat it.
        if(mEnemy.mReinforcementTurns > 0) snprintf(text, sizeof(text), "%i Turns!", mEnemy.mReinforcementTurns);
        else if(mEnemy.mPostBattleCountdown == 45 && AdvCombat::Fetch() &&
                AdvCombat::Fetch()->DoesPlayerHaveInitiative() && !mFollow.mFollowTarget)
            snprintf(text, sizeof(text), "Preemptive Strike!");
        if(text[0])
        {
            // The text pops in: timer 0 gives half size, 10 full size and 15 the peak of 1.25.
            // After that the scale is mirrored, so 20 is back at 1, where it stays.
            float s = (mEnemy.mEngagementDisplayTimer / 10.0f) * 0.5f + 0.5f;
            if(s >= 1.25f)
            {
                s = 2.5f - s;
                if(s < 1.0f) s = 1.0f;
            }
            float width = static_cast<float>(xrReinforcementFont->GetTextWidth(text));
            // Half the scaled text width is taken off the middle of the frame, which keeps the
            // text centred while its size changes.
            xrReinforcementFont->DrawText(left - width * 0.5f * s + frame->GetTrueWidth() * 0.5f, top + 10.0f, 0, s,
                                          text);
            // The message takes the place of the mug bar for this draw.
            return;
        }
    }
    RenderMugBar();
}

void TilemapActor::RenderMugBar()
{
    if(mMugging.mMugGauge <= 0 || mEnemy.mIsDying || !mMugging.rMugBarEmpty || !mMugging.rMugBarFull) return;
    float left = mImages.mRenderOffsetX + mTrueX - 4.0f + 5.0f;
    float top = mImages.mRenderOffsetY + mTrueY - 8.0f + 1.0f;
    mMugging.rMugBarEmpty->Draw(left, top);
    // A gauge of 600 is a full bar. The same fraction cuts both the width and the texture, so 150
    // shows the left quarter of the picture instead of squeezing all of it.
    float fraction = mMugging.mMugGauge / 600.0f;
    float w = mMugging.rMugBarFull->GetWidth() * fraction;
    float h = static_cast<float>(mMugging.rMugBarFull->GetHeight());
    AmberBitmap::DrawTexturedQuad(mMugging.rMugBarFull->GetGLTextureHandle(), left, top, left + w, top + h, 0.0f, 0.0f,
                                  fraction, 1.0f);
}


// ---- Footsteps -----------------------------------------------------------------------------
const char* TilemapActor::GetFootstepSFX(bool force)
{
    // Zero ticks a frame would divide by zero below, and no sounds would make the remainder of
    // rand invalid.
    if(xMaxFootstepSounds < 1 || mAnimation.mRunTicksPerFrame == 0.0f) return nullptr;
    if(mFootsteps.mNoFootstepSounds && !force) return nullptr;
    int m = mMoveTimer < 0 ? 0 : mMoveTimer;
    int k = numberfit::ClampToInt(m / mAnimation.mRunTicksPerFrame) % 4;
    // Feet land on frames 1 and 3 of the run cycle.
    if(k == 0 || k == 2) return nullptr;
    int period = numberfit::ClampToInt(mAnimation.mRunTicksPerFrame);
    // Sounds once, on the tick where the frame begins. At 8 ticks a frame that is 8, 24 and 40,
    // while 16 and 32 fall on the silent frames.
    if(period == 0 || m % period != 0) return nullptr;

    int i = rand() % xMaxFootstepSounds;
    char letter;
    if(!mFootsteps.mNextFootIsRight)
    {
        letter = 'L';
        mFootsteps.mNextFootIsRight = 1;
        // The same foot does not repeat its last sound when there is a choice. With 4 sounds,
        // drawing 3 again moves on to 0.
        if(i == mFootsteps.mLastLeftFootstep && xMaxFootstepSounds > 1) i = (i + 1) % xMaxFootstepSounds;
        mFootsteps.mLastLeftFootstep = i;
    }
    else
    {
        letter = 'R';
        mFootsteps.mNextFootIsRight = 0;
        if(i == mFootsteps.mLastRightFootstep && xMaxFootstepSounds > 1) i = (i + 1) % xMaxFootstepSounds;
        mFootsteps.mLastRightFootstep = i;
    }
    // The name lives in the actor's own buffer and is overwritten by the next step, so a caller
    // that needs it longer must copy it. Sound 2 of the left foot reads "World|FootstepL_02".
    snprintf(mFootsteps.mFootstepBuffer, sizeof(mFootsteps.mFootstepBuffer), "World|Footstep%c_%02i", letter, i);
    return mFootsteps.mFootstepBuffer;
}

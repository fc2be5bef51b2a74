// Drawing of the runner: the track at three canvas pixels per track unit,
// the party, enemies, hearts, progress bar, tutorial pages and fades.
#include "Classes/World/RunningMinigame/RunningMinigame.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>

namespace
{
// Larger depth is nearer. Lanes are one kStep apart, so a higher lane covers a lower one.
constexpr float kBaseDepth = -0.9001f;
constexpr float kStep = 1.0e-6f;
constexpr float kScale = 3.0f;

// Draws the image with its top-left corner at (x, y), z further in front.
void DrawAt(AmberBitmap* image, float x, float y, float z)
{
    if(!image) return;
    gfx::PushTransform();
    gfx::Translate(x, y, z);
    image->Draw();
    gfx::PopTransform();
}

// DrawBlack and DrawFaded pass alphas that run past 1 once their timers go on counting; this holds
// them at full strength.
float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// An image at the canvas origin at an alpha (above 1 acts as 1).
void DrawFaded(AmberBitmap* image, float alpha)
{
    // Clears the mixer on the way out, so a tint set by the caller does not survive a drawn image.
    if(!image || alpha <= 0.0f) return;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, Clamp01(alpha));
    image->Draw(0.0f, 0.0f);
    QuillmossColor::ClearMixer();
}

void DrawBlack(float alpha)
{
    if(alpha <= 0.0f) return;
    AmberBitmap::DrawFullBlack(Clamp01(alpha));
}

// Pit edges lie this far behind the ground.
constexpr float kPitEdgeBehind = 0.01f;

// The depth of a figure on a lane, in front of its lane's ground. A figure
// falling into a pit sinks deeper the farther it falls, and is drawn behind
// every pit edge (the edges lie 0.01 behind the ground, farther than the
// lane steps reach), so the edge hides it.
float FigureDepth(const RMGTrailEntry& entry)
{
    // A lane 3 figure gets the base plus four steps, one step in front of its own ground and level
    // with lane 4's ground.
    float depth = kBaseDepth + kStep + static_cast<float>(RunningMinigame::LaneOf(entry.mY)) * kStep;
    // The ten extra steps outweigh the six at most that a lane adds. In lane 5 at height 10 the
    // result is the base minus 0.010005, still behind lane 0's edge at the base minus 0.01.
    if(entry.mHeight > 0.0f) depth -= 1.0e-7f * entry.mHeight + kPitEdgeBehind + 10.0f * kStep;
    return depth;
}
}

void RunningMinigame::Render()
{
    // The heart and bar images are drawn further down without null checks, so nothing may be drawn
    // until the sheet is ready.
    if(!mIsSheetReady || mFadeTimer == 0) return;
    const float a = static_cast<float>(mFadeTimer) / 30.0f;
    if(a < 1.0f)
    {
        // The level's world still shows below, darkening.
        DrawBlack(a);
        return;
    }

    QuillmossColor::ClearMixer();
    RenderTrack();
    // The lowest lane ends at 192 + 3 * 128 = 576; black covers the canvas below it.
    AmberBitmap::DrawRectFill(0.0f, 576.0f, cxCanvasWidthF, cxCanvasHeight, QuillmossColor::cxBlack);

    // The leader slides in from the right during the intro, the hearts from the left.
    float leaderOffset = 0.0f;
    float heartOffset = 0.0f;
    if(mRun.mPhase == RMG_PHASE_INTRO)
    {
        // Full offset until tick 70, none from tick 120. Tick 95 gives f = 0.5, so the leader
        // stands 168 pixels to the right and the hearts 168 to the left.
        float f = 1.0f;
        if(mRun.mPhaseTimer >= 120) f = 0.0f;
        else if(mRun.mPhaseTimer >= 70) f = 1.0f - static_cast<float>(mRun.mPhaseTimer - 70) / 50.0f;
        leaderOffset = 336.0f * f;
        heartOffset = -336.0f * f;
    }
    float leaderX = cxCanvasWidthF - kScale * cxLeaderX + 24.0f + leaderOffset;
    // At the finish the leader runs off to the left: speed 4 moves him 12 pixels per tick.
    if(mRun.mPhase == RMG_PHASE_FINISH) leaderX -= mRun.mScrollSpeed * kScale * static_cast<float>(mRun.mPhaseTimer);

    // Blinks two ticks on, two off while invulnerable.
    const bool visible = !(mRun.mInvulnerability > 0 && mRun.mInvulnerability % 4 <= 1);
    // Shadows and swat blink along with the runners, since RenderFigure draws them all. A count of
    // 8 hides them, 7 and 6 show them.
    if(visible)
    {
        RenderFigure(mRun.mTrail[0], ResolvePlayerFrame(), leaderX, true);
        AmberBitmap* companion = ResolveCompanionFrame();
        // The run goes left, so 64 pixels to the right is behind the leader. Without a companion
        // frame the follower's shadow is left out too.
        if(companion) RenderFigure(mRun.mTrail[cxTrailLength - 1], companion, leaderX + 64.0f, false);
    }

    RenderEnemies();
    RenderHearts(heartOffset);
    RenderProgress();
    RenderOverlays();
    QuillmossColor::ClearMixer();
}

void RunningMinigame::RenderTrack()
{
    gfx::PushTransform();
    // Column 0 is at the right edge and higher columns lie further left; a growing accumulator
    // slides the whole track right.
    gfx::Translate(mRun.mScrollAccumulator * kScale + 32.0f, 192.0f, kBaseDepth);
    gfx::Scale(kScale, kScale);
    const bool showBanner = static_cast<float>(mRun.mDistance) < 0.9f * static_cast<float>(mRun.mLength);
    for(int i = 0; i < cxColumns; i++)
    {
        const float x = cxCanvasWidthF / kScale - 16.0f * static_cast<float>(i) - 16.0f;
        // The clamps keep the picks inside their image ranges: cells 3-4 for the kind, 5-12 for
        // the variant.
        DrawAt(mCellImg[3 + Clamp(mColumns.mDecorationKind[i], 0, 1)], x, 0.0f, 0.0f);
        DrawAt(mCellImg[5 + Clamp(mColumns.mDecorationVariant[i], 0, 7)], x, 16.0f, 0.0f);
        // Testing lane 0 alone draws the banner once per line column. It spans three columns, and
        // the extra step keeps it in front of the decoration its neighbours draw at depth 0.
        if(mColumns.mTile[0][i] == RMG_TILE_LINE && showBanner)
        {
            DrawAt(mBannerImg[0], x - 16.0f, 16.0f, kStep);
            DrawAt(mBannerImg[1], x, 16.0f, kStep);
            DrawAt(mBannerImg[2], x + 16.0f, 16.0f, kStep);
        }
        for(int l = 0; l < cxLanes; l++)
        {
            const float y = static_cast<float>(l + 2) * 16.0f;
            const float z = kStep * static_cast<float>(l);
            switch(mColumns.mTile[l][i])
            {
            case RMG_TILE_GROUND:
            case RMG_TILE_MARKED:
            case RMG_TILE_LINE: DrawAt(mCellImg[mColumns.mTile[l][i]], x, y, z); break;
            case RMG_TILE_PIT_EDGE: DrawAt(mCellImg[13], x, y, z - kPitEdgeBehind); break;
            // Both cells share one depth, so the ground has to come first. Pit bodies fall to the
            // default and draw nothing.
            case RMG_TILE_HAZARD:
                DrawAt(mCellImg[0], x, y, z);
                DrawAt(mCellImg[15], x, y, z);
                break;
            default: break;
            }
        }
    }
    gfx::PopTransform();
}

void RunningMinigame::RenderFigure(const RMGTrailEntry& entry, AmberBitmap* frame, float x, bool withSwat)
{
    gfx::PushTransform();
    gfx::Translate(x, 288.0f + kScale * entry.mY, FigureDepth(entry));
    gfx::Scale(kScale, kScale);
    // The shadow ignores the height, so it stays on the ground while a jump lifts the figure; a
    // falling figure has none.
    if(entry.mHeight <= 0.0f && rShadowImg) rShadowImg->Draw(-16.0f, -30.0f);
    if(frame) frame->Draw(-16.0f, entry.mHeight - 30.0f);
    if(withSwat)
    {
        if(mRun.mAttackTimer > 4) DrawAt(mCellImg[22], -13.0f, entry.mHeight - 32.0f, 0.0f);
        else if(mRun.mAttackTimer >= 1) DrawAt(mCellImg[23], -13.0f, entry.mHeight - 32.0f, 0.0f);
    }
    gfx::PopTransform();
}

void RunningMinigame::RenderEnemies()
{
    for(auto* enemy = static_cast<RMGEnemy*>(mRun.mEnemyList.PushIterator()); enemy;
        enemy = static_cast<RMGEnemy*>(mRun.mEnemyList.AutoIterate()))
    {
        gfx::PushTransform();
        // Same depth rule as a figure that is not falling: y 40 is lane 2, three steps above the
        // base.
        gfx::Translate(cxCanvasWidthF - kScale * enemy->mX, 288.0f + kScale * enemy->mY,
                       kBaseDepth + kStep + static_cast<float>(static_cast<int>(enemy->mY / 16.0f)) * kStep);
        gfx::Scale(kScale, kScale);
        if(rShadowImg) rShadowImg->Draw(-16.0f, -22.0f);
        const int look = Clamp(enemy->mLook, 0, 2);
        // Images 16-18 are the three looks while running, 19-21 the same looks knocked away.
        AmberBitmap* image = mCellImg[(enemy->mKnockedAway ? 19 : 16) + look];
        if(image) image->Draw(-8.0f, -22.0f);
        gfx::PopTransform();
    }
}

void RunningMinigame::RenderHearts(float offset)
{
    for(const RMGHeart& heart : mRun.mHeartDisplay)
    {
        gfx::PushTransform();
        gfx::Translate(heart.mX + offset, heart.mY);
        // Rotating after the move and drawing from -8, -8 turns the heart about its own middle.
        gfx::Rotate(heart.mAngle, 0.0f, 0.0f, 1.0f);
        gfx::Scale(kScale, kScale);
        mHeartImg->Draw(-8.0f, -8.0f);
        gfx::PopTransform();
    }
}

void RunningMinigame::RenderProgress()
{
    gfx::PushTransform();
    gfx::Translate(854.0f, 0.0f);
    gfx::Scale(kScale, kScale);
    mBarImg[0]->Draw(0.0f, 0.0f);
    // Ten pieces of 16 units make the bar 480 pixels wide, from 854 to 1334. The marker below
    // relies on these numbers.
    for(int i = 1; i <= 8; i++) mBarImg[1]->Draw(16.0f * static_cast<float>(i), 0.0f);
    mBarImg[2]->Draw(144.0f, 0.0f);
    gfx::PopTransform();

    float p = mRun.mLength > 0 ? static_cast<float>(mRun.mDistance) / static_cast<float>(mRun.mLength) : 0.0f;
    p = Clamp01(p);
    AmberBitmap* frame = ResolvePlayerFrame();
    // The marker moves right to left like the runners: halfway, its image starts at 1334 - 240 -
    // 16 = 1078.
    if(frame) frame->Draw(1334.0f - 480.0f * p - 16.0f, 38.0f - 30.0f);
}

void RunningMinigame::RenderOverlays()
{
    const float t = static_cast<float>(mRun.mPhaseTimer) / 45.0f;
    if(mRun.mPhase == RMG_PHASE_COUNTDOWN)
    {
        if(mRun.mPhaseTimer <= 44) DrawBlack(0.3f * (1.0f - std::min(t, 1.0f)));
    }
    else if(mRun.mPhase == RMG_PHASE_PAGE_ONE)
    {
        DrawBlack(0.3f * std::min(t, 1.0f));
        // The shade takes the first 45 ticks, the first tutorial image the next 45.
        if(mRun.mPhaseTimer >= 45) DrawFaded(mCellImg[24], static_cast<float>(mRun.mPhaseTimer - 45) / 45.0f);
    }
    else if(mRun.mPhase >= 2 && mRun.mPhase <= RMG_PHASE_LAST_PAGE)
    {
        DrawBlack(0.3f);
        // Page n cross-fades from tutorial image n - 2 to n - 1.
        if(t >= 1.0f)
        {
            DrawFaded(mCellImg[24 + mRun.mPhase - 1], 1.0f);
        }
        else
        {
            DrawFaded(mCellImg[24 + mRun.mPhase - 2], 1.0f - t);
            DrawFaded(mCellImg[24 + mRun.mPhase - 1], t);
        }
    }

    // The alpha is negative, and so draws nothing, until tick 240; the screen is black from tick
    // 270.
    if(mRun.mPhase == RMG_PHASE_FINISH) DrawBlack(static_cast<float>(mRun.mPhaseTimer - 240) / 30.0f);
    else if(mShownTicks < 30) DrawBlack(1.0f - static_cast<float>(mShownTicks) / 30.0f);

    // Comes last so that the game over image covers everything else.
    if(mRun.mHearts < 1)
    {
        const float g = static_cast<float>(mRun.mGameOverTimer) / 30.0f;
        if(g > 0.0f)
        {
            DrawBlack(g);
            DrawFaded(mCellImg[29], g);
        }
    }
}

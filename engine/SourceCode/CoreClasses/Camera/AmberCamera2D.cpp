/*
 * Keeps a view rectangle over the world and moves it a pixel at a time, so that each step can be
 * tested against zones and polygons and taken back. The centring methods turn a point, the player
 * or the mouse into a distance and hand it to Move. A pusher found by CheckPushersAgainst waits in
 * mSteering until the next Move, which follows it and lets it go. ForceTo, the Override methods
 * and LockToBoundaries write the view directly and skip the zone and polygon tests.
 */
#include "CoreClasses/Camera/AmberCamera2D.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/NumberFit.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"
#include "Player/PlayerPony.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

AmberCamera2D::AmberCamera2D() : mPolygons(new AmberLinkedList(true)), mPushers(new AmberLinkedList(true)) {}

AmberCamera2D::~AmberCamera2D()
{
    FreeZones();
    delete mPolygons;
    delete mPushers;
}

TwoDimensionReal AmberCamera2D::CanvasBoundaries() { return {0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.0f}; }

ThreeDimensionReal AmberCamera2D::CanvasView()
{
    ThreeDimensionReal view{};
    view.mRgt = cxCanvasWidthF;
    view.mBot = cxCanvasHeightF;
    view.mXCenter = cxCanvasWidthF / 2.0f;
    view.mYCenter = cxCanvasHeightF / 2.0f;
    return view;
}

// A 3D camera keeps its depth.
void AmberCamera2D::ResetView()
{
    mBoundaries = CanvasBoundaries();
    // CanvasView zeroes the members it does not set, so the depth has to be read before the view
    // is replaced.
    const float depth = mView.mReservedA;
    mView = CanvasView();
    mView.mReservedA = depth;
}

// The array comes from calloc or realloc, hence free and not delete. Resetting pointer and count
// together keeps the loops over the zones valid and makes a second call harmless.
void AmberCamera2D::FreeZones()
{
    free(mZones);
    mZones = nullptr;
    mZoneCount = 0;
}

void AmberCamera2D::Clear()
{
    // The polygon and pusher lists are owned and kept, emptied; the locking
    // state, the mouse drag and the saved position stay.
    mSteering = {};
    // A fresh Steering allows 20 moves, so the lower budget must be set after the reset. The reset
    // also drops rMoveTarget, which points into the pusher list emptied below.
    mSteering.mMaxMovesPerTick = cxClearedMovesPerTick;
    SetPolygonMode(false);
    mPushers->ClearList();
    ResetView();
    FreeZones();
}

void AmberCamera2D::SetBoundaries(int left, int top, int right, int bottom)
{
    mBoundaries.mLft = static_cast<float>(left);
    mBoundaries.mTop = static_cast<float>(top);
    mBoundaries.mRgt = static_cast<float>(right);
    mBoundaries.mBot = static_cast<float>(bottom);
}

// Grows or shrinks the view from its top left corner, which stays in place.
void AmberCamera2D::SetDimensions(int width, int height)
{
    mView.mRgt = mView.mLft + static_cast<float>(width);
    mView.mBot = mView.mTop + static_cast<float>(height);
}

// Also sets the width back to the full canvas, so a size from SetDimensions is lost on this axis.
// An x of 100 gives a right edge of 1466 and a centre of 783.
void AmberCamera2D::OverrideX(float x)
{
    mView.mLft = x;
    mView.mRgt = x + cxCanvasWidth;
    mView.mXCenter = (mView.mLft + mView.mRgt) / 2.0f;
}

void AmberCamera2D::OverrideY(float y)
{
    mView.mTop = y;
    mView.mBot = y + cxCanvasHeight;
    mView.mYCenter = (mView.mTop + mView.mBot) / 2.0f;
}

void AmberCamera2D::OverridePosition(float x, float y)
{
    OverrideX(x);
    OverrideY(y);
}

void AmberCamera2D::ForceTo(int x, int y)
{
    // The size is taken before the edges are overwritten, so a resized view keeps it here, unlike
    // in OverridePosition.
    float width = mView.mRgt - mView.mLft;
    float height = mView.mBot - mView.mTop;
    mView.mLft = static_cast<float>(x);
    mView.mTop = static_cast<float>(y);
    mView.mRgt = mView.mLft + width;
    mView.mBot = mView.mTop + height;
    mView.mXCenter = (mView.mLft + mView.mRgt) / 2.0f;
    mView.mYCenter = (mView.mTop + mView.mBot) / 2.0f;
    fprintf(stderr, "Forced camera to %i %i\n", x, y);
}

bool AmberCamera2D::IsObjectInFrame(const ThreeDimensionReal& box) { return IsCollision3DReal(mView, box); }

bool AmberCamera2D::IsObjectInFrame(float left, float top, float right, float bottom)
{
    return IsCollision(mView.mLft, mView.mTop, mView.mRgt, mView.mBot, left, top, right, bottom);
}

// Shifts drawing so that the view's corner lands on the origin. Untranslate2D undoes this with the
// opposite shift, not by popping a matrix, so the view must not move between the two.
void AmberCamera2D::Translate2D() { gfx::Translate(-mView.mLft, -mView.mTop); }
void AmberCamera2D::Untranslate2D() { gfx::Translate(mView.mLft, mView.mTop); }

void AmberCamera2D::PositionInWorld()
{
    // A scale of 0 counts as no zoom, which also keeps the division below from dividing by zero.
    if(mSteering.mScale == 0.0f || mSteering.mScale == 1.0f) return;
    Global* global = Global::Shared();
    float halfW = static_cast<float>(global->mCanvasWidth) / 2.0f;
    float halfH = static_cast<float>(global->mCanvasHeight) / 2.0f;
    // Scales about the canvas centre. On a canvas 1366 wide with a scale of 2, x = 683 stays put
    // while x = 0 lands on 341.5, so a larger mScale shows more of the world.
    gfx::Translate(halfW, halfH);
    gfx::Scale(1.0f / mSteering.mScale, 1.0f / mSteering.mScale);
    gfx::Translate(-halfW, -halfH);
}

// Multiplies by the inverse of PositionInWorld instead of restoring a saved matrix. The scale and
// the canvas size must therefore be the same in both calls, or the drawing stays distorted.
void AmberCamera2D::UnpositionInWorld()
{
    if(mSteering.mScale == 0.0f || mSteering.mScale == 1.0f) return;
    Global* global = Global::Shared();
    float halfW = static_cast<float>(global->mCanvasWidth) / 2.0f;
    float halfH = static_cast<float>(global->mCanvasHeight) / 2.0f;
    gfx::Translate(halfW, halfH);
    gfx::Scale(mSteering.mScale, mSteering.mScale);
    gfx::Translate(-halfW, -halfH);
}

// ---- Moving ---------------------------------------------------------------------------------
void AmberCamera2D::Move(int dx, int dy)
{
    // Each pass tries one pixel on x, then one on y, and keeps a step only if zones and polygons
    // both accept it. Testing the axes apart lets the view slide along an edge that blocks the
    // other axis. With a budget of 7, an unhindered Move(10, 2) goes 7 right and 2 down; the
    // remaining 3 are dropped, not carried over.
    int requestedX = dx, requestedY = dy;
    ThreeDimensionReal trial = mView;
    if(mSteering.rMoveTarget)
    {
        // A pusher's target replaces the caller's distance on its axis; an axis without a target
        // keeps what the caller asked for.
        if(mSteering.rMoveTarget->mTargetX != -1.0f)
            dx = numberfit::ClampToInt(mSteering.rMoveTarget->mTargetX - mView.mLft);
        if(mSteering.rMoveTarget->mTargetY != -1.0f)
        {
            dy = numberfit::ClampToInt(mSteering.rMoveTarget->mTargetY - mView.mTop);
            // Vertical pushing is held to 3 pixels a call, whatever the budget: a target 20 below
            // the top gives a dy of 3. Horizontal pushing is limited by the budget alone.
            if(dy < -3) dy = -3;
            if(dy > 3) dy = 3;
        }
    }
    int budget = mSteering.mMaxMovesPerTick;
    bool done = false;
    while(!done && budget > 0)
    {
        if(dx != 0)
        {
            float step = dx > 0 ? 1.0f : -1.0f;
            trial.mLft += step;
            trial.mRgt += step;
            trial.mXCenter += step;
            // The distance shrinks even when the step is refused below, so a blocked axis still
            // runs out and the loop can end early.
            dx += dx > 0 ? -1 : 1;
        }
        // After a refusal the trial goes back to the last accepted view, so the y step does not
        // inherit a forbidden x.
        if(IsPositionValid(trial, requestedX, 0) && IsPolyPositionValid(trial)) mView = trial;
        else trial = mView;

        if(dy != 0)
        {
            float step = dy > 0 ? 1.0f : -1.0f;
            trial.mTop += step;
            trial.mBot += step;
            trial.mYCenter += step;
            dy += dy > 0 ? -1 : 1;
        }
        if(IsPositionValid(trial, 0, requestedY) && IsPolyPositionValid(trial)) mView = trial;
        else trial = mView;

        if(dx == 0 && dy == 0) done = true;
        budget--;
    }
    // A pusher steers one call only; CheckPushersAgainst has to find it again before the next
    // Move.
    mSteering.rMoveTarget = nullptr;
}

void AmberCamera2D::CenterOnPosition(int x, int y)
{
    MapManager* maps = MapManager::Fetch();
    float scale = maps ? maps->GetScaleFactor() : 1.0f;
    if(scale == 0.0f) scale = 1.0f;
    // The view covers the canvas divided by the map's scale factor, 683 by 384 at a factor of 2.
    // That factor is separate from the zoom in mSteering.
    SetDimensions(numberfit::ClampToInt(cxCanvasWidth / scale), numberfit::ClampToInt(cxCanvasHeight / scale));
    // Move stops at the step budget, so a distant point takes several calls to reach.
    Move(numberfit::ClampToInt(static_cast<float>(x) - mView.mXCenter),
         numberfit::ClampToInt(static_cast<float>(y) - mView.mYCenter));
}

void AmberCamera2D::CenterOnBox(int, int, int, int, bool keepScale, bool, bool)
{
    MapManager* maps = MapManager::Fetch();
    if(!keepScale && maps)
    {
        // Draws the map scale towards the ratio of window to canvas width. With a ratio of 1, a
        // scale of 1.5 becomes 1.1, one of 0.5 becomes 0.9, and one of 1.05 becomes exactly 1.
        float t = static_cast<float>(Global::Shared()->mWindowWidth) / cxCanvasWidth;
        float s = maps->GetScaleFactor();
        float factor = t;
        if(s - 0.1f > t) factor = t + 0.1f;
        else if(t > s + 0.1f) factor = t - 0.1f;
        maps->SetScaleFactor(factor);
    }
    CenterOnPosition(0, 0);
}

void AmberCamera2D::CenterOnPlayer()
{
    // The values from HandleCamera are taken as the wanted top left corner, not as a centre.
    // Without a player the view heads for 0, 0.
    float x = 0.0f, y = 0.0f;
    if(PlayerPony* player = PlayerPony::Fetch()) player->HandleCamera(x, y);
    Move(numberfit::ClampToInt(x - mView.mLft), numberfit::ClampToInt(y - mView.mTop));
}

void AmberCamera2D::CenterOnMouse()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float x, y, z;
    controls->GetMouseCoordsF(x, y, z);
    bool left = controls->IsDown("MouseLft");
    bool right = controls->IsDown("MouseRgt");
    // The last position is renewed on every call, with or without a button down, so a drag begins
    // from the current mouse place and does not jump.
    float previousX = mLastMouseX, previousY = mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    // An earlier call with both buttons down may have switched the modes off, so the saved choices
    // are put back first.
    mSteering.mZoneMode = mSavedZoneMode;
    mPolygonMode = mSavedPolygonMode;
    if(left && !right)
    {
        CenterOnPlayer();
        return;
    }
    if(left && right)
    {
        // Both buttons drag freely, past zones and polygons. The working flags are written
        // directly because the setters would overwrite the saved modes, and SetPolygonMode(false)
        // would also empty the polygon list.
        mSteering.mZoneMode = false;
        mPolygonMode = false;
    }
    if(!right) return;
    int budget = mSteering.mMaxMovesPerTick;
    // The budget is lifted for this one Move so that a fast drag is not cut short, and put back
    // afterwards.
    mSteering.mMaxMovesPerTick = 100000;
    // The view travels 1.5 times the mouse distance, times the zoom: 10 pixels at a scale of 2
    // move it by 30.
    Move(numberfit::ClampToInt((x - previousX) * 1.5f * mSteering.mScale),
         numberfit::ClampToInt((y - previousY) * 1.5f * mSteering.mScale));
    mSteering.mMaxMovesPerTick = budget;
}

// Slides the span [low, high] to lie inside [least, most] at its own length;
// where it is longer than the room, the high end is the one kept inside.
static void KeepSpanInside(float& low, float& high, float least, float most)
{
    const float length = high - low;
    if(low < least)
    {
        low = least;
        high = low + length;
    }
    // Running second, this test has the last word on a span that is too long: [-10, 90] in [0, 50]
    // first becomes [0, 100], then [-50, 50].
    if(high > most)
    {
        high = most;
        low = high - length;
    }
}

// Does not look at mLockingState; that decision is left to the caller. The centre is worked out
// again because KeepSpanInside changes the edges only.
void AmberCamera2D::LockToBoundaries()
{
    KeepSpanInside(mView.mLft, mView.mRgt, mBoundaries.mLft, mBoundaries.mRgt);
    KeepSpanInside(mView.mTop, mView.mBot, mBoundaries.mTop, mBoundaries.mBot);
    mView.mXCenter = (mView.mLft + mView.mRgt) / 2.0f;
    mView.mYCenter = (mView.mTop + mView.mBot) / 2.0f;
}

// ---- Zones ---------------------------------------------------------------------------------------
void AmberCamera2D::SetZoneMode(bool on)
{
    mSteering.mZoneMode = on;
    // The saved copy is what CenterOnMouse restores after a free drag.
    mSavedZoneMode = on;
}

// Throws away the old zones. The new ones are zeroed and so inactive until SetZone fills them. A
// count of 0 or a failed allocation leaves no array, and IsPositionValid then accepts every
// position.
void AmberCamera2D::AllocZones(unsigned count)
{
    free(mZones);
    mZones = count ? static_cast<CameraZone*>(calloc(count, sizeof(CameraZone))) : nullptr;
    mZoneCount = mZones ? static_cast<int32_t>(count) : 0;
}

void AmberCamera2D::ReallocZones(int count)
{
    if(count <= 0)
    {
        FreeZones();
        return;
    }
    auto* grown = static_cast<CameraZone*>(realloc(mZones, sizeof(CameraZone) * static_cast<size_t>(count)));
    // On failure realloc leaves the old block alone, so the present zones and their count stay
    // valid.
    if(!grown) return;
    // realloc does not clear what it adds. Growing from 2 to 5 blanks zones 2, 3 and 4, which
    // start inactive.
    for(int i = mZoneCount; i < count; i++) grown[i] = CameraZone{};
    mZones = grown;
    mZoneCount = count;
}

void AmberCamera2D::SetZone(unsigned index, int left, int top, int right, int bottom)
{
    // A negative index cast to unsigned becomes huge, so one comparison refuses both ends. SetZone
    // also activates the zone it fills.
    if(!mZones || index >= static_cast<unsigned>(mZoneCount)) return;
    CameraZone& zone = mZones[index];
    zone.mActive = 1;
    zone.mLft = static_cast<float>(left);
    zone.mTop = static_cast<float>(top);
    zone.mRgt = static_cast<float>(right);
    zone.mBot = static_cast<float>(bottom);
}

void AmberCamera2D::SetZoneActivity(unsigned index, bool active)
{
    if(!mZones || index >= static_cast<unsigned>(mZoneCount)) return;
    mZones[index].mActive = active ? 1 : 0;
}

bool AmberCamera2D::IsPositionValid(const ThreeDimensionReal& box, int, int)
{
    // No array accepts everything, but an array without an active zone refuses everything, and
    // Move then cannot take a step.
    if(!mSteering.mZoneMode || !mZones) return true;
    for(int i = 0; i < mZoneCount; i++)
    {
        const CameraZone& zone = mZones[i];
        if(!zone.mActive) continue;
        if(IsCollisionStrict(numberfit::ClampToInt(box.mLft), numberfit::ClampToInt(box.mTop),
                             numberfit::ClampToInt(box.mRgt), numberfit::ClampToInt(box.mBot),
                             numberfit::ClampToInt(zone.mLft), numberfit::ClampToInt(zone.mTop),
                             numberfit::ClampToInt(zone.mRgt), numberfit::ClampToInt(zone.mBot)))
            return true;
    }
    return false;
}

// ---- Polygons ---------------------------------------------------------------------------------------
void AmberCamera2D::SetPolygonMode(bool on)
{
    mPolygonMode = on;
    mSavedPolygonMode = on;
    // Switching off discards the polygons, so switching on again starts with an empty list, which
    // confines nothing until one is added.
    if(!on) mPolygons->ClearList();
}

// Takes over the heap block and hands FreeThis along as its deleter, so the caller must not free
// it. Null is ignored, which lets a failed allocation be passed straight in.
void AmberCamera2D::AddPolygon(float* data)
{
    if(data) mPolygons->AddElementAsTail("X", data, &FreeThis);
}

bool AmberCamera2D::IsPolyPositionValid(const ThreeDimensionReal& box)
{
    if(!mPolygonMode || mPolygons->GetListSize() == 0) return true;
    for(void* p = mPolygons->PushIterator(); p; p = mPolygons->AutoIterate())
    {
        auto* polygon = static_cast<const float*>(p);
        // One polygon must accept all four corners, so a view lying across two neighbours is
        // refused. The right and bottom corners are tested a pixel inside: a right edge of 1366 is
        // tested at 1365.
        if(IsPolyCollisionRightHand(box.mLft + 1.0f, box.mTop, polygon) &&
           IsPolyCollisionRightHand(box.mLft, box.mBot - 1.0f, polygon) &&
           IsPolyCollisionRightHand(box.mRgt - 1.0f, box.mTop, polygon) &&
           IsPolyCollisionRightHand(box.mRgt - 1.0f, box.mBot - 1.0f, polygon))
        {
            // Leaving early needs the pop to match PushIterator; loops that run to their end do
            // without it.
            mPolygons->PopIterator();
            return true;
        }
    }
    return false;
}

// ---- Pushers ---------------------------------------------------------------------------------------
void AmberCamera2D::AddPusher(const char* name, float targetX, float targetY, float left, float top, float width,
                              float height)
{
    if(!name) return;
    // The trigger is kept as edges, so a left of 100 and a width of 50 store a right of 150.
    // calloc leaves the members not set here, such as the trigger's centre, at zero.
    auto* pusher = static_cast<CameraPusher*>(calloc(1, sizeof(CameraPusher)));
    if(!pusher) return;
    pusher->mTargetX = targetX;
    pusher->mTargetY = targetY;
    pusher->mTrigger.mLft = left;
    pusher->mTrigger.mTop = top;
    pusher->mTrigger.mRgt = left + width;
    pusher->mTrigger.mBot = top + height;
    mPushers->AddElementAsTail(name, pusher, &FreeThis);
}

void AmberCamera2D::ClearPushers() { mPushers->ClearList(); }

// The first match in list order wins, so the order of adding decides between overlapping triggers.
// Without a match, a target already waiting is left as it is.
void AmberCamera2D::CheckPushersAgainst(const ThreeDimensionReal& box)
{
    for(void* p = mPushers->PushIterator(); p; p = mPushers->AutoIterate())
    {
        auto* pusher = static_cast<CameraPusher*>(p);
        if(IsCollision3DReal(pusher->mTrigger, box))
        {
            mSteering.rMoveTarget = pusher;
            mPushers->PopIterator();
            return;
        }
    }
}

void AmberCamera2D::SetMouseControlFlag(bool on)
{
    // The position is saved on the change to on only, so a repeated on does not overwrite the
    // place to return to.
    if(on && !mMouseDragFlag)
    {
        mSavedX = mView.mLft;
        mSavedY = mView.mTop;
    }
    else if(!on && mMouseDragFlag)
    {
        ForceTo(numberfit::ClampToInt(mSavedX), numberfit::ClampToInt(mSavedY));
    }
    mMouseDragFlag = on;
    // The locking state follows the flag, so switching the mouse off also clears a lock set
    // through SetLockingState.
    mLockingState = on;
}

// ---- Hitbox overlay ----------------------------------------------------------------------------------
void AmberCamera2D::Render2D()
{
    OptionsManager* options = OptionsManager::Fetch();
    if(!options || !options->GetOptionB("ShowHitboxes")) return;
    DisplayManager::StdModelPush();
    gfx::SetTexturing(false);
    gfx::SetLineWidth(3.0f);
    gfx::SetColour(1.0f, 0.5f, 0.1f);
    // The view's own outline is drawn before the shift below, so it starts at the origin wherever
    // the view is.
    float w = mView.mRgt - mView.mLft, h = mView.mBot - mView.mTop;
    gfx::Begin(gfx::Primitive::LineLoop);
    gfx::Vertex(0.0f, 0.0f);
    gfx::Vertex(w, 0.0f);
    gfx::Vertex(w, h);
    gfx::Vertex(0.0f, h);
    gfx::End();
    gfx::SetLineWidth(1.0f);
    gfx::SetColour(1.0f, 1.0f, 0.0f);
    for(int i = 0; i < mZoneCount && mZones; i++)
    {
        const CameraZone& z = mZones[i];
        if(!z.mActive) continue;
        gfx::Begin(gfx::Primitive::LineLoop);
        gfx::Vertex(z.mLft, z.mTop);
        gfx::Vertex(z.mRgt, z.mTop);
        gfx::Vertex(z.mRgt, z.mBot);
        gfx::Vertex(z.mLft, z.mBot);
        gfx::End();
    }
    // Polygon points are world positions, so drawing is shifted by the view's corner and shifted
    // back after the loop.
    gfx::Translate(-mView.mLft, -mView.mTop);
    gfx::SetColour(1.0f, 0.75f, 0.0f);
    for(void* p = mPolygons->PushIterator(); p; p = mPolygons->AutoIterate())
    {
        auto* polygon = static_cast<const float*>(p);
        int points = static_cast<int>(polygon[0]);
        gfx::Begin(gfx::Primitive::LineLoop);
        // Element 0 is the point count, so point i sits at 1 + 2i and 2 + 2i: point 2 is read from
        // 5 and 6.
        for(int i = 0; i < points; i++) gfx::Vertex(polygon[1 + i * 2], polygon[2 + i * 2]);
        gfx::End();
    }
    gfx::Translate(mView.mLft, mView.mTop);
    // White and texturing are put back for whatever is drawn next.
    gfx::SetColour(1.0f, 1.0f, 1.0f);
    gfx::SetTexturing(true);
    DisplayManager::StdModelPop();
}

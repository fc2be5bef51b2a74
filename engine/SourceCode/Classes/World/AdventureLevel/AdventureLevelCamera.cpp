// The adventure level's own camera: a rectangle of world pixels that covers
// the canvas at the level's camera scale.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Macros/HitDetection.h"

#include <cmath>

// Places the camera rectangle over the map each time it is updated. GetIdealCameraPosition turns a
// world point into a rectangle held inside the map, and UpdateCameraPosition picks that point: the
// followed entity while the camera is locked, the player otherwise. A locked camera goes straight
// to its target, while a free one may have to walk there and stop at the zones. The methods that
// divide by mCameraScale first replace a scale of 0 with 1, and that change stays in the level.
void AdventureLevel::SetCameraLocking(bool locked)
{
    mCamera.mIsLocked = locked ? 1 : 0;
    // Unlocking forgets the followed entity, so a later lock holds the camera still until a new ID
    // is set.
    if(!locked) mCamera.mFollowID = 0;
}

void AdventureLevel::SetCameraPosition(float left, float top)
{
    if(mCameraScale == 0.0f) mCameraScale = 1.0f;
    mCamera.mDimensions.SetWH(left, top, cxCanvasWidthF / mCameraScale, cxCanvasHeightF / mCameraScale);
}

void AdventureLevel::SetCameraPosition(const TwoDimensionReal& rect) { mCamera.mDimensions = rect; }

// The point lands 683 / s pixels from the left edge and 384 / s from the top, before the map
// limits apply. At scale 2, x = 1000 gives left = 1000 - 341.5 = 658.5.
TwoDimensionReal AdventureLevel::GetIdealCameraPosition(float x, float y)
{
    if(mCameraScale == 0.0f) mCameraScale = 1.0f;
    const float s = mCameraScale;
    const float t = TileLayer::cxSizePerTile;
    const float mapW = mXSize * t;
    const float mapH = mYSize * t;
    float left = x - 683.0f / s;
    if(left > mapW - cxCanvasWidth / s) left = mapW - cxCanvasWidth / s;
    float top = y - 384.0f / s;
    if(top > mapH - cxCanvasHeight / s) top = mapH - cxCanvasHeight / s;
    // A map smaller than the view is centred, which overrides the right-hand limit above. If the
    // scaled map is 200 canvas pixels too narrow at scale 2, left becomes -(200 / 2) / 2 = -50.
    if(mapW * s < cxCanvasWidth) left = -((cxCanvasWidth - mapW * s) / 2.0f) / s;
    else if(left < 0.0f) left = 0.0f;
    if(mapH * s < cxCanvasHeight) top = -((cxCanvasHeight - mapH * s) / 2.0f) / s;
    else if(top < 0.0f) top = 0.0f;
    TwoDimensionReal result;
    result.SetWH(left, top, cxCanvasWidth / s, cxCanvasHeight / s);
    return result;
}

void AdventureLevel::UpdateCameraPosition()
{
    if(mCameraScale == 0.0f) mCameraScale = 1.0f;
    TwoDimensionReal target;
    if(mCamera.mIsLocked)
    {
        // Locked without an entity, the rectangle stays where SetCameraPosition last put it.
        if(!mCamera.mFollowID) return;
        TilemapActor* actor = ActorFromID(mCamera.mFollowID);
        if(!actor) return;
        mCamera.mDimensions = GetIdealCameraPosition(actor->GetWorldX(), actor->GetWorldY());
        return;
    }
    TilemapActor* actor = LocatePlayerActor();
    if(!actor) return;
    target = GetIdealCameraPosition(actor->GetWorldX(), actor->GetWorldY());
    // A position that is not a number would keep the walk below from ever
    // arriving; such a target is ignored.
    if(!std::isfinite(target.mLft) || !std::isfinite(target.mTop)) return;

    // The count runs from 0 to 9, so the first ten free updates that find a player jump to the
    // target; without zones every one does.
    if(mCamera.mZoneList->GetListSize() < 1 || mCamera.mSettleTicks <= 9)
    {
        if(mCamera.mSettleTicks <= 9) mCamera.mSettleTicks++;
        mCamera.mDimensions = target;
        return;
    }

    auto overlapsZone = [this](const TwoDimensionReal& rect) {
        for(TwoDimensionReal* zone = static_cast<TwoDimensionReal*>(mCamera.mZoneList->PushIterator()); zone;
            zone = static_cast<TwoDimensionReal*>(mCamera.mZoneList->AutoIterate()))
        {
            if(IsCollision2DReal(rect, *zone))
            {
                mCamera.mZoneList->PopIterator();
                return true;
            }
        }
        return false;
    };
    // A remainder under one pixel is taken whole, so the walk lands exactly on the target and the
    // equality test can end it: a distance of 2.5 goes 1, 1, 0.5.
    auto clampStep = [](float d) { return d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d); };

    // Walk one pixel per axis at a time; a blocked axis stays put.
    for(;;)
    {
        if(mCamera.mDimensions.mLft == target.mLft && mCamera.mDimensions.mTop == target.mTop) break;
        // Each axis that is blocked or has arrived takes one off. At 0 nothing moved in this pass,
        // so the walk ends; while one axis still moves, a blocked one is tried again next pass and
        // can slide past a zone.
        int counter = 2;
        if(mCamera.mDimensions.mLft != target.mLft)
        {
            const float step = clampStep(target.mLft - mCamera.mDimensions.mLft);
            TwoDimensionReal moved = mCamera.mDimensions;
            moved.SetWH(moved.mLft + step, moved.mTop, moved.GetWidth(), moved.GetHeight());
            if(overlapsZone(moved)) counter--;
            else mCamera.mDimensions = moved;
        }
        else
        {
            counter = 1;
        }
        if(mCamera.mDimensions.mTop != target.mTop)
        {
            const float step = clampStep(target.mTop - mCamera.mDimensions.mTop);
            TwoDimensionReal moved = mCamera.mDimensions;
            moved.SetWH(moved.mLft, moved.mTop + step, moved.GetWidth(), moved.GetHeight());
            if(overlapsZone(moved)) counter--;
            else mCamera.mDimensions = moved;
        }
        else
        {
            counter--;
        }
        if(counter == 0) break;
    }
}

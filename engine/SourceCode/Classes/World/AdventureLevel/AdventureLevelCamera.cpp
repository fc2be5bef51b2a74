// The adventure level's own camera: a rectangle of world pixels that covers
// the canvas at the level's camera scale.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Macros/HitDetection.h"

#include <cmath>

void AdventureLevel::SetCameraLocking(bool locked)
{
    mIsCameraLocked = locked ? 1 : 0;
    if(!locked) mCameraFollowID = 0;
}

void AdventureLevel::SetCameraPosition(float left, float top)
{
    if(mCameraScale == 0.0f) mCameraScale = 1.0f;
    mCameraDimensions.SetWH(left, top, cxCanvasWidth / mCameraScale, cxCanvasHeight / mCameraScale);
}

void AdventureLevel::SetCameraPosition(const TwoDimensionReal& rect) { mCameraDimensions = rect; }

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
    if(mIsCameraLocked)
    {
        if(!mCameraFollowID) return;
        TilemapActor* actor = ActorFromID(mCameraFollowID);
        if(!actor) return;
        mCameraDimensions = GetIdealCameraPosition(actor->GetWorldX(), actor->GetWorldY());
        return;
    }
    TilemapActor* actor = LocatePlayerActor();
    if(!actor) return;
    target = GetIdealCameraPosition(actor->GetWorldX(), actor->GetWorldY());
    // A position that is not a number would keep the walk below from ever
    // arriving; such a target is ignored.
    if(!std::isfinite(target.mLft) || !std::isfinite(target.mTop)) return;

    if(mCameraZoneList->GetListSize() < 1 || mCameraSettleTicks <= 9)
    {
        if(mCameraSettleTicks <= 9) mCameraSettleTicks++;
        mCameraDimensions = target;
        return;
    }

    auto overlapsZone = [this](const TwoDimensionReal& rect) {
        for(TwoDimensionReal* zone = static_cast<TwoDimensionReal*>(mCameraZoneList->PushIterator()); zone;
            zone = static_cast<TwoDimensionReal*>(mCameraZoneList->AutoIterate()))
        {
            if(IsCollision2DReal(rect, *zone))
            {
                mCameraZoneList->PopIterator();
                return true;
            }
        }
        return false;
    };
    auto clampStep = [](float d) { return d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d); };

    // Walk one pixel per axis at a time; a blocked axis stays put.
    for(;;)
    {
        if(mCameraDimensions.mLft == target.mLft && mCameraDimensions.mTop == target.mTop) break;
        int counter = 2;
        if(mCameraDimensions.mLft != target.mLft)
        {
            const float step = clampStep(target.mLft - mCameraDimensions.mLft);
            TwoDimensionReal moved = mCameraDimensions;
            moved.SetWH(moved.mLft + step, moved.mTop, moved.GetWidth(), moved.GetHeight());
            if(overlapsZone(moved)) counter--;
            else mCameraDimensions = moved;
        }
        else
        {
            counter = 1;
        }
        if(mCameraDimensions.mTop != target.mTop)
        {
            const float step = clampStep(target.mTop - mCameraDimensions.mTop);
            TwoDimensionReal moved = mCameraDimensions;
            moved.SetWH(moved.mLft, moved.mTop + step, moved.GetWidth(), moved.GetHeight());
            if(overlapsZone(moved)) counter--;
            else mCameraDimensions = moved;
        }
        else
        {
            counter--;
        }
        if(counter == 0) break;
    }
}

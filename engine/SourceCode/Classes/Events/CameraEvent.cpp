/*
 * Steps the adventure level's camera towards a focus, one bounded move per update, until it
 * arrives. The focus setters choose an actor or a point, and Update turns that into an ideal
 * camera rectangle and lets MoveCameraTowards work out the step. A missing level, actor or focus
 * ends the event instead of holding up the caller.
 */
#include "Classes/Events/CameraEvent.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Managers/Game/EntityManager.h"

#include <cmath>
#include <cstdio>

CameraEvent::CameraEvent() { mType = kTypeCameraEvent; }

bool CameraEvent::IsOfType(int type) { return type == kTypeRootEvent || type == kTypeCameraEvent; }

// Without a focus there is nothing to wait for, so the event is complete even if Update never ran.
bool CameraEvent::IsComplete()
{
    if(mFocusMode == FOCUS_NONE) return true;
    return mIsComplete;
}

// Moves the adventure level's camera one step towards the actor or the point.
// The camera stays locked afterwards; focusing an actor makes it the camera's
// follow target once the camera has reached it.
void CameraEvent::Update()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level)
    {
        mIsComplete = true;
        return;
    }
    level->SetCameraLocking(true);
    TwoDimensionReal camera = level->GetCameraDimensions();

    TwoDimensionReal target;
    uint32_t followID = 0;
    if(mFocusMode == FOCUS_ACTOR)
    {
        // Drops the follow target while this event steps the camera; it is set again on arrival.
        level->SetCameraFollowTarget(0);
        EntityManager* entities = EntityManager::Fetch();
        RootEntity* entity = entities ? entities->GetEntityI(mFocusActorID) : nullptr;
        // The type check must come before the static_cast below, which verifies nothing itself.
        if(!entity || !entity->IsOfType(kTypeTilemapActor))
        {
            if(mFocusActorID != 0)
                fprintf(stderr, "Unable to find actor with ID: %i\n", static_cast<int>(mFocusActorID));
            mIsComplete = true;
            return;
        }
        auto* actor = static_cast<TilemapActor*>(entity);
        // Worked out afresh on every update, so the camera keeps heading for an actor that is
        // walking.
        target = level->GetIdealCameraPosition(actor->GetWorldX(), actor->GetWorldY());
        followID = mFocusActorID;
    }
    else if(mFocusMode == FOCUS_POSITION)
    {
        target = level->GetIdealCameraPosition(mFocusX, mFocusY);
    }
    else
    {
        mIsComplete = true;
        return;
    }

    if(MoveCameraTowards(camera, target))
    {
        mIsComplete = true;
        level->SetCameraPosition(target);
        if(followID != 0) level->SetCameraFollowTarget(followID);
        return;
    }
    level->SetCameraPosition(camera);
}

// The floor of 1.0 keeps every step moving forward; a speed of 0 or less would never close the
// distance.
void CameraEvent::SetMaxMoveSpeed(float speed) { mMaxMoveSpeed = speed < 1.0f ? 1.0f : speed; }

void CameraEvent::SetFocusActorByID(uint32_t id)
{
    mFocusMode = FOCUS_ACTOR;
    mFocusActorID = id;
}

void CameraEvent::SetFocusActorByName(const char* name)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities && name ? entities->GetEntity(name) : nullptr;
    if(!entity || !entity->IsOfType(kTypeTilemapActor))
    {
        fprintf(stderr, "CameraEvent:SetFocusActorByName - Error, unable to locate TilemapActor %s.\n",
                name ? name : "NULL");
        // A failed lookup leaves the earlier focus as it was.
        return;
    }
    SetFocusActorByID(entity->GetID());
}

void CameraEvent::SetFocusPosition(float x, float y)
{
    mFocusMode = FOCUS_POSITION;
    mFocusX = x;
    mFocusY = y;
}

bool CameraEvent::MoveCameraTowards(TwoDimensionReal& camera, const TwoDimensionReal& target) const
{
    float dx = target.mLft - camera.mLft;
    float dy = target.mTop - camera.mTop;
    float distance = std::sqrt(dx * dx + dy * dy);
    // Also covers a distance of 0, and prevents overshooting on the last step.
    if(mMaxMoveSpeed >= distance)
    {
        camera = target;
        return true;
    }
    // With speed 5 and an offset of (30, 40) the distance is 50 and the step is about (3, 4).
    // Edges and centre shift by the same step, so the rectangle keeps its size.
    float angle = std::atan2(dy, dx);
    float stepX = std::cos(angle) * mMaxMoveSpeed;
    float stepY = std::sin(angle) * mMaxMoveSpeed;
    camera.mLft += stepX;
    camera.mRgt += stepX;
    camera.mXCenter += stepX;
    camera.mTop += stepY;
    camera.mBot += stepY;
    camera.mYCenter += stepY;
    return false;
}

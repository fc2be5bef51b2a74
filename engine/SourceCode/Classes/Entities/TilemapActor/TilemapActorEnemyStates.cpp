// Field enemy movement states and squads: roam (follow the leader, walk the
// patrol route or stroll near the leash point), look around, chase, return
// along the breadcrumbs, and turn towards the next patrol node.
#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"
#include "Managers/Game/EntityManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
float Wrap360(float angle)
{
    while(angle < 0.0f) angle += 360.0f;
    while(angle >= 360.0f) angle -= 360.0f;
    return angle;
}

TilemapActor* ActorByName(const char* name)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = (entities && name) ? entities->GetEntity(name) : nullptr;
    if(!entity || !entity->IsOfType(TilemapActor::POINTER_TYPE_TILEMAPACTOR)) return nullptr;
    return static_cast<TilemapActor*>(entity);
}
}

bool TilemapActor::SpotsPlayer(float range, bool otherDepth, bool invisible, bool ignoring)
{
    if(range > mViewDistance || ignoring || otherDepth || invisible) return false;
    if(!IsPlayerInSightCone()) return false;
    if(mAlertLevel < 1) mAlertLevel = 1;
    return true;
}

void TilemapActor::RunMovementState(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring)
{
    switch(mAIState)
    {
        case TA_AI_ROAM: UpdateRoam(range, otherDepth, invisible, ignoring); break;
        case TA_AI_LOOKAROUND:
            if(SpotsPlayer(range, otherDepth, invisible, ignoring)) break;
            if(mStateTimer % 45 == 30)
            {
                mFacing += rand() % 3 - 1;
                if(mFacing < 0) mFacing += 8;
                if(mFacing > 7) mFacing -= 8;
            }
            mStateTimer++;
            if(mStateTimer >= mStateDuration)
            {
                mAIState = IsPatrolling() ? TA_AI_TURNTONODE : TA_AI_ROAM;
                mNeedsWanderTarget = 1;
            }
            break;
        case TA_AI_CHASE: UpdateChase(range, px, py, otherDepth, invisible, ignoring); break;
        case TA_AI_RETURN: UpdateReturn(); break;
        case TA_AI_TURNTONODE: UpdateTurnToNode(range, otherDepth, invisible, ignoring); break;
        default: break;
    }
}

void TilemapActor::UpdateRoam(float range, bool otherDepth, bool invisible, bool ignoring)
{
    AdventureLevel* level = AdventureLevel::Fetch();

    // Patrol.
    if(IsPatrolling())
    {
        if(!SpotsPlayer(range, otherDepth, invisible, ignoring) && level)
        {
            TwoDimensionReal node = level->GetPatrolNode(mPatrolNodes[mPatrolNodeIndex]);
            const int savedTimer = mMoveTimer;
            const bool arrived = HandleMoveTo(static_cast<int>(node.mXCenter), static_cast<int>(node.mYCenter), mMoveSpeed * 0.4f);
            if(!arrived)
            {
                mIsMoving = 1;
                if(mMoveTimer != savedTimer) mMoveTimer = savedTimer + 1;
                mPatrolPauseCountdown--;
                if(mPatrolPauseCountdown < 1 && !mNeverPauses)
                {
                    mPatrolPauseCountdown = rand() % 360 + 90;
                    mAIState = TA_AI_LOOKAROUND;
                    mStateTimer = 0;
                    mStateDuration = rand() % 60 + 60;
                }
            }
            else
            {
                mPatrolNodeIndex = (mPatrolNodeIndex + 1) % mPatrolNodesTotal;
                if(!mNeverRefaces)
                {
                    mAIState = TA_AI_TURNTONODE;
                    mStateTimer = rand() % 30 + 30;
                }
            }
            mLeashX = node.mXCenter;
            mLeashY = node.mYCenter;
        }
        mTravelFacing = mFacing;
        return;
    }

    // Follow the squad leader.
    if(mFollowTarget)
    {
        TilemapActor* leader = ActorByName(mFollowTarget);
        if(leader)
        {
            TwoDimensionReal spot = leader->GetFollowPosition(GetName());
            if(GetPlanarDistance(mTrueX, mTrueY, spot.mXCenter, spot.mYCenter) > mMoveSpeed * 0.7f * 5.0f)
            {
                HandleMoveTo(static_cast<int>(spot.mXCenter), static_cast<int>(spot.mYCenter), mMoveSpeed * 0.4f);
                mTravelFacing = mFacing;
            }
            mLeashX = mTrueX;
            mLeashY = mTrueY;
            return;
        }
        // The leader is gone: wander from here on.
        ResetString(mFollowTarget, nullptr);
    }

    // Wander near the leash point.
    if(mNeedsWanderTarget)
    {
        mNeedsWanderTarget = 0;
        const float angle = static_cast<float>(rand() % 360) * 3.1415925f / 180.0f;
        const float radius = static_cast<float>(rand() % 100) / 100.0f * 15.0f + 25.0f;
        mWanderTargetX = mLeashX + radius * cosf(angle);
        mWanderTargetY = mLeashY + radius * sinf(angle);
    }
    if(SpotsPlayer(range, otherDepth, invisible, ignoring)) return;
    if(HandleMoveTo(static_cast<int>(mWanderTargetX), static_cast<int>(mWanderTargetY), mMoveSpeed * 0.4f))
    {
        StopMoving();
        mAIState = TA_AI_LOOKAROUND;
        mStateTimer = 0;
        mStateDuration = rand() % 30 + 150;
    }
    mTravelFacing = mFacing;
}

void TilemapActor::UpdateChase(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring)
{
    const float leashDistance = GetPlanarDistance(mTrueX, mTrueY, mLeashX, mLeashY);
    const float maxRange = mIsRelentless ? 256.0f : 128.0f;
    const float factor = mIsFast ? 1.3f * 1.8f : 1.3f;
    if(range >= maxRange || ignoring || otherDepth || invisible || leashDistance >= maxRange)
    {
        mAlertLevel = 0;
        mStateTimer = 0;
        mAIState = TA_AI_RETURN;
        return;
    }

    AdventureLevel::xClosestEnemy = 0.0f;
    const float oldX = mTrueX, oldY = mTrueY;
    HandleMoveTo(static_cast<int>(px), static_cast<int>(py), mMoveSpeed * factor);
    if(mTrueX != oldX || mTrueY != oldY)
    {
        SetMemoryData(__FILE__, __LINE__);
        TwoDimensionReal* crumb = reinterpret_cast<TwoDimensionReal*>(quilmemoryalloc(sizeof(TwoDimensionReal)));
        if(crumb)
        {
            crumb->Set(mTrueX, mTrueY, mTrueX, mTrueY);
            mBreadcrumbs->AddElementAsTail("X", crumb, FreeThis);
        }
    }
    mTravelFacing = mFacing;

    // The whole squad joins the chase.
    if(mFollowTarget)
    {
        TilemapActor* leader = ActorByName(mFollowTarget);
        if(leader) leader->ActivateTeamChase();
    }
    for(int i = 0; i < mFollowersList->GetListSize(); i++)
    {
        TilemapActor* follower = ActorByName(mFollowersList->GetNameOfElementBySlot(i));
        if(follower) follower->ActivateTeamChase();
    }
}

void TilemapActor::UpdateReturn()
{
    if(mStateTimer < 15)
    {
        mStateTimer++;
        return;
    }
    TwoDimensionReal* crumb = static_cast<TwoDimensionReal*>(mBreadcrumbs->GetTail());
    if(!crumb)
    {
        if(HandleMoveTo(static_cast<int>(mLeashX), static_cast<int>(mLeashY), mMoveSpeed * 0.4f))
        {
            mAIState = TA_AI_ROAM;
            mNeedsWanderTarget = 1;
        }
    }
    else if(HandleMoveTo(static_cast<int>(crumb->mLft), static_cast<int>(crumb->mTop), mMoveSpeed * 0.6f))
    {
        mBreadcrumbs->DeleteTail();
        if(mBreadcrumbs->GetListSize() < 1)
        {
            mAIState = TA_AI_ROAM;
            mNeedsWanderTarget = 1;
        }
    }
    mTravelFacing = mFacing;
}

void TilemapActor::UpdateTurnToNode(float range, bool otherDepth, bool invisible, bool ignoring)
{
    if(!SpotsPlayer(range, otherDepth, invisible, ignoring))
    {
        AdventureLevel* level = AdventureLevel::Fetch();
        if(!level) return;
        if(!IsPatrolling())
        {
            mAIState = TA_AI_ROAM;
            return;
        }
        TwoDimensionReal node = level->GetPatrolNode(mPatrolNodes[mPatrolNodeIndex]);
        mStateTimer--;
        if(mStateTimer < 1)
        {
            mStateTimer = rand() % 30 + 30;
            if(mNeverPauses) mStateTimer /= 4;
            const float f = Wrap360(mFacing * 45.0f - 90.0f);
            const float t = Wrap360(GetAngleBetween(mTrueX, mTrueY, node.mXCenter, node.mYCenter) * 57.29578f);
            if(fabsf(t - f) > 22.5f)
            {
                if(f <= t) mFacing = (mFacing + 1) % 8;
                else
                {
                    mFacing = (mFacing - 1) % 8;
                    if(mFacing < 0) mFacing += 8;
                }
            }
            else
            {
                mAIState = TA_AI_ROAM;
            }
        }
    }
    mTravelFacing = mFacing;
}

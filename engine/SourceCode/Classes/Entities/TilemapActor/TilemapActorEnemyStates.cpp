// Field enemy movement states and squads: roam (follow the leader, walk the
// patrol route or stroll near the leash point), look around, chase, return
// along the breadcrumbs, and turn towards the next patrol node.
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Global/NumberFit.h"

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

// Squad links are kept as names and looked up on each use, so a member that has been removed comes
// back as null instead of a stale pointer.
TilemapActor* ActorByName(const char* name)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = (entities && name) ? entities->GetEntity(name) : nullptr;
    if(!entity || !entity->IsOfType(kTypeTilemapActor)) return nullptr;
    return static_cast<TilemapActor*>(entity);
}
}

// Besides answering, this starts the alert gauge at 1, from which UpdateEnemyMode builds it up on
// later ticks. UpdateChase and UpdateReturn do not call it, so a returning enemy notices nobody
// until it roams again.
bool TilemapActor::SpotsPlayer(float range, bool otherDepth, bool invisible, bool ignoring)
{
    if(range > mPerception.mViewDistance || ignoring || otherDepth || invisible) return false;
    if(!IsPlayerInSightCone()) return false;
    if(mPerception.mAlertLevel < 1) mPerception.mAlertLevel = 1;
    return true;
}

void TilemapActor::RunMovementState(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring)
{
    switch(mEnemy.mAIState)
    {
    case TA_AI_ROAM: UpdateRoam(range, otherDepth, invisible, ignoring); break;
    case TA_AI_LOOKAROUND:
        if(SpotsPlayer(range, otherDepth, invisible, ignoring)) break;
        // The facing is rolled at timer 30, 75, 120 and so on, and moves one step left, one right
        // or not at all. A look of 100 ticks therefore has two rolls.
        if(mEnemy.mStateTimer % 45 == 30)
        {
            mFacing += rand() % 3 - 1;
            if(mFacing < 0) mFacing += 8;
            if(mFacing > 7) mFacing -= 8;
        }
        mEnemy.mStateTimer++;
        if(mEnemy.mStateTimer >= mEnemy.mStateDuration)
        {
            // A patrolling enemy may have turned away from its route, so it first turns back to
            // the node. The state timer counts up here but down in UpdateTurnToNode.
            mEnemy.mAIState = IsPatrolling() ? TA_AI_TURNTONODE : TA_AI_ROAM;
            mPatrol.mNeedsWanderTarget = 1;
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
            TwoDimensionReal node = level->GetPatrolNode(mPatrol.mPatrolNodes[mPatrol.mPatrolNodeIndex]);
            const int savedTimer = mMoveTimer;
            const bool arrived =
                HandleMoveTo(static_cast<int>(node.mXCenter), static_cast<int>(node.mYCenter), mMoveSpeed * 0.4f);
            if(!arrived)
            {
                mIsMoving = 1;
                // Whatever change HandleMoveTo made to the timer is replaced by a single step
                // forward.
                if(mMoveTimer != savedTimer) mMoveTimer = savedTimer + 1;
                mPatrol.mPatrolPauseCountdown--;
                // A pause comes every 90 to 449 ticks and lasts 60 to 119. The node index is
                // untouched, so the walk resumes towards the same node.
                if(mPatrol.mPatrolPauseCountdown < 1 && !mEnemy.mNeverPauses)
                {
                    mPatrol.mPatrolPauseCountdown = rand() % 360 + 90;
                    mEnemy.mAIState = TA_AI_LOOKAROUND;
                    mEnemy.mStateTimer = 0;
                    mEnemy.mStateDuration = rand() % 60 + 60;
                }
            }
            else
            {
                // The index wraps, so the route is a loop: with three nodes, 2 is followed by 0.
                mPatrol.mPatrolNodeIndex = (mPatrol.mPatrolNodeIndex + 1) % mPatrol.mPatrolNodesTotal;
                if(!mPatrol.mNeverRefaces)
                {
                    mEnemy.mAIState = TA_AI_TURNTONODE;
                    mEnemy.mStateTimer = rand() % 30 + 30;
                }
            }
            // The leash moves with the route, so a chase is measured from the current node and not
            // from where the enemy first stood.
            mEnemy.mLeashX = node.mXCenter;
            mEnemy.mLeashY = node.mYCenter;
        }
        mTravelFacing = mFacing;
        return;
    }

    // Follow the squad leader.
    if(mFollow.mFollowTarget)
    {
        TilemapActor* leader = ActorByName(mFollow.mFollowTarget);
        if(leader)
        {
            TwoDimensionReal spot = leader->GetFollowPosition(GetName());
            // Within 3.5 times its speed of its place a follower stands still, which avoids
            // constant small corrections. Followers do not look for the player in this branch;
            // they join a chase through ActivateTeamChase.
            if(GetPlanarDistance(mTrueX, mTrueY, spot.mXCenter, spot.mYCenter) > mMoveSpeed * 0.7f * 5.0f)
            {
                HandleMoveTo(static_cast<int>(spot.mXCenter), static_cast<int>(spot.mYCenter), mMoveSpeed * 0.4f);
                mTravelFacing = mFacing;
            }
            // The leash stays at the follower's own position, so a chase is measured from where it
            // began, and a follower that loses its leader wanders right there.
            mEnemy.mLeashX = mTrueX;
            mEnemy.mLeashY = mTrueY;
            return;
        }
        // The leader is gone: wander from here on.
        ResetString(mFollow.mFollowTarget, nullptr);
    }

    // Wander near the leash point.
    if(mPatrol.mNeedsWanderTarget)
    {
        mPatrol.mNeedsWanderTarget = 0;
        const float angle = static_cast<float>(rand() % 360) * 3.1415925f / 180.0f;
        // The target lies in a ring 25 to just under 40 units from the leash point. A roll of 50
        // gives 0.5 * 15 + 25 = 32.5.
        const float radius = static_cast<float>(rand() % 100) / 100.0f * 15.0f + 25.0f;
        mPatrol.mWanderTargetX = mEnemy.mLeashX + radius * cosf(angle);
        mPatrol.mWanderTargetY = mEnemy.mLeashY + radius * sinf(angle);
    }
    if(SpotsPlayer(range, otherDepth, invisible, ignoring)) return;
    if(HandleMoveTo(numberfit::ClampToInt(mPatrol.mWanderTargetX), numberfit::ClampToInt(mPatrol.mWanderTargetY),
                    mMoveSpeed * 0.4f))
    {
        StopMoving();
        mEnemy.mAIState = TA_AI_LOOKAROUND;
        mEnemy.mStateTimer = 0;
        mEnemy.mStateDuration = rand() % 30 + 150;
    }
    mTravelFacing = mFacing;
}

void TilemapActor::UpdateChase(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring)
{
    const float leashDistance = GetPlanarDistance(mTrueX, mTrueY, mEnemy.mLeashX, mEnemy.mLeashY);
    const float maxRange = mEnemy.mIsRelentless ? 256.0f : 128.0f;
    const float factor = mEnemy.mIsFast ? 1.3f * 1.8f : 1.3f;
    // The chase ends when either the player or the leash point is 128 units away, or 256 for a
    // relentless enemy. Clearing the timer gives UpdateReturn its short wait.
    if(range >= maxRange || ignoring || otherDepth || invisible || leashDistance >= maxRange)
    {
        mPerception.mAlertLevel = 0;
        mEnemy.mStateTimer = 0;
        mEnemy.mAIState = TA_AI_RETURN;
        return;
    }

    AdventureLevel::xLayering.mClosestEnemy = 0.0f;
    const float oldX = mTrueX, oldY = mTrueY;
    HandleMoveTo(numberfit::ClampToInt(px), numberfit::ClampToInt(py), mMoveSpeed * factor);
    // Only real movement leaves a crumb, so an enemy pushing against a wall does not pile up
    // copies of one point. The list is given FreeThis to release each crumb.
    if(mTrueX != oldX || mTrueY != oldY)
    {
        SetMemoryData(__FILE__, __LINE__);
        TwoDimensionReal* crumb = reinterpret_cast<TwoDimensionReal*>(quilmemoryalloc(sizeof(TwoDimensionReal)));
        if(crumb)
        {
            crumb->Set(mTrueX, mTrueY, mTrueX, mTrueY);
            mPatrol.mBreadcrumbs->AddElementAsTail("X", crumb, FreeThis);
        }
    }
    mTravelFacing = mFacing;

    // The whole squad joins the chase.
    if(mFollow.mFollowTarget)
    {
        // The leader spreads the chase to its other followers on its own tick, so one member's
        // chase reaches the whole squad.
        TilemapActor* leader = ActorByName(mFollow.mFollowTarget);
        if(leader) leader->ActivateTeamChase();
    }
    for(int i = 0; i < mFollow.mFollowersList->GetListSize(); i++)
    {
        TilemapActor* follower = ActorByName(mFollow.mFollowersList->GetNameOfElementBySlot(i));
        if(follower) follower->ActivateTeamChase();
    }
}

void TilemapActor::UpdateReturn()
{
    // The enemy stands for 15 ticks before it turns back.
    if(mEnemy.mStateTimer < 15)
    {
        mEnemy.mStateTimer++;
        return;
    }
    // Crumbs are taken from the tail, newest first, so the enemy retraces its path around
    // obstacles. A chase that resumes on the way adds to the crumbs that are left.
    TwoDimensionReal* crumb = static_cast<TwoDimensionReal*>(mPatrol.mBreadcrumbs->GetTail());
    if(!crumb)
    {
        if(HandleMoveTo(static_cast<int>(mEnemy.mLeashX), static_cast<int>(mEnemy.mLeashY), mMoveSpeed * 0.4f))
        {
            mEnemy.mAIState = TA_AI_ROAM;
            mPatrol.mNeedsWanderTarget = 1;
        }
    }
    else if(HandleMoveTo(static_cast<int>(crumb->mLft), static_cast<int>(crumb->mTop), mMoveSpeed * 0.6f))
    {
        mPatrol.mBreadcrumbs->DeleteTail();
        if(mPatrol.mBreadcrumbs->GetListSize() < 1)
        {
            mEnemy.mAIState = TA_AI_ROAM;
            mPatrol.mNeedsWanderTarget = 1;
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
            mEnemy.mAIState = TA_AI_ROAM;
            return;
        }
        TwoDimensionReal node = level->GetPatrolNode(mPatrol.mPatrolNodes[mPatrol.mPatrolNodeIndex]);
        mEnemy.mStateTimer--;
        if(mEnemy.mStateTimer < 1)
        {
            // One turn of 45 degrees takes 30 to 59 ticks, or 7 to 14 for an enemy that never
            // pauses.
            mEnemy.mStateTimer = rand() % 30 + 30;
            if(mEnemy.mNeverPauses) mEnemy.mStateTimer /= 4;
            const float f = Wrap360(mFacing * 45.0f - 90.0f);
            const float t = Wrap360(GetAngleBetween(mTrueX, mTrueY, node.mXCenter, node.mYCenter) * 57.29578f);
            // The tolerance is half a facing step. From facing 2 (0 degrees) to a node at 80
            // degrees, the enemy turns to 45, then to 90, and with 10 degrees left it goes back to
            // roaming.
            if(fabsf(t - f) > 22.5f)
            {
                if(f <= t) mFacing = (mFacing + 1) % 8;
                else
                {
                    mFacing = (mFacing - 1) % 8;
                    // In C++ -1 % 8 is -1, so turning left from facing 0 needs this step to reach
                    // 7.
                    if(mFacing < 0) mFacing += 8;
                }
            }
            else
            {
                mEnemy.mAIState = TA_AI_ROAM;
            }
        }
    }
    mTravelFacing = mFacing;
}

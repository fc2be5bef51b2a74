// Whether an actor may stand at a point, the depth areas impose, and the
// party formation on the leader's trail.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Entities/TilemapActor/TilemapActorGrid.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/Game/EntityManager.h"

#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace
{
// The members of the entity list, gathered again only after it changed.
bool IsOnEntityList(AmberLinkedList* list, const void* entity)
{
    static AmberLinkedList* xList = nullptr;
    static uint64_t xStamp = 0;
    static std::unordered_set<const void*>* xMembers = new std::unordered_set<const void*>();
    // Both the list and its stamp must match, since another list could carry an equal stamp.
    if(xList != list || xStamp != list->GetMembershipStamp())
    {
        xMembers->clear();
        for(void* e = list->PushIterator(); e; e = list->AutoIterate()) xMembers->insert(e);
        xList = list;
        xStamp = list->GetMembershipStamp();
    }
    return xMembers->count(entity) != 0;
}

// All four edges count as inside, so two touching rectangles both contain their shared edge. A
// coordinate that is not a number is inside none.
bool Contains(float x, float y, float left, float top, float width, float height)
{
    return x >= left && x <= left + width && y >= top && y <= top + height;
}
// A point whose tile fits an int: anything farther (or not a number) lies
// off every map.
bool OnAnyMap(float x, float y) { return std::fabs(x) < 1.0e9f && std::fabs(y) < 1.0e9f; }
} // namespace

// True means blocked. Entities are asked first, then the tile of the given collision layer; a
// depth without a layer, or a tile outside the layer, blocks as well.
bool AdventureLevel::GetClipAt(float x, float y, float z, int depth)
{
    if(!OnAnyMap(x, y)) return true;
    if(GetEntityClipAt(x, y, z)) return true;
    if(depth < 0 || depth >= mCollisionLayersTotal || !mCollisionLayers) return true;
    const float t = TileLayer::cxSizePerTile;
    const int tx = static_cast<int>(x / t);
    const int ty = static_cast<int>(y / t);
    CollisionPack& pack = mCollisionLayers[depth];
    if(tx < 0 || ty < 0 || tx >= pack.mWidth || ty >= pack.mHeight || !pack.mCollisionData) return true;
    // The data is indexed by column first, then row. Code 0 is open and 1 is solid; any other code
    // depends on where in the tile the point lies.
    const uint8_t code = pack.mCollisionData[tx][ty];
    if(code == 0) return false;
    if(code == 1) return true;
    // The remainder is the pixel inside the tile. With a tile size of 16, x = 37 is column 2,
    // pixel 5.
    return IsClippedWithin(code, static_cast<int>(fmodf(x, t)), static_cast<int>(fmodf(y, t)));
}

// Takes a pixel inside one tile, with y growing downwards, and returns true where the shape
// blocks. A code without a case blocks the whole tile.
bool AdventureLevel::IsClippedWithin(int code, int x, int y)
{
    const int t = static_cast<int>(TileLayer::cxSizePerTile);
    const int h = t / 2;
    switch(code)
    {
    // Codes 4, 6, 24 and 26 leave only one quarter open: lower right, lower left, upper right and
    // upper left in that order.
    case 4: return x < h || y < h;
    case 5: return y < h;
    case 6: return x >= h || y < h;
    case 7:
    // A thin diagonal from lower left to upper right, three sums wide. With a tile size of 16 it
    // blocks x + y from 15 to 17, so (8, 8) is blocked and (7, 7) is open.
    case 18: return t - 1 <= x + y && x + y <= t + 1;
    case 8:
    case 17: return -1 <= x - y && x - y <= 1;
    // Codes 9 and 21 split the tile along the same diagonal and cover it between them; the pixels
    // with x + y == t belong to 9. Codes 10 and 19 do the same on the other diagonal, where x == y
    // belongs to 10.
    case 9: return x + y >= t;
    case 10: return y >= x;
    case 14: return x < h;
    // These limits are fixed pixels and do not scale with the tile size: columns 3 to 13 stay
    // open.
    case 15: return x <= 2 || x > 13;
    case 16: return x >= h;
    case 19: return y < x;
    case 20: return x + y < t;
    case 24: return x < h || y >= h;
    case 25: return y >= h;
    case 26: return x >= h || y >= h;
    case 27: return x <= 2;
    case 28: return x >= t - 3;
    case 29: return x < h && y < h;
    case 30: return x >= h && y < h;
    // Codes 29, 30, 39 and 40 block a single quarter: upper left, upper right, lower left and
    // lower right.
    case 39: return x < h && y >= h;
    case 40: return x >= h && y >= h;
    default: return true;
    }
}

// Checks doors and chests by whole tile, then actors by exact point, then save points and
// climbables. Unlike GetClipAt, it answers false for a point off every map, because no entity is
// there to block it.
bool AdventureLevel::GetEntityClipAt(float x, float y, float z)
{
    (void)z;
    if(!OnAnyMap(x, y)) return false;
    const float t = TileLayer::cxSizePerTile;
    const int tx = static_cast<int>(x / t);
    const int ty = static_cast<int>(y / t);

    for(DoorPackage* door = static_cast<DoorPackage*>(mDoorList->PushIterator()); door;
        door = static_cast<DoorPackage*>(mDoorList->AutoIterate()))
    {
        if(door->mIsOpened) continue;
        const int dx = static_cast<int>(door->mX / t);
        const int dy = static_cast<int>(door->mY / t);
        // A wide door also covers the tile to its right: one in column 5 blocks columns 5 and 6 of
        // its row.
        if(dy == ty && (dx == tx || (door->mIsWide && dx + 1 == tx)))
        {
            // Leaving the walk early needs this pop; a walk that runs to the end of the list does
            // not call it.
            mDoorList->PopIterator();
            return true;
        }
    }
    // Both lists hold DoorPackage records. Unlike doors, chests are not tested for mIsOpened, so
    // an opened chest still blocks.
    AmberLinkedList* chestLists[2] = {mChestList, mFakeChestList};
    for(AmberLinkedList* list : chestLists)
    {
        for(DoorPackage* chest = static_cast<DoorPackage*>(list->PushIterator()); chest;
            chest = static_cast<DoorPackage*>(list->AutoIterate()))
        {
            if(static_cast<int>(chest->mX / t) == tx && static_cast<int>(chest->mY / t) == ty)
            {
                list->PopIterator();
                return true;
            }
        }
    }
    // The actors near the point, from the clip grid; one that covers it
    // blocks only while it is on the entity list.
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    // The whole-pixel coordinates only choose the candidates; the test on each actor uses the
    // exact x and y.
    if(list && TilemapActorGrid::AnyNear(static_cast<float>(static_cast<int>(x)),
                                         static_cast<float>(static_cast<int>(y)), [&](TilemapActor* actor) {
                                             RootEntity* entity = actor;
                                             return actor->IsPositionClipped(x, y) &&
                                                    entity->IsOfType(kTypeTilemapActor) && IsOnEntityList(list, entity);
                                         }))
        return true;
    // Save points and climbables block only when placed on tile boundaries.
    const float ftx = static_cast<float>(tx);
    const float fty = static_cast<float>(ty);
    for(SavePointPackage* point = static_cast<SavePointPackage*>(mSavePointList->PushIterator()); point;
        point = static_cast<SavePointPackage*>(mSavePointList->AutoIterate()))
    {
        // The division keeps its fraction. With a tile size of 16, mX = 40 gives 2.5, which
        // matches no column, while mX = 48 blocks column 3.
        if(point->mX / t == ftx && point->mY / t == fty)
        {
            mSavePointList->PopIterator();
            return true;
        }
    }
    for(ClimbablePackage* climb = static_cast<ClimbablePackage*>(mClimbableList->PushIterator()); climb;
        climb = static_cast<ClimbablePackage*>(mClimbableList->AutoIterate()))
    {
        // Climbables marked as always active never block here.
        if(!climb->mIsAlwaysActive && climb->mX / t == ftx && climb->mY / t == fty)
        {
            mClimbableList->PopIterator();
            return true;
        }
    }
    return false;
}

// Tests only the player and the exit rectangles. Walls and other entities are not covered, so a
// caller that cares about them needs GetClipAt too.
bool AdventureLevel::GetWanderClipAt(float x, float y)
{
    TilemapActor* actor = LocatePlayerActor();
    if(actor && actor->IsPositionClippedOverride(x, y)) return true;
    for(ExitPackage* exit = static_cast<ExitPackage*>(mExitList->PushIterator()); exit;
        exit = static_cast<ExitPackage*>(mExitList->AutoIterate()))
    {
        if(Contains(x, y, exit->mX, exit->mY, exit->mW, exit->mH))
        {
            mExitList->PopIterator();
            return true;
        }
    }
    return false;
}

// Walks from the first point towards the second one pixel at a time and reports the first blocked
// sample.
bool AdventureLevel::IsLineClipped(float x1, float y1, float x2, float y2, int depth)
{
    const float d = sqrtf((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // Short lines count as clear without any test, which also keeps the divisions below away from
    // a length of zero.
    if(d < 2.0f) return false;
    const float stepX = (x2 - x1) / d;
    const float stepY = (y2 - y1) / d;
    float x = x1;
    float y = y1;
    // The start is sampled but the end point is not. From (0, 0) to (3, 4) the length is 5 and the
    // step (0.6, 0.8), so the samples are at distances 0 to 4.
    for(float counter = 0.0f; d > counter; counter += 1.0f)
    {
        const bool blocked = GetClipAt(x, y, 0.0f, depth);
        x += stepX;
        y += stepY;
        if(blocked) return true;
    }
    return false;
}

// Returns the depth imposed at a point, or -1 for none. Inflections win over climbables, and
// within a list the first rectangle that contains the point decides.
int AdventureLevel::GetEffectiveDepth(float x, float y)
{
    if(mInflectionList->GetListSize() < 1 && mClimbableList->GetListSize() < 1) return -1;
    for(InflectionPackage* pack = static_cast<InflectionPackage*>(mInflectionList->PushIterator()); pack;
        pack = static_cast<InflectionPackage*>(mInflectionList->AutoIterate()))
    {
        if(!Contains(x, y, pack->mX, pack->mY, pack->mW, pack->mH)) continue;
        mInflectionList->PopIterator();
        // The middle line belongs to the upper half: with mY = 100 and mH = 40, y = 120 gives the
        // upper depth and anything below it the lower one.
        return y <= pack->mY + pack->mH / 2.0f ? pack->mUpperDepth : pack->mLowerDepth;
    }
    for(ClimbablePackage* pack = static_cast<ClimbablePackage*>(mClimbableList->PushIterator()); pack;
        pack = static_cast<ClimbablePackage*>(mClimbableList->AutoIterate()))
    {
        if(!Contains(x, y, pack->mX, pack->mY, pack->mW, pack->mH)) continue;
        mClimbableList->PopIterator();
        return y <= pack->mY + pack->mH / 2.0f ? pack->mUpperDepth : pack->mLowerDepth;
    }
    return -1;
}

// Counts every climbable, whatever its mIsAlwaysActive says.
bool AdventureLevel::IsInClimbableZone(float x, float y)
{
    for(ClimbablePackage* pack = static_cast<ClimbablePackage*>(mClimbableList->PushIterator()); pack;
        pack = static_cast<ClimbablePackage*>(mClimbableList->AutoIterate()))
    {
        if(Contains(x, y, pack->mX, pack->mY, pack->mW, pack->mH))
        {
            mClimbableList->PopIterator();
            return true;
        }
    }
    return false;
}

// Each call adds one slot to the trail, so distances along it are measured in calls, not pixels:
// slot 12 is the leader's state 12 calls ago.
void AdventureLevel::MovePartyMembers()
{
    TilemapActor* leader = LocatePlayerActor();
    if(!leader) return;
    FollowerTrail& trail = mParty.mFollowerTrail;
    // Runs from the oldest slot down, so each value is copied before it is overwritten. Counting
    // upwards would smear slot 0 over the whole trail.
    for(int i = FollowerTrail::cxSlots - 1; i > 0; i--)
    {
        trail.mX[i] = trail.mX[i - 1];
        trail.mY[i] = trail.mY[i - 1];
        trail.mFacing[i] = trail.mFacing[i - 1];
        trail.mMoveTimer[i] = trail.mMoveTimer[i - 1];
        trail.mDepth[i] = trail.mDepth[i - 1];
        trail.mRunning[i] = trail.mRunning[i - 1];
    }
    trail.mX[0] = leader->GetWorldX();
    trail.mY[0] = leader->GetWorldY();
    trail.mFacing[0] = leader->GetFacing();
    trail.mMoveTimer[0] = leader->GetMoveTimer();
    trail.mDepth[0] = leader->GetCollisionDepth();
    trail.mRunning[0] = leader->IsRunning() ? 1 : 0;

    const float t = TileLayer::cxSizePerTile;
    const int slots[3] = {12, 24, 36};
    // The greatest depth among the leader and the followers that exist. It feeds the override
    // depth of the whole party, and the leader gets a computed one only when some follower is
    // deeper than he is.
    int c = leader->GetCollisionDepth();
    for(int i = 0; i < 3; i++)
    {
        if(LocateFollowingActor(i) && trail.mDepth[slots[i]] > c) c = trail.mDepth[slots[i]];
    }
    if(c != leader->GetCollisionDepth())
        leader->SetOverrideDepth(0.0001f * (2.0f * trail.mY[0] / t) - 0.5f + 0.0002f * c);
    else leader->SetOverrideDepth(-2.0f);

    for(int i = 0;; i++)
    {
        TilemapActor* follower = LocateFollowingActor(i);
        if(!follower) break;
        // The first three followers have their own slots. Any further ones share the oldest slot,
        // 80, and so stand on the same spot.
        const int s = i < 3 ? slots[i] : 80;
        // The position is handled as an offset from the leader, because CalibrateChaseOffsets
        // corrects distances rather than world coordinates.
        float dx = trail.mX[s] - trail.mX[0];
        float dy = trail.mY[s] - trail.mY[0];
        CalibrateChaseOffsets(i, trail.mRunning[s] != 0, dx, dy);
        follower->SetPositionByPixel(trail.mX[0] + dx, trail.mY[0] + dy);
        follower->SetFacing(trail.mFacing[s]);
        follower->ForceMoving(trail.mMoveTimer[s]);
        follower->SetCollisionDepth(trail.mDepth[s]);
        follower->SetRunning(trail.mRunning[s] != 0);
        follower->SetOverrideDepth(0.0001f * ((trail.mY[0] + dy) / t) - 0.5f + 0.0002f * c);
    }
}

// Moves certain offsets by one pixel, on each axis and for either sign: 10 becomes 11 and -23
// becomes -22. The match is exact, so 10.5 passes through unchanged.
void AdventureLevel::CalibrateChaseOffsets(int index, bool running, float& dx, float& dy)
{
    (void)index;
    (void)running;
    const float pairs[7][2] = {{10, 11}, {15, 16}, {21, 22}, {23, 22}, {32, 31}, {47, 48}, {68, 67}};
    float* values[2] = {&dx, &dy};
    for(float* value : values)
    {
        // No replacement equals the first value of any pair, so going on through the table after a
        // match cannot change a value twice.
        for(const auto& pair : pairs)
        {
            if(*value == pair[0]) *value = pair[1];
            else if(*value == -pair[0]) *value = -pair[1];
        }
    }
}

// Returns true once every follower's HandleMoveTo does, and also when there is no leader, so that
// a caller waiting for it is not held up.
bool AdventureLevel::AutofoldPartyMembers()
{
    TilemapActor* leader = LocatePlayerActor();
    if(!leader) return true;
    bool all = true;
    for(int i = 0;; i++)
    {
        TilemapActor* follower = LocateFollowingActor(i);
        if(!follower) break;
        // The loop goes on after a false result, so all followers get their move in the same call.
        if(!follower->HandleMoveTo(leader->GetWorldX(), leader->GetWorldY(), -1)) all = false;
    }
    return all;
}

// Gathers the whole party on one point. A null actor stands for the player's actor.
void AdventureLevel::RepositionParty(TilemapActor* actor, float x, float y)
{
    if(!actor) actor = LocatePlayerActor();
    // The pair (-700, -700) is a marker that asks for the actor's own position. Without an actor
    // it is used as plain coordinates.
    if(x == -700.0f && y == -700.0f && actor)
    {
        x = actor->GetWorldX();
        y = actor->GetWorldY();
    }
    int facing = 4;
    if(actor)
    {
        actor->SetPositionByPixel(x, y);
        actor->SetPartyEntityFlag(true);
        facing = actor->GetFacing();
    }
    for(int i = 0;; i++)
    {
        TilemapActor* follower = LocateFollowingActor(i);
        if(!follower) break;
        follower->SetPositionByPixel(x, y);
        follower->SetFacing(facing);
    }
    // The whole history is set to the new spot. Otherwise the next MovePartyMembers would send the
    // followers back to places on the old trail.
    for(int i = 0; i < FollowerTrail::cxSlots; i++)
    {
        mParty.mFollowerTrail.mX[i] = x;
        mParty.mFollowerTrail.mY[i] = y;
        mParty.mFollowerTrail.mFacing[i] = facing;
        mParty.mFollowerTrail.mMoveTimer[i] = 0;
        mParty.mFollowerTrail.mDepth[i] = 0;
        mParty.mFollowerTrail.mRunning[i] = 0;
    }
}

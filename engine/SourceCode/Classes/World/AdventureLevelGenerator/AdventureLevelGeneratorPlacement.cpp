// Steps 4 to 6: the entrance and the exit hole, the treasure spots farthest
// from the way between them, and the field enemies with their patrol paths.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Up, right, down, left. The walks below take the first neighbour that qualifies, so this order
// settles ties, and changing it gives other routes for the same seed.
const int cxNeighbours[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// A count below 1 gives null, so callers must keep their total at 0 whenever they get null back.
int32_t* AllocateInts(int count)
{
    if(count < 1) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    return reinterpret_cast<int32_t*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(int32_t)));
}

// Stores a position as an int32_t[2], the form the list version of MarkTilesByRange reads. Each
// entry gets the same name, as only the order matters, and FreeThis is its release function. If
// the allocation fails the position is left out.
void AppendPair(AmberLinkedList* list, int x, int y)
{
    SetMemoryData(__FILE__, __LINE__);
    int32_t* pair = reinterpret_cast<int32_t*>(quilmemoryallocarray(2, sizeof(int32_t)));
    if(!pair) return;
    pair[0] = x;
    pair[1] = y;
    list->AddElementAsTail("X", pair, &FreeThis);
}
}

// ---- Step 4: entrance and exit ---------------------------------------------------------------
void AdventureLevelGenerator::PlaceExits()
{
    // Runs only straight after step 3. The early returns below leave the step at 3, and
    // PlaceTreasure and PlaceEnemies then refuse to run, since each checks for its own
    // predecessor.
    if(mGeneration.mStep != 3 || !mTiles) return;

    // The columns that hold floor.
    int minX = -1, maxX = -1;
    // The break ends the row loop at the first floor tile, as one is enough to count the column.
    for(int x = 0; x < mMapWidth; x++)
        for(int y = 0; y < mMapHeight; y++)
            if(TileAt(x, y)->IsFloorTile())
            {
                if(minX == -1) minX = x;
                maxX = x;
                break;
            }
    // Needs a span of at least four columns: floor from column 5 to 7 gives 2 and stops here, 5 to
    // 8 gives 3 and goes on.
    if(minX == -1 || maxX - minX <= 2) return;

    // Entrance: the top floor tile of a rolled column.
    int ex = static_cast<int>((maxX - minX) * Roll(0.55f, 0.55f, 106.75f) + minX);
    int ey = 3;
    for(int y = 2; y < mMapHeight; y++)
    {
        if(!TileAt(ex, y)->IsFloorTile()) continue;
        ey = y;
        TileAt(ex, y)->mIsEntrance = true;
        mEntranceX = ex;
        mEntranceY = ey;
        break;
    }
    // Closes the tiles diagonally above the entrance on both sides, so that it has rock at its
    // upper corners.
    if(IsInMap(ex - 1, ey - 1)) TileAt(ex - 1, ey - 1)->mSolid = 1;
    if(IsInMap(ex + 1, ey - 1)) TileAt(ex + 1, ey - 1)->mSolid = 1;
    // A solid tile with pit flag 1 is a pit, so clearing the flag turns pits near the entrance
    // into plain wall. The square is larger than the radius of 3, and the distance test trims it.
    for(int x = ex - 5; x < ex + 5; x++)
        for(int y = ey - 5; y < ey + 5; y++)
            if(IsInMap(x, y) && GetPlanarDistance(x, y, ex, ey) < 3.0f) TileAt(x, y)->mPitFlag = 0;

    // Distances from the entrance; the exit goes three quarters of the way out.
    MarkTilesByRange(ex, ey, 0);
    if(mFarthestDistance <= 0) return;
    // With a farthest distance of 41 this is 30.75, cut to 30, so tiles from distance 30 on
    // qualify.
    int threshold = static_cast<int>(mFarthestDistance * 0.75f);

    // A candidate: open, far enough by the latest flood's distances, with
    // rock one or two tiles below it.
    auto isCandidate = [&](int x, int y) {
        // Looks up to two rows down without a bounds check, so callers must keep y below
        // mMapHeight - 2. Distances are read live, and each flood in the attempts below rewrites
        // them, while the threshold and the count stay fixed.
        return TileAt(x, y)->mSolid != 1 && TileAt(x, y)->mDistance >= threshold &&
               (TileAt(x, y + 1)->mSolid == 1 || TileAt(x, y + 2)->mSolid == 1);
    };
    int count = 0;
    for(int x = 0; x < mMapWidth; x++)
        for(int y = 0; y < mMapHeight - 2; y++)
            if(isCandidate(x, y)) count++;
    // Fewer than three candidates leave the step undone.
    if(count <= 2) return;

    bool placed = false;
    for(int attempt = 1; attempt <= cxMaxExitAttempts && !placed; attempt++)
    {
        // The attempt number feeds the roll, so each try can land elsewhere, yet the same seed
        // repeats the same series.
        int c = static_cast<int>(count * Roll(0.55f, attempt + 0.55f, 108.75f));
        int cx = -1, cy = -1;
        // The margins keep the block from cx - 1 to cx + 1 and cy - 1 to cy + 2 inside the map.
        // The inner break leaves only the row loop, so the cx == -1 condition ends the outer one.
        for(int x = 2; x <= mMapWidth - 3 && cx == -1; x++)
            for(int y = 2; y <= mMapHeight - 4; y++)
            {
                if(!isCandidate(x, y)) continue;
                c--;
                // Counts candidates down in column order: a roll of 5 takes the fifth, while 0 and
                // 1 both take the first.
                if(c <= 0)
                {
                    cx = x;
                    cy = y;
                    break;
                }
            }
        // Too few candidates for the roll: the attempt counts as done and
        // the exit keeps its previous value.
        if(cx == -1)
        {
            placed = true;
            break;
        }
        // The hole fills three by three tiles with cy as its top row. A block touching a dug
        // tunnel tile is refused, as filling it could close the tunnel.
        bool dug = false;
        for(int x = cx - 1; x <= cx + 1; x++)
            for(int y = cy; y <= cy + 2; y++)
                if(TileAt(x, y)->mDug) dug = true;
        if(dug || !TileAt(cx, cy - 1)->IsFloorTile()) continue;

        // The flag sits on the hole's top middle tile, but the stored exit position is the floor
        // tile above it, which the test before made sure is open and which later floods can start
        // from.
        TileAt(cx, cy)->mIsExit = true;
        mExitX = cx;
        mExitY = cy - 1;
        for(int x = cx - 1; x <= cx + 1; x++)
            for(int y = cy; y <= cy + 2; y++)
            {
                // Both values are saved before being overwritten, because a rejected hole must be
                // put back exactly. Solid 1 with pit flag 1 makes a pit, which a mode 0 flood
                // doesn't pass.
                ALGTile* tile = TileAt(x, y);
                tile->mSolidBackup = tile->mSolid;
                tile->mPitBackup = tile->mPitFlag;
                tile->mSolid = 1;
                tile->mPitFlag = 1;
            }
        // Floods again with the hole in place, so the check that follows sees whether it cuts off
        // part of the floor. At least one room must exist here.
        MarkTilesByRange(mRooms[0]->mX, mRooms[0]->mY, 0);
        if(AreAnyTilesDisconnected())
        {
            // Undoes the whole attempt, flag, coordinates and tiles, so the next one starts from
            // the unchanged layout.
            TileAt(cx, cy)->mIsExit = false;
            mExitX = 0;
            mExitY = 0;
            for(int x = cx - 1; x <= cx + 1; x++)
                for(int y = cy; y <= cy + 2; y++)
                {
                    ALGTile* tile = TileAt(x, y);
                    tile->mSolid = tile->mSolidBackup;
                    tile->mPitFlag = tile->mPitBackup;
                }
            continue;
        }
        placed = true;
    }
    if(!placed)
    {
        fprintf(stderr, "AdventureLevelGenerator: no exit could be placed after %i attempts.\n", cxMaxExitAttempts);
        return;
    }

    // Copied only once an exit search has ended without failure, so a failed step leaves the
    // earlier record alone.
    xShared.mScriptData.mEntranceX = mEntranceX;
    xShared.mScriptData.mEntranceY = mEntranceY;
    xShared.mScriptData.mExitX = mExitX;
    xShared.mScriptData.mExitY = mExitY;
    mGeneration.mStep = 4;
}

// ---- Step 5: treasure ------------------------------------------------------------------------
void AdventureLevelGenerator::PlaceTreasure()
{
    if(mGeneration.mStep != 4 || !mTiles) return;

    // Walks downhill through the latest flood's distances, appending each
    // position, until the distance runs out, no neighbour is lower, or the
    // walk reaches the stop position.
    auto walkDown = [&](AmberLinkedList* route, int x, int y, int limit, bool stopAtExit) {
        // x and y are copies, so the caller's position stays put. The limit bounds the walk even
        // if the distances never lead to an end.
        for(int i = 0; i < limit; i++)
        {
            // Tested before appending, so the exit position itself is not added to the route.
            if(stopAtExit && x == mExitX && y == mExitY) return;
            AppendPair(route, x, y);
            if(!IsInMap(x, y)) return;
            // On a tile of distance 4, d is 3: a neighbour at 3 or less is taken, one at 4 is
            // passed over. Every step therefore goes strictly downhill and cannot circle.
            int d = TileAt(x, y)->mDistance - 1;
            if(!stopAtExit && d + 1 < 1) return;
            bool moved = false;
            for(const auto& n : cxNeighbours)
            {
                int nx = x + n[0], ny = y + n[1];
                if(!IsInMap(nx, ny)) continue;
                const ALGTile* tile = TileAt(nx, ny);
                if(!tile->IsFloorTile() || tile->mDistance > d) continue;
                x = nx;
                y = ny;
                moved = true;
                break;
            }
            if(!moved) return;
        }
    };

    // The main route, entrance to exit.
    MarkTilesByRange(mExitX, mExitY, 0);
    // Serves as both the record of the way and the seeds for the next flood. The flood from the
    // exit just above makes downhill from the entrance lead to the exit; flooding from the list
    // afterwards turns distances into distances from the route.
    AmberLinkedList* route = new AmberLinkedList(true);
    walkDown(route, mEntranceX, mEntranceY, 100000, true);
    MarkTilesByRange(route, 0);

    for(int x = 0; x < mMapWidth; x++)
        for(int y = 0; y < mMapHeight - 2; y++)
        {
            ALGTile* tile = TileAt(x, y);
            const ALGTile* below = TileAt(x, y + 1);
            // Candidates need more than 16 steps to the main route and floor or a pit directly
            // below. They are marked once, before any treasure exists; later rounds only narrow
            // them by the current distances.
            if(tile->mSolid != 1 && tile->mDistance > 16 && (below->IsFloorTile() || below->mPitFlag == 1))
                tile->mIsTreasureCandidate = true;
        }

    // Each treasure goes to the candidate farthest from the route and from
    // every earlier treasure's way back to it. Every round marks a new tile,
    // so there are at most as many rounds as tiles.
    AmberLinkedList* treasures = new AmberLinkedList(true);
    for(int round = 0; round < mMapWidth * mMapHeight; round++)
    {
        int bestX = -1, bestY = -1, best = 0;
        for(int x = 2; x <= mMapWidth - 3; x++)
            for(int y = 2; y <= mMapHeight - 3; y++)
            {
                const ALGTile* tile = TileAt(x, y);
                if(!tile->IsFloorTile() || !tile->mIsTreasureCandidate) continue;
                int c = tile->mDistance;
                // Measured against the latest flood: with a farthest distance of 40, 30 still
                // qualifies and 29 does not.
                if(c <= 0 || static_cast<float>(c) < mFarthestDistance * 0.75f) continue;
                // Only a larger distance replaces the best, so on a tie the first tile in column
                // order stays.
                if(bestX == -1 || c > best)
                {
                    bestX = x;
                    bestY = y;
                    best = c;
                }
            }
        if(bestX == -1) break;
        TileAt(bestX, bestY)->mIsTreasure = true;
        AppendPair(treasures, bestX, bestY);
        // The walk must come before the next flood because it follows the current distances. It
        // extends the same list, so the way to this treasure repels later ones just as the main
        // route does.
        walkDown(route, bestX, bestY, 1000, false);
        MarkTilesByRange(route, 0);
    }

    int count = treasures->GetListSize();
    // The total stays 0 until both arrays exist and are filled, so the getters never see a count
    // without data behind it.
    xShared.mScriptData.mTreasureCount = 0;
    xShared.mScriptData.mTreasureX = AllocateInts(count);
    xShared.mScriptData.mTreasureY = AllocateInts(count);
    if(xShared.mScriptData.mTreasureX && xShared.mScriptData.mTreasureY)
    {
        int i = 0;
        for(void* entry = treasures->PushIterator(); entry; entry = treasures->AutoIterate(), i++)
        {
            xShared.mScriptData.mTreasureX[i] = static_cast<int32_t*>(entry)[0];
            xShared.mScriptData.mTreasureY[i] = static_cast<int32_t*>(entry)[1];
        }
        xShared.mScriptData.mTreasureCount = count;
    }
    // The positions have been copied to the shared record, so both lists are scratch by now.
    delete treasures;
    delete route;
    mGeneration.mStep = 5;
}

// ---- Step 6: enemies -------------------------------------------------------------------------
void AdventureLevelGenerator::RollLocationNear(int slot, int& x, int& y)
{
    // Tries up to 20 offsets. The cast cuts toward zero: a roll of 0 gives -5, 0.55 gives 0 and
    // 0.95 gives 4. The slot and try number fix the rolls, so one slot tests the same offsets
    // around whichever point it is given.
    for(int i = 0; i < 20; i++)
    {
        int dx = static_cast<int>(Roll(slot + 0.55f, i + 0.55f, 111.75f) * 10.0f - 5.0f);
        int dy = static_cast<int>(Roll(slot + 0.55f, 0.55f - i, 111.75f) * 10.0f - 5.0f);
        const ALGTile* tile = GetTile(x + dx, y + dy);
        if(tile && tile->IsFloorTile())
        {
            x += dx;
            y += dy;
            return;
        }
    }
    // Signals failure; x and y change only here or on success, so callers test x for -1.
    x = -1;
    y = -1;
}

void AdventureLevelGenerator::PlaceEnemyNear(int slot, int& x, int& y)
{
    if(slot < 0 || slot >= cxALGEnemySlots) return;
    RollLocationNear(slot, x, y);
    // After a failed roll GetTile gets -1, -1 and returns null, so no tile is marked and the
    // caller still sees the -1.
    if(ALGTile* tile = GetTile(x, y)) tile->mEnemySpawn[slot] = true;
}

ALGEnemyPath* AdventureLevelGenerator::PlacePathsBetween(int slot, int sx, int sy, int ex, int ey)
{
    if(slot < 0 || slot >= cxALGEnemySlots) return nullptr;
    // A new pass number makes all earlier stamps stale, so tiles need no clearing before the
    // search.
    mGeneration.mFloodPass++;
    mFarthestDistance = 0;
    if(!IsInMap(sx, sy)) return nullptr;

    // Breadth-first search through floor from the start to the end.
    std::vector<ALGFloodNode> work;
    TileAt(sx, sy)->mStamp = mGeneration.mFloodPass;
    TileAt(sx, sy)->mDistance = 0;
    // The start tile has distance 0 but its node 1, so its neighbours get 2, theirs 3. The
    // back-trace copes because it accepts any lower distance, not just one less.
    work.push_back({sx, sy, 1});
    bool found = false;
    for(size_t head = 0; head < work.size(); head++)
    {
        // Copied, not referenced, because push_back below may move the vector's storage. Entries
        // stay in the vector, and head marks the front of the queue.
        const ALGFloodNode node = work[head];
        // Closed tiles are stamped and queued like others but dropped here, so the search never
        // spreads through them.
        if(!TileAt(node.mX, node.mY)->IsFloorTile()) continue;
        if(node.mX == ex && node.mY == ey)
        {
            found = true;
            break;
        }
        if(node.mDistance > mFarthestDistance) mFarthestDistance = node.mDistance;
        for(const auto& n : cxNeighbours)
        {
            int nx = node.mX + n[0], ny = node.mY + n[1];
            if(!IsInMap(nx, ny)) continue;
            ALGTile* tile = TileAt(nx, ny);
            if(tile->mStamp >= mGeneration.mFloodPass) continue;
            tile->mStamp = mGeneration.mFloodPass;
            tile->mDistance = node.mDistance + 1;
            work.push_back({nx, ny, node.mDistance + 1});
        }
    }
    if(!found) return nullptr;

    // Back-trace from the end, labelling the tiles for the slot.
    std::vector<ALGFloodNode> nodes;
    int x = ex, y = ey;
    // Keeps at most 1000 tiles, counted from the far end.
    for(int i = 0; i < 1000; i++)
    {
        ALGTile* tile = TileAt(x, y);
        // Slot 2 at distance 7 gives "C07", and at distance 123 "C123". Each slot has its own
        // label, so crossing paths don't overwrite each other.
        snprintf(tile->mPathLabels[slot], cxALGPathLabelLen, "%c%02i", 'A' + slot, tile->mDistance);
        nodes.push_back({x, y, tile->mDistance});
        if(tile->mDistance < 1) break;
        bool moved = false;
        for(const auto& n : cxNeighbours)
        {
            int nx = x + n[0], ny = y + n[1];
            if(!IsInMap(nx, ny)) continue;
            const ALGTile* next = TileAt(nx, ny);
            // The stamp test keeps out tiles this search never reached, whose low distances from
            // an earlier flood would lead the trace astray. The floor test is needed too, as walls
            // were also stamped.
            if(!next->IsFloorTile() || next->mDistance > tile->mDistance - 1 || next->mStamp != mGeneration.mFloodPass)
                continue;
            x = nx;
            y = ny;
            moved = true;
            break;
        }
        if(!moved) break;
    }

    SetMemoryData(__FILE__, __LINE__);
    ALGEnemyPath* path = reinterpret_cast<ALGEnemyPath*>(quilmemoryalloc(sizeof(ALGEnemyPath)));
    if(!path) return nullptr;
    int length = static_cast<int>(nodes.size());
    path->mX = AllocateInts(length);
    path->mY = AllocateInts(length);
    // If either array is missing the length becomes 0, so no reader touches the other one; the
    // record still owns it.
    path->mLength = (path->mX && path->mY) ? length : 0;
    for(int i = 0; i < path->mLength; i++)
    {
        // The trace ran from the end to the spawn, so it is read backwards: with three nodes,
        // index 0 takes nodes[2], the spawn.
        path->mX[i] = nodes[length - 1 - i].mX;
        path->mY[i] = nodes[length - 1 - i].mY;
    }
    return path;
}

void AdventureLevelGenerator::PlaceEnemies()
{
    if(mGeneration.mStep != 5 || !mTiles || mRoomCount < 1) return;

    int rooms = mRoomCount;
    int low = static_cast<int>(rooms * 0.6f);
    int high = static_cast<int>(rooms * 1.2f);
    // Ten rooms give a range from 6 to 12, and a roll of 0.5 then gives 9 enemies.
    int target = static_cast<int>(low + (high - low) * Roll(0.55f, 0.55f, 110.75f));
    // This cap also protects the fixed arrays below, which hold cxALGMaxEnemies entries.
    if(target > cxALGMaxEnemies) target = cxALGMaxEnemies;
    for(int i = 0; i < rooms; i++) mRooms[i]->mWeight = 100;

    // The room a weighted roll lands on.
    auto pickRoom = [&](int a) {
        // With weights 100, 50, 100 and a roll of 120, the first room leaves 20 and the second
        // takes it below zero, so room 1 is picked. A roll of 0 skips the loop and gives room 0.
        int picked = 0;
        for(int i = 0; i < rooms && a > 0; i++)
        {
            a -= mRooms[i]->mWeight;
            if(a <= 0) picked = i;
        }
        return picked;
    };
    auto clampRoom = [&](int r) { return r < 0 ? 0 : (r > rooms - 1 ? rooms - 1 : r); };

    int placed = 0;
    int spawnX[cxALGMaxEnemies], spawnY[cxALGMaxEnemies];
    ALGEnemyPath* paths[cxALGMaxEnemies] = {};
    // Rejected tries use up k but not a slot, so the loop ends after 1000 tries even when the
    // target can't be met, as with a single room.
    for(int k = 1; placed < target && k <= 1000; k++)
    {
        float r1 = Roll(k + 0.55f, 0.55f - k, 110.75f);
        float r2 = Roll(0.55f - k, k + 0.55f, 110.75f);
        int weights = 0;
        for(int i = 0; i < rooms; i++) weights += mRooms[i]->mWeight;
        int roomA, roomB;
        // Halving in whole numbers takes a weight from 100 through 50, 25, 12, 6, 3 and 1 to 0.
        // Once all are spent, rooms are picked evenly.
        if(weights < 1)
        {
            roomA = clampRoom(static_cast<int>(rooms * r1));
            roomB = clampRoom(static_cast<int>(rooms * r2));
        }
        else
        {
            roomA = clampRoom(pickRoom(static_cast<int>(weights * r1)));
            roomB = clampRoom(pickRoom(static_cast<int>(weights * r2)));
        }
        if(roomA == roomB) continue;

        int slot = placed;
        int x = mRooms[roomB]->mX, y = mRooms[roomB]->mY;
        // The far end is rolled before the spawn because only PlaceEnemyNear marks a tile. A
        // failure here then leaves no spawn flag behind for an enemy that is not placed.
        RollLocationNear(slot, x, y);
        if(x == -1) continue;
        int sx = mRooms[roomA]->mX, sy = mRooms[roomA]->mY;
        PlaceEnemyNear(slot, sx, sy);
        if(sx == -1) continue;

        // May be null when no route exists; the enemy still counts and keeps its slot, so spawn
        // and path indices stay equal.
        paths[placed] = PlacePathsBetween(slot, sx, sy, x, y);
        spawnX[placed] = sx;
        spawnY[placed] = sy;
        placed++;
        // Rooms just used become half as likely, which spreads the enemies over the map.
        mRooms[roomA]->mWeight = mRooms[roomA]->mWeight / 2;
        mRooms[roomB]->mWeight = mRooms[roomB]->mWeight / 2;
        if(mRooms[roomA]->mWeight < 0) mRooms[roomA]->mWeight = 0;
        if(mRooms[roomB]->mWeight < 0) mRooms[roomB]->mWeight = 0;
    }

    xShared.mScriptData.mEnemyCount = 0;
    xShared.mScriptData.mPathCount = 0;
    xShared.mScriptData.mSpawnX = AllocateInts(placed);
    xShared.mScriptData.mSpawnY = AllocateInts(placed);
    if(placed > 0)
    {
        SetMemoryData(__FILE__, __LINE__);
        xShared.mScriptData.mPaths =
            reinterpret_cast<ALGEnemyPath*>(quilmemoryallocarray(static_cast<size_t>(placed), sizeof(ALGEnemyPath)));
    }
    // With nothing placed there are no arrays to expect, so that counts as stored.
    bool stored =
        placed == 0 || (xShared.mScriptData.mSpawnX && xShared.mScriptData.mSpawnY && xShared.mScriptData.mPaths);
    for(int i = 0; i < placed; i++)
    {
        if(stored)
        {
            xShared.mScriptData.mSpawnX[i] = spawnX[i];
            xShared.mScriptData.mSpawnY[i] = spawnY[i];
            ALGEnemyPath& record = xShared.mScriptData.mPaths[i];
            record.mLength = paths[i] ? paths[i]->mLength : 0;
            record.mX = paths[i] ? paths[i]->mX : nullptr;
            record.mY = paths[i] ? paths[i]->mY : nullptr;
            // Frees only the outer record, as its two arrays now belong to the shared one.
            // DeleteThis would free them as well and leave the shared pointers dangling.
            free(paths[i]);
        }
        else
        {
            // Nothing took over the arrays in this case, so the whole path is released.
            ALGEnemyPath::DeleteThis(paths[i]);
        }
    }
    if(stored)
    {
        xShared.mScriptData.mEnemyCount = placed;
        xShared.mScriptData.mPathCount = placed;
    }
    mGeneration.mStep = 6;
}

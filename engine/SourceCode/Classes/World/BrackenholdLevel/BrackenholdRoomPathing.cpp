// Path tables: for every room of the level, the shortest run of exits that
// leads there from this room, among equal ones the first in north, east,
// south, west, up, down order. One breadth-first search from this room finds
// them all: rooms are taken in the order they were reached and their exits
// in direction order, so each room is first reached along the first of its
// shortest runs, and the rooms of each distance are reached in the order of
// their runs.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Managers/System/DebugManager.h"

#include <cstring>

bool BrackenholdRoom::xFirstPath = true;
unsigned BrackenholdRoom::xPathStamp = 0;

void PathInstructions::Reset()
{
    mTargetName.clear();
    mHasTargetName = false;
    mSteps.clear();
    mBestLength = -1;
    rTarget = nullptr;
}

void PathInstructions::CopyPathList(int count, const int* steps)
{
    mSteps.clear();
    if(count > 0 && steps) mSteps.assign(steps, steps + count);
}

void BrackenholdRoom::ClearPathing() { mPaths.clear(); }

bool BrackenholdRoom::IsPathable(BrackenholdRoom* room) { return room != nullptr; }

BrackenholdRoom* BrackenholdRoom::PathStep(BrackenholdRoom* from, int direction)
{
    return from ? from->GetConnection(direction) : nullptr;
}

void BrackenholdRoom::BuildPathing(int count, BrackenholdRoom** rooms)
{
    if(count < 1 || !rooms)
    {
        ClearPathing();
        return;
    }
    // A rebuild resets the entries it keeps, so their names and steps reuse
    // their storage.
    mPaths.resize(static_cast<size_t>(count));
    // Each room's slot is the first entry naming it; a room met twice in
    // the array keeps its first.
    const unsigned stamp = ++xPathStamp;
    for(int i = 0; i < count; i++)
    {
        PathInstructions& entry = mPaths[static_cast<size_t>(i)];
        entry.mSteps.clear();
        entry.mBestLength = -1;
        entry.rTarget = rooms[i];
        entry.mHasTargetName = rooms[i] != nullptr;
        if(!rooms[i])
        {
            entry.mTargetName.clear();
            continue;
        }
        if(entry.mTargetName != rooms[i]->mName) entry.mTargetName = rooms[i]->mName;
        if(rooms[i]->mPathStamp != stamp)
        {
            rooms[i]->mPathStamp = stamp;
            rooms[i]->mPathSlot = i;
        }
    }
    auto slotOf = [&](BrackenholdRoom* room) -> int {
        if(room && room->mPathStamp == stamp) return room->mPathSlot;
        DebugManager::ForcePrint("Unable to find %p %s\n", static_cast<void*>(room), room ? room->GetName() : "NULL");
        return -1;
    };

    DebugManager::PushPrint(false, "Running pather!\n");
    std::vector<int> queue;
    queue.reserve(static_cast<size_t>(count));
    const int start = IsPathable(this) ? slotOf(this) : -1;
    if(start >= 0)
    {
        mPaths[static_cast<size_t>(start)].mBestLength = 0;
        queue.push_back(start);
    }
    for(size_t head = 0; head < queue.size(); head++)
    {
        const PathInstructions& at = mPaths[static_cast<size_t>(queue[head])];
        if(xFirstPath) at.rTarget->mDistanceFromFirst = at.mBestLength;
        for(int d = 0; d < kDirTotal; d++)
        {
            BrackenholdRoom* next = PathStep(at.rTarget, d);
            if(!next || !IsPathable(next)) continue;
            const int slot = slotOf(next);
            if(slot < 0) continue;
            PathInstructions& entry = mPaths[static_cast<size_t>(slot)];
            if(entry.mBestLength != -1) continue;
            entry.mBestLength = at.mBestLength + 1;
            entry.mSteps.reserve(at.mSteps.size() + 1);
            entry.mSteps.assign(at.mSteps.begin(), at.mSteps.end());
            entry.mSteps.push_back(d);
            queue.push_back(slot);
        }
    }
    DebugManager::PopPrint("Done.\n");

    int longest = 0;
    for(const PathInstructions& entry : mPaths)
        if(entry.mBestLength > longest) longest = entry.mBestLength;
    DebugManager::Print("%s finishes building path nodes. Longest path: %i\n", GetName(), longest);
    xFirstPath = false;
}

PathInstructions* BrackenholdRoom::GetPathTo(const char* name)
{
    if(!name) return nullptr;
    for(PathInstructions& entry : mPaths)
    {
        if(!entry.mHasTargetName || entry.mTargetName != name) continue;
        return entry.mBestLength == -1 ? nullptr : &entry;
    }
    return nullptr;
}

PathInstructions* BrackenholdRoom::GetPathingPackS(const char* name)
{
    if(name)
        for(PathInstructions& entry : mPaths)
            if(entry.mHasTargetName && entry.mTargetName == name) return &entry;
    DebugManager::ForcePrint("Unable to find %s\n", name ? name : "NULL");
    return nullptr;
}

PathInstructions* BrackenholdRoom::GetPathingPackP(BrackenholdRoom* room)
{
    for(PathInstructions& entry : mPaths)
        if(entry.rTarget == room) return &entry;
    DebugManager::ForcePrint("Unable to find %p %s\n", static_cast<void*>(room), room ? room->GetName() : "NULL");
    return nullptr;
}

// Path tables: for every room of the level, the shortest run of exits that
// leads there from this room, found by a depth-first search that keeps only
// strictly shorter paths (so among equal ones the first found in north,
// east, south, west, up, down order stays).
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Managers/System/DebugManager.h"

#include <cstring>

bool BrackenholdRoom::xFirstPath = true;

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

void BrackenholdRoom::BuildPathing(int count, BrackenholdRoom** rooms)
{
    ClearPathing();
    if(count < 1 || !rooms) return;
    mPaths.resize(static_cast<size_t>(count));
    for(int i = 0; i < count; i++)
    {
        PathInstructions& entry = mPaths[static_cast<size_t>(i)];
        entry.Reset();
        entry.rTarget = rooms[i];
        if(rooms[i])
        {
            entry.mTargetName = rooms[i]->GetName();
            entry.mHasTargetName = true;
        }
    }

    DebugManager::PushPrint(false, "Running pather!\n");
    RecursivePather(this, 0, {});
    DebugManager::PopPrint("Done.\n");

    int longest = 0;
    for(const PathInstructions& entry : mPaths)
        if(entry.mBestLength > longest) longest = entry.mBestLength;
    DebugManager::Print("%s finishes building path nodes. Longest path: %i\n", GetName(), longest);
    xFirstPath = false;
}

int BrackenholdRoom::RecursivePather(BrackenholdRoom* reached, int count, const std::vector<int>& path)
{
    if(!reached) return 0;
    PathInstructions* entry = GetPathingPackP(reached);
    if(!entry) return 0;
    if(entry->mBestLength != -1 && count >= entry->mBestLength) return 1;

    entry->mBestLength = count;
    entry->mSteps = path;
    if(xFirstPath) reached->mDistanceFromFirst = count;

    for(int d = 0; d < kDirTotal; d++)
    {
        BrackenholdRoom* next = reached->GetConnection(d);
        if(!next) continue;
        std::vector<int> longer(path);
        longer.push_back(d);
        RecursivePather(next, count + 1, longer);
    }
    return 1;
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

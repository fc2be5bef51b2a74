// Path tables: for every room of the level, the shortest run of exits that
// leads there from this room, among equal ones the first in north, east,
// south, west, up, down order. One breadth-first search from this room finds
// them all: rooms are taken in the order they were reached and their exits
// in direction order, so each room is first reached along the first of its
// shortest runs, and the rooms of each distance are reached in the order of
// their runs.
//
// The search writes one flat array of links per table: for each slot, its
// length and the slot and exit it was reached from. An entry's length and
// run of exits are written out from those links when a lookup first hands
// the entry out, so a build costs about what the search itself costs.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Managers/System/DebugManager.h"

#include <typeinfo>

bool BrackenholdRoom::xFirstPath = true;
unsigned BrackenholdRoom::xPathStamp = 0;
unsigned long long BrackenholdRoom::xNameEpoch = 1;
std::vector<int> BrackenholdRoom::xPathQueue;

void PathInstructions::Reset()
{
    mTargetName.clear();
    mHasTargetName = false;
    mPending = false;
    mSteps.clear();
    mBestLength = -1;
    rTarget = nullptr;
}

void PathInstructions::CopyPathList(int count, const int* steps)
{
    mSteps.clear();
    mPending = false;
    if(count > 0 && steps) mSteps.assign(steps, steps + count);
}

void BrackenholdRoom::ClearPathing()
{
    mPaths.clear();
    mPathLinks.clear();
}

bool BrackenholdRoom::IsPathable(BrackenholdRoom* room) { return room != nullptr; }

BrackenholdRoom* BrackenholdRoom::PathStep(BrackenholdRoom* from, int direction)
{
    return from ? from->GetConnection(direction) : nullptr;
}

void BrackenholdRoom::ReportMissingPathSlot(BrackenholdRoom* room)
{
    DebugManager::ForcePrint("Unable to find %p %s\n", static_cast<void*>(room), room ? room->GetName() : "NULL");
}

void BrackenholdRoom::BuildPathing(int count, BrackenholdRoom** rooms)
{
    if(count < 1 || !rooms)
    {
        ClearPathing();
        return;
    }
    // A hook that builds this room's table again from inside its search
    // would pull the table from under it.
    if(mBuildingPaths)
    {
        DebugManager::ForcePrint("BrackenholdRoom: %s is already building its path table.\n", GetName());
        return;
    }
    // A rebuild keeps the entries' storage. An entry that names the same
    // room as in the last build keeps its name unread while no room has
    // been named since.
    const size_t size = static_cast<size_t>(count);
    mPaths.resize(size);
    mPathLinks.resize(size);
    const bool namesKept = mPathNameEpoch == xNameEpoch;
    mPathNameEpoch = xNameEpoch;
    for(size_t i = 0; i < size; i++)
    {
        PathInstructions& entry = mPaths[i];
        BrackenholdRoom* room = rooms[i];
        mPathLinks[i].mLength = -1;
        entry.mPending = true;
        const bool sameRoom = entry.rTarget == room && entry.mHasTargetName == (room != nullptr);
        entry.rTarget = room;
        entry.mHasTargetName = room != nullptr;
        if(!room)
        {
            entry.mTargetName.clear();
            continue;
        }
        if(!(sameRoom && namesKept) && entry.mTargetName != room->mName) entry.mTargetName = room->mName;
    }
    const unsigned stamp = ++xPathStamp;
    StampPathSlots(size, rooms, stamp);

    // The queue is shared scratch: a build started from inside this one
    // (through an overridden step) finds it empty and grows its own.
    std::vector<int> queue;
    queue.swap(xPathQueue);
    queue.clear();
    queue.reserve(size);
    // Rooms whose graph is the plain one (every room, its own exits) walk
    // the exits directly; the rest go through their overridden hooks, under
    // a quiet debug level.
    if(typeid(*this) == typeid(BrackenholdRoom))
    {
        SearchLinks(PathSlotOf(this, stamp), stamp, rooms, queue,
                    [](const BrackenholdRoom* room, int d) { return room->rConnections[d]; });
    }
    else
    {
        // A hook may build another table meanwhile, which stamps the rooms
        // for its own array: this one's stamps are then laid again.
        mBuildingPaths = true;
        DebugManager::PushPrint(false, "Running pather!\n");
        const int start = IsPathable(this) ? PathSlotOf(this, stamp) : -1;
        unsigned seen = xPathStamp;
        SearchLinks(start, stamp, rooms, queue, [&](BrackenholdRoom* room, int d) {
            BrackenholdRoom* next = PathStep(room, d);
            if(next && !IsPathable(next)) next = nullptr;
            if(xPathStamp != seen)
            {
                seen = xPathStamp;
                StampPathSlots(size, rooms, stamp);
            }
            return next;
        });
        DebugManager::PopPrint("Done.\n");
        mBuildingPaths = false;
    }
    if(xFirstPath)
        for(int slot : queue) rooms[slot]->mDistanceFromFirst = mPathLinks[static_cast<size_t>(slot)].mLength;
    // Slots are reached in order of length: the last is the farthest.
    const int longest = queue.empty() ? 0 : mPathLinks[static_cast<size_t>(queue.back())].mLength;
    queue.swap(xPathQueue);

    DebugManager::Print("%s finishes building path nodes. Longest path: %i\n", GetName(), longest);
    xFirstPath = false;
}

// Each room's slot is the first entry naming it; a room met twice in the
// array keeps its first.
void BrackenholdRoom::StampPathSlots(size_t count, BrackenholdRoom** rooms, unsigned stamp)
{
    for(size_t i = 0; i < count; i++)
    {
        BrackenholdRoom* room = rooms[i];
        if(!room || room->mPathStamp == stamp) continue;
        room->mPathStamp = stamp;
        room->mPathSlot = static_cast<int>(i);
    }
}

// The breadth-first search proper, over the table's links: the queue holds
// slots in the order they were reached, the start first.
template <typename Step>
void BrackenholdRoom::SearchLinks(int start, unsigned stamp, BrackenholdRoom** rooms, std::vector<int>& queue,
                                  Step step)
{
    if(start < 0) return;
    PathLink* links = mPathLinks.data();
    links[start].mLength = 0;
    queue.push_back(start);
    for(size_t head = 0; head < queue.size(); head++)
    {
        const int at = queue[head];
        BrackenholdRoom* room = rooms[at];
        const int length = links[at].mLength + 1;
        for(int d = 0; d < kDirTotal; d++)
        {
            BrackenholdRoom* next = step(room, d);
            if(!next) continue;
            const int slot = PathSlotOf(next, stamp);
            if(slot < 0 || links[slot].mLength != -1) continue;
            links[slot] = {at, d, length};
            queue.push_back(slot);
        }
    }
}

PathInstructions* BrackenholdRoom::WithSteps(PathInstructions& entry)
{
    if(!entry.mPending) return &entry;
    entry.mPending = false;
    size_t slot = static_cast<size_t>(&entry - mPaths.data());
    const int length = mPathLinks[slot].mLength;
    entry.mBestLength = length;
    entry.mSteps.resize(length > 0 ? static_cast<size_t>(length) : 0);
    // Back along the links to this room, writing the exits last first.
    for(int k = length - 1; k >= 0; k--)
    {
        const PathLink& link = mPathLinks[slot];
        entry.mSteps[static_cast<size_t>(k)] = link.mDirection;
        slot = static_cast<size_t>(link.mFrom);
    }
    return &entry;
}

PathInstructions* BrackenholdRoom::GetPathTo(const char* name)
{
    if(!name) return nullptr;
    for(PathInstructions& entry : mPaths)
    {
        if(!entry.mHasTargetName || entry.mTargetName != name) continue;
        return WithSteps(entry)->mBestLength == -1 ? nullptr : &entry;
    }
    return nullptr;
}

PathInstructions* BrackenholdRoom::GetPathingPackS(const char* name)
{
    if(name)
        for(PathInstructions& entry : mPaths)
            if(entry.mHasTargetName && entry.mTargetName == name) return WithSteps(entry);
    DebugManager::ForcePrint("Unable to find %s\n", name ? name : "NULL");
    return nullptr;
}

PathInstructions* BrackenholdRoom::GetPathingPackP(BrackenholdRoom* room)
{
    for(PathInstructions& entry : mPaths)
        if(entry.rTarget == room) return WithSteps(entry);
    DebugManager::ForcePrint("Unable to find %p %s\n", static_cast<void*>(room), room ? room->GetName() : "NULL");
    return nullptr;
}

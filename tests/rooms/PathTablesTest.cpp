// Room path tables against the depth-first search they were first built by:
// every room of each graph of a table (grids, chains, stairs, one-way exits,
// rooms nothing reaches, several exits to one room, exits to rooms outside
// the array, repeated and missing rooms, seeded random graphs) gets the same
// table, entry by entry, and the first room's build the same distances.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// The reference: a depth-first walk in exit order from the room that keeps
// only strictly shorter runs, over its own copy of the table.
struct ReferenceEntry
{
    BrackenholdRoom* rTarget = nullptr;
    std::vector<int> mSteps;
    int mBestLength = -1;
};

struct Reference
{
    std::vector<ReferenceEntry> mTable;
    std::vector<std::pair<BrackenholdRoom*, int>> mDistances;

    ReferenceEntry* Find(BrackenholdRoom* room)
    {
        for(ReferenceEntry& entry : mTable)
            if(entry.rTarget == room) return &entry;
        return nullptr;
    }
    void Walk(BrackenholdRoom* reached, int count, const std::vector<int>& path)
    {
        if(!reached) return;
        ReferenceEntry* entry = Find(reached);
        if(!entry) return;
        if(entry->mBestLength != -1 && count >= entry->mBestLength) return;
        entry->mBestLength = count;
        entry->mSteps = path;
        mDistances.emplace_back(reached, count);
        for(int d = 0; d < kDirTotal; d++)
        {
            BrackenholdRoom* next = reached->GetConnection(d);
            if(!next) continue;
            std::vector<int> longer(path);
            longer.push_back(d);
            Walk(next, count + 1, longer);
        }
    }
};

// A graph: room names (an empty name leaves a null slot in the array) and
// exits as (room, direction, target) triples; targets may name rooms kept
// out of the array.
struct Exit
{
    int mFrom, mDirection, mTo;
};
struct Graph
{
    std::string mName;
    int mRooms;
    std::vector<Exit> mExits;
    std::vector<int> mArray; // room indices in array order; -1 a null slot; empty: every room once
};

Graph Grid(int side, bool oneWayEastward)
{
    Graph graph{"grid " + std::to_string(side) + (oneWayEastward ? " one-way east" : ""), side * side, {}, {}};
    for(int y = 0; y < side; y++)
        for(int x = 0; x < side; x++)
        {
            const int at = y * side + x;
            if(y > 0) graph.mExits.push_back({at, kDirNorth, at - side});
            if(x < side - 1) graph.mExits.push_back({at, kDirEast, at + 1});
            if(y < side - 1) graph.mExits.push_back({at, kDirSouth, at + side});
            if(x > 0 && !oneWayEastward) graph.mExits.push_back({at, kDirWest, at - 1});
        }
    return graph;
}

Graph Chain(int length)
{
    Graph graph{"chain", length, {}, {}};
    for(int i = 0; i + 1 < length; i++)
    {
        graph.mExits.push_back({i, kDirEast, i + 1});
        graph.mExits.push_back({i + 1, kDirWest, i});
    }
    return graph;
}

// Floors of 2x2 rooms joined by stairs at alternating corners, with a
// one-way chute from the top floor back to the bottom.
Graph Stairs(int floors)
{
    Graph graph{"stairs", floors * 4, {}, {}};
    for(int f = 0; f < floors; f++)
    {
        const int b = f * 4;
        graph.mExits.insert(graph.mExits.end(), {{b, kDirEast, b + 1},
                                                 {b + 1, kDirWest, b},
                                                 {b, kDirSouth, b + 2},
                                                 {b + 2, kDirNorth, b},
                                                 {b + 1, kDirSouth, b + 3},
                                                 {b + 3, kDirNorth, b + 1},
                                                 {b + 2, kDirEast, b + 3},
                                                 {b + 3, kDirWest, b + 2}});
        if(f + 1 < floors)
        {
            const int corner = f % 2 ? 0 : 3;
            graph.mExits.push_back({b + corner, kDirUp, b + 4 + corner});
            graph.mExits.push_back({b + 4 + corner, kDirDown, b + corner});
        }
    }
    graph.mExits.push_back({(floors - 1) * 4 + 1, kDirDown, 2});
    return graph;
}

Graph Random(unsigned seed, int rooms, int exits)
{
    Graph graph{"random " + std::to_string(seed), rooms, {}, {}};
    std::mt19937 random(seed);
    std::vector<bool> used(static_cast<size_t>(rooms * kDirTotal));
    for(int i = 0; i < exits; i++)
    {
        const int from = static_cast<int>(random() % rooms), d = static_cast<int>(random() % kDirTotal);
        if(used[static_cast<size_t>(from * kDirTotal + d)]) continue;
        used[static_cast<size_t>(from * kDirTotal + d)] = true;
        graph.mExits.push_back({from, d, static_cast<int>(random() % rooms)});
    }
    return graph;
}

std::vector<Graph> Graphs()
{
    std::vector<Graph> graphs = {Grid(1, false), Grid(3, false), Grid(6, false), Grid(5, true), Chain(9), Stairs(4)};
    // Rooms nothing reaches, a room that reaches nothing, a self loop and
    // three exits into one room.
    graphs.push_back({"islands and pits",
                      7,
                      {{0, kDirEast, 1},
                       {1, kDirWest, 0},
                       {1, kDirSouth, 2},
                       {3, kDirNorth, 0},
                       {4, kDirEast, 5},
                       {5, kDirWest, 4},
                       {6, kDirUp, 6},
                       {0, kDirNorth, 2},
                       {0, kDirUp, 2},
                       {0, kDirDown, 2}},
                      {}});
    // Exits into a room kept out of the array, a null slot, and a room
    // standing twice (its first slot is its entry).
    graphs.push_back({"outside, null and twice",
                      5,
                      {{0, kDirEast, 1},
                       {1, kDirEast, 4},
                       {4, kDirEast, 2},
                       {1, kDirSouth, 2},
                       {2, kDirWest, 0},
                       {2, kDirNorth, 3},
                       {3, kDirDown, 1}},
                      {0, 1, -1, 2, 3, 1}});
    for(unsigned seed = 1; seed <= 6; seed++) graphs.push_back(Random(seed, 12 + 4 * static_cast<int>(seed), 60));
    return graphs;
}

struct Built
{
    std::vector<std::unique_ptr<BrackenholdRoom>> mRooms;
    std::vector<BrackenholdRoom*> mArray;
};

// The graph's rooms are of class Room.
template <typename Room = BrackenholdRoom>
Built Build(const Graph& graph)
{
    Built built;
    for(int i = 0; i < graph.mRooms; i++)
    {
        built.mRooms.push_back(std::make_unique<Room>());
        built.mRooms.back()->SetName(("Room " + std::to_string(i)).c_str());
    }
    for(const Exit& exit : graph.mExits)
        built.mRooms[static_cast<size_t>(exit.mFrom)]->SetConnectivity(
            exit.mDirection, built.mRooms[static_cast<size_t>(exit.mTo)]->GetName());
    // Every room resolves its exits over all rooms, so exits may lead to
    // rooms the path array leaves out.
    std::vector<BrackenholdRoom*> all;
    for(auto& room : built.mRooms) all.push_back(room.get());
    for(BrackenholdRoom* room : all) room->BuildConnectivity(static_cast<int>(all.size()), all.data());
    if(graph.mArray.empty()) built.mArray = all;
    else
        for(int index : graph.mArray) built.mArray.push_back(index < 0 ? nullptr : all[static_cast<size_t>(index)]);
    return built;
}
}

TEST(PathTables, MatchTheDepthFirstSearchOnEveryGraph)
{
    for(const Graph& graph : Graphs())
    {
        SCOPED_TRACE(graph.mName);
        Built built = Build(graph);
        const int count = static_cast<int>(built.mArray.size());
        for(auto& room : built.mRooms) room->SetDistanceFromFirst(-7);
        BrackenholdRoom::xFirstPath = true;
        bool first = true;
        for(BrackenholdRoom* room : built.mArray)
        {
            if(!room) continue;
            SCOPED_TRACE(room->GetName());
            Reference reference;
            for(BrackenholdRoom* target : built.mArray) reference.mTable.push_back({target, {}, -1});
            reference.Walk(room, 0, {});
            room->BuildPathing(count, built.mArray.data());
            EXPECT_FALSE(BrackenholdRoom::xFirstPath);

            ASSERT_EQ(room->GetPathTableSize(), count);
            for(int i = 0; i < count; i++)
            {
                BrackenholdRoom* target = built.mArray[static_cast<size_t>(i)];
                SCOPED_TRACE(i);
                if(!target) continue;
                // A repeated room is looked up by its first slot in both.
                PathInstructions* got = room->GetPathingPackP(target);
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(got->rTarget, target);
                EXPECT_EQ(got->mTargetName, target->GetName());
                const ReferenceEntry& want = *reference.Find(target);
                EXPECT_EQ(got->mBestLength, want.mBestLength);
                EXPECT_EQ(got->mSteps, want.mSteps);
                PathInstructions* byName = room->GetPathTo(target->GetName());
                EXPECT_EQ(byName == nullptr, want.mBestLength == -1);
            }
            if(first)
            {
                // The first build records every room's distance from it; the
                // rooms it does not reach keep theirs.
                for(auto& other : built.mRooms)
                {
                    int want = -7;
                    for(auto& [reached, distance] : reference.mDistances)
                        if(reached == other.get()) want = distance;
                    EXPECT_EQ(other->GetDistanceFromFirst(), want) << other->GetName();
                }
                first = false;
            }
        }
    }
}

// A rebuild over a shorter array drops the rooms it no longer holds, and a
// room missing from its own array gets an empty table of that size.
TEST(PathTables, RebuildsFollowTheArrayTheyAreGiven)
{
    Built built = Build(Chain(4));
    BrackenholdRoom* room = built.mArray[0];
    room->BuildPathing(4, built.mArray.data());
    ASSERT_NE(room->GetPathTo("Room 3"), nullptr);
    EXPECT_EQ(room->GetPathTo("Room 3")->mSteps, (std::vector<int>{kDirEast, kDirEast, kDirEast}));
    room->BuildPathing(2, built.mArray.data());
    EXPECT_EQ(room->GetPathTableSize(), 2);
    EXPECT_EQ(room->GetPathTo("Room 3"), nullptr);
    EXPECT_EQ(room->GetPathTo("Room 1")->mSteps, (std::vector<int>{kDirEast}));
    room->BuildPathing(2, built.mArray.data() + 2);
    EXPECT_EQ(room->GetPathTableSize(), 2);
    EXPECT_EQ(room->GetPathTo("Room 2"), nullptr);
    EXPECT_EQ(room->GetPathTo("Room 3"), nullptr);
    room->BuildPathing(0, built.mArray.data());
    EXPECT_EQ(room->GetPathTableSize(), 0);
}

namespace
{
// Rooms of a class of their own go through the path hooks instead of their
// exits; one may build another table from inside its own search.
struct HookedRoom : BrackenholdRoom
{
    BrackenholdRoom* rNested = nullptr;
    int mNestedCount = 0;
    BrackenholdRoom** rNestedRooms = nullptr;
    int mSteps = 0;
    BrackenholdRoom* PathStep(BrackenholdRoom* from, int direction) override
    {
        mSteps++;
        if(rNested)
        {
            BrackenholdRoom* nested = rNested;
            rNested = nullptr;
            nested->BuildPathing(mNestedCount, rNestedRooms);
        }
        return BrackenholdRoom::PathStep(from, direction);
    }
};

// Each room of the array, its table's lengths and steps, read through the
// lookups.
std::vector<std::vector<int>> Tables(Built& built)
{
    std::vector<std::vector<int>> tables;
    for(BrackenholdRoom* room : built.mArray)
    {
        if(!room) continue;
        std::vector<int> table;
        for(BrackenholdRoom* target : built.mArray)
        {
            if(!target) continue;
            PathInstructions* entry = room->GetPathingPackP(target);
            table.push_back(entry->mBestLength);
            table.insert(table.end(), entry->mSteps.begin(), entry->mSteps.end());
        }
        tables.push_back(table);
    }
    return tables;
}

}

// Plain rooms walk their exits directly; rooms with hooks ask the hooks. Both
// give the same tables, also when a hook builds another table mid-search.
TEST(PathTables, HookedRoomsGetThePlainRoomsTables)
{
    for(const Graph& graph : Graphs())
    {
        SCOPED_TRACE(graph.mName);
        Built plain = Build(graph);
        Built hooked = Build<HookedRoom>(graph);
        const int count = static_cast<int>(plain.mArray.size());
        for(BrackenholdRoom* room : plain.mArray)
            if(room) room->BuildPathing(count, plain.mArray.data());
        BrackenholdRoom* last = nullptr;
        for(BrackenholdRoom* room : hooked.mArray)
            if(room) last = room;
        for(BrackenholdRoom* room : hooked.mArray)
        {
            if(!room) continue;
            auto* hook = static_cast<HookedRoom*>(room);
            if(room != last)
            {
                hook->rNested = last;
                hook->mNestedCount = count;
                hook->rNestedRooms = hooked.mArray.data();
            }
            room->BuildPathing(count, hooked.mArray.data());
            EXPECT_GT(hook->mSteps, 0) << room->GetName();
        }
        EXPECT_EQ(Tables(hooked), Tables(plain));
    }
}

// Entries are written out when handed out: what a caller writes into one
// stays until the next build, and a rebuild reads names given since.
TEST(PathTables, LookupsAndRebuildsKeepWhatWasWritten)
{
    Built built = Build(Chain(4));
    BrackenholdRoom* room = built.mArray[0];
    room->BuildPathing(4, built.mArray.data());
    const int up[] = {kDirUp};
    room->GetPathTo("Room 2")->CopyPathList(1, up);
    EXPECT_EQ(room->GetPathTo("Room 2")->mSteps, std::vector<int>{kDirUp});
    EXPECT_EQ(room->GetPathingPackS("Room 2")->mBestLength, 2);
    room->GetPathingPackP(built.mArray[1])->Reset();
    EXPECT_EQ(room->GetPathTo("Room 1"), nullptr);
    EXPECT_EQ(room->GetPathTo("Room 3")->mSteps, (std::vector<int>{kDirEast, kDirEast, kDirEast}));

    built.mArray[3]->SetName("Attic");
    room->BuildPathing(4, built.mArray.data());
    EXPECT_EQ(room->GetPathTo("Room 2")->mSteps, (std::vector<int>{kDirEast, kDirEast}));
    EXPECT_EQ(room->GetPathTo("Room 1")->mSteps, std::vector<int>{kDirEast});
    EXPECT_EQ(room->GetPathTo("Room 3"), nullptr);
    EXPECT_EQ(room->GetPathTo("Attic")->mBestLength, 3);
}

// A room made where a deleted one stood is read by name again, though no
// name was given to it.
TEST(PathTables, ANewRoomAtAnOldAddressIsReadAgain)
{
    alignas(BrackenholdRoom) unsigned char storage[sizeof(BrackenholdRoom)];
    BrackenholdRoom home;
    home.SetName("Home");
    auto* old = new(storage) BrackenholdRoom();
    old->SetName("Cellar");
    BrackenholdRoom* rooms[2] = {&home, old};
    home.BuildPathing(2, rooms);
    EXPECT_EQ(home.GetPathingPackP(old)->mTargetName, "Cellar");
    old->~BrackenholdRoom();
    auto* fresh = new(storage) BrackenholdRoom();
    home.BuildPathing(2, rooms);
    EXPECT_EQ(home.GetPathingPackP(fresh)->mTargetName, "Unnamed Room");
    EXPECT_EQ(home.GetPathTo("Cellar"), nullptr);
    fresh->~BrackenholdRoom();
}

// A hook that builds its own room's table again from inside the search is
// turned away; the search in progress finishes its table.
TEST(PathTables, ARoomDoesNotRebuildItsTableFromInsideItsSearch)
{
    Built hooked = Build<HookedRoom>(Grid(3, false));
    Built plain = Build(Grid(3, false));
    auto* room = static_cast<HookedRoom*>(hooked.mArray[4]);
    room->rNested = room;
    room->mNestedCount = 2;
    room->rNestedRooms = hooked.mArray.data();
    room->BuildPathing(9, hooked.mArray.data());
    plain.mArray[4]->BuildPathing(9, plain.mArray.data());
    ASSERT_EQ(room->GetPathTableSize(), 9);
    for(int i = 0; i < 9; i++)
        EXPECT_EQ(room->GetPathTo(hooked.mArray[static_cast<size_t>(i)]->GetName())->mSteps,
                  plain.mArray[4]->GetPathTo(plain.mArray[static_cast<size_t>(i)]->GetName())->mSteps);
}

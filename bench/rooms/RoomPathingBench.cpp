// Path tables of a room level: every room of a square grid of rooms joined
// both ways to its four neighbours searches its shortest paths to all the
// others, as a level does when its rooms are finalised. The search is a
// depth-first walk that drops only paths no shorter than the best found,
// so a grid, with its many routes of equal length, is its hardest case.
// Reported, never failing.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
std::string Name(int x, int y) { return "R" + std::to_string(x) + "_" + std::to_string(y); }

void BM_PathTablesOfAGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<BrackenholdRoom*> rooms;
    for(int y = 0; y < side; y++)
        for(int x = 0; x < side; x++)
        {
            auto* room = new BrackenholdRoom();
            room->SetName(Name(x, y).c_str());
            room->SetPosition(x, y, 0);
            if(y > 0) room->SetConnectivity(kDirNorth, Name(x, y - 1).c_str());
            if(x < side - 1) room->SetConnectivity(kDirEast, Name(x + 1, y).c_str());
            if(y < side - 1) room->SetConnectivity(kDirSouth, Name(x, y + 1).c_str());
            if(x > 0) room->SetConnectivity(kDirWest, Name(x - 1, y).c_str());
            rooms.push_back(room);
        }
    const int count = static_cast<int>(rooms.size());
    for(BrackenholdRoom* room : rooms) room->BuildConnectivity(count, rooms.data());
    for(auto _ : state)
        for(BrackenholdRoom* room : rooms) room->BuildPathing(count, rooms.data());
    state.counters["rooms"] = count;
    for(BrackenholdRoom* room : rooms) delete room;
}
BENCHMARK(BM_PathTablesOfAGrid)->Arg(3)->Arg(5)->Arg(7)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();

// Path tables of a room level: every room of a square grid of rooms joined
// both ways to its four neighbours builds its table of shortest paths to all
// the others (one breadth-first search over the rooms' exits, each entry
// holding the target's name and its run of exits), as a level does when its
// rooms are finalised.
// Before the registered runs it prints the path tables' time against a floor
// measured in the same run: a breadth-first search from every room of the
// same grid, the least work that finds every shortest distance.
// Reported, never failing.
#include "BenchMain.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::string Name(int x, int y) { return "R" + std::to_string(x) + "_" + std::to_string(y); }

std::vector<BrackenholdRoom*> MakeGrid(int side)
{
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
    return rooms;
}

void BM_PathTablesOfAGrid(benchmark::State& state)
{
    std::vector<BrackenholdRoom*> rooms = MakeGrid(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(rooms.size());
    for(auto _ : state)
        for(BrackenholdRoom* room : rooms) room->BuildPathing(count, rooms.data());
    state.counters["rooms"] = count;
    for(BrackenholdRoom* room : rooms) delete room;
}
BENCHMARK(BM_PathTablesOfAGrid)->Arg(3)->Arg(5)->Arg(7)->Arg(10)->Arg(14)->Unit(benchmark::kMillisecond);

// The floor: all-pairs distances on the same grid by one breadth-first
// search per room over a plain neighbour table.
int BreadthFirstAllPairs(int side)
{
    const int count = side * side;
    std::vector<int> distance(count), queue(count);
    int total = 0;
    for(int start = 0; start < count; start++)
    {
        std::fill(distance.begin(), distance.end(), -1);
        int head = 0, tail = 0;
        distance[start] = 0;
        queue[tail++] = start;
        while(head < tail)
        {
            const int at = queue[head++];
            const int x = at % side, y = at / side;
            const int next[4] = {y > 0 ? at - side : -1, x < side - 1 ? at + 1 : -1, y < side - 1 ? at + side : -1,
                                 x > 0 ? at - 1 : -1};
            for(int n : next)
                if(n >= 0 && distance[n] < 0)
                {
                    distance[n] = distance[at] + 1;
                    queue[tail++] = n;
                }
        }
        total += distance[count - 1 - start];
    }
    return total;
}

template <typename Work>
double MedianMicroseconds(int rounds, Work work)
{
    std::vector<double> times;
    for(int i = 0; i < rounds; i++)
    {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void PrintAgainstFloor()
{
    const int side = 10;
    std::vector<BrackenholdRoom*> rooms = MakeGrid(side);
    const int count = static_cast<int>(rooms.size());
    const double tables = MedianMicroseconds(9, [&] {
        for(BrackenholdRoom* room : rooms) room->BuildPathing(count, rooms.data());
    });
    for(BrackenholdRoom* room : rooms) delete room;
    const double floor = MedianMicroseconds(201, [&] { benchmark::DoNotOptimize(BreadthFirstAllPairs(side)); });
    printf("path tables of a %dx%d grid: %.1f us\n", side, side, tables);
    printf("breadth-first floor on the same grid: %.1f us\n", floor);
    printf("ratio path tables vs breadth-first floor: %.1f\n", tables / floor);
    fflush(stdout);
}
}

int main(int argc, char** argv) { return RunBenchmarksAfter(&PrintAgainstFloor, argc, argv); }

// Loop capture on the sphere grid when a sphere is collected: the worst
// layout for a path search (every other cell red, so red paths run
// everywhere), and a grid full of small captured blocks. The aim for the
// 32x32 all-red grid is under 1 ms a capture. Reported, never failing.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"
#include "Classes/World/BlueSphereLevel/SphereLoopCapture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// One blue sphere on an all-red wrapping grid, collected.
void BM_CaptureOnAllRedGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<int32_t> start(static_cast<size_t>(side) * side, BSL_RED);
    const int x = side / 2, y = side / 2;
    start[static_cast<size_t>(x) * side + y] = BSL_TOUCHED;
    std::vector<int32_t> grid;
    for(auto _ : state)
    {
        grid = start;
        benchmark::DoNotOptimize(CaptureSphereLoops(grid.data(), side, side, x, y));
    }
    state.counters["cells"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_CaptureOnAllRedGrid)->Arg(16)->Arg(24)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

// Red lattice lines every fourth row and column with 3x3 blue blocks between
// them; the collected cell sits on a crossing, so four blocks are captured.
void BM_CaptureOnLattice(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<int32_t> start(static_cast<size_t>(side) * side);
    for(int x = 0; x < side; x++)
        for(int y = 0; y < side; y++)
            start[static_cast<size_t>(x) * side + y] = (x % 4 == 0 || y % 4 == 0) ? BSL_RED : BSL_BLUE;
    std::vector<int32_t> grid;
    for(auto _ : state)
    {
        grid = start;
        grid[static_cast<size_t>(4) * side + 4] = BSL_TOUCHED;
        benchmark::DoNotOptimize(CaptureSphereLoops(grid.data(), side, side, 4, 4));
    }
    state.counters["cells"] = static_cast<double>(side) * side;
}
BENCHMARK(BM_CaptureOnLattice)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();

// Building the ray-collision lines of a 200x200 collision grid (a cave-like
// map: walls around, scattered blocks and shaped tiles), reading the same
// engine back from its cached lump, and answering 10,000 line-of-sight
// queries on it. Reported, never failing. Before the benchmarks it prints the
// build's cost per grid cell on a small and a large map of the same kind and
// their ratio (a build linear in the map's cells keeps it near 1).
#include "RayGrids.h"

#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "CoreClasses/Files/VirtualFile.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int cxSide = 200;

// Walls around, scattered blocks and shaped tiles.
void MakeCave(quilltest::TestGrid& grid, int side)
{
    grid.Randomize(2024, 0.8);
    for(int i = 0; i < side; i++) grid.Set(i, 0, 1).Set(i, side - 1, 1).Set(0, i, 1).Set(side - 1, i, 1);
}

quilltest::TestGrid& CaveGrid()
{
    static quilltest::TestGrid xGrid(cxSide, cxSide);
    static bool xMade = false;
    if(xMade) return xGrid;
    xMade = true;
    MakeCave(xGrid, cxSide);
    return xGrid;
}

// Median microseconds per cell of building the lines of a side x side cave.
double BuildMicrosecondsPerCell(int side, int rounds)
{
    quilltest::TestGrid grid(side, side);
    MakeCave(grid, side);
    std::vector<double> times;
    for(int i = 0; i < rounds; i++)
    {
        auto start = std::chrono::steady_clock::now();
        RayCollisionEngine engine;
        engine.BuildWith(grid.Pack());
        benchmark::DoNotOptimize(engine.GetLinesTotal());
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2] / (static_cast<double>(side) * side);
}

void PrintBuildScaling()
{
    const double small = BuildMicrosecondsPerCell(50, 201);
    const double large = BuildMicrosecondsPerCell(800, 7);
    printf("build per cell at 50x50: %.3f us\n", small);
    printf("build per cell at 800x800: %.3f us\n", large);
    printf("ratio 800x800 vs 50x50 per cell: %.2f\n", large / small);
    fflush(stdout);
}

RayCollisionEngine& BuiltEngine()
{
    static RayCollisionEngine xEngine;
    if(!xEngine.IsReady()) xEngine.BuildWith(CaveGrid().Pack());
    return xEngine;
}

void BM_BuildFromGrid(benchmark::State& state)
{
    const CollisionPack& pack = CaveGrid().Pack();
    int lines = 0;
    for(auto _ : state)
    {
        RayCollisionEngine engine;
        engine.BuildWith(pack);
        lines = engine.GetLinesTotal();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_BuildFromGrid)->Unit(benchmark::kMillisecond);

void BM_ReadCachedLump(benchmark::State& state)
{
    uint32_t size = 0;
    uint8_t* data = BuiltEngine().CreateDataBuffer(size);
    const std::string path = "/tmp/quill_bench_rce_" + std::to_string(static_cast<long>(getpid())) + ".bin";
    FILE* file = fopen(path.c_str(), "wb");
    if(file)
    {
        fwrite(data, 1, size, file);
        fclose(file);
    }
    free(data);
    for(auto _ : state)
    {
        VirtualFile input(path.c_str(), true);
        input.Seek(10);
        RayCollisionEngine engine;
        engine.ReadFromFile(&input);
        benchmark::DoNotOptimize(engine.IsReady());
    }
    state.counters["bytes"] = size;
    remove(path.c_str());
}
BENCHMARK(BM_ReadCachedLump)->Unit(benchmark::kMillisecond);

// 10,000 rays of up to 10 tiles from random points, as enemies looking for
// the player do.
void BM_TenThousandQueries(benchmark::State& state)
{
    RayCollisionEngine& engine = BuiltEngine();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> where(16.0f, cxSide * 16.0f - 16.0f);
    std::uniform_real_distribution<float> reach(-160.0f, 160.0f);
    std::vector<float> rays;
    for(int i = 0; i < 10000; i++)
    {
        float x = where(rng), y = where(rng);
        rays.insert(rays.end(), {x, y, x + reach(rng), y + reach(rng)});
    }
    for(auto _ : state)
    {
        float sum = 0.0f;
        for(size_t i = 0; i < rays.size(); i += 4)
        {
            float x, y;
            engine.GetShortestIntercept(rays[i], rays[i + 1], rays[i + 2], rays[i + 3], x, y);
            sum += x + y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandQueries)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv) { return RunBenchmarksAfter(&PrintBuildScaling, argc, argv); }

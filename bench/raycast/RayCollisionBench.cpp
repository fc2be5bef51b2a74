// Building the ray-collision lines of a 200x200 collision grid (a cave-like
// map: walls around, scattered blocks and shaped tiles), reading the same
// engine back from its cached lump, and answering 10,000 line-of-sight
// queries on it. Reported, never failing.
#include "RayGrids.h"

#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int cxSide = 200;

quilltest::TestGrid& CaveGrid()
{
    static quilltest::TestGrid xGrid(cxSide, cxSide);
    static bool xMade = false;
    if(xMade) return xGrid;
    xMade = true;
    xGrid.Randomize(2024, 0.8);
    for(int i = 0; i < cxSide; i++)
    {
        xGrid.Set(i, 0, 1).Set(i, cxSide - 1, 1).Set(0, i, 1).Set(cxSide - 1, i, 1);
    }
    return xGrid;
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

BENCHMARK_MAIN();

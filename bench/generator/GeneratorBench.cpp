// What a random level costs: in play the transition runs every step of the
// generator within one logic tick. Reported, never failing.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Global/Global.h"

#include <benchmark/benchmark.h>

namespace
{
struct NoiseScope
{
    NoiseScope()
    {
        Global::ZeroForTests();
        QuillmossPerlin::xgStatic = new QuillmossPerlin();
    }
    ~NoiseScope()
    {
        delete QuillmossPerlin::xgStatic;
        QuillmossPerlin::xgStatic = nullptr;
        AdventureLevelGenerator::ResetStatics();
    }
};

// Steps 1 to 6 for one seed (step 7 needs an atlas).
void BM_GenerateLevel(benchmark::State& state)
{
    NoiseScope scope;
    uint32_t seed = static_cast<uint32_t>(state.range(0));
    for(auto _ : state)
    {
        AdventureLevelGenerator generator;
        generator.SetSeed(seed);
        generator.RunStepsTo(6);
        benchmark::DoNotOptimize(generator.GetGenerationStep());
    }
}
BENCHMARK(BM_GenerateLevel)->Arg(9)->Arg(2026)->Arg(31337)->Unit(benchmark::kMillisecond);

// The flood every step leans on, over a finished map.
void BM_Flood(benchmark::State& state)
{
    NoiseScope scope;
    AdventureLevelGenerator generator;
    generator.SetSeed(2026);
    generator.RunStepsTo(3);
    const ALGRoom* room = generator.GetRoom(0);
    for(auto _ : state) generator.MarkTilesByRange(room->mX, room->mY, 1);
    state.counters["tiles"] = generator.GetWidth() * generator.GetHeight();
}
BENCHMARK(BM_Flood)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();

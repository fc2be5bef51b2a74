// The cost of one tick of a skeletal figure (the sample's Bramble): the
// animation advanced by 1/60 s, posed from its setup, its world transforms
// worked out and every slot's world vertices taken, once playing one
// animation and once while a switch blends two.
#include "Skeleton.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
struct Figure
{
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
    bool Load()
    {
        std::string error;
        const std::string folder = QUILL_SKELETON_FOLDER;
        atlas = skel::Atlas::Load(folder + "/skeleton.atlas", skel::PageHooks(), error);
        if(atlas) data = skel::SkeletonData::Load(folder + "/skeleton.json", *atlas, error);
        if(!data) fprintf(stderr, "bench_skeleton: %s\n", error.c_str());
        return data != nullptr;
    }
};

void Tick(benchmark::State& state, bool blending)
{
    Figure figure;
    if(!figure.Load())
    {
        state.SkipWithError("the sample's figure did not load");
        return;
    }
    skel::MixTable mixes(*figure.data);
    mixes.defaultMix = 1e9f; // a blend that never ends
    skel::AnimationState playback(mixes);
    skel::Skeleton skeleton(*figure.data);
    playback.Play("Idle", true);
    if(blending) playback.Play("Talk", true);
    std::vector<float> out(2048);
    for(auto _ : state)
    {
        playback.Advance(1.0f / 60.0f);
        playback.Apply(skeleton);
        skeleton.ComputeWorld();
        for(size_t slot = 0; slot < skeleton.slots.size(); slot++)
            benchmark::DoNotOptimize(skeleton.WorldVertices(static_cast<int>(slot), out.data(), out.size()));
    }
}

void BM_FigureTick(benchmark::State& state) { Tick(state, false); }
void BM_FigureTickWhileBlending(benchmark::State& state) { Tick(state, true); }
}

BENCHMARK(BM_FigureTick);
BENCHMARK(BM_FigureTickWhileBlending);
BENCHMARK_MAIN();

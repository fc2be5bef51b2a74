// The cost of one tick of a skeletal figure (the sample's Bramble): the
// animation advanced by 1/60 s, posed from its setup, its world transforms
// worked out and every slot's world vertices taken, once playing one
// animation and once while a switch blends two. Before the registered runs
// it prints the tick against a floor measured in the same run: one 2x3
// transform of as many points as the figure has world vertices, the least
// arithmetic that puts them in the world.
#include "BenchMain.h"
#include "Skeleton.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

template <typename Work>
double MedianNanoseconds(int rounds, int repeats, Work work)
{
    std::vector<double> times;
    for(int i = 0; i < rounds; i++)
    {
        auto start = std::chrono::steady_clock::now();
        for(int r = 0; r < repeats; r++) work();
        times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                        repeats);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void PrintAgainstFloor()
{
    Figure figure;
    if(!figure.Load()) return;
    skel::MixTable mixes(*figure.data);
    skel::AnimationState playback(mixes);
    skel::Skeleton skeleton(*figure.data);
    playback.Play("Idle", true);
    std::vector<float> out(2048);
    size_t floats = 0;
    playback.Apply(skeleton);
    skeleton.ComputeWorld();
    for(size_t slot = 0; slot < skeleton.slots.size(); slot++)
        floats += skeleton.WorldVertices(static_cast<int>(slot), out.data(), out.size());
    const double tick = MedianNanoseconds(31, 200, [&] {
        playback.Advance(1.0f / 60.0f);
        playback.Apply(skeleton);
        skeleton.ComputeWorld();
        for(size_t slot = 0; slot < skeleton.slots.size(); slot++)
            benchmark::DoNotOptimize(skeleton.WorldVertices(static_cast<int>(slot), out.data(), out.size()));
    });
    std::vector<float> points(std::max<size_t>(floats, 2), 1.0f), moved(points.size());
    float m[6] = {0.9f, -0.1f, 0.1f, 0.9f, 3.0f, 4.0f};
    const double floor = MedianNanoseconds(31, 200, [&] {
        for(size_t i = 0; i + 1 < points.size(); i += 2)
        {
            moved[i] = m[0] * points[i] + m[2] * points[i + 1] + m[4];
            moved[i + 1] = m[1] * points[i] + m[3] * points[i + 1] + m[5];
        }
        benchmark::DoNotOptimize(moved.data());
        benchmark::ClobberMemory();
        m[4] += 0.001f;
    });
    printf("figure tick: %.0f ns for %zu world vertices\n", tick, floats / 2);
    printf("transform floor for as many vertices: %.0f ns\n", floor);
    printf("ratio tick vs transform floor: %.1f\n", tick / floor);
    fflush(stdout);
}
}

BENCHMARK(BM_FigureTick);
BENCHMARK(BM_FigureTickWhileBlending);

int main(int argc, char** argv) { return RunBenchmarksAfter(&PrintAgainstFloor, argc, argv); }

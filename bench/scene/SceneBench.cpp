// Drawing costs on the booted sample game: a canvas frame of 2,000 bitmaps,
// a frame of 200 lines of text (wall time, the frame finished with glFinish),
// and boot time with and without the loading screen. Reported, never
// failing. The short frame benchmark is also what bench.sh runs under
// callgrind, counting only DrawBitmapFrame.
#include "EngineHarness.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// One booted engine shared by the frame benchmarks; the boot benchmarks
// release it first, since the engine's managers are global.
std::unique_ptr<quilltest::EngineHarness> xEngine;
bool xBooted = false;
AmberBitmap* xSprite = nullptr;

quilltest::EngineHarness* Engine()
{
    if(!xEngine)
    {
        xEngine.reset(new quilltest::EngineHarness("sample"));
        xBooted = xEngine->Boot();
    }
    return xBooted ? xEngine.get() : nullptr;
}

void ReleaseEngine()
{
    delete xSprite;
    xSprite = nullptr;
    xEngine.reset();
    xBooted = false;
}

AmberBitmap* Sprite()
{
    AmberBitmap*& sprite = xSprite;
    if(!sprite)
    {
        std::vector<uint8_t> pixels(32 * 32 * 4);
        for(size_t i = 0; i < pixels.size(); i += 4)
        {
            pixels[i] = static_cast<uint8_t>(i * 7);
            pixels[i + 1] = static_cast<uint8_t>(i * 3);
            pixels[i + 2] = 200;
            pixels[i + 3] = (i / 4) % 5 ? 255 : 0;
        }
        sprite = new AmberBitmap(pixels.data(), 32, 32);
    }
    return sprite;
}

void BeginFrame()
{
    DisplayManager::LetterboxOffsets();
    DisplayManager::StdOrtho();
    glDisable(GL_STENCIL_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    QuillmossColor::SetMixer(1, 1, 1, 1);
}

void EndFrame()
{
    DisplayManager::CleanOrtho();
    glFinish();
}
}

namespace quillbench
{
// 2,000 bitmaps spread over the canvas, every fourth one mirrored.
__attribute__((noinline)) void DrawBitmaps(AmberBitmap* sprite)
{
    BeginFrame();
    for(int i = 0; i < 2000; i++)
    {
        const float x = static_cast<float>((i * 37) % 1334);
        const float y = static_cast<float>((i * 53) % 736);
        sprite->Draw(x, y, i % 4 == 0 ? 1 : 0);
    }
    EndFrame();
}

// The same frame under the name bench.sh's callgrind run counts.
__attribute__((noinline)) void DrawBitmapFrame(AmberBitmap* sprite) { DrawBitmaps(sprite); }

// 200 lines of text in the system font, at a size that fits them all.
__attribute__((noinline)) void DrawTextFrame(AmberFont* font)
{
    BeginFrame();
    for(int i = 0; i < 200; i++)
        font->DrawText(10.0f + (i % 2) * 683.0f, (i / 2) * 7.5f, 0, 0.25f,
                       "The quick brown fox jumps over the lazy dog 0123456789");
    EndFrame();
}
}

namespace
{
void BM_FrameOf2000Bitmaps(benchmark::State& state)
{
    if(!Engine())
    {
        state.SkipWithError("boot failed");
        return;
    }
    AmberBitmap* sprite = Sprite();
    for(auto _ : state) quillbench::DrawBitmapFrame(sprite);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameOf2000Bitmaps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameOf200TextLines(benchmark::State& state)
{
    if(!Engine() || !Global::Shared()->mSystemFont)
    {
        state.SkipWithError("boot failed");
        return;
    }
    AmberFont* font = Global::Shared()->mSystemFont;
    for(auto _ : state) quillbench::DrawTextFrame(font);
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FrameOf200TextLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// A few frames only: the run bench.sh counts instructions of under callgrind.
// One frame is drawn first, uncounted: the software GL compiles the code it
// draws the batch's quads with the first time it meets their state, once a
// process, and the counted frames are the frames after it.
void BM_ShortBitmapFrame(benchmark::State& state)
{
    if(!Engine())
    {
        state.SkipWithError("boot failed");
        return;
    }
    AmberBitmap* sprite = Sprite();
    quillbench::DrawBitmaps(sprite);
    for(auto _ : state) quillbench::DrawBitmapFrame(sprite);
}
BENCHMARK(BM_ShortBitmapFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From nothing to the first tick, the sample drawing its loading screen
// while the boot scripts load; and the same boot with its loading archive
// removed, where the screen never draws.
void Boot(benchmark::State& state, bool withLoadingScreen)
{
    ReleaseEngine();
    for(auto _ : state)
    {
        state.PauseTiming();
        auto* engine = new quilltest::EngineHarness("sample");
        if(!withLoadingScreen) std::remove((engine->Dir() + "/Data/Loading.alf").c_str());
        state.ResumeTiming();
        const bool booted = engine->Boot();
        if(booted) engine->Tick();
        state.PauseTiming();
        engine->Shutdown();
        delete engine;
        state.ResumeTiming();
        if(!booted)
        {
            state.SkipWithError("boot failed");
            return;
        }
    }
}
void BM_BootWithLoadingScreen(benchmark::State& state) { Boot(state, true); }
void BM_BootWithoutLoadingScreen(benchmark::State& state) { Boot(state, false); }
BENCHMARK(BM_BootWithLoadingScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BootWithoutLoadingScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

BENCHMARK_MAIN();

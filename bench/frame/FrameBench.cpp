// One frame of a sprite-and-text scene on the booted sample game, ending in
// a swap, in the 1366x768 window with vsync off: one 32x32 image drawn 2,000
// times at fixed random places and 200 lines of text (4 columns of 50 rows,
// 15 px apart). It prints the mean wall time, process CPU time and main
// thread CPU time per frame, with batching on and off. Reported, never
// failing; bench.sh runs it beside the peer's same frame.
//   QUILL_FRAME_WARMUP (10)  frames drawn before measuring
//   QUILL_FRAMES (300)       frames measured
//   QUILL_FRAME_ONLY=1       measure the batched frames only (for callgrind)
#include "EngineHarness.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/QuadBatch.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace
{
constexpr int cxSprites = 2000;
constexpr int cxLines = 200;

int EnvInt(const char* name, int fallback)
{
    const char* value = getenv(name);
    return (value && *value) ? atoi(value) : fallback;
}

double Seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The peer's image: red across, green down, a bright opaque edge and a
// translucent inside.
std::vector<uint8_t> SpritePixels()
{
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for(int y = 0; y < 32; y++)
        for(int x = 0; x < 32; x++)
        {
            const bool edge = x == 0 || y == 0 || x == 31 || y == 31;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * 32 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / 31);
            p[1] = static_cast<uint8_t>(y * 255 / 31);
            p[2] = edge ? 255 : 128;
            p[3] = edge ? 255 : 204;
        }
    return pixels;
}

struct Scene
{
    AmberBitmap* mSprite = nullptr;
    AmberFont* mFont = nullptr;
    float mX[cxSprites];
    float mY[cxSprites];
    char mLines[cxLines][64];
};

// Set up, cleared and swapped as the engine's render pass does it.
void DrawFrame(Scene& scene)
{
    DisplayManager::StartCanvasFrame();
    glEnable(GL_TEXTURE_2D);
    QuillmossColor::ClearMixer();
    for(int i = 0; i < cxSprites; i++) scene.mSprite->Draw(scene.mX[i], scene.mY[i]);
    for(int i = 0; i < cxLines; i++) scene.mFont->DrawText((i / 50) * 340.0f, (i % 50) * 15.0f, scene.mLines[i]);
    Global::Shared()->mDisplayManager->SwapBuffers();
    DisplayManager::CleanOrtho();
}

struct Figures
{
    double mWallMs, mCpuMs, mMainMs;
    int mDraws;
};

Figures Measure(Scene& scene, int warmup, int frames)
{
    for(int i = 0; i < warmup; i++) DrawFrame(scene);
    quadbatch::ResetDrawsIssued();
    const double t0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 m0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for(int i = 0; i < frames; i++) DrawFrame(scene);
    const double t1 = Seconds(CLOCK_MONOTONIC), c1 = Seconds(CLOCK_PROCESS_CPUTIME_ID),
                 m1 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    return Figures{(t1 - t0) * 1000.0 / frames, (c1 - c0) * 1000.0 / frames, (m1 - m0) * 1000.0 / frames,
                   frames ? quadbatch::DrawsIssued() / frames : 0};
}
}

int main()
{
    const int warmup = EnvInt("QUILL_FRAME_WARMUP", 10);
    const int frames = EnvInt("QUILL_FRAMES", 300);
    const bool onlyBatched = EnvInt("QUILL_FRAME_ONLY", 0) != 0;
    quilltest::EngineHarness engine("sample");
    if(!engine.Boot() || !Global::Shared()->mDisplayManager)
    {
        printf("bench_frame: the sample game did not boot:\n%s\n", engine.Diagnostics().c_str());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);

    Scene* scene = new Scene();
    const std::vector<uint8_t> pixels = SpritePixels();
    scene->mSprite = new AmberBitmap(pixels.data(), 32, 32);
    scene->mFont = new AmberFont();
    scene->mFont->ConstructWith((engine.Dir() + "/Data/UIFont.ttf").c_str(), 12, 0);
    srand(12345);
    for(int i = 0; i < cxSprites; i++)
    {
        scene->mX[i] = static_cast<float>(rand() % (1366 - 32 + 1));
        scene->mY[i] = static_cast<float>(rand() % (768 - 32 + 1));
    }
    for(int i = 0; i < cxLines; i++)
        snprintf(scene->mLines[i], sizeof(scene->mLines[i]), "Line %03d: the quick brown fox jumps over the lazy dog",
                 i + 1);

    const Figures batched = Measure(*scene, warmup, frames);
    printf("frame-batched wall_ms=%.3f cpu_ms=%.3f main_cpu_ms=%.3f draws=%d frames=%d\n", batched.mWallMs,
           batched.mCpuMs, batched.mMainMs, batched.mDraws, frames);
    if(!onlyBatched)
    {
        quadbatch::SetEnabled(false);
        const Figures direct = Measure(*scene, warmup, frames / 3 > 0 ? frames / 3 : 1);
        quadbatch::SetEnabled(true);
        printf("frame-quad-by-quad wall_ms=%.3f cpu_ms=%.3f main_cpu_ms=%.3f\n", direct.mWallMs, direct.mCpuMs,
               direct.mMainMs);
    }
    fflush(stdout);
    delete scene->mFont;
    delete scene->mSprite;
    delete scene;
    engine.Shutdown();
    return 0;
}

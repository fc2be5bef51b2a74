// Drawing cost of a battle on the booted sample game: one frame of a turn
// (veil, combatants, bars, strip, status blocks) and one with the player bar
// and the inspector over it, on the sample's own battle interface. Wall time,
// each frame finished with glFinish. Reported, never failing.
#include "EngineHarness.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DisplayManager.h"

#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One booted engine serves both benchmarks, so the boot and the battle's setup are paid once,
// outside the timed loops.
std::unique_ptr<quilltest::EngineHarness> xEngine;
bool xReady = false;

// An opaque single-colour image, four bytes a pixel: 160 by 160 takes 102,400 bytes. The caller
// takes charge of the returned bitmap.
AmberBitmap* Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for(size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    return new AmberBitmap(pixels.data(), w, h);
}

// Three party members against three enemies, past the introduction.
const char* kBattle = R"(
local function fnMember(sName, bEnemy, iInit)
    if(bEnemy) then AdvCombat_SetProperty("Register Enemy", sName, 0)
    else AdvCombat_SetProperty("Register Party Member", sName) end
    AdvCombatEntity_SetProperty("Display Name", sName)
    AdvCombatEntity_SetProperty("Statistic", 0, 0, 100)
    AdvCombatEntity_SetProperty("Statistic", 0, 7, iInit)
    AdvCombatEntity_SetProperty("Recompute Stats")
    AdvCombatEntity_SetProperty("Health", 70)
    AdvCombatEntity_SetProperty("Combat Portrait", "Root/Images/Bench/Faces/Face")
    AdvCombatEntity_SetProperty("Turn Icon", "Root/Images/Bench/Faces/Icon")
    AdvCombatEntity_SetProperty("UI Render Position", 4, 49, 510)
    DL_PopActiveObject()
end
for i = 0, 2 do
    fnMember("Member" .. i, false, 500 - i)
    AdvCombat_SetProperty("Party Slot", i, "Member" .. i)
end
AdvCombat_SetProperty("Reinitialize")
AdvCombat_SetProperty("Activate")
for i = 0, 2 do fnMember("Foe" .. i, true, 0) end
)";

// Sets the battle up on the first call and hands out the same one afterwards; null when it could
// not be made. xEngine is set before the first step that can fail and xReady after the last, so a
// failed setup is not tried again: later calls return null at once.
AdvCombat* Battle()
{
    if(xEngine) return xReady ? AdvCombat::Fetch() : nullptr;
    xEngine.reset(new quilltest::EngineHarness("sample"));
    if(!xEngine->Boot()) return nullptr;
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/Bench/Faces/");
    // Both images go in before the script runs, since it names them by these paths for every
    // combatant.
    library->RegisterPointer("Root/Images/Bench/Faces/Face", Solid(160, 160, 40, 80, 200), &AmberBitmap::DeleteThis);
    library->RegisterPointer("Root/Images/Bench/Faces/Icon", Solid(40, 40, 200, 80, 40), &AmberBitmap::DeleteThis);
    AdvCombat::Fetch()->Construct();
    const std::string script = xEngine->Dir() + "/BenchBattle.lua";
    FILE* out = fopen(script.c_str(), "w");
    if(!out) return nullptr;
    fputs(kBattle, out);
    fclose(out);
    LuaManager::Fetch()->ExecuteLuaFile(script.c_str());
    for(int i = 0; i < 60; i++) AdvCombat::Fetch()->Update();
    // A party that is not three strong means the script did not do its work; the benchmarks then
    // skip instead of timing some other screen.
    xReady = AdvCombat::Fetch()->GetCombatPartyCount() == 3;
    return xReady ? AdvCombat::Fetch() : nullptr;
}

// Sets the projection, clears the buffers and puts blending and the colour mixer in a known state,
// so no frame depends on what the one before left set. Each call needs an EndFrame, which undoes
// the projection.
void BeginFrame()
{
    DisplayManager::LetterboxOffsets();
    DisplayManager::StdOrtho();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    QuillmossColor::SetMixer(1, 1, 1, 1);
}

void EndFrame()
{
    DisplayManager::CleanOrtho();
    // OpenGL may only queue the draw calls; waiting here puts their execution inside the frame's
    // time.
    glFinish();
}

void BM_BattleFrame(benchmark::State& state)
{
    AdvCombat* combat = Battle();
    if(!combat)
    {
        state.SkipWithError("the battle could not be set up");
        return;
    }
    // No Update in the loop: the battle's logic stands still and the time is drawing alone.
    for(auto _ : state)
    {
        BeginFrame();
        combat->Render();
        EndFrame();
    }
}
// Real time, because processor time could leave out the wait in glFinish.
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleFrameWithPlayerBarAndInspector(benchmark::State& state)
{
    AdvCombat* combat = Battle();
    if(!combat)
    {
        state.SkipWithError("the battle could not be set up");
        return;
    }
    combat->ActivateInspector();
    // Steps the inspector 25 updates in before the timing starts, so its first updates are not
    // part of the measurement.
    for(int i = 0; i < 25; i++) combat->Update();
    for(auto _ : state)
    {
        BeginFrame();
        combat->Render();
        combat->RenderPlayerBar();
        EndFrame();
    }
    // The battle is shared, so the inspector is closed again for whatever draws it next.
    combat->DeactivateInspector();
}
BENCHMARK(BM_BattleFrameWithPlayerBarAndInspector)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the engine while main is still running, not among the static destructors at exit,
    // where the order against other files' statics is not fixed.
    xEngine.reset();
    return 0;
}

// Boot time of the sample game and the cost of one call through an engine
// Lua function against a bare Lua C function. Reported, never failing.
#include "EngineHarness.h"
#include "LuaTestState.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace
{
// From nothing to the first logic tick: the whole boot sequence on the
// sample game (platform library, window, managers, boot scripts), then one
// tick.
void BM_BootToFirstTick(benchmark::State& state)
{
    for(auto _ : state)
    {
        quilltest::EngineHarness engine("sample");
        if(!engine.Boot())
        {
            state.SkipWithError("boot failed");
            return;
        }
        engine.Tick();
        state.PauseTiming();
        engine.Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BootToFirstTick)->Unit(benchmark::kMillisecond)->Iterations(5);

int BareFunction(lua_State* L)
{
    lua_pushinteger(L, 1);
    return 1;
}

// Both loops run in the same Lua state, so the difference is the cost the
// engine's function adds over a bare C function.
void RunLoop(benchmark::State& state, const char* function)
{
    quilltest::LuaTestState lua;
    lua_register(lua.L(), "BareFunction", &BareFunction);
    std::string source = std::string("local f = ") + function + "\nfor i = 1, 100000 do f() end\n";
    for(auto _ : state)
        if(!lua.Run(source)) state.SkipWithError(lua.LastError().c_str());
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_LuaCallBare(benchmark::State& state) { RunLoop(state, "BareFunction"); }
void BM_LuaCallEngine(benchmark::State& state) { RunLoop(state, "LM_GetNumOfArgs"); }
BENCHMARK(BM_LuaCallBare);
BENCHMARK(BM_LuaCallEngine);
}

BENCHMARK_MAIN();

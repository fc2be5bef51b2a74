// One row of the combat's setter (a table of about sixty rows) called from
// Lua against a bare Lua C function given the same argument, in one run; and
// a plain script loop with and without the quit-request hook the Lua manager
// installs. The last lines printed are their ratios. Reported, never failing.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/Game/MapManager.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int cxCalls = 100000;

int BareFunction(lua_State*) { return 0; }

void RunCalls(benchmark::State& state, const char* function)
{
    quilltest::LuaTestState lua;
    Global::Shared()->mMapManager = new MapManager();
    if(!AdvCombat::Fetch()) state.SkipWithError("no combat");
    lua_register(lua.L(), "BareFunction", &BareFunction);
    // A cheap row from the middle of the table that acts on the live combat.
    std::string source = std::string("local f = ") + function + "\nfor i = 1, " + std::to_string(cxCalls) +
                         " do f('Mark Handled Action') end\n";
    for(auto _ : state)
        if(!lua.Run(source)) state.SkipWithError(lua.LastError().c_str());
    state.SetItemsProcessed(state.iterations() * cxCalls);
    delete Global::Shared()->mMapManager;
    Global::Shared()->mMapManager = nullptr;
}

void BM_BareCall(benchmark::State& state) { RunCalls(state, "BareFunction"); }
void BM_CombatPropertyCall(benchmark::State& state) { RunCalls(state, "AdvCombat_SetProperty"); }
BENCHMARK(BM_BareCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatPropertyCall)->Unit(benchmark::kMicrosecond);

// Ten million instructions or so of arithmetic, hooked as the engine runs
// scripts (argument 1) or with the hook taken off (argument 0).
void BM_ScriptLoop(benchmark::State& state)
{
    quilltest::LuaTestState lua;
    if(state.range(0) == 0) lua_sethook(lua.L(), nullptr, 0, 0);
    const std::string source = "local n = 0 for i = 1, 2000000 do n = n + i % 7 end";
    for(auto _ : state)
        if(!lua.Run(source)) state.SkipWithError(lua.LastError().c_str());
}
BENCHMARK(BM_ScriptLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The console report, keeping each benchmark's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for(const Run& run : runs)
            if(run.run_type == Run::RT_Iteration && !run.error_occurred)
                mTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> mTimes;
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if(benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto bare = reporter.mTimes.find("BM_BareCall");
    auto property = reporter.mTimes.find("BM_CombatPropertyCall");
    if(bare != reporter.mTimes.end() && property != reporter.mTimes.end() && bare->second > 0.0)
        printf("property call / bare call: %.2f\n", property->second / bare->second);
    auto plain = reporter.mTimes.find("BM_ScriptLoop/0");
    auto hooked = reporter.mTimes.find("BM_ScriptLoop/1");
    if(plain != reporter.mTimes.end() && hooked != reporter.mTimes.end() && plain->second > 0.0)
        printf("hooked loop / plain loop: %.3f\n", hooked->second / plain->second);
    return 0;
}

// Boot time of the sample game and the cost of one call through an engine
// Lua function against a bare Lua C function; then boot to the first frame
// from exec, as ratios to a bare SDL window program and to the peer's boot to
// its first draw, measured in the same run. Reported, never failing.
//   QUILL_BOOT_RUNS (10)   runs of each program, after one untimed run
//   QUILL_PEER_GAMES       folder of the peer's games (its "boot" game is used)
//   QUILL_PEER_COMMAND     the peer's program (bench.sh sets both)
#include "EngineHarness.h"
#include "LuaTestState.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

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

namespace
{
long long MonoNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run
{
    bool mOk = false;
    long long mStartNs = 0;
    long long mEndNs = 0;
    std::string mOut;
};

// Runs a program in a folder with its standard output captured and its
// errors discarded, from just before the fork to its exit.
Run Spawn(const std::vector<std::string>& args, const std::string& dir, const char* t0Variable)
{
    Run run;
    int out[2];
    if(pipe(out) != 0) return run;
    std::vector<char*> argv;
    for(const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    run.mStartNs = MonoNs();
    const pid_t pid = fork();
    if(pid == 0)
    {
        if(t0Variable) setenv(t0Variable, std::to_string(run.mStartNs).c_str(), 1);
        if(chdir(dir.c_str()) != 0) _exit(127);
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if(null >= 0) dup2(null, 2);
        close(out[0]);
        close(out[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    if(pid < 0)
    {
        close(out[0]);
        return run;
    }
    char buffer[4096];
    ssize_t n;
    while((n = read(out[0], buffer, sizeof(buffer))) > 0) run.mOut.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.mEndNs = MonoNs();
    run.mOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The number after "key" in a program's output; negative when missing.
double Field(const std::string& text, const char* key)
{
    const size_t at = text.find(key);
    if(at == std::string::npos) return -1.0;
    return atof(text.c_str() + at + strlen(key));
}

double Median(std::vector<double> values)
{
    if(values.empty()) return -1.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Milliseconds of each timed run that worked (after an untimed one), and
// how many failed; measure turns a run into its figure, negative for none.
struct Timed
{
    std::vector<double> mMs;
    int mFailed = 0;
};

template <typename Measure>
Timed Times(int runs, const std::vector<std::string>& args, const std::string& dir, const char* t0Variable,
            Measure measure)
{
    Timed timed;
    for(int i = 0; i <= runs; i++)
    {
        const Run run = Spawn(args, dir, t0Variable);
        const double ms = run.mOk ? measure(run) : -1.0;
        if(i == 0) continue;
        if(ms < 0.0) timed.mFailed++;
        else timed.mMs.push_back(ms);
    }
    return timed;
}

// " (k of n runs failed)" when some did.
std::string Failures(const Timed& timed)
{
    if(!timed.mFailed) return "";
    return " (" + std::to_string(timed.mFailed) + " of " + std::to_string(timed.mFailed + timed.mMs.size()) +
           " runs failed)";
}

void PrintBootRatios()
{
    const char* runsText = getenv("QUILL_BOOT_RUNS");
    const int runs = runsText && atoi(runsText) > 0 ? atoi(runsText) : 10;
    // A staged copy of the sample game to run in (the engine writes there).
    quilltest::EngineHarness scratch("sample");
    const Timed ours = Times(runs, {QUILL_BOOT_FIRST_FRAME}, scratch.Dir(), nullptr, [](const Run& run) {
        const double at = Field(run.mOut, "first-frame ns=");
        return at > 0.0 ? (at - static_cast<double>(run.mStartNs)) / 1e6 : -1.0;
    });
    const Timed bare = Times(runs, {QUILL_BOOT_BARE_WINDOW}, scratch.Dir(), nullptr,
                             [](const Run& run) { return static_cast<double>(run.mEndNs - run.mStartNs) / 1e6; });
    if(ours.mMs.empty())
    {
        printf("boot-first-frame: the engine did not reach its first frame%s\n", Failures(ours).c_str());
        return;
    }
    const double oursMs = Median(ours.mMs);
    printf("boot-first-frame-ms median=%.1f min=%.1f (exec to the main loop's first frame swapped, %zu runs)%s\n",
           oursMs, *std::min_element(ours.mMs.begin(), ours.mMs.end()), ours.mMs.size(), Failures(ours).c_str());
    if(bare.mMs.empty())
    {
        printf("boot ratio to a bare window: the bare window program failed%s\n", Failures(bare).c_str());
    }
    else
    {
        const double bareMs = Median(bare.mMs);
        printf("boot ratio to a bare window: %.2f (bare SDL window, context and one swap, exec to exit: %.1f ms; "
               "target 2.00)%s\n",
               oursMs / bareMs, bareMs, Failures(bare).c_str());
    }

    const char* games = getenv("QUILL_PEER_GAMES");
    const char* command = getenv("QUILL_PEER_COMMAND");
    if(!games || !*games || !command || !*command)
    {
        printf("boot ratio to the peer: no peer given (QUILL_PEER_GAMES, QUILL_PEER_COMMAND)\n");
        return;
    }
    const std::string peer = command;
    const Timed theirs = Times(runs, {peer, std::string(games) + "/boot"}, scratch.Dir(), "PEER_T0_NS",
                               [](const Run& run) { return Field(run.mOut, "exec_ms="); });
    if(theirs.mMs.empty())
    {
        printf("boot ratio to the peer: the peer's boot game did not run (%s %s/boot)\n", peer.c_str(), games);
        return;
    }
    const double theirMs = Median(theirs.mMs);
    printf("boot ratio to the peer: %.2f (the peer's exec to its first draw: %.1f ms; target 1.00)%s\n",
           oursMs / theirMs, theirMs, Failures(theirs).c_str());
}
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintBootRatios();
    return 0;
}

// Archive reading against reading the same file raw, and a property call
// through a family's dispatch table against a bare Lua C function.
// Reported, never failing.
#include "CoreClasses/Files/VirtualFile.h"
#include "LuaTestState.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

namespace
{
constexpr int cxLumps = 5000;

// A 5,000-lump archive written by the engine's own writer, made once.
const std::string& ArchivePath()
{
    static quilltest::ScratchDir xDir;
    static std::string xPath;
    if(!xPath.empty()) return xPath;
    xPath = xDir.File("Big.alf");
    // An empty archive to open, then every lump registered and written.
    FILE* file = fopen(xPath.c_str(), "wb");
    const char magic[] = "AmberLumpFile100";
    fwrite(magic, 1, 16, file);
    uint32_t zero = 0;
    fwrite(&zero, 4, 1, file);
    fclose(file);
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager manager;
    manager.Open(xPath.c_str());
    char name[32];
    for(int i = 0; i < cxLumps; i++)
    {
        snprintf(name, sizeof(name), "Lump%05i", i);
        RootLump* lump = AmberLumpManager::CreateLump(name);
        lump->mSize = 10 + 256;
        lump->mData = static_cast<uint8_t*>(calloc(lump->mSize, 1));
        memcpy(lump->mData, "DATA", 4);
        for(uint32_t b = 10; b < lump->mSize; b++) lump->mData[b] = static_cast<uint8_t>(i + b);
        lump->mOwnsData = true;
        manager.RegisterLump(lump);
    }
    manager.MergeLumps();
    manager.Write(xPath.c_str());
    return xPath;
}

void OpenAndReadEveryLump(benchmark::State& state, bool inMemory)
{
    const std::string& path = ArchivePath();
    std::vector<uint8_t> buffer(256);
    for(auto _ : state)
    {
        VirtualFile::xUseRAMLoading = inMemory;
        AmberLumpManager manager;
        manager.Open(path.c_str());
        for(int i = 0; i < static_cast<int>(manager.GetTotalLumps()); i++)
        {
            manager.SlotwiseSeek(i);
            manager.GetVirtualFile()->Read(buffer.data(), 1, 256);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * cxLumps);
}

void BM_ArchiveDriveMode(benchmark::State& state) { OpenAndReadEveryLump(state, false); }
void BM_ArchiveMemoryMode(benchmark::State& state) { OpenAndReadEveryLump(state, true); }

// The same file read whole with the C library, for the ratio.
void BM_RawFileRead(benchmark::State& state)
{
    const std::string& path = ArchivePath();
    std::vector<char> buffer(4 << 20);
    for(auto _ : state)
    {
        FILE* file = fopen(path.c_str(), "rb");
        size_t got = fread(buffer.data(), 1, buffer.size(), file);
        fclose(file);
        benchmark::DoNotOptimize(got);
    }
}

BENCHMARK(BM_RawFileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveDriveMode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveMemoryMode)->Unit(benchmark::kMicrosecond);

int BareFunction(lua_State* L)
{
    lua_pushnumber(L, 0.5);
    return 1;
}

void RunCalls(benchmark::State& state, const char* call)
{
    quilltest::LuaTestState lua;
    lua_register(lua.L(), "BareFunction", &BareFunction);
    std::string source = std::string("for i = 1, 100000 do local v = ") + call + " end\n";
    for(auto _ : state)
        if(!lua.Run(source)) state.SkipWithError(lua.LastError().c_str());
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_PropertyCallBare(benchmark::State& state) { RunCalls(state, "BareFunction('Default Music Volume')"); }
void BM_PropertyCallDispatch(benchmark::State& state) { RunCalls(state, "AudioManager_GetProperty('Default Music Volume')"); }
BENCHMARK(BM_PropertyCallBare);
BENCHMARK(BM_PropertyCallDispatch);
}

BENCHMARK_MAIN();

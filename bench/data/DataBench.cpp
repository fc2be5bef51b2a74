// Archive reading against reading the same file raw, and a property call
// through a family's dispatch table against a bare Lua C function.
// Reported, never failing. Before the benchmarks it prints, from one run,
// the raw read, opening the archive and reading every lump in each mode,
// and each mode's ratio to the raw read (the aim is at most 1.5).
#include "CoreClasses/Files/VirtualFile.h"
#include "LuaTestState.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"
#include "TestSupport.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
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

// Opens the archive and reads every lump, taking the last byte of each.
void OpenAndReadAll(const std::string& path, bool inMemory, ReadBuffer& buffer)
{
    VirtualFile::xUseRAMLoading = inMemory;
    AmberLumpManager manager;
    manager.Open(path.c_str());
    unsigned sum = 0;
    for(int i = 0; i < static_cast<int>(manager.GetTotalLumps()); i++)
    {
        uint32_t size = 0;
        const uint8_t* bytes = manager.ReadLump(i, size, buffer);
        if(bytes && size) sum += bytes[size - 1];
    }
    benchmark::DoNotOptimize(sum);
}

// The same through the seek-and-read path the lump readers use.
void SeekAndReadAll(const std::string& path, bool inMemory, std::vector<uint8_t>& buffer)
{
    VirtualFile::xUseRAMLoading = inMemory;
    AmberLumpManager manager;
    manager.Open(path.c_str());
    buffer.resize(256);
    for(int i = 0; i < static_cast<int>(manager.GetTotalLumps()); i++)
    {
        manager.SlotwiseSeek(i);
        manager.GetVirtualFile()->Read(buffer.data(), 1, 256);
    }
    benchmark::DoNotOptimize(buffer.data());
}

// The raw read's destination starts on a cache line. The kernel's copy into
// a buffer 16 bytes past a page start (where a large malloc block begins)
// runs several times slower on some processors, and the floor must not carry
// that: the archive's own buffers land wherever the heap puts them.
class RawBuffer
{
public:
    explicit RawBuffer(size_t size) : mData(static_cast<char*>(aligned_alloc(64, size))), mSize(size)
    {
        memset(mData, 0, mSize);
    }
    ~RawBuffer() { free(mData); }
    RawBuffer(const RawBuffer&) = delete;
    RawBuffer& operator=(const RawBuffer&) = delete;
    char* data() { return mData; }
    size_t size() const { return mSize; }

private:
    char* mData;
    size_t mSize;
};

void RawRead(const std::string& path, RawBuffer& buffer)
{
    FILE* file = fopen(path.c_str(), "rb");
    if(!file) return;
    size_t got = fread(buffer.data(), 1, buffer.size(), file);
    fclose(file);
    benchmark::DoNotOptimize(got);
}

void OpenAndReadEveryLump(benchmark::State& state, bool inMemory)
{
    const std::string& path = ArchivePath();
    ReadBuffer buffer;
    for(auto _ : state) OpenAndReadAll(path, inMemory, buffer);
    state.SetItemsProcessed(state.iterations() * cxLumps);
}

void BM_ArchiveDriveMode(benchmark::State& state) { OpenAndReadEveryLump(state, false); }
void BM_ArchiveMemoryMode(benchmark::State& state) { OpenAndReadEveryLump(state, true); }

void SeekAndReadEveryLump(benchmark::State& state, bool inMemory)
{
    const std::string& path = ArchivePath();
    std::vector<uint8_t> buffer(256);
    for(auto _ : state) SeekAndReadAll(path, inMemory, buffer);
    state.SetItemsProcessed(state.iterations() * cxLumps);
}
void BM_ArchiveSeekAndReadDriveMode(benchmark::State& state) { SeekAndReadEveryLump(state, false); }
void BM_ArchiveSeekAndReadMemoryMode(benchmark::State& state) { SeekAndReadEveryLump(state, true); }

// The same file read whole with the C library, for the ratio.
void BM_RawFileRead(benchmark::State& state)
{
    const std::string& path = ArchivePath();
    RawBuffer buffer(4 << 20);
    for(auto _ : state) RawRead(path, buffer);
}

// The three side by side, interleaved so drift hits them alike; the median
// of many rounds each.
void PrintArchiveRatios()
{
    const std::string& path = ArchivePath();
    RawBuffer raw(4 << 20);
    ReadBuffer lump;
    constexpr int cxRounds = 301;
    std::vector<double> rawTimes, driveTimes, memoryTimes;
    auto time = [](auto&& work) {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    };
    for(int i = 0; i < cxRounds; i++)
    {
        rawTimes.push_back(time([&] { RawRead(path, raw); }));
        driveTimes.push_back(time([&] { OpenAndReadAll(path, false, lump); }));
        memoryTimes.push_back(time([&] { OpenAndReadAll(path, true, lump); }));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double rawUs = median(rawTimes), driveUs = median(driveTimes), memoryUs = median(memoryTimes);
    FILE* file = fopen(path.c_str(), "rb");
    long bytes = 0;
    if(file && fseek(file, 0, SEEK_END) == 0) bytes = ftell(file);
    if(file) fclose(file);
    printf("archive of %i lumps, %ld bytes, median of %i rounds\n", cxLumps, bytes, cxRounds);
    printf("raw read: %.1f us\n", rawUs);
    printf("drive mode open + read every lump: %.1f us\n", driveUs);
    printf("memory mode open + read every lump: %.1f us\n", memoryUs);
    printf("ratio drive mode vs raw read: %.2f (aim 1.5)\n", driveUs / rawUs);
    printf("ratio memory mode vs raw read: %.2f (aim 1.5)\n", memoryUs / rawUs);
    fflush(stdout);
}

BENCHMARK(BM_RawFileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveDriveMode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveMemoryMode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveSeekAndReadDriveMode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveSeekAndReadMemoryMode)->Unit(benchmark::kMicrosecond);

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
void BM_PropertyCallDispatch(benchmark::State& state)
{
    RunCalls(state, "AudioManager_GetProperty('Default Music Volume')");
}
BENCHMARK(BM_PropertyCallBare);
BENCHMARK(BM_PropertyCallDispatch);
}

int main(int argc, char** argv) { return RunBenchmarksAfter(&PrintArchiveRatios, argc, argv); }

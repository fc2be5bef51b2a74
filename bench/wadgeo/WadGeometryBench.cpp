// Building the world geometry of every map of freedoom2.wad: the file read
// once, then for each map a level that takes the file's bytes and builds the
// floors, walls and things, the world polygons and the geometry cache, timed
// per map; beside it, in the same run, a node builder (zdbsp) building every
// map of the same file, and the level's read of the file against a raw read.
// Skipped when the WAD is not at hand; reported, never failing.
#include "FreedoomWad.h"

#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values)
{
    if(values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}


// Seconds to build and cache one map from the file's bytes (a level reads
// the whole file); negative when the map is not in the file.
double BuildMap(const std::vector<uint8_t>& bytes, int map, const std::string& cache)
{
    Clock::time_point start = Clock::now();
    WADFile level;
    level.Clear(false);
    level.ParseMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
    level.BeginLevel(map);
    if(!level.IsLevelActive()) return -1.0;
    level.BuildLighting();
    level.SaveToFile(cache.c_str());
    return Since(start);
}

std::vector<uint8_t> ReadBytes(const std::string& wad)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(wad.c_str(), "rb");
    if(!file) return bytes;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
    if(fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    fclose(file);
    return bytes;
}

double ReadWad(const std::string& wad)
{
    Clock::time_point start = Clock::now();
    WADFile level;
    level.Clear(false);
    level.ParseFile(wad.c_str());
    return level.IsReady() ? Since(start) : -1.0;
}

double RawRead(const std::string& wad)
{
    Clock::time_point start = Clock::now();
    FILE* file = fopen(wad.c_str(), "rb");
    if(!file) return -1.0;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    std::vector<char> bytes(static_cast<size_t>(size > 0 ? size : 0));
    size_t got = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    return got == bytes.size() ? Since(start) : -1.0;
}

// Seconds for the node builder to build every map of the file; negative
// when it could not be run.
double RunPeer(const std::string& wad, const std::string& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"zdbsp", "-o", output, wad};
    std::vector<char*> argv;
    for(std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "zdbsp", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if(spawned != 0) return -1.0;
    int status = 0;
    if(waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return Since(start);
}
}

int main()
{
    std::string wad = FindFreedoom2Wad();
    if(wad.empty())
    {
        printf("freedoom2.wad was not found (set QUILL_FREEDOOM_WAD or unpack Debian's freedoom package into %s): skipped\n",
               QUILL_FREEDOOM_DIR);
        return 0;
    }
    int pairs = 5;
    if(const char* env = getenv("QUILL_BENCH_PAIRS")) pairs = std::max(1, atoi(env));
    Global::Shared()->mDataLibrary = new DataLibrary();
    Global::Shared()->mCameraManager = new CameraManager();
    const std::string scratch = "/tmp/quill_bench_wadgeo_" + std::to_string(static_cast<long>(getpid()));
    const std::string cache = scratch + ".agd";
    const std::string peerOutput = scratch + ".wad";

    printf("%s, %i pairs\n", wad.c_str(), pairs);
    std::vector<std::vector<double>> perMap(WADFile::cxLevelSlotsTotal);
    std::vector<double> totals, peers, ratios, reads, raws, readRatios;
    for(int pair = 0; pair < pairs; pair++)
    {
        // Like the node builder: the file is read once, then every map is built.
        Clock::time_point start = Clock::now();
        std::vector<uint8_t> bytes = ReadBytes(wad);
        double total = Since(start);
        {
            QuietStderr quiet;
            for(int map = 0; map < WADFile::cxLevelSlotsTotal; map++)
            {
                double seconds = BuildMap(bytes, map, cache);
                if(seconds < 0.0) continue;
                perMap[map].push_back(seconds);
                total += seconds;
            }
        }
        totals.push_back(total);
        double peer = RunPeer(wad, peerOutput);
        if(peer > 0.0)
        {
            peers.push_back(peer);
            ratios.push_back(total / peer);
        }
        // The level's read of the file and a raw read, five of each in turn.
        std::vector<double> pairReads, pairRaws;
        for(int k = 0; k < 5; k++)
        {
            double read = 0.0;
            {
                QuietStderr quiet;
                read = ReadWad(wad);
            }
            double raw = RawRead(wad);
            if(read > 0.0 && raw > 0.0) pairReads.push_back(read), pairRaws.push_back(raw);
        }
        if(!pairReads.empty())
        {
            reads.push_back(Median(pairReads));
            raws.push_back(Median(pairRaws));
            readRatios.push_back(reads.back() / raws.back());
        }
    }
    remove(cache.c_str());
    remove(peerOutput.c_str());

    for(int map = 0; map < WADFile::cxLevelSlotsTotal; map++)
        if(!perMap[map].empty()) printf("MAP%02i: %.1f ms\n", map + 1, Median(perMap[map]) * 1000.0);
    printf("all maps: %.3f s (median of %i)\n", Median(totals), pairs);
    if(ratios.empty())
        printf("zdbsp could not be run (Debian's zdbsp package): no ratio\n");
    else
        printf("zdbsp, all maps: %.3f s\nWAD geometry / zdbsp: %.2f\n", Median(peers), Median(ratios));
    if(!readRatios.empty())
    {
        printf("WAD reading: %.1f ms, raw read: %.1f ms\nWAD reading / raw read: %.2f\n", Median(reads) * 1000.0,
               Median(raws) * 1000.0, Median(readRatios));
        printf("WAD geometry, all maps / raw read: %.0f\n", Median(totals) / Median(raws));
    }
    return 0;
}

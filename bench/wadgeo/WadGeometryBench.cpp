// Building the world geometry of every map of freedoom2.wad: the file read
// once, then for each map a level that reads the file's bytes (shared with
// it, not copied: as a level reading the file itself keeps them) and builds the
// floors, walls and things, the world polygons and the geometry cache, timed
// per map; beside it, in the same run, a node builder (zdbsp) building every
// map of the same file, and the level's read of the file against a raw read.
// Then each map once more in a child process of its own, beside the node
// builder on that map alone: the child's peak resident memory while it builds
// (above what it held with the file read) against the size of the map's
// lumps, and the node builder's whole peak. The heap is set up first, as the
// program sets it up before it builds anything.
// Skipped when the WAD is not at hand; reported, never failing.
#include "FreedoomWad.h"

#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"
#include "ZBoot/HeapSetup.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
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
double BuildMap(const std::shared_ptr<const std::vector<uint8_t>>& bytes, int map, const std::string& cache)
{
    Clock::time_point start = Clock::now();
    WADFile level;
    level.Clear(false);
    level.ParseShared(bytes);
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

// Runs a program with its output sent to the given file (its errors
// nowhere); false when it could not be run or failed. Gives its seconds and
// its peak resident memory in bytes.
bool Run(const std::vector<std::string>& args, const std::string& output, double& seconds, int64_t& peakBytes)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for(std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    Clock::time_point start = Clock::now();
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if(spawned != 0) return false;
    int status = 0;
    struct rusage usage;
    memset(&usage, 0, sizeof(usage));
    if(wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    seconds = Since(start);
    peakBytes = static_cast<int64_t>(usage.ru_maxrss) * 1024;
    return true;
}

// Seconds for the node builder to build every map of the file; negative
// when it could not be run.
double RunPeer(const std::string& wad, const std::string& output)
{
    double seconds = 0.0;
    int64_t peak = 0;
    return Run({"zdbsp", "-o", output, wad}, "/dev/null", seconds, peak) ? seconds : -1.0;
}

// The sizes of each level slot's map lumps (the lumps after its marker,
// E1M1 or MAP01 style, that belong to a map), read from the WAD's directory.
std::vector<int64_t> MapLumpBytes(const std::vector<uint8_t>& bytes)
{
    std::vector<int64_t> sizes(WADFile::cxLevelSlotsTotal, 0);
    if(bytes.size() < 12) return sizes;
    int64_t count = wadbytes::I32(bytes.data() + 4);
    int64_t table = wadbytes::I32(bytes.data() + 8);
    if(count < 0 || table < 0 || table + count * 16 > static_cast<int64_t>(bytes.size())) return sizes;
    static const char* const cxMapLumps[] = {"THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
                                             "NODES",   "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR", "SCRIPTS",
                                             "TEXTMAP", "ZNODES",   "DIALOGUE", "ENDMAP"};
    auto nameAt = [&](int64_t i) {
        const char* p = reinterpret_cast<const char*>(bytes.data() + table + i * 16 + 8);
        return std::string(p, strnlen(p, 8));
    };
    for(int64_t i = 0; i < count; i++)
    {
        std::string name = nameAt(i);
        int slot = -1;
        int e = 0, m = 0;
        char tail = 0;
        if(sscanf(name.c_str(), "MAP%2d%c", &m, &tail) == 1 && name.size() == 5) slot = m - 1;
        else if(sscanf(name.c_str(), "E%1dM%1d%c", &e, &m, &tail) == 2 && name.size() == 4)
            slot = (e - 1) * 10 + (m - 1);
        if(slot < 0 || slot >= WADFile::cxLevelSlotsTotal) continue;
        int64_t total = 0;
        for(int64_t k = i + 1; k < count; k++)
        {
            std::string lump = nameAt(k);
            bool known = false;
            for(const char* n : cxMapLumps) known = known || lump == n;
            if(!known) break;
            total += wadbytes::I32(bytes.data() + table + k * 16 + 4);
        }
        sizes[slot] = total;
    }
    return sizes;
}

int64_t StatusKib(const char* field)
{
    FILE* file = fopen("/proc/self/status", "r");
    if(!file) return -1;
    char line[256];
    int64_t value = -1;
    size_t length = strlen(field);
    while(fgets(line, sizeof(line), file))
        if(strncmp(line, field, length) == 0 && line[length] == ':') value = atoll(line + length + 1);
    fclose(file);
    return value;
}

// The child: builds one map from the file's bytes and prints how much more
// resident memory it held at its peak than before the build, and its seconds.
int BuildOneMap(const std::string& wad, int map)
{
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadBytes(wad));
    if(bytes->empty()) return 1;
    const std::string cache = "/tmp/quill_bench_wadgeo_" + std::to_string(static_cast<long>(getpid())) + ".agd";
    // Writing 5 to clear_refs starts the peak again from what is resident now.
    if(FILE* refs = fopen("/proc/self/clear_refs", "w"))
    {
        fputs("5", refs);
        fclose(refs);
    }
    int64_t before = StatusKib("VmRSS");
    double seconds = 0.0;
    {
        QuietStderr quiet;
        seconds = BuildMap(bytes, map, cache);
    }
    int64_t peak = StatusKib("VmHWM");
    remove(cache.c_str());
    if(seconds < 0.0 || before < 0 || peak < 0) return 1;
    printf("peak=%lld seconds=%.6f\n", static_cast<long long>((peak - before) * 1024), seconds);
    return 0;
}

// The helper that measures a program's peak: a process of its own, started
// small, forks and runs the program in the fork, and prints the fork's peak
// resident memory (which starts from the small helper's, not from this
// benchmark's: a process's peak carries over its exec).
int PeakOf(char** argv)
{
    pid_t pid = fork();
    if(pid < 0) return 1;
    if(pid == 0)
    {
        // The program's own output goes nowhere: the helper's is the figure.
        int null = open("/dev/null", O_WRONLY);
        if(null >= 0) dup2(null, 1), close(null);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    memset(&usage, 0, sizeof(usage));
    if(wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    printf("peak=%lld seconds=0\n", static_cast<long long>(usage.ru_maxrss) * 1024);
    return 0;
}

// A program's peak resident memory through the helper; negative when it
// could not be run.
int64_t PeakThroughHelper(const std::string& self, const std::vector<std::string>& program, const std::string& log)
{
    std::vector<std::string> args = {self, "--peak-of"};
    args.insert(args.end(), program.begin(), program.end());
    double seconds = 0.0;
    int64_t rss = 0;
    if(!Run(args, log, seconds, rss)) return -1;
    long long peak = -1;
    if(FILE* file = fopen(log.c_str(), "r"))
    {
        if(fscanf(file, "peak=%lld", &peak) != 1) peak = -1;
        fclose(file);
    }
    return peak;
}

double MiB(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Each map in a child of its own and the node builder on that map alone.
void ReportPeaks(const std::string& wad, const std::vector<uint8_t>& bytes, const std::string& scratch)
{
    std::vector<int64_t> lumps = MapLumpBytes(bytes);
    const std::string log = scratch + ".log";
    const std::string peerOutput = scratch + ".map.wad";
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if(length <= 0) return;
    self[length] = 0;
    printf("peak memory per map (the build's peak resident memory above the file read, in a child each):\n");
    int64_t floor = PeakThroughHelper(self, {"true"}, log);
    if(floor >= 0) printf("(a program's peak is measured from a helper whose own is %.2f MiB)\n", MiB(floor));
    std::vector<double> ratios;
    int64_t worstPeak = 0;
    int over = 0;
    int worst = -1;
    double worstRatio = 0.0;
    for(int map = 0; map < WADFile::cxLevelSlotsTotal; map++)
    {
        if(lumps[map] <= 0) continue;
        double seconds = 0.0;
        int64_t rss = 0;
        if(!Run({self, "--map", std::to_string(map)}, log, seconds, rss)) continue;
        long long peak = -1;
        double buildSeconds = 0.0;
        if(FILE* file = fopen(log.c_str(), "r"))
        {
            if(fscanf(file, "peak=%lld seconds=%lf", &peak, &buildSeconds) != 2) peak = -1;
            fclose(file);
        }
        if(peak < 0) continue;
        double ratio = static_cast<double>(peak) / static_cast<double>(lumps[map]);
        ratios.push_back(ratio);
        worstPeak = std::max<int64_t>(worstPeak, peak);
        if(ratio > 4.0) over++;
        if(ratio > worstRatio) worstRatio = ratio, worst = map;
        char name[16];
        snprintf(name, sizeof(name), "MAP%02i", map + 1);
        printf("%s: map lumps %.2f MiB, peak %.2f MiB, peak / map lumps %.1f, peak / file %.2f", name, MiB(lumps[map]),
               MiB(peak), ratio, static_cast<double>(peak) / static_cast<double>(bytes.size()));
        int64_t peerPeak = PeakThroughHelper(self, {"zdbsp", "-m", name, "-o", peerOutput, wad}, log);
        if(peerPeak >= 0) printf(", zdbsp peak %.2f MiB (whole process)", MiB(peerPeak));
        printf("\n");
    }
    remove(log.c_str());
    remove(peerOutput.c_str());
    if(ratios.empty())
    {
        printf("(no peak memory figures: the children did not report)\n");
        return;
    }
    printf("peak / map lumps: median %.2f, worst %.2f (MAP%02i), %i of %i maps above 4\n", Median(ratios), worstRatio,
           worst + 1, over, static_cast<int>(ratios.size()));
    printf("largest peak: %.2f MiB, %.2f times the file (%.2f MiB)\n", MiB(worstPeak),
           static_cast<double>(worstPeak) / static_cast<double>(bytes.size()), MiB(static_cast<int64_t>(bytes.size())));
}
}

int main(int argc, char** argv)
{
    std::string wad = FindFreedoom2Wad();
    if(argc >= 3 && strcmp(argv[1], "--peak-of") == 0) return PeakOf(argv + 2);
    // The program sets its heap up before anything else (RunEngine): the
    // builds here run on the heap it builds on.
    PrepareHeap();
    if(argc == 3 && strcmp(argv[1], "--map") == 0)
    {
        if(wad.empty()) return 1;
        Global::Shared()->mDataLibrary = new DataLibrary();
        Global::Shared()->mCameraManager = new CameraManager();
        return BuildOneMap(wad, atoi(argv[2]));
    }
    if(wad.empty())
    {
        printf("freedoom2.wad was not found (set QUILL_FREEDOOM_WAD or unpack Debian's freedoom package into %s): "
               "skipped\n",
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
        auto bytes = std::make_shared<const std::vector<uint8_t>>(ReadBytes(wad));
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
    if(ratios.empty()) printf("zdbsp could not be run (Debian's zdbsp package): no ratio\n");
    else printf("zdbsp, all maps: %.3f s\nWAD geometry / zdbsp: %.2f\n", Median(peers), Median(ratios));
    if(!readRatios.empty())
    {
        printf("WAD reading: %.1f ms, raw read: %.1f ms\nWAD reading / raw read: %.2f\n", Median(reads) * 1000.0,
               Median(raws) * 1000.0, Median(readRatios));
        printf("WAD geometry, all maps / raw read: %.0f\n", Median(totals) / Median(raws));
    }
    ReportPeaks(wad, ReadBytes(wad), scratch);
    return 0;
}

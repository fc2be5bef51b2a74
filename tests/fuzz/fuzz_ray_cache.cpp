// Feeds arbitrary bytes to the ray-collision engine's cache reader, from a
// file in memory and on the drive, whole and bounded at half its length;
// whatever it accepts must answer queries, take door lines and write itself
// back out.
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string ScratchPath()
{
    static std::string path = "/tmp/quill_fuzz_rce_" + std::to_string(static_cast<long>(getpid())) + ".bin";
    return path;
}

void Exercise(RayCollisionEngine& engine)
{
    if(!engine.IsReady()) return;
    static const float kRays[][4] = {{0, 0, 100, 100},      {-50, 8, 500, 8},     {8, 8, 8, 8},
                                     {1e30f, 0, -1e30f, 5}, {300, -10, 300, 900}, {16, 16, 0, 0}};
    float x, y;
    for(const auto& r : kRays) engine.GetShortestIntercept(r[0], r[1], r[2], r[3], x, y);
    engine.RegisterVariableLine("0|0", 0, 0, 64, 64);
    engine.UnsetVariableLine("0|0");
    engine.GetShortestIntercept(0, 64, 64, 0, x, y);
    engine.ResetVariableLine("0|0");
    engine.GetShortestIntercept(0, 64, 64, 0, x, y);
    uint32_t size = 0;
    free(engine.CreateDataBuffer(size));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchPath();
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    for(bool memory : {true, false})
    {
        VirtualFile input(path.c_str(), memory);
        if(!input.IsReady()) continue;
        RayCollisionEngine whole;
        whole.ReadFromFile(&input);
        Exercise(whole);
        input.Seek(0);
        RayCollisionEngine half;
        half.ReadFromFile(&input, static_cast<int>(size / 2));
        Exercise(half);
    }
    return 0;
}

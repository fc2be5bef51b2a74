// Opens arbitrary bytes as a lump archive in both modes and exercises every
// lookup, seek and lump read on what was read.
#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"
#include "Managers/External/TarballEntry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// The process id keeps fuzzers running side by side from overwriting each other's archive; within
// one process every input reuses the same path.
std::string ScratchPath()
{
    static std::string path = "/tmp/quill_fuzz_alf_" + std::to_string(static_cast<long>(getpid())) + ".alf";
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = ScratchPath();
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    for(bool memory : {true, false})
    {
        VirtualFile::xUseRAMLoading = memory;
        AmberLumpManager manager;
        // An archive refused in one mode is still tried in the other.
        if(!manager.Open(path.c_str())) continue;
        int total = static_cast<int>(manager.GetTotalLumps());
        ReadBuffer buffer;
        unsigned sum = 0;
        for(int i = 0; i < total; i++)
        {
            uint32_t lumpSize = 0;
            const uint8_t* bytes = manager.ReadLump(i, lumpSize, buffer);
            // Reading all lumpSize bytes makes a size larger than the memory behind it show up
            // under a memory checker; a null result ends the loop before the first read.
            for(uint32_t b = 0; bytes && b < lumpSize; b++) sum += bytes[b];
            const RootLump* lump = manager.GetLump(i);
            // Inside this loop total is at least 1, so the upper bound is never negative.
            manager.BinaryGetLookup(lump->mName, 0, total - 1);
            manager.StandardSeek(lump->mName, "IMAGE");
            free(manager.GetHeaderOf(lump->mName));
            manager.GetMapType(lump->mName);
            manager.SlotwiseSeek(i);
            TarballEntry::DeleteThis(manager.GetTarball(i));
        }
        // Gives sum a use, without which the optimiser could drop the byte reads.
        if(sum == 0xFFFFFFFFu) fprintf(stderr, "unlikely\n");
    }
    VirtualFile::xUseRAMLoading = false;
    return 0;
}

// Feeds arbitrary bytes to the sphere-grid level's file reader as a lump
// archive, then runs the grid it read through the cell rules and the loop
// capture (small grids only, to keep each run short).
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
std::string ScratchPath()
{
    static std::string path = "/tmp/quill_fuzz_sphere_" + std::to_string(static_cast<long>(getpid())) + ".alf";
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = ScratchPath();
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    if(!Global::Shared()->mLumpManager) Global::Shared()->mLumpManager = new AmberLumpManager();
    for(bool memory : {true, false})
    {
        VirtualFile::xUseRAMLoading = memory;
        BlueSphereLevel level;
        level.ReadFromFile(path.c_str());
        if(level.HasGrid() && level.GetXSize() <= 48 && level.GetYSize() <= 48)
        {
            for(int x = 0; x < level.GetXSize(); x++)
                for(int y = 0; y < level.GetYSize(); y++)
                    if(level.GetMapElement(x, y) == BSL_BLUE) level.PlayerEnterPosition(x, y);
            level.RefreshViewWindow();
        }
        Global::Shared()->mLumpManager->Close();
    }
    VirtualFile::xUseRAMLoading = false;
    return 0;
}

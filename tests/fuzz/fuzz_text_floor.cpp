// Feeds arbitrary bytes to the text level's map builder as a floor archive
// (read twice, as two floors), then builds its grid, asks every cell query
// over and past the grid, and builds the automap grid and fades from the
// rooms the floors gave: hostile positions, counts and names must neither
// crash nor allocate beyond the grids' limits.
#include "FuzzMapInput.h"

#include "Classes/World/TextLevel/TextLevelMapBuilder.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzmap::WriteInput("quill_fuzz_floor_", data, size);
    if(path.empty()) return 0;

    AmberLumpManager lumps;
    TextLevelWorld world;
    TextLevelMapBuilder& builder = *world.GetBuilder();
    builder.ParseALFFile(&lumps, path.c_str(), 0);
    builder.ParseALFFile(&lumps, path.c_str(), 1);
    builder.AssembleBuilderWorld();
    const int lft = builder.GetLftExtent(), top = builder.GetTopExtent();
    for(int x = lft - 1; x <= lft + 4; x++)
        for(int y = top - 1; y <= top + 4; y++)
            for(int z = -1; z <= 2; z++)
            {
                builder.PopulateBuilderRoomConnectivity(x, y, z);
                builder.PopulateBuilderRoomOpenEdges(x, y, z);
                builder.PopulateBuilderRoomDoor(x, y, z, 0);
                builder.PopulateBuilderRoomAnimation(x, y, z, 0);
                builder.PopulateBuilderRoomAudio(x, y, z);
                builder.GetBuilderVisOverrideAt(x, y, z, 0);
            }
    for(int n = -1; n < 3; n++)
    {
        builder.PopulateBuilderPatrolIdentity(n);
        for(int k = -1; k < 101; k += 17) builder.PopulateBuilderPatrolLocation(n, k);
        builder.PopulateBuilderLocationRoom(n);
    }
    for(int i = 0; i < world.GetRoomsTotal(); i++)
    {
        AutomapPack* room = world.GetRoom(i);
        world.SetRoomExplored(room->mX, room->mY, room->mZ, true);
        world.SetRoomVisible(room->mX, room->mY, room->mZ, (i & 1) == 0);
    }
    world.FinalizeWorld();
    world.RecomputeFadeVisibility();
    world.TickWorld();
    AutomapMouse mouse;
    mouse.mX = 486;
    mouse.mY = 201;
    world.HandleWorldMouse(mouse);
    builder.CleanUpTempStructures();
    VirtualFile::xUseRAMLoading = false;
    return 0;
}

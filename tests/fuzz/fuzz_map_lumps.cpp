// Feeds arbitrary bytes to the raw tile-map reader: once as a bare property
// list (the form every map layer and map object carries), then as a lump
// archive whose MAPINFO and LAYERDATA lumps are read as a level, by the raw
// reader and by the tile-map level (layers, objects, collision grids).
#include "FuzzMapInput.h"

#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzmap::WriteInput("quill_fuzz_map_", data, size);
    if(path.empty()) return 0;

    if(!Global::Shared()->mLumpManager) Global::Shared()->mLumpManager = new AmberLumpManager();
    for(bool memory : {true, false})
    {
        VirtualFile::xUseRAMLoading = memory;
        {
            VirtualFile raw(path.c_str(), memory);
            TiledRawData::DeletePropertiesPack(TiledRawData::ReadProperties(&raw));
            // The same list bounded at half the file.
            raw.Seek(0);
            TiledRawData::DeletePropertiesPack(TiledRawData::ReadProperties(&raw, static_cast<int>(size / 2)));
        }
        TiledRawData level;
        level.ReadLevel(path.c_str());
        for(int i = 0; i < level.GetLayersTotal(); i++)
        {
            TiledLayerPack* layer = level.GetLayer(i);
            if(layer && layer->mProperties) TiledRawData::GetValueFromKey(layer->mProperties, "Depth");
        }
        Global::Shared()->mLumpManager->Close();

        AmberLumpManager lumps;
        if(lumps.Open(path.c_str()))
        {
            TiledLevel tiled;
            tiled.ParseFile(&lumps);
            for(int depth = -1; depth <= tiled.GetCollisionDepthsTotal(); depth++)
                for(float p : {-1.0f, 0.0f, 0.5f, 3.9f, 100.0f}) tiled.GetClipAt(p, p, 0.0f, depth);
            lumps.Close();
        }
    }
    VirtualFile::xUseRAMLoading = false;
    return 0;
}

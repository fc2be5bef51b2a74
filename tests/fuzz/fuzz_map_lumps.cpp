// Feeds arbitrary bytes to the raw tile-map reader: once as a bare property
// list (the form every map layer and map object carries), then as a lump
// archive whose MAPINFO and LAYERDATA lumps are read as a level, by the raw
// reader and by the tile-map level (layers, objects, collision grids).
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

namespace
{
std::string ScratchPath()
{
    static std::string path = "/tmp/quill_fuzz_map_" + std::to_string(static_cast<long>(getpid())) + ".alf";
    return path;
}

// A tileset image lump would be uploaded as a texture, which needs a window;
// inputs that name one are left out.
bool NamesATilesetImage(const uint8_t* data, size_t size)
{
    static const char kName[] = "Tileset|";
    const size_t n = sizeof(kName) - 1;
    for(size_t i = 0; i + n <= size; i++)
        if(memcmp(data + i, kName, n) == 0) return true;
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(NamesATilesetImage(data, size)) return 0;
    const std::string path = ScratchPath();
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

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

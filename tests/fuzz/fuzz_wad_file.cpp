// Feeds arbitrary bytes to the WAD reader as a whole file, then activates
// every level it names: the directory, merging (the same bytes read twice),
// classic map lumps, UDMF text, the palette, patches, textures and sprites.
#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(!Global::Shared()->mDataLibrary) Global::Shared()->mDataLibrary = new DataLibrary();
    if(!Global::Shared()->mCameraManager) Global::Shared()->mCameraManager = new CameraManager();
    for(int pass = 0; pass < 2; pass++)
    {
        WADFile level;
        level.Clear(false);
        level.ParseMemory(data, static_cast<int64_t>(size));
        if(pass == 1) level.ParseMemory(data, static_cast<int64_t>(size));
        for(int i = 0; i < 3; i++) level.BeginLevel(i);
        for(int i = 0; i < level.GetLumpsTotal(); i++)
        {
            WAD_Directory_Entry* lump = level.GetLump(i);
            int width = 0;
            int height = 0;
            uint8_t* pixels = level.DecodePicture(lump->data, lump->size, width, height);
            free(pixels);
        }
        level.GetHeightAtPoint(1.0f, 1.0f, 10.0f);
    }
    return 0;
}

// Feeds arbitrary bytes to the geometry cache reader, into an empty level and
// into one already holding polygons, with and without the texture atlas.
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"

#include <cstdint>
#include <cstdlib>

// Each input goes through two passes, each with its own WADFile. Pass 0 loads it into an empty
// level; pass 1 sets xDisallowTextureAtlas and first hands the level one polygon. The Global
// managers are created on the first input and kept for later ones.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(!Global::Shared()->mDataLibrary) Global::Shared()->mDataLibrary = new DataLibrary();
    if(!Global::Shared()->mCameraManager) Global::Shared()->mCameraManager = new CameraManager();
    for(int pass = 0; pass < 2; pass++)
    {
        WADFile::xDisallowTextureAtlas = pass == 1;
        WADFile::xRenderTextures = 1;
        WADFile::xRenderLightmaps = 1;
        WADFile level;
        level.Clear(false);
        if(pass == 1)
        {
            AmberLinkedList* list = new AmberLinkedList(true);
            // malloc runs no constructor, so Initialize has to come before the other calls on the
            // polygon.
            WorldPolygon* polygon = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
            polygon->Initialize();
            polygon->Allocate(3);
            // The points (0,0), (1,1) and (2,4) are not on one line, so the triangle has area.
            for(int i = 0; i < 3; i++) polygon->SetPoint(i, static_cast<float>(i), static_cast<float>(i * i), 0.0f);
            list->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
            level.ReceiveWorldPolygons(list);
        }
        level.LoadFromMemory(data, static_cast<int64_t>(size));
        level.GetHeightAtPoint(1.0f, 1.0f, 10.0f);
    }
    // The flag is static and pass 1 left it set, so it would outlive this call.
    WADFile::xDisallowTextureAtlas = 0;
    return 0;
}

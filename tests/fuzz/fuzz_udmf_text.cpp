// Feeds arbitrary bytes to the UDMF text map parser.
#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(!Global::Shared()->mDataLibrary) Global::Shared()->mDataLibrary = new DataLibrary();
    if(!Global::Shared()->mCameraManager) Global::Shared()->mCameraManager = new CameraManager();
    WADFile level;
    level.ParseUDMF(static_cast<int>(size), reinterpret_cast<const char*>(data));
    // The parsed records feed the texture lookups.
    level.LoadTextures();
    return 0;
}

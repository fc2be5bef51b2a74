// Reads arbitrary bytes as an adventure save (summary and full load, with no
// game folder so no map script can run), a visual-novel save and a gallery file.
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/SaveManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = "/tmp/quill_fuzz_save_" + std::to_string(static_cast<long>(getpid())) + ".alf";
    static SaveManager* saves = nullptr;
    if(!saves)
    {
        Global::Shared()->mDataLibrary = new DataLibrary();
        saves = new SaveManager();
        Global::Shared()->mSaveManager = saves;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    free(saves->GetSaveInfo(path.c_str()));
    saves->LoadFrom(path.c_str());
    saves->LoadVelvetchimeFile(path.c_str());
    saves->LoadVelvetchimeGallery(path.c_str());
    DataLibrary::Fetch()->Purge("Root/Variables/");
    return 0;
}

// Writes a few valid saves with the engine's own writers, as a fuzz corpus.
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/SaveManager.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/SafeFileWrite.h"

#include <string>
#include <sys/stat.h>

// Takes the output folder as its argument and fills it with two adventure saves, a visual-novel
// save and a gallery file. The library and the save manager are put into Global before the writers
// run, because the writers' data is reached through it.
int main(int argc, char** argv)
{
    if(argc < 2) return 1;
    std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    Global::Shared()->mDataLibrary = new DataLibrary();
    SaveManager saves;
    Global::Shared()->mSaveManager = &saves;
    DataLibrary* library = DataLibrary::Fetch();
    library->FindOrMakeSysVar("Root/Variables/Story/Flags/iMet")->mValue = 2.0f;
    ResetString(library->FindOrMakeSysVar("Root/Variables/Story/Flags/sTown")->mText, "Harrowfield");
    library->FindOrMakeSysVar("Root/Variables/Gallery/All/Sunset")->mValue = 1.0f;
    for(const char* version : {"v100", "v101"})
    {
        AmberAutoBuffer buffer;
        saves.BuildAdventureSave(&buffer, version);
        // The cursor is the number of bytes appended so far, so it serves as the file's length.
        SafeFileWrite::WriteWhole((folder + "/adventure_" + version + ".alf").c_str(), buffer.GetRawData(),
                                  buffer.GetCursor());
    }
    // Keeps the visual-novel save from adding a backup copy.
    SaveManager::xRunBackupSave = false;
    saves.SaveVelvetchimeFile((folder + "/novel.alf").c_str());
    saves.SaveVelvetchimeGallery((folder + "/gallery.alf").c_str());
    // The manager is a local object, so the global pointer is cleared before main ends.
    Global::Shared()->mSaveManager = nullptr;
    delete library;
    Global::Shared()->mDataLibrary = nullptr;
    return 0;
}

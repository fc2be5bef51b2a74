/*
 * Builds a save-game world on top of the Lua fixture: folders on disk, three more managers in the
 * global record, and the path variables that point at those folders. Everything is registered with
 * the Lua fixture's own undo list, so teardown is one sequence. The variables live in the data
 * library, which the Lua fixture has already installed when the constructor body starts.
 */
#include "SaveFixture.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "ControlFixture.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace quilltest
{
SaveFixture::SaveFixture(Input input)
{
    ResetPlatformHooks();
    // Parents are listed before their children, because mkdir makes one level at a time.
    for(const char* folder :
        {"/Games", "/Games/Adventure", "/Games/Adventure/Maps", "/Games/Novel", "/Saves", "/SaveBackups"})
        mkdir((Root() + folder).c_str(), 0755);
    // Undone last first: the managers go, then the level's root path and its
    // list of destroyed enemies, then the Lua state's own managers.
    Managers& managers = lua.Installed();
    managers.AtEnd([]() {
        free(AdventureLevel::xRootPath);
        AdventureLevel::xRootPath = nullptr;
        AdventureLevel::ClearDestroyedEnemies();
    });
    maps = managers.Make(&Global::mMapManager);
    controls = input == Input::Fake ? InstallFakeControls(managers) : InstallControls(managers);
    saves = managers.Make(&Global::mSaveManager);
    SetVar("Root/Paths/System/Startup/sAdventurePath", Adventure().c_str());
    SetVar("Root/Paths/System/Startup/sVelvetchimePath", Novel().c_str());
    ResetString(AdventureLevel::xRootPath, Adventure().c_str());
    AdventureLevel::ClearDestroyedEnemies();
    // Registered last, so the flag is the first thing put back, before the save manager is
    // deleted.
    managers.Keep(SaveManager::xRunBackupSave, true);
}

// The manager pointers own nothing; destroying the lua member runs the undo list that deletes what
// they point at.
SaveFixture::~SaveFixture() = default;

SysVar* SaveFixture::Var(const char* path) { return DataLibrary::Fetch()->GetSysVar(path); }

void SaveFixture::SetVar(const char* path, float value)
{
    // This overload changes only the number and the next one only the text, so a variable's other
    // half stays as it was.
    SysVar* variable = DataLibrary::Fetch()->FindOrMakeSysVar(path);
    variable->mValue = value;
}

void SaveFixture::SetVar(const char* path, const char* text)
{
    SysVar* variable = DataLibrary::Fetch()->FindOrMakeSysVar(path);
    ResetString(variable->mText, text);
}

void SaveFixture::MakeMap(const std::string& name, const std::string& constructor)
{
    mkdir((Adventure() + "/Maps/" + name).c_str(), 0755);
    // For the name Cave this writes Games/Adventure/Maps/Cave/Constructor.lua under the scratch
    // folder.
    lua.Dir().Write("Games/Adventure/Maps/" + name + "/Constructor.lua", constructor);
}

std::string SaveFixture::Bytes(AmberAutoBuffer& buffer)
{
    // The cursor serves as the length, so zero bytes inside the data are kept and anything past
    // the cursor is left out.
    return std::string(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetCursor());
}

void SaveFixture::WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    // A file that cannot be opened is skipped without a report to the caller.
    if(!file) return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}
}

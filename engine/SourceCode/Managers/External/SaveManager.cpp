/*
 * Writes and reads adventure saves as a run of tagged sections behind an eight-byte version.
 * BuildAdventureSave and LoadFrom have to keep the same section order, because each reader goes on
 * where the one before it stopped. A load ends by running the Lua constructor of the saved map,
 * once the map name has passed its checks. Control bindings live in a Lua script of their own,
 * which is rewritten after a successful adventure save and run with a single function in reach.
 * Both kinds of file are written through WriteSaveBytes.
 */
#include "Managers/External/SaveManager.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <strings.h>
#include <sys/stat.h>

const char* const SaveManager::cxDefaultMapName = "Nowhere";
// Each name gives two CM_Overbind lines in the controls script, so nine names make 18 lines.
const char* const SaveManager::cxSavedControls[9] = {"Up",     "Left", "Down",    "Right",  "Activate",
                                                     "Cancel", "Run",  "UpLevel", "DnLevel"};

SaveManager* SaveManager::Fetch() { return Global::Shared()->mSaveManager; }

SaveManager::SaveManager() : rWriterSlots{nullptr, nullptr}
{
    ResetString(mSavegameName, "Sample Game");
    ResetString(mSavegamePath, "Saves/Sample.alf");
}

SaveManager::~SaveManager()
{
    free(mSavegameName);
    free(mSavegamePath);
}

void SaveManager::SetSavegameName(const char* name)
{
    if(name) ResetString(mSavegameName, name);
}

void SaveManager::SetSavegamePath(const char* path)
{
    if(path) ResetString(mSavegamePath, path);
}

// ---- Shared helpers ----------------------------------------------------------------------------
bool CheckHeader(VirtualFile* file, const char* tag)
{
    if(!file || !tag) return false;
    size_t length = strlen(tag);
    std::string read(length, '\0');
    // The read moves the file on even when the tag does not match, so a second tag cannot be tried
    // at the same place. The comparison minds case, unlike that of the version.
    file->Read(&read[0], 1, static_cast<int>(length));
    return read == tag;
}

namespace
{
const char* const kAdventurePathVariable = "Root/Paths/System/Startup/sAdventurePath";

// Reads the 8-byte magic and version; sets the file's string width. The
// version as written (8 bytes) goes to versionOut when given.
bool ReadSaveVersion(VirtualFile* file, char* versionOut)
{
    // Nine bytes for eight read: the last stays zero and ends the text for strcasecmp.
    char magic[9] = {0};
    file->Read(magic, 1, 8);
    if(file->IsPastEnd()) return false;
    bool version100 = strcasecmp(magic, "QUILv100") == 0;
    bool version101 = strcasecmp(magic, "QUILv101") == 0;
    if(!version100 && !version101) return false;
    // Has to be set before the first length-prefixed string is read. A five-character note takes 6
    // bytes in v100, with its one-byte length, and 7 in v101; the wrong width would shift
    // everything after it.
    file->SetUseOneByteForStringLengths(version100);
    // Copies the closing zero too, so the caller's buffer needs room for 9 bytes.
    if(versionOut) memcpy(versionOut, magic, 9);
    return true;
}

const char* FileNameOf(const char* path)
{
    const char* name = path;
    // Both kinds of slash count: "Saves/a\b.alf" gives "b.alf". The result points into the given
    // path and lives no longer than it; a path ending in a slash gives an empty name.
    for(const char* p = path; *p; p++)
        if(*p == '/' || *p == '\\') name = p + 1;
    return name;
}

void CopyCut(char* field, size_t width, const char* text)
{
    if(!text) text = "";
    strncpy(field, text, width - 1);
    // strncpy writes no closing zero when the text fills the space. With a width of 4, "abcdef"
    // becomes "abc".
    field[width - 1] = '\0';
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PathVariableOr(const char* variable)
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* path = library ? library->GetSysVar(variable) : nullptr;
    // A missing library, variable or text all become an empty string, so callers have one case to
    // test.
    if(!path || !path->mText) return std::string();
    return path->mText;
}

}

// ---- Adventure save ----------------------------------------------------------------------------
void SaveManager::BuildAdventureSave(AmberAutoBuffer* buffer, const char* versionTag)
{
    if(!buffer) return;
    // Any other tag, null included, gives v101. The string width set next must agree with the
    // version written, since ReadSaveVersion derives the width from it.
    bool version100 = versionTag && strcasecmp(versionTag, "v100") == 0;
    buffer->Set8BitsForStringLengths(version100);
    buffer->AppendStringWithoutNull("QUIL");
    buffer->AppendStringWithoutNull(version100 ? "v100" : "v101");

    // LOADINFO_: the note, the combat's part, then the summary line and the
    // date and time that the save-selection screens show.
    AdvCombat* combat = AdvCombat::Fetch();
    buffer->AppendStringWithoutNull("LOADINFO_");
    buffer->AppendStringWithLen(mSavegameName, "");
    if(combat) combat->WriteLoadInfo(buffer);
    char stamp[80] = {0};
    time_t now = time(nullptr);
    struct tm local;
    if(localtime_r(&now, &local)) strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M", &local);
    // An empty string is still written with its length, so the field keeps its place for the
    // readers. The same holds for a stamp left empty when localtime_r fails.
    buffer->AppendStringWithLen("", "");
    buffer->AppendStringWithLen(stamp, "");

    buffer->AppendStringWithoutNull("COMBAT_");
    if(combat) combat->WriteGameInfo(buffer);

    // Without the owners (no map manager) the sections still carry empty bodies.
    buffer->AppendStringWithoutNull("INVENTORY_");
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(inventory) inventory->WriteToBuffer(buffer);
    else AdventureInventory().WriteToBuffer(buffer);

    buffer->AppendStringWithoutNull("TOPICS_");
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue) dialogue->WriteToBuffer(buffer);
    else WorldDialogue().WriteToBuffer(buffer);

    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        // The live volumes and the cursor setting are copied into script variables here, before
        // SCRIPTVARS_ is written; any later and the save would hold the old values. The volumes
        // are copied only when both variables exist.
        SysVar* music = library->GetSysVar("Root/Variables/System/Special/fMusicVolume");
        SysVar* sound = library->GetSysVar("Root/Variables/System/Special/fSoundVolume");
        if(music && sound)
        {
            music->mValue = AudioManager::xMusicVolume;
            sound->mValue = AudioManager::xSoundVolume;
        }
        SysVar* cursor = library->GetSysVar("Root/Variables/System/Special/iMemoryCursor");
        // Without a combat object the memory cursor is saved as on.
        if(cursor) cursor->mValue = (!combat || combat->IsMemoryCursor()) ? 1.0f : 0.0f;
    }
    buffer->AppendStringWithoutNull("SCRIPTVARS_");
    if(library) library->WriteToBuffer(buffer);
    else buffer->AppendInt32(0);

    buffer->AppendStringWithoutNull("MAP_");
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level) level->WriteToBuffer(buffer);
    else buffer->AppendStringWithLen("NOLEVEL");
}

bool SaveManager::WriteSaveBytes(const char* writer, const char* path, const void* bytes, size_t length)
{
    if(!path) return false;
    // Comes before any folder is made, so a refused path leaves nothing behind on disk.
    if(!SafeFileWrite::CheckInsideGameFolder(writer, path)) return false;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code error;
    // The parent is empty for a bare file name such as "a.alf", and then there is nothing to
    // create. With the error_code forms a disk error does not throw; a folder that could not be
    // made shows up as a failed write below.
    if(!parent.empty() && !std::filesystem::is_directory(parent, error))
        std::filesystem::create_directories(parent, error);
    int cause = 0;
    if(SafeFileWrite::WriteWhole(path, bytes, length, &cause)) return true;
    fprintf(stderr, "%s:  Error, could not write %s: %s. The old file is kept.\n", writer, path, strerror(cause));
    return false;
}

bool SaveManager::SaveAdventureFile(const char* path)
{
    if(!path) return false;
    AmberAutoBuffer buffer;
    BuildAdventureSave(&buffer, "v101");
    if(!WriteSaveBytes("SaveManager::SaveAdventureFile", path, buffer.GetRawData(), buffer.GetCursor())) return false;
    // Runs only once the save itself is written. Its result is ignored, so a failure with the
    // controls script does not make the save count as failed.
    SaveControlsFile();
    return true;
}

// Reads no further than the three LOADINFO_ strings and loads nothing into the game, unlike
// LoadFrom. The caller owns the returned pack; null means that the file could not be read as a
// save or that memory ran out.
LoadingPack* SaveManager::GetSaveInfo(const char* path)
{
    if(!path) return nullptr;
    VirtualFile file(path, true);
    if(!file.IsReady() || !ReadSaveVersion(&file, nullptr) || !CheckHeader(&file, "LOADINFO_")) return nullptr;
    // Each string is read only if the one before it was there, so a stamp that is not null proves
    // all three. On failure the unread ones are null, which free accepts.
    char* note = file.ReadLenStringChecked();
    char* line = note ? file.ReadLenStringChecked() : nullptr;
    char* stamp = line ? file.ReadLenStringChecked() : nullptr;
    if(!stamp)
    {
        fprintf(stderr, "SaveManager::GetSaveInfo:  Error, %s has a truncated LOADINFO_ section.\n", path);
        free(note);
        free(line);
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    LoadingPack* pack = reinterpret_cast<LoadingPack*>(quilmemoryalloc(sizeof(LoadingPack)));
    if(pack)
    {
        memset(pack, 0, sizeof(LoadingPack));
        // The pack's fields have fixed widths, so longer texts are cut to fit.
        CopyCut(pack->mNote, sizeof(pack->mNote), note);
        CopyCut(pack->mTextLine, sizeof(pack->mTextLine), line);
        CopyCut(pack->mDateTime, sizeof(pack->mDateTime), stamp);
        CopyCut(pack->mFullPath, sizeof(pack->mFullPath), path);
        CopyCut(pack->mFileName, sizeof(pack->mFileName), FileNameOf(path));
    }
    free(note);
    free(line);
    free(stamp);
    return pack;
}

// Sections are read in file order straight into the live objects. After a false return the caller
// must not assume that the game's state is as it was before the call.
bool SaveManager::LoadFrom(const char* path)
{
    // What a write killed before its rename left beside the file goes.
    SafeFileWrite::RemoveEndedRunsTemporaries(path);
    if(!path) return false;
    // Each refusal names the file and what was wrong with it.
    auto refuse = [path](const char* why) {
        fprintf(stderr, "SaveManager::LoadFrom:  Error, %s %s. Load refused.\n", path, why);
        return false;
    };
    VirtualFile file(path, true);
    if(!file.IsReady()) return refuse("could not be opened");
    if(file.GetLength() <= 0) return refuse("is empty");
    if(!ReadSaveVersion(&file, nullptr)) return refuse("is not a save file (no QUILv100 or QUILv101 header)");

    if(!CheckHeader(&file, "LOADINFO_")) return refuse("has no LOADINFO_ section");
    char* note = file.ReadLenStringChecked();
    char* line = note ? file.ReadLenStringChecked() : nullptr;
    char* stamp = line ? file.ReadLenStringChecked() : nullptr;
    bool whole = stamp != nullptr;
    if(note) SetSavegameName(note);
    free(note);
    free(line);
    free(stamp);
    if(!whole)
    {
        fprintf(stderr, "SaveManager::LoadFrom:  Error, %s has a truncated LOADINFO_ section.\n", path);
        return false;
    }

    if(!CheckHeader(&file, "COMBAT_")) return refuse("has no COMBAT_ section");
    AdvCombat* combat = AdvCombat::Fetch();
    if(combat) combat->ReadFromFile(&file);

    if(!CheckHeader(&file, "INVENTORY_")) return refuse("has no INVENTORY_ section");
    AdventureInventory* inventory = AdventureInventory::Fetch();
    // Takes the section when there is no live inventory. It still has to be read, or the file
    // would not stand at TOPICS_ for the next check. The scratch dialogue below does the same for
    // its section.
    AdventureInventory scratchInventory;
    if(!(inventory ? inventory : &scratchInventory)->ReadFromFile(&file))
        return refuse("has a broken INVENTORY_ section");

    if(!CheckHeader(&file, "TOPICS_")) return refuse("has no TOPICS_ section");
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    WorldDialogue scratchDialogue;
    if(!(dialogue ? dialogue : &scratchDialogue)->ReadFromFile(&file)) return refuse("has a broken TOPICS_ section");

    if(!CheckHeader(&file, "SCRIPTVARS_")) return refuse("has no SCRIPTVARS_ section");
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return false;
    if(!library->ReadFromFile(&file)) return refuse("has a broken SCRIPTVARS_ section");
    // The zero-means-256 rule of old variable blocks stops with the block.
    file.SetZeroLengthMeans256(false);
    file.ClearPastEnd();

    // The map: a MAP_ section names it, otherwise the default map loads.
    bool fromSection = CheckHeader(&file, "MAP_");
    std::string mapName = cxDefaultMapName;
    if(fromSection)
    {
        char* name = file.ReadLenStringChecked();
        if(!name)
        {
            fprintf(stderr, "SaveManager::LoadFrom:  Error, %s has a truncated MAP_ section.\n", path);
            return false;
        }
        mapName = name;
        free(name);
        if(strcasecmp(mapName.c_str(), "NOLEVEL") == 0) return true;
    }
    // Swaps a map name for its replacement, ignoring case. The first match wins and its result is
    // not looked up again: with A to B and B to C, a save naming A loads B. This runs before the
    // checks below, so they test the name that is really used.
    for(int i = 0; i < AdventureLevel::xRemappingsTotal; i++)
    {
        const char* check = AdventureLevel::xRemappingsCheck ? AdventureLevel::xRemappingsCheck[i] : nullptr;
        const char* result = AdventureLevel::xRemappingsResult ? AdventureLevel::xRemappingsResult[i] : nullptr;
        if(check && result && strcasecmp(check, mapName.c_str()) == 0)
        {
            mapName = result;
            break;
        }
    }

    // The name picks the script that runs, so it must name a map folder of the game.
    const char* root = AdventureLevel::xRootPath;
    // The spelling is tested first, so a name with a ".." part is refused before the disk is asked
    // about it. Then the folder must exist, and its Constructor.lua must lie inside Maps.
    if(!root || !IsMapNameInsideMaps(mapName.c_str()) || !IsDirectory(std::string(root) + "/Maps/" + mapName) ||
       !IsMapFileInsideMaps(root, mapName.c_str(), "Constructor.lua"))
    {
        fprintf(stderr,
                "SaveManager::LoadFrom:  Error, map name \"%s\" in %s is not a map folder of the game. Load refused.\n",
                mapName.c_str(), path);
        return false;
    }
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return false;
    char* constructor = InitializeString("%s/Maps/%s/Constructor.lua", root, mapName.c_str());
    if(!constructor) return false;
    // The constructor runs twice: first without arguments, then, after the level has read its
    // saved state, with one argument. The level is fetched after the first run, so it is the one
    // that run left in place.
    lua->ExecuteLuaFile(constructor);
    bool ok = true;
    AdventureLevel* level = AdventureLevel::Fetch();
    // A file without a MAP_ section has no level data to read, so the default map gets the two
    // runs alone.
    if(fromSection && level) ok = level->ReadFromFile(&file);
    lua->ExecuteLuaFile(constructor, 1, "N", 1.0);
    free(constructor);
    return ok;
}

bool SaveManager::RewriteSaveNote(const char* path, const char* note)
{
    if(!path || !note) return false;
    char version[9];
    std::string bytes;
    {
        VirtualFile file(path, true);
        if(!file.IsReady() || !ReadSaveVersion(&file, version) || !CheckHeader(&file, "LOADINFO_"))
        {
            fprintf(stderr, "SaveManager::RewriteSaveNote:  Error, %s is not an adventure save.\n", path);
            return false;
        }
        char* oldNote = file.ReadLenStringChecked();
        if(!oldNote)
        {
            fprintf(stderr, "SaveManager::RewriteSaveNote:  Error, %s has a truncated LOADINFO_ section.\n", path);
            return false;
        }
        free(oldNote);
        const uint8_t* data = file.GetData();
        if(!data) return false;
        // Everything after the old note is carried over byte for byte, so the other sections need
        // not be understood here.
        bytes.assign(reinterpret_cast<const char*>(data) + file.GetCurPosition(),
                     static_cast<size_t>(file.GetRemaining()));
    }
    // The file keeps its own version, so the string widths of what follows
    // stay right. A note longer than the version's length prefix can hold is
    // refused rather than cut.
    const bool oneByte = strcasecmp(version, "QUILv100") == 0;
    // A note of 300 bytes is refused for a v100 file but fits a v101 one.
    if(strlen(note) > (oneByte ? 255u : 65535u))
    {
        fprintf(stderr,
                "SaveManager::RewriteSaveNote:  Error, the note does not fit the format of %s. The old file is kept.\n",
                path);
        return false;
    }
    AmberAutoBuffer buffer;
    buffer.Set8BitsForStringLengths(oneByte);
    // Eight bytes, without the closing zero that ReadSaveVersion added.
    buffer.AppendVoidData(version, 8);
    buffer.AppendStringWithoutNull("LOADINFO_");
    buffer.AppendStringWithLen(note);
    if(!bytes.empty()) buffer.AppendVoidData(bytes.data(), static_cast<unsigned>(bytes.size()));
    if(!WriteSaveBytes("SaveManager::RewriteSaveNote", path, buffer.GetRawData(), buffer.GetCursor())) return false;
    return true;
}

void SaveManager::SaveTo(const char* path)
{
    if(!path) return;
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(!lumps) return;
    // Tested before Clear, so a refused path leaves the lump manager as it was.
    if(!SafeFileWrite::CheckInsideGameFolder("SaveManager::SaveTo", path)) return;
    lumps->Clear();
    lumps->MergeLumps();
    lumps->Write(path);
}

// ---- Controls script ---------------------------------------------------------------------------
char* SaveManager::BuildControlsPath()
{
    std::string base = PathVariableOr(kAdventurePathVariable);
    // Without the path variable there is no place for the script. Callers get null and have to
    // give up; otherwise they free the result.
    if(base.empty()) return nullptr;
    const char* tag = Platform().FileTag ? Platform().FileTag : "SDL";
    // Climbs two folders from the adventure path: a base of "Data/Adventure" leads to a Saves
    // folder beside Data. The tag in the name gives each platform layer its own file.
    return InitializeString("%s/../../Saves/AdventureControls%s.lua", base.c_str(), tag);
}

bool SaveManager::SaveControlsFile()
{
    ControlManager* controls = ControlManager::Fetch();
    std::string text = "--[Adventure Mode Control Rebinds]\n"
                       "--These rebinds are stored whenever the game is saved and are loaded when a game is loaded or "
                       "started.\n"
                       "-- Do not hand-edit this file as it will be overwritten during the next save.\n";
    for(const char* name : cxSavedControls)
    {
        ControlState zero;
        memset(static_cast<void*>(&zero), 0, sizeof(zero));
        ControlState* state = controls ? controls->GetControlState(name) : nullptr;
        // A control that cannot be found is written with zeros, so the script has the same lines
        // in the same order whatever is bound.
        if(!state) state = &zero;
        char line[160];
        // The line with false holds the primary bindings, the one with true the secondary. With
        // 32-bit numbers and the names above, a line stays under 80 characters, well within the
        // buffer.
        snprintf(line, sizeof(line), "CM_Overbind(\"%s\", false, %i, %i, %i)\n", name, state->mWatchKeyPri,
                 state->mWatchMousePri, state->mWatchJoyPri);
        text += line;
        snprintf(line, sizeof(line), "CM_Overbind(\"%s\", true, %i, %i, %i)\n", name, state->mWatchKeySec,
                 state->mWatchMouseSec, state->mWatchJoySec);
        text += line;
    }
    char* path = BuildControlsPath();
    if(!path) return false;
    bool ok = WriteSaveBytes("SaveManager::SaveControlsFile", path, text.data(), text.size());
    free(path);
    return ok;
}

namespace
{
// The controls script gets a budget of instructions, so a file that loops stops.
int gxControlsHookCalls = 0;
// The hook fires once per 1000 Lua instructions and lets 1000 calls pass. The 1001st raises the
// error, so a script is stopped after about a million instructions.
const int kControlsHookEvery = 1000;
const int kControlsHookLimit = 1000;

void ControlsBudgetHook(lua_State* L, lua_Debug*)
{
    // luaL_error does not return: it jumps to the lua_pcall in RunControlsFile, which reports the
    // message.
    if(++gxControlsHookCalls > kControlsHookLimit) luaL_error(L, "the controls script ran too long");
}
}

bool SaveManager::RunControlsFile()
{
    LuaManager* lua = LuaManager::Fetch();
    char* path = BuildControlsPath();
    if(!lua || !path)
    {
        free(path);
        return false;
    }
    // Having no controls script yet is an ordinary case. The probe lets it return false quietly,
    // where the loader below would print an error.
    FILE* probe = fopen(path, "rb");
    if(!probe)
    {
        free(path);
        return false;
    }
    fclose(probe);

    lua_State* L = lua->GetLuaState();
    // Each exit from here on sets the stack back to this height, so the caller's values stay as
    // they were.
    int top = lua_gettop(L);
    // Text only: a precompiled chunk is refused.
    if(luaL_loadfilex(L, path, "t") != LUA_OK)
    {
        const char* message = lua_tostring(L, -1);
        fprintf(stderr, "SaveManager::RunControlsFile:  Error, %s\n", message ? message : "cannot load");
        lua_settop(L, top);
        free(path);
        return false;
    }
    // The chunk's only upvalue is its _ENV: a table holding CM_Overbind alone.
    lua_newtable(L);
    // Fetched from the real globals. The new table has no metatable, so any other global the
    // script names, such as os or print, reads as nil.
    lua_getglobal(L, "CM_Overbind");
    lua_setfield(L, -2, "CM_Overbind");
    // lua_setupvalue pops the table only when it succeeds. On failure the table is still on top
    // and has to go, or lua_pcall would take it for the function.
    if(!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);

    lua_Hook oldHook = lua_gethook(L);
    int oldMask = lua_gethookmask(L);
    int oldCount = lua_gethookcount(L);
    // The counter outlives a run, so without this reset a later run would start with part of its
    // budget spent.
    gxControlsHookCalls = 0;
    lua_sethook(L, &ControlsBudgetHook, LUA_MASKCOUNT, kControlsHookEvery);
    int result = lua_pcall(L, 0, 0, 0);
    // lua_pcall returns on a script error too, so the hook that was set before comes back in both
    // cases.
    lua_sethook(L, oldHook, oldMask, oldCount);
    bool ok = result == LUA_OK;
    if(!ok)
    {
        // The message lies on the Lua stack, so it is printed before lua_settop drops it.
        const char* message = lua_tostring(L, -1);
        fprintf(stderr, "SaveManager::RunControlsFile:  Error, %s\n", message ? message : "failed");
    }
    lua_settop(L, top);
    free(path);
    return ok;
}

bool SaveManager::IsMapNameInsideMaps(const char* name)
{
    // An empty name would mean the Maps folder itself, and a leading slash of either kind marks a
    // path from the root.
    if(!name || !name[0] || name[0] == '/' || name[0] == '\\') return false;
    const char* part = name;
    while(true)
    {
        const char* end = part;
        while(*end && *end != '/' && *end != '\\') end++;
        // Only a whole part made of two dots is refused: "Town/../Inn" fails, while "Town..2" and
        // "Town/Inn" pass.
        if(end - part == 2 && part[0] == '.' && part[1] == '.') return false;
        if(!*end) return true;
        part = end + 1;
    }
}

bool SaveManager::IsMapFileInsideMaps(const char* game, const char* folder, const char* file)
{
    if(!game || !folder || !file) return false;
    char* mapsPath = InitializeString("%s/Maps", game);
    char* filePath = InitializeString("%s/Maps/%s/%s", game, folder, file);
    // Tests the full path of the file, where IsMapNameInsideMaps looks only at how the name is
    // spelled. A path that could not be built counts as outside.
    const bool inside = mapsPath && filePath && IsFileInsideFolder(filePath, mapsPath);
    free(mapsPath);
    free(filePath);
    return inside;
}

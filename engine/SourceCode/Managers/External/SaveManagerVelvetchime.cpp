// The visual-novel saves, their rotating backups and the gallery file.
#include "Managers/External/SaveManager.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/System/AudioManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

// Cleared while WriteVelvetchimeBackup saves through SaveVelvetchimeFile, which would otherwise
// start a backup of the backup without end.
bool SaveManager::xRunBackupSave = true;

namespace
{
const char* const kVelvetchimePathVariable = "Root/Paths/System/Startup/sVelvetchimePath";
const char* const kPlayerPrefix = "Root/Variables/System/Player/";
const char* const kGalleryHeading = "Root/Variables/Gallery/All/";
const char* const kGalleryMagic = "Gallery Data v100";
// The characters of kGalleryMagic without its terminator. The loader reads exactly this many
// bytes, so the two must change together.
const int kGalleryMagicLength = 17;
// Shared by the writer, which leaves out names past it, and the loader, which refuses a file that
// lists more.
const uint32_t kGalleryMaxEntries = 100;
// The full variable path is kept within 256 characters with its terminator.
const size_t kGalleryMaxNameLength = 255 - 27;

// Empty when the library, the variable or its text is missing. Callers take that as a refusal: no
// backup is written and no checkpoint script counts as inside.
std::string GameFolder()
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* path = library ? library->GetSysVar(kVelvetchimePathVariable) : nullptr;
    return path && path->mText ? std::string(path->mText) : std::string();
}

// Saving passes true for the values it must store; loading passes false, so a variable the save
// did not bring stays null and its step is skipped or takes a default.
SysVar* PlayerVariable(const char* name, bool create)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return nullptr;
    std::string path = std::string(kPlayerPrefix) + name;
    return create ? library->FindOrMakeSysVar(path.c_str()) : library->GetSysVar(path.c_str());
}

// Must run before the first string is read: besides checking the eight-byte mark, it sets the
// width of the string lengths for the rest of the file, one byte for v100 and two for v101.
bool ReadVersion(VirtualFile* file)
{
    // The ninth byte is never read into, so the text stays terminated for strcasecmp.
    char magic[9] = {0};
    file->Read(magic, 1, 8);
    if(file->IsPastEnd()) return false;
    bool version100 = strcasecmp(magic, "QUILv100") == 0;
    if(!version100 && strcasecmp(magic, "QUILv101") != 0) return false;
    file->SetUseOneByteForStringLengths(version100);
    return true;
}

bool FileExists(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if(!file) return false;
    fclose(file);
    return true;
}

}

bool SaveManager::IsFileInsideFolder(const char* file, const char* folder)
{
    if(!file || !folder || !*folder) return false;
    // realpath resolves links and ".." steps, and gives null for a path that does not exist, so a
    // missing file counts as outside. Both results are allocated and freed below; free accepts
    // null.
    char* realFile = realpath(file, nullptr);
    char* realFolder = realpath(folder, nullptr);
    bool inside = false;
    if(realFile && realFolder)
    {
        size_t n = strlen(realFolder);
        // The slash check stops a sibling folder with the same beginning: for the folder /games/a,
        // the file /games/ab/x matches all eight characters, but the next one is "b". The folder
        // itself is not inside either, as its next character is the terminator.
        inside = strncmp(realFile, realFolder, n) == 0 && realFile[n] == '/';
    }
    free(realFile);
    free(realFolder);
    return inside;
}

bool SaveManager::SaveVelvetchimeFile(const char* path)
{
    if(!path) return false;
    VelvetchimeLevel* level = VelvetchimeLevel::Fetch();
    VelvetchimeDialogue* dialogue = VelvetchimeDialogue::Fetch();
    DataLibrary* library = DataLibrary::Fetch();
    if(!level || !library) return false;

    // The player name, play time and background travel as script variables, so they must be set
    // before WriteToBuffer puts the library into the SCRIPTVARS_ section.
    SysVar* name = PlayerVariable("Playername", true);
    if(name && dialogue) ResetString(name->mText, dialogue->GetPlayerName() ? dialogue->GetPlayerName() : "NULL");
    SysVar* playTime = PlayerVariable("PlayTime", true);
    if(playTime) playTime->mValue = static_cast<float>(VelvetchimeLevel::xPlayTime);
    SysVar* background = PlayerVariable("LastBackground", true);
    if(background && level->GetLastBackgroundPath()) ResetString(background->mText, level->GetLastBackgroundPath());

    AmberAutoBuffer buffer;
    buffer.AppendStringWithoutNull("QUIL");
    buffer.AppendStringWithoutNull("v101");
    buffer.AppendStringWithoutNull("LOADINFO_");
    // LoadVelvetchimeFile reads these three back by position, with nothing to mark them: name,
    // script, argument. A change of order here needs the same change there.
    buffer.AppendStringWithLen(level->GetCheckpointName(), "");
    buffer.AppendStringWithLen(level->GetCheckpointScript(), "");
    buffer.AppendStringWithLen(level->GetCheckpointArg(), "");

    // The composed list belongs to this method and is freed once its text is stored. This too must
    // come before WriteToBuffer.
    char* visible = dialogue ? dialogue->ComposeCharacterList() : nullptr;
    SysVar* visibleChars = PlayerVariable("VisibleChars", false);
    if(visibleChars && visible) ResetString(visibleChars->mText, visible);
    free(visible);

    buffer.AppendStringWithoutNull("SCRIPTVARS_");
    library->WriteToBuffer(&buffer);
    if(!WriteSaveBytes("SaveManager::SaveVelvetchimeFile", path, buffer.GetRawData(), buffer.GetCursor())) return false;
    // The backup starts only after the main file is written, so a failed save does not use up a
    // backup number. A failed backup does not change the answer.
    if(xRunBackupSave) WriteVelvetchimeBackup(path);
    return true;
}

// Keeps a ring of backups numbered 00 to 09, with one gap that marks the next number. With 00 to
// 03 present, it writes 04 and removes 05; the next save finds 05 free, writes it and removes 06.
// After 09 the gap moves to 00, so the oldest backup is the one that goes.
bool SaveManager::WriteVelvetchimeBackup(const char* path)
{
    std::string folder = GameFolder();
    if(folder.empty()) return false;
    xRunBackupSave = false;

    const char* fileName = path;
    for(const char* p = path; *p; p++)
        if(*p == '/' || *p == '\\') fileName = p + 1;
    std::string stem(fileName);
    // The cut is at the first dot, not the last: "Slot.one.alf" becomes "Slot", and its backups
    // "SlotBackup00.alf" and so on. Saves whose names differ only after the first dot therefore
    // share one ring.
    size_t dot = stem.find('.');
    if(dot != std::string::npos) stem.resize(dot);
    // The backup folder lies two levels above the folder that the path variable names.
    std::string base = folder + "/../../SaveBackups/" + stem + "Backup";

    // Stays 0 when all ten names are taken, so 00 is overwritten and 01 is removed, which opens
    // the gap again.
    int number = 0;
    for(int i = 0; i < 10; i++)
    {
        // Two digits, ".alf" and the terminator take seven of the eight bytes.
        char candidate[8];
        snprintf(candidate, sizeof(candidate), "%02i.alf", i);
        if(!FileExists(base + candidate))
        {
            number = i;
            break;
        }
    }
    char newest[8], next[8];
    snprintf(newest, sizeof(newest), "%02i.alf", number);
    snprintf(next, sizeof(next), "%02i.alf", (number + 1) % 10);
    // The backup is a fresh save of the current state, not a copy of the file just written. The
    // flag cleared above keeps this call from coming back here.
    bool ok = SaveVelvetchimeFile((base + newest).c_str());
    // The gap after the newest backup marks the next number; keep it only
    // when the new backup was written.
    if(ok) remove((base + next).c_str());
    xRunBackupSave = true;
    return ok;
}

// Checks the file section by section and hands the checkpoint to the level only when the variables
// were read too. The player name, play time, music, background and visible characters are then
// restored from those variables, so these steps must stay after ReadFromFile.
bool SaveManager::LoadVelvetchimeFile(const char* path)
{
    // What a write killed before its rename left beside the file goes.
    SafeFileWrite::RemoveEndedRunsTemporaries(path);
    if(!path) return false;
    // No file at all is an empty slot: nothing to say. Anything else that
    // is refused is said.
    struct stat status;
    if(stat(path, &status) != 0) return false;
    auto refuse = [path](const char* why) {
        fprintf(stderr, "SaveManager::LoadVelvetchimeFile:  Error, %s %s. Load refused.\n", path, why);
        return false;
    };
    if(S_ISDIR(status.st_mode)) return refuse("is a folder, not a save file");
    VirtualFile file(path, true);
    if(!file.IsReady()) return refuse("could not be read");
    if(!ReadVersion(&file)) return refuse("is not a story save");
    if(!CheckHeader(&file, "LOADINFO_")) return refuse("has no LOADINFO_ section");
    // Each string is read only when the one before it succeeded, so a null argument is enough to
    // show that any of the three was cut short.
    char* name = file.ReadLenStringChecked();
    char* script = name ? file.ReadLenStringChecked() : nullptr;
    char* argument = script ? file.ReadLenStringChecked() : nullptr;
    if(!argument)
    {
        fprintf(stderr, "SaveManager::LoadVelvetchimeFile:  Error, %s has a truncated LOADINFO_ section.\n", path);
        free(name);
        free(script);
        return false;
    }
    // The checkpoint script runs when the story replays: it must be one of the game's own.
    bool noScript = strcasecmp(script, "Null") == 0 || strcasecmp(script, "No Script") == 0;
    // Without a game folder the path is empty, IsFileInsideFolder answers false, and a save that
    // names a script is refused.
    if(!noScript && !IsFileInsideFolder(script, GameFolder().c_str()))
    {
        fprintf(stderr,
                "SaveManager::LoadVelvetchimeFile:  Error, checkpoint script \"%s\" in %s is not inside the game "
                "folder. Load refused.\n",
                script, path);
        free(name);
        free(script);
        free(argument);
        return false;
    }
    // Nothing of a save that is refused further on reaches the level.
    DataLibrary* library = DataLibrary::Fetch();
    // The order of the tests matters: CheckHeader consumes the section mark, and ReadFromFile must
    // start right behind it and only when the mark matched.
    const bool variablesRead = CheckHeader(&file, "SCRIPTVARS_") && library && library->ReadFromFile(&file);
    VelvetchimeLevel* level = VelvetchimeLevel::Fetch();
    if(variablesRead && level) level->SetCheckpoint(name, script, argument);
    free(name);
    free(script);
    free(argument);
    if(!variablesRead) return refuse("has no readable SCRIPTVARS_ section");

    VelvetchimeDialogue* dialogue = VelvetchimeDialogue::Fetch();
    SysVar* player = PlayerVariable("Playername", false);
    if(dialogue) dialogue->SetPlayerName(player && player->mText ? player->mText : "Zir");

    // The story goes on counting from the play time it was saved with.
    SysVar* playTime = PlayerVariable("PlayTime", false);
    // The upper bound keeps the cast within int32_t, which ends at 2147483647. A negative value or
    // NaN fails the test and leaves the current play time as it is.
    if(playTime && playTime->mValue >= 0.0f && playTime->mValue < 2.0e9f)
        VelvetchimeLevel::xPlayTime = static_cast<int32_t>(playTime->mValue);

    SysVar* music = PlayerVariable("LastMusic", false);
    AudioManager* audio = AudioManager::Fetch();
    // "No Music" is a marker and not a track, so nothing is started for it; music that is already
    // playing is not stopped here.
    if(music && music->mText && strcasecmp(music->mText, "No Music") != 0 && audio) audio->PlayMusic(music->mText);

    SysVar* background = PlayerVariable("LastBackground", false);
    if(background && level) level->SetBackground(background->mText);
    SysVar* visible = PlayerVariable("VisibleChars", false);
    if(visible && dialogue) dialogue->ShowCharacterBySet(visible->mText);
    return true;
}

bool SaveManager::SaveVelvetchimeGallery(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!path || !library) return false;
    AmberLinkedList* heading = library->GetHeading(kGalleryHeading);
    if(!heading)
    {
        fprintf(stderr, "SaveManager::SaveVelvetchimeGallery:  No gallery variable exists yet; %s is not written.\n",
                path);
        return false;
    }
    // Nothing is written outside the game folder, not even the warning below.
    if(!SafeFileWrite::IsInsideFolder(path, "."))
        return SafeFileWrite::CheckInsideGameFolder("SaveManager::SaveVelvetchimeGallery", path);

    // The file lists no more names than its reader takes. Past that limit the
    // unlocked entries are kept first, so that the progress the file can hold
    // is kept; the names stay in the heading's order.
    const int total = heading->GetListSize();
    std::vector<bool> written(static_cast<size_t>(total), false);
    uint32_t chosen = 0;
    // Pass 0 takes unlocked entries only, and pass 1 fills the room left with locked ones. With
    // 120 entries of which 30 are unlocked, pass 0 takes those 30, pass 1 the first 70 locked
    // ones, and 20 are left out.
    for(int pass = 0; pass < 2; pass++)
    {
        for(int i = 0; i < total && chosen < kGalleryMaxEntries; i++)
        {
            // The kind is tested before the cast, since only a SysVar has a value to read; an
            // entry of another kind counts as locked.
            void* entry = heading->GetElementBySlot(i);
            const bool unlocked =
                KindOfObject(entry) == ObjectKind::SysVar && static_cast<SysVar*>(entry)->mValue != 0.0f;
            if(written[i] || (pass == 0 && !unlocked)) continue;
            written[i] = true;
            chosen++;
        }
    }
    if(static_cast<uint32_t>(total) > chosen)
        fprintf(stderr,
                "SaveManager::SaveVelvetchimeGallery:  Warning, %s holds at most %u gallery names; %i of %i are left "
                "out, locked ones first.\n",
                path, kGalleryMaxEntries, total - static_cast<int>(chosen), total);
    std::vector<const char*> names;
    for(int i = 0; i < total; i++)
        if(written[i]) names.push_back(heading->GetNameOfElementBySlot(i));
    AmberAutoBuffer buffer;
    buffer.AppendStringWithoutNull(kGalleryMagic);
    // The count goes before the names because the loader checks it against the bytes that follow
    // before it reads any name.
    buffer.AppendUInt32(static_cast<unsigned>(names.size()));
    for(const char* name : names) buffer.AppendStringWithLen(name, "");
    if(!WriteSaveBytes("SaveManager::SaveVelvetchimeGallery", path, buffer.GetRawData(), buffer.GetCursor()))
        return false;
    return true;
}

bool SaveManager::LoadVelvetchimeGallery(const char* path)
{
    // What a write killed before its rename left beside the file goes.
    SafeFileWrite::RemoveEndedRunsTemporaries(path);
    DataLibrary* library = DataLibrary::Fetch();
    if(!path || !library) return false;
    // Done before the file is looked for, so that it also happens on a first run without a file;
    // SaveVelvetchimeGallery refuses to write while this heading is missing.
    library->AddPath(kGalleryHeading);
    // No gallery file yet is the first run's state: nothing to say.
    struct stat status;
    if(stat(path, &status) != 0) return false;
    auto refuse = [path](const char* why) {
        fprintf(stderr, "SaveManager::LoadVelvetchimeGallery:  Error, %s %s. Nothing was unlocked.\n", path, why);
        return false;
    };
    if(S_ISDIR(status.st_mode)) return refuse("is a folder, not a file");
    // The size checks below mean something only for a regular file, and opening a pipe could wait
    // for a writer.
    if(!S_ISREG(status.st_mode)) return refuse("is not a regular file");
    // The largest file the writer makes: the header and every name at its
    // longest with its two-byte length.
    const long long largest =
        kGalleryMagicLength + 4 + static_cast<long long>(kGalleryMaxEntries) * (2 + kGalleryMaxNameLength);
    if(status.st_size == 0) return refuse("is empty");
    // With the present constants the limit is 17 + 4 + 100 * (2 + 228) = 23021 bytes; a file of
    // exactly that size still passes.
    if(status.st_size > largest) return refuse("is larger than any gallery file");
    VirtualFile file(path, true);
    if(!file.IsReady()) return refuse("could not be read");

    char magic[kGalleryMagicLength + 1] = {0};
    file.Read(magic, 1, kGalleryMagicLength);
    if(file.IsPastEnd() || strcasecmp(magic, kGalleryMagic) != 0) return refuse("is not a gallery file");
    uint32_t count = file.ReadUInt32();
    if(file.IsPastEnd()) return refuse("is cut short before its count of names");
    if(count > kGalleryMaxEntries)
    {
        fprintf(stderr, "SaveManager::LoadVelvetchimeGallery:  Error, %s lists %u names (at most %u).\n", path, count,
                kGalleryMaxEntries);
        return false;
    }
    // Each name takes at least its two-byte length.
    if(count > static_cast<uint32_t>(file.GetRemaining()) / 2)
    {
        fprintf(stderr,
                "SaveManager::LoadVelvetchimeGallery:  Error, %s is cut short: it lists %u names, and only %i bytes "
                "follow. Nothing was unlocked.\n",
                path, count, static_cast<int>(file.GetRemaining()));
        return false;
    }

    // Read every name against the file before anything is unlocked.
    std::vector<std::string> names;
    // The gallery has no second version to choose by, so the two-byte lengths are set outright.
    file.SetUseOneByteForStringLengths(false);
    for(uint32_t i = 0; i < count; i++)
    {
        char* name = file.ReadLenStringChecked();
        if(!name)
        {
            fprintf(stderr, "SaveManager::LoadVelvetchimeGallery:  Error, %s is truncated at name %u of %u.\n", path, i,
                    count);
            return false;
        }
        // The vector holds its own copy, so the buffer can be freed at once and the early return
        // above leaks nothing.
        names.push_back(name);
        free(name);
    }
    for(const std::string& name : names)
    {
        // A slash would reach a variable below another heading, and an empty name would leave only
        // the heading's path. Such a name is skipped while the others are still unlocked, and the
        // load still answers true.
        if(name.empty() || name.size() > kGalleryMaxNameLength || name.find('/') != std::string::npos)
        {
            fprintf(stderr,
                    "SaveManager::LoadVelvetchimeGallery:  Skipped a gallery name that is not a variable name.\n");
            continue;
        }
        std::string full = kGalleryHeading + name;
        fprintf(stderr, "Variable: %s\n", full.c_str());
        SysVar* variable = library->FindOrMakeSysVar(full.c_str());
        if(variable) variable->mValue = 1.0f;
    }
    return true;
}

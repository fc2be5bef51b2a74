// Writer and reader of the save files: the adventure save and its controls
// script, the visual-novel saves with their rotating backups, and the
// gallery file. Every file is written through a temporary file renamed over
// the old one, so a failed write leaves the old file in place.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;
class AmberAutoBuffer;
class AmberBitmap;
class VirtualFile;

// The summary of an adventure save that the save-selection screens show.
// Made zeroed by GetSaveInfo; the caller frees it with free().
struct LoadingPack
{
    char mNote[512];
    char mFullPath[512];
    char mFileName[512];
    char mPartyEntries[4][80];
    int32_t mPartyLevels[4];
    char mTextLine[80];
    char mDateTime[80];
    AmberBitmap* rPreviewImages[4];
};

// Reads as many bytes as the tag has characters and answers whether they
// equal it exactly. The bytes are consumed either way; false for null.
bool CheckHeader(VirtualFile* file, const char* tag);

class SaveManager
{
public:
    SaveManager();
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;
    static SaveManager* Fetch();
    void Update() {}

    void SetSavegameName(const char* name);
    void SetSavegamePath(const char* path);
    const char* GetSavegameName() const { return mSavegameName; }
    const char* GetSavegamePath() const { return mSavegamePath; }

    // ---- Adventure saves ----
    // Writes the adventure save, then the controls script. False (old file
    // kept, error line printed) when the file could not be written.
    bool SaveAdventureFile(const char* path);
    // Builds the save in a buffer. versionTag is "v101" for every save the
    // engine writes; "v100" builds the older one-byte-length form.
    void BuildAdventureSave(AmberAutoBuffer* buffer, const char* versionTag);
    // Loads a save and enters its map. False when the load stopped early.
    bool LoadFrom(const char* path);
    LoadingPack* GetSaveInfo(const char* path);
    // Replaces a save's note, keeping the file's own version; the bytes after
    // the old note are kept as they are. A note longer than the version's
    // length prefix holds (255 bytes for v100) is refused; on any failure the
    // old file stays and an error line says why.
    bool RewriteSaveNote(const char* path, const char* note);

    // ---- Controls script ----
    bool SaveControlsFile();
    // Runs the controls script of the Saves folder in an environment holding
    // only CM_Overbind. False when it is missing or failed.
    bool RunControlsFile();
    // The script's path, or null without the adventure path variable; caller frees.
    static char* BuildControlsPath();
    // A map folder name under the game's Maps folder: any name a game gives
    // its folders, sub-folders included, but never an absolute path or a ".."
    // step out of it.
    static bool IsMapNameInsideMaps(const char* name);
    // The file of that map folder, as the file system finds it (links
    // followed), exists and lies inside the game's Maps folder.
    static bool IsMapFileInsideMaps(const char* game, const char* folder, const char* file);

    // ---- Visual-novel saves ----
    bool SaveVelvetchimeFile(const char* path);
    bool LoadVelvetchimeFile(const char* path);
    bool SaveVelvetchimeGallery(const char* path);
    bool LoadVelvetchimeGallery(const char* path);
    // True when the file exists and, links resolved, lies inside the folder:
    // the only checkpoint scripts a visual-novel story may replay.
    static bool IsFileInsideFolder(const char* file, const char* folder);

    // Unused archive writer and save list.
    void SaveTo(const char* path);
    void AssembleSaveList() {}

    static bool xRunBackupSave;
    // The map loaded when a save has no MAP_ section.
    static const char* const cxDefaultMapName;
    // The nine adventure controls kept in the controls script.
    static const char* const cxSavedControls[9];

    static void HookToLuaState(lua_State* L);

private:
    bool WriteVelvetchimeBackup(const char* path);
    // Writes a whole save file through a temporary file, making its folder
    // first when the game has none yet (a fresh copy has no Saves folder).
    // A path outside the game folder is refused; a refusal or a failed write
    // prints one line that names the writer (and the cause).
    static bool WriteSaveBytes(const char* writer, const char* path, const void* bytes, size_t length);

    char* mSavegameName = nullptr;
    char* mSavegamePath = nullptr;
    void* rWriterSlots[2];
};

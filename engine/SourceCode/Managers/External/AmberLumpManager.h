// Reads and writes lump archives: named binary lumps behind a sorted
// directory, one archive open at a time.
#pragma once

#include <cstdint>

struct lua_State;
struct RootLump;
struct TarballEntry;
class AmberLinkedList;
class VirtualFile;

class AmberLumpManager
{
public:
    AmberLumpManager();
    ~AmberLumpManager();
    AmberLumpManager(const AmberLumpManager&) = delete;
    AmberLumpManager& operator=(const AmberLumpManager&) = delete;

    static AmberLumpManager* Fetch();

    // Opening and closing. Open answers whether the archive is open afterwards.
    bool Open(const char* path);
    bool Open(const char* path, const char* magic);
    void Close();
    void Clear();
    bool IsOpen() const { return mIsOpen; }
    bool IsFileOpen() const { return mIsOpen; }
    const char* GetOpenPath() const { return mOpenPath; }
    uint32_t GetTotalLumps() const { return mLumpsTotal; }
    VirtualFile* GetVirtualFile() { return mVirtualFile; }
    // Directory access for readers and tools (null outside 0..count-1).
    const RootLump* GetLump(int slot) const;

    // Lookups.
    int BinaryGetLookup(const char* name, int low, int high) const;
    bool DoesLumpExist(const char* name) const;
    char* GetHeaderOf(const char* name);
    bool StandardSeek(const char* name, const char* type);
    bool SlotwiseSeek(int slot);
    int GetMapType(const char* name);

    // Building archives.
    static RootLump* CreateLump(const char* name);
    static RootLump* CreateLump(const char* name, const char* text, uint32_t size);
    void RegisterLump(RootLump* lump);
    void MergeLumps();
    bool Write(const char* path);

    // Script lumps.
    TarballEntry* GetTarball(int slot);

    static void DeleteRootLump(void* lump);

    static bool xIsCaseInsensitive;
    static bool xDebugFlag;
    static int xTileSizeX;
    static int xTileSizeY;

    static void HookToLuaState(lua_State* L);

private:
    bool SeekBehindType(int slot);
    bool ReadLumpBytes(int slot, uint8_t* out);

    bool mIsOpen;
    char* mOpenPath;
    char mMagicBuffer[80];
    VirtualFile* mVirtualFile;
    uint32_t mLumpsTotal;
    RootLump* mLumps;
    AmberLinkedList* mPendingLumps;
};

// Reads and writes lump archives: named binary lumps behind a sorted
// directory, one archive open at a time.
#pragma once

#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/RootLump.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;
struct TarballEntry;
class AmberLinkedList;
class AmberBitmap;
class AmberPalette;
struct AmberBitmapPrecache;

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
    bool IsOpen() const { return mArchive.mIsOpen; }
    bool IsFileOpen() const { return mArchive.mIsOpen; }
    const char* GetOpenPath() const { return mArchive.mPath; }
    uint32_t GetTotalLumps() const { return mArchive.mLumpsTotal; }
    VirtualFile* GetVirtualFile() { return mArchive.mFile; }
    // Directory access for readers and tools (null outside 0..count-1).
    const RootLump* GetLump(int slot) const;

    // Lookups.
    int BinaryGetLookup(const char* name, int low, int high) const;
    bool DoesLumpExist(const char* name) const;
    char* GetHeaderOf(const char* name);
    bool StandardSeek(const char* name, const char* type);
    // StandardSeek, answering the file position where the lump ends (never
    // past the end of the file), or -1 when the seek fails.
    int SeekLumpEnd(const char* name, const char* type);
    bool SlotwiseSeek(int slot);
    // The bytes of the lump at a directory slot, its type field included,
    // copied only where they cannot be pointed at: in memory mode a pointer
    // into the archive's block; in drive mode a pointer into the reader's
    // read-ahead window (filled by one positioned read) for a lump that fits
    // in it, or one positioned read into buffer. Valid until the next read of
    // the archive. Null (size 0) outside 0..count-1 or when the read fails.
    // A lump whose bytes are at hand (in memory, or in the window) is
    // answered inline: a reader that walks every lump calls this once a lump.
    const uint8_t* ReadLump(int slot, uint32_t& size, ReadBuffer& buffer)
    {
        if(mArchive.mIsOpen && mArchive.mFile && slot >= 0 && static_cast<uint32_t>(slot) < mArchive.mLumpsTotal)
        {
            const RootLump& lump = mArchive.mLumps[slot];
            const uint8_t* bytes =
                lump.mData ? lump.mData : mArchive.mFile->InWindow(static_cast<int64_t>(lump.mOffset), lump.mSize);
            if(bytes)
            {
                size = lump.mSize;
                return bytes;
            }
        }
        return ReadLumpFromFile(slot, size, buffer);
    }
    int GetMapType(const char* name);
    // Why a lookup of a lump of that type failed, for the lines that name
    // the archive: "no lump is named X", "lump X is not of type T", ...
    std::string WhyNoLump(const char* name, const char* type) const;

    // Building archives.
    static RootLump* CreateLump(const char* name);
    static RootLump* CreateLump(const char* name, const char* text, uint32_t size);
    void RegisterLump(RootLump* lump);
    void MergeLumps();
    bool Write(const char* path);

    // Script lumps.
    TarballEntry* GetTarball(int slot);

    // Image and palette lumps. The caller owns what they return.
    AmberBitmapPrecache* GetImageData(const char* name);
    AmberBitmap* GetImage(const char* name);
    AmberBitmap* GetPaddedTileImage(const char* name);
    AmberPalette* GetPalette(const char* name);
    // The same readers over a lump's payload (the bytes behind its type
    // field). Every size, count and run is checked against the payload; a bad
    // lump prints an error line and gives null.
    // borrow: the precache's pixels are left in the payload (which must
    // outlive it) instead of copied out.
    // archive: the path the refusal lines name beside the lump, when known.
    static AmberBitmapPrecache* ParseImageLump(const uint8_t* payload, uint32_t length, const char* name,
                                               bool borrow = false, const char* archive = nullptr);
    static AmberPalette* ParsePaletteLump(const uint8_t* payload, uint32_t length, const char* name,
                                          const char* archive = nullptr);
    // Bitmap from a decoded record, as GetImage makes it (frees the record).
    static AmberBitmap* BitmapFromPrecache(AmberBitmapPrecache* precache, bool allowAtlas);

    static void DeleteRootLump(void* lump);

    static bool xIsCaseInsensitive;
    static bool xDebugFlag;
    static int xTileSizeX;
    static int xTileSizeY;

    static void HookToLuaState(lua_State* L);

private:
    bool ReadDirectory(uint32_t count);
    // Whether a directory name is a block of its own (not in the archive's name block).
    bool OwnsName(const char* name) const
    {
        const char* block = mArchive.mNameBlock;
        return !block || name < block || name >= block + mArchive.mNameBlockSize;
    }
    bool SeekBehindType(int slot);
    // Opens an image load's print block and finds the image's record; on a
    // miss it prints the failure, closes the block and gives null.
    AmberBitmapPrecache* BeginImageLoad(const char* name);
    bool ReadLumpBytes(int slot, uint8_t* out);
    // ReadLump for a lump whose bytes are still in the file.
    const uint8_t* ReadLumpFromFile(int slot, uint32_t& size, ReadBuffer& buffer);
    // The payload of a lump of the given type, or null: in memory mode a
    // pointer into the archive's block, in drive mode one positioned read
    // into scratch. Valid until the archive closes or scratch changes.
    const uint8_t* ReadPayload(const char* name, const char* type, uint32_t& length, ReadBuffer& scratch);

    // The archive that is open: its path, its file and its directory, with
    // the directory's names read at open, one after another.
    struct OpenArchive
    {
        bool mIsOpen = false;
        char* mPath = nullptr;
        VirtualFile* mFile = nullptr;
        uint32_t mLumpsTotal = 0;
        RootLump* mLumps = nullptr;
        char* mNameBlock = nullptr;
        size_t mNameBlockSize = 0;
        // The records the directory gave: they own nothing (their names are
        // in the name block, their bytes in the file). A merge adds records
        // behind them that own their name and data, so some record owns
        // something exactly when mLumpsTotal is larger.
        uint32_t mDirectoryLumps = 0;
    };
    OpenArchive mArchive;
    char mMagicBuffer[80] = {};
    AmberLinkedList* mPendingLumps;
};

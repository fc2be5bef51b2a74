/*
 * Reads and writes archives that pack named blocks of data, called lumps, into one file: a magic
 * text, a lump count, a directory of names and offsets, then the data. Open checks the magic and
 * fills mArchive from the directory; lookups then search that table by name, and the seek methods
 * place the one shared file reader behind a lump's type field. New lumps go through CreateLump,
 * RegisterLump and MergeLumps before Write sorts and stores the table. Opening another archive
 * closes the current one and drops lumps still pending, so register them after Open.
 */
#include "Managers/External/AmberLumpManager.h"

#include "CoreClasses/Files/PrintableText.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/RootLump.h"
#include "Managers/External/TarballEntry.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <endian.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace
{
const char* const kDefaultMagic = "AmberLumpFile100";
// Length of the type text that starts a lump's data. Buffers for it are one byte longer to hold a
// terminator.
constexpr uint32_t kTypeFieldSize = 10;
// Smallest directory entry: name length byte, empty name, 8-byte offset.
constexpr uint32_t kMinEntrySize = 1 + 8;
// Longest: a name of 255 bytes.
constexpr uint32_t kMaxEntrySize = kMinEntrySize + 255;

// The flag is read at each comparison, so changing it takes effect on the very next lookup.
int CompareNames(const char* a, const char* b)
{
    return AmberLumpManager::xIsCaseInsensitive ? strcasecmp(a, b) : strcmp(a, b);
}

// Whether two paths name one file on the drive (links followed).
bool IsSameFile(const char* a, const char* b)
{
    struct stat first;
    struct stat second;
    // A path that cannot be examined, such as one that does not exist yet, counts as a different
    // file.
    if(stat(a, &first) != 0 || stat(b, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Writes the low byte first on any machine: 0x0102 with size 4 becomes 02 01 00 00.
void WriteLE(std::vector<uint8_t>& out, uint64_t value, int size)
{
    for(int i = 0; i < size; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}

bool AmberLumpManager::xIsCaseInsensitive = false;
bool AmberLumpManager::xDebugFlag = false;
int AmberLumpManager::xTileSizeX = 16;
int AmberLumpManager::xTileSizeY = 16;

void RootLump::Init(RootLump* lump)
{
    if(!lump) return;
    // The block may be raw memory: what it holds is not freed.
    *lump = RootLump();
    ResetString(lump->mName, "Unnamed Lump");
}

AmberLumpManager::AmberLumpManager() : mPendingLumps(new AmberLinkedList(true)) {}

AmberLumpManager::~AmberLumpManager()
{
    // Must come before the delete, because Close still clears the pending list.
    Close();
    delete mPendingLumps;
}

AmberLumpManager* AmberLumpManager::Fetch() { return Global::Shared()->mLumpManager; }

// Frees the record itself as well, so it suits records allocated one by one, as in CreateLump, and
// not elements of the mArchive.mLumps array. Data that is not owned is left alone, since it points
// into memory that belongs to something else.
void AmberLumpManager::DeleteRootLump(void* pointer)
{
    auto* lump = static_cast<RootLump*>(pointer);
    if(!lump) return;
    free(lump->mName);
    if(lump->mOwnsData) free(lump->mData);
    free(lump);
}

// ---- Opening and closing ------------------------------------------------------------
bool AmberLumpManager::Open(const char* path) { return Open(path, kDefaultMagic); }

bool AmberLumpManager::Open(const char* path, const char* magic)
{
    if(!path)
    {
        DebugManager::ForcePrint("No path provided, exiting.\n");
        return mArchive.mIsOpen;
    }
    // Paths are compared as text, and a match keeps the open archive with its merged lumps,
    // without looking at the magic or the drive again. Forcing a fresh read takes a Close first,
    // as Write does.
    if(mArchive.mIsOpen && mArchive.mPath && strcmp(mArchive.mPath, path) == 0) return true;
    if(!magic) magic = kDefaultMagic;

    Close();
    // Set before anything is checked; each failure below goes through Close, which resets it.
    mArchive.mIsOpen = true;
    mArchive.mFile = new VirtualFile(path, false);
    if(!mArchive.mFile->IsReady())
    {
        struct stat info;
        if(stat(path, &info) == 0 && S_ISDIR(info.st_mode))
            DebugManager::ForcePrint("AmberLumpManager:  Error, %s is a folder, not a lump archive\n", path);
        else DebugManager::ForcePrint("AmberLumpManager:  Error, could not find %s\n", path);
        Close();
        return false;
    }
    ResetString(mArchive.mPath, path);

    // Magic.
    size_t magicLen = strlen(magic);
    // A longer magic is cut to the buffer, and then only that leading part is compared.
    if(magicLen > sizeof(mMagicBuffer) - 1) magicLen = sizeof(mMagicBuffer) - 1;
    memset(mMagicBuffer, 0, sizeof(mMagicBuffer));
    mArchive.mFile->SetDebugFlag(xDebugFlag);
    mArchive.mFile->Read(mMagicBuffer, 1, static_cast<int>(magicLen));
    mArchive.mFile->SetDebugFlag(false);
    mMagicBuffer[magicLen] = '\0';
    if(mArchive.mFile->IsPastEnd() || strncmp(mMagicBuffer, magic, magicLen) != 0)
    {
        // Only what the file holds is shown, and only as printable text.
        const int64_t length = mArchive.mFile->GetLength();
        // A file shorter than the magic leaves zeros in the buffer, which are not to be printed as
        // if they were read.
        const size_t shown = length < 0 ? 0 : std::min<size_t>(magicLen, static_cast<size_t>(length));
        DebugManager::ForcePrint("Error, file header %s does not match expected %s: %s %s\n",
                                 PrintableText(mMagicBuffer, shown).c_str(), PrintableText(magic).c_str(), path,
                                 length <= 0 ? "is empty" : "is not a lump archive");
        Close();
        return false;
    }

    // Directory. Every entry needs at least nine bytes, so the count is bounded
    // by what the file holds before anything is allocated.
    uint32_t count = mArchive.mFile->ReadUInt32();
    if(mArchive.mFile->IsPastEnd() || count > static_cast<uint32_t>(mArchive.mFile->GetRemaining()) / kMinEntrySize)
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, lump count %u does not fit in %s\n", count, path);
        Close();
        return false;
    }
    if(!ReadDirectory(count))
    {
        Close();
        return false;
    }
    return true;
}

namespace
{
// The directory's bytes copied, a piece at a time as the parse reaches them,
// into the block that becomes the archive's name block. They come from the
// file's own bytes in memory mode; in drive mode from one read sized for
// names of a dozen or two characters, the rule, read again larger only when
// they are longer.
class DirectoryCopy
{
public:
    enum class Step
    {
        Copied,
        Truncated,
        OutOfMemory
    };

    // The guess allows 25 bytes an entry, so 100 lumps start with 2500 bytes, or less when the
    // file holds less. In memory mode the whole rest of the file is at hand without reading, yet
    // the block still starts at the guess and not at the size of the archive.
    DirectoryCopy(VirtualFile* file, uint64_t start, uint64_t available, uint32_t count)
        : mFile(file), mStart(start), mAvailable(available), mInMemory(file->IsInMemoryMode())
    {
        const uint64_t guess = std::min<uint64_t>(available, static_cast<uint64_t>(count) * (kMinEntrySize + 16));
        mHeld = mInMemory ? available : guess;
        mBytes = file->View(static_cast<int64_t>(start), static_cast<int64_t>(mHeld), mFetched);
        mRoom = guess;
    }
    // Frees the block unless Release has handed it over, so a parse that gives up needs no cleanup
    // of its own.
    ~DirectoryCopy() { free(mBlock); }
    DirectoryCopy(const DirectoryCopy&) = delete;
    DirectoryCopy& operator=(const DirectoryCopy&) = delete;

    bool IsReadable() const { return mBytes != nullptr; }
    // The block, made for the room the guess gives (null when it cannot be).
    uint8_t* MakeBlock()
    {
        // At least one byte is requested, so that an archive without lumps does not look like a
        // failed allocation.
        mBlock = static_cast<uint8_t*>(malloc(mRoom ? mRoom : 1));
        return mBlock;
    }
    uint8_t* Block() const { return mBlock; }
    uint64_t Copied() const { return mCopied; }
    // The caller owns the block from here on; clearing mBlock keeps the destructor from freeing
    // it.
    uint8_t* Release()
    {
        uint8_t* block = mBlock;
        mBlock = nullptr;
        return block;
    }

    // Copies the next piece, reading more first when all that was read is
    // copied. When the block has to grow, the names of lumps[0, written)
    // move with it. Kept out of the parse's loop, which calls it rarely.
    [[gnu::noinline]] Step Extend(RootLump* lumps, uint32_t written)
    {
        if(mCopied == mHeld)
        {
            // The larger view starts at the directory's beginning again, so positions stay valid.
            // From 2500 bytes held it asks for 9096, limited to what the file has.
            const uint64_t want = std::min<uint64_t>(mAvailable, mHeld * 2 + 4096);
            // In memory mode nothing more can appear, and in drive mode an unchanged size means
            // the end of the file was reached; the entry then runs past it.
            if(mInMemory || want <= mHeld) return Step::Truncated;
            mBytes = mFile->View(static_cast<int64_t>(mStart), static_cast<int64_t>(want), mFetched);
            if(!mBytes) return Step::Truncated;
            mHeld = want;
        }
        const uint64_t target = std::min<uint64_t>(mHeld, mCopied + cxPiece);
        if(target > mRoom)
        {
            // Doubling keeps the number of moves small. The room never exceeds the bytes held,
            // which is enough because target is limited to them as well.
            const uint64_t room = std::min<uint64_t>(mHeld, std::max<uint64_t>(target, mRoom * 2));
            auto* grown = static_cast<uint8_t*>(malloc(room));
            if(!grown) return Step::OutOfMemory;
            // Copied from the old block and not from the file's bytes, because the parse has
            // already written name terminators into it.
            memcpy(grown, mBlock, mCopied);
            // Each finished name keeps its distance from the start of the block. This needs the
            // old block's address, so it has to happen before the free.
            for(uint32_t i = 0; i < written; i++)
                lumps[i].mName = reinterpret_cast<char*>(grown) + (reinterpret_cast<uint8_t*>(lumps[i].mName) - mBlock);
            free(mBlock);
            mBlock = grown;
            mRoom = room;
        }
        memcpy(mBlock + mCopied, mBytes + mCopied, target - mCopied);
        mCopied = target;
        return Step::Copied;
    }

private:
    // Small enough that a piece is still in the cache when the parse reads it.
    static constexpr uint64_t cxPiece = 16 * 1024;
    VirtualFile* mFile;
    uint64_t mStart;
    uint64_t mAvailable;
    bool mInMemory;
    ReadBuffer mFetched;
    // Starts at the directory's first byte, and mHeld bytes can be read from it. The bytes copied
    // never exceed either mHeld or mRoom.
    const uint8_t* mBytes = nullptr;
    uint64_t mHeld = 0;
    uint8_t* mBlock = nullptr;
    uint64_t mRoom = 0;
    uint64_t mCopied = 0;
};
}

// The directory is parsed in one pass over its copy, which becomes the name
// block: each name is terminated there over the first byte of the offset
// that follows it, once the offset is taken. Each record is written once,
// when the next offset gives its size.
bool AmberLumpManager::ReadDirectory(uint32_t count)
{
    const char* path = mArchive.mPath;
    // The reader stands just behind the lump count here, which is where the directory begins.
    const uint64_t start = static_cast<uint64_t>(mArchive.mFile->GetCurPosition());
    const uint64_t length = static_cast<uint64_t>(mArchive.mFile->GetLength());
    DirectoryCopy copy(mArchive.mFile, start, length - start, count);
    if(!copy.IsReadable())
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, directory of %s is truncated\n", path);
        return false;
    }

    RootLump* lumps = nullptr;
    if(count > 0)
    {
        lumps = static_cast<RootLump*>(malloc(static_cast<size_t>(count) * sizeof(RootLump)));
        // Stored at once so that Close frees the array after a failure. The totals are set only at
        // the end, so Close does not look into half-filled records.
        mArchive.mLumps = lumps;
    }
    if((count > 0 && !lumps) || !copy.MakeBlock())
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, lump count %u does not fit in %s\n", count, path);
        return false;
    }

    // Offsets lie between the end of the directory and the end of the file
    // and never descend, so every size is within the file; the first lump
    // that breaks this is named once the directory's end is known.
    uint8_t* block = mArchive.mFile->IsInMemoryMode() ? mArchive.mFile->GetData() : nullptr;
    // In memory mode the data points into the file's own bytes and must not be freed with the
    // record. In drive mode the flag is true while mData stays null, and Close checks both.
    const bool ownsData = (block == nullptr);
    uint8_t* names = copy.Block();
    uint64_t copied = 0;
    uint64_t cursor = 0;
    uint32_t bad = count;
    uint64_t badAt = 0;
    uint64_t previous = 0;
    for(uint32_t i = 0; i < count; i++)
    {
        // More is copied while the entry runs past the copy: its length
        // byte, then its name and offset. An entry is never longer than
        // the longest name allows, so most need no closer look.
        if(cursor + kMaxEntrySize > copied)
        {
            // The order of the two tests matters: the length byte at cursor may be read only once
            // cursor lies inside the copy.
            while(cursor >= copied || cursor + kMinEntrySize + names[cursor] > copied)
            {
                const DirectoryCopy::Step step = copy.Extend(lumps, i);
                if(step != DirectoryCopy::Step::Copied)
                {
                    if(step == DirectoryCopy::Step::OutOfMemory)
                        DebugManager::ForcePrint("AmberLumpManager:  Error, lump count %u does not fit in %s\n", count,
                                                 path);
                    else DebugManager::ForcePrint("AmberLumpManager:  Error, directory of %s is truncated\n", path);
                    return false;
                }
                // Extend may have moved the block, so the old pointer must not be used again.
                names = copy.Block();
                copied = copy.Copied();
            }
        }
        // For the name ABC at cursor 0 the length byte is 3 and the offset starts at 4. The
        // terminator then goes to byte 4 and the next entry begins at 12.
        const uint64_t at = cursor + 1 + names[cursor];
        uint64_t offset;
        // Copied bytewise, since the offset follows a name of arbitrary length and need not be
        // aligned. It must be taken before the terminator overwrites its first byte.
        memcpy(&offset, names + at, 8);
        offset = le64toh(offset);
        names[at] = '\0';
        // Only the first offender is remembered; the loop goes on because the end of the directory
        // is not known yet.
        if(__builtin_expect(offset < previous || offset > length, 0) && bad == count)
        {
            bad = i;
            badAt = cursor;
        }
        RootLump& lump = lumps[i];
        lump.mOwnsData = ownsData;
        lump.mOffset = offset;
        lump.mName = reinterpret_cast<char*>(names + cursor + 1);
        // A bad offset is reported below; it is never added to the block.
        lump.mData = (block && offset <= length) ? block + offset : nullptr;
        // A lump ends where the next begins: offsets 100 and 250 give the first one 150 bytes.
        // After a descending offset this value is meaningless, but the table is then rejected
        // below.
        if(i > 0) lumps[i - 1].mSize = static_cast<uint32_t>(offset - previous);
        previous = offset;
        cursor = at + 8;
    }
    const uint64_t directoryEnd = start + cursor;
    // Checking the first lump is enough, because a later one before it would already be marked as
    // descending.
    if(count > 0 && lumps[0].mOffset < directoryEnd)
    {
        bad = 0;
        badAt = 0;
    }
    if(bad < count)
    {
        // The length byte in front of the name is still intact, since terminators only overwrite
        // offsets.
        const std::string name = PrintableText(reinterpret_cast<const char*>(names + badAt + 1), names[badAt]);
        DebugManager::ForcePrint("AmberLumpManager:  Error, lump %s of %s has a bad offset\n", name.c_str(), path);
        return false;
    }
    // No offset follows the last lump, so it takes the rest of the file.
    if(count > 0) lumps[count - 1].mSize = static_cast<uint32_t>(length - previous);

    // Handed over only after the last check that can fail; until then copy would free the block on
    // return.
    mArchive.mNameBlock = reinterpret_cast<char*>(copy.Release());
    mArchive.mNameBlockSize = cursor;
    mArchive.mLumpsTotal = count;
    // Kept apart from the total so that Close can tell whether a merge has added records.
    mArchive.mDirectoryLumps = count;
    // Readers go on from the end of the directory.
    mArchive.mFile->Seek(static_cast<int>(directoryEnd));
    return true;
}

void AmberLumpManager::Close()
{
    delete mArchive.mFile;
    free(mArchive.mPath);
    // Records read from the directory hold nothing of their own; only a
    // merge brings in names and data to free (a write sorts the merged
    // records in among the others, so each record is asked).
    const bool merged = mArchive.mLumpsTotal > mArchive.mDirectoryLumps;
    for(uint32_t i = 0; merged && i < mArchive.mLumpsTotal; i++)
    {
        if(OwnsName(mArchive.mLumps[i].mName)) free(mArchive.mLumps[i].mName);
        if(mArchive.mLumps[i].mOwnsData && mArchive.mLumps[i].mData) free(mArchive.mLumps[i].mData);
    }
    free(mArchive.mLumps);
    free(mArchive.mNameBlock);
    // Leaves null pointers and zero counts, so closing twice does no harm.
    mArchive = {};
    // Lumps registered but not yet merged are deleted here along with their data.
    mPendingLumps->ClearList();
}

void AmberLumpManager::Clear() { Close(); }

// The pointer goes into the lump array, so it does not outlast MergeLumps, which may move the
// array, or Close. Write sorts the array, after which the same slot may hold another lump.
const RootLump* AmberLumpManager::GetLump(int slot) const
{
    if(slot < 0 || static_cast<uint32_t>(slot) >= mArchive.mLumpsTotal) return nullptr;
    return &mArchive.mLumps[slot];
}

// ---- Lookups ---------------------------------------------------------------------------
int AmberLumpManager::BinaryGetLookup(const char* name, int low, int high) const
{
    if(!name || !mArchive.mLumps) return -1;
    if(low < 0) low = 0;
    if(high >= static_cast<int>(mArchive.mLumpsTotal)) high = static_cast<int>(mArchive.mLumpsTotal) - 1;
    while(low <= high)
    {
        int middle = low + (high - low) / 2;
        int result = CompareNames(name, mArchive.mLumps[middle].mName);
        if(result == 0) return middle;
        if(result < 0) high = middle - 1;
        else low = middle + 1;
    }
    return -1;
}

bool AmberLumpManager::DoesLumpExist(const char* name) const
{
    if(!name) return false;
    return BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1) != -1;
}

// Reads the lump's type field (bytes beyond a short lump read as 0) and leaves
// the reader just behind it.
namespace
{
void ReadTypeField(VirtualFile* file, const RootLump& lump, char* out)
{
    memset(out, 0, kTypeFieldSize + 1);
    file->Seek(static_cast<int>(lump.mOffset));
    // A short lump gives only what it has, so that bytes of the next lump are not taken for its
    // type.
    uint32_t take = lump.mSize < kTypeFieldSize ? lump.mSize : kTypeFieldSize;
    file->Read(out, 1, static_cast<int>(take));
    file->Seek(static_cast<int>(lump.mOffset + take));
}
}

// Returns a new block that the caller has to free, with the type padded by zeros. The reader goes
// back to where it was, so this can be called in the middle of reading another lump.
char* AmberLumpManager::GetHeaderOf(const char* name)
{
    if(!mArchive.mIsOpen || !mArchive.mFile || !name) return nullptr;
    int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    if(slot == -1) return nullptr;
    int saved = mArchive.mFile->GetCurPosition();
    SetMemoryData(__FILE__, __LINE__);
    char* header = quilmemoryalloc(kTypeFieldSize + 1);
    if(header) ReadTypeField(mArchive.mFile, mArchive.mLumps[slot], header);
    mArchive.mFile->Seek(saved);
    return header;
}

bool AmberLumpManager::SeekBehindType(int slot)
{
    if(!mArchive.mFile || slot < 0 || static_cast<uint32_t>(slot) >= mArchive.mLumpsTotal) return false;
    char type[kTypeFieldSize + 1];
    ReadTypeField(mArchive.mFile, mArchive.mLumps[slot], type);
    // False for a lump too short for its type, although the reader has been moved all the same.
    return mArchive.mLumps[slot].mSize >= kTypeFieldSize;
}

// On success the reader stands on the first byte behind the type field, ready for the contents. A
// wrong type also leaves it moved, while a missing lump does not. Each exit after the PushPrint
// has its PopPrint to keep the two balanced.
bool AmberLumpManager::StandardSeek(const char* name, const char* type)
{
    if(!mArchive.mIsOpen || !mArchive.mFile || !name || !type) return false;
    DebugManager::PushPrint(false, "Seeking to %s\n", name);
    int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    DebugManager::Print("Slot %i\n", slot);
    if(slot == -1)
    {
        DebugManager::PopPrint("Lump wasn't found\n");
        return false;
    }
    char field[kTypeFieldSize + 1];
    ReadTypeField(mArchive.mFile, mArchive.mLumps[slot], field);
    DebugManager::Print("Position %i\n", mArchive.mFile->GetCurPosition());
    DebugManager::Print("Check %s vs %s\n", field, type);
    size_t typeLen = strlen(type);
    // The given type is compared as a prefix, so MAP also accepts a lump of type MAPINFO.
    if(mArchive.mLumps[slot].mSize < kTypeFieldSize || typeLen > kTypeFieldSize || strncmp(field, type, typeLen) != 0)
    {
        DebugManager::PopPrint("Lump was of the wrong type\n");
        return false;
    }
    DebugManager::PopPrint("Finished, Header was %s\n", field);
    return true;
}

// Returns the file position just past the lump and leaves the reader behind the type field, so a
// caller can read until it gets there. An offset of 100 with size 50 gives 150. The limit to the
// file's length keeps such a loop from running beyond it.
int AmberLumpManager::SeekLumpEnd(const char* name, const char* type)
{
    if(!StandardSeek(name, type)) return -1;
    int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    if(slot < 0) return -1;
    uint64_t end = mArchive.mLumps[slot].mOffset + mArchive.mLumps[slot].mSize;
    return static_cast<int>(std::min(end, static_cast<uint64_t>(mArchive.mFile->GetLength())));
}

// Repeats StandardSeek's tests without moving the reader. The last answer is reached by
// elimination, so the text makes sense only after that seek has failed.
std::string AmberLumpManager::WhyNoLump(const char* name, const char* type) const
{
    const std::string shown = PrintableText(name);
    const int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    if(slot < 0) return "no lump is named " + shown;
    if(mArchive.mLumps[slot].mSize < kTypeFieldSize) return "lump " + shown + " is too short to hold its type";
    return "lump " + shown + " is not of type " + PrintableText(type);
}

bool AmberLumpManager::SlotwiseSeek(int slot)
{
    if(!mArchive.mIsOpen || slot < 0 || static_cast<uint32_t>(slot) >= mArchive.mLumpsTotal) return false;
    // The result is dropped on purpose of the return value: true means the slot exists, not that
    // its type field is complete.
    SeekBehindType(slot);
    return true;
}

int AmberLumpManager::GetMapType(const char* name)
{
    if(!mArchive.mIsOpen || !name) return -1;
    if(!StandardSeek(name, "MAPINFO"))
    {
        DebugManager::PushPrint(false, "Error in ALF file %s: %s\n", mArchive.mPath,
                                WhyNoLump(name, "MAPINFO").c_str());
        DebugManager::PopPrint("\n");
        return -1;
    }
    int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    // The map type is the eleventh byte; without this test a shorter lump would yield a byte from
    // whatever follows it.
    if(mArchive.mLumps[slot].mSize < kTypeFieldSize + 1) return -1;
    return mArchive.mFile->ReadUInt8();
}

// ---- Building archives -----------------------------------------------------------------
RootLump* AmberLumpManager::CreateLump(const char* name)
{
    if(!name) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    auto* lump = reinterpret_cast<RootLump*>(quilmemoryalloc(sizeof(RootLump)));
    if(!lump) return nullptr;
    RootLump::Init(lump);
    ResetString(lump->mName, name);
    return lump;
}

RootLump* AmberLumpManager::CreateLump(const char* name, const char* text, uint32_t size)
{
    if(!name || !text) return nullptr;
    size_t textLen = strlen(text);
    // The size has to cover both the type field and the text. The text MAPINFO with size 10 is
    // stored as its seven letters and three zero bytes; no terminator is added when the text fills
    // the size.
    if(size < kTypeFieldSize || size < textLen) return nullptr;
    RootLump* lump = CreateLump(name);
    if(!lump) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    lump->mData = reinterpret_cast<uint8_t*>(quilmemoryalloc(size));
    if(!lump->mData)
    {
        // mOwnsData is set only further down, so this frees the record and its name.
        DeleteRootLump(lump);
        return nullptr;
    }
    memset(lump->mData, 0, size);
    memcpy(lump->mData, text, textLen);
    lump->mSize = size;
    lump->mOwnsData = true;
    return lump;
}

// The list takes over the record together with its deleter, so the caller must not free it
// afterwards. A record that is refused stays with the caller.
void AmberLumpManager::RegisterLump(RootLump* lump)
{
    if(!lump || !lump->mName) return;
    mPendingLumps->AddElementAsTail(lump->mName, lump, &AmberLumpManager::DeleteRootLump);
}

void AmberLumpManager::MergeLumps()
{
    int pending = mPendingLumps->GetListSize();
    if(pending < 1) return;
    auto* grown = static_cast<RootLump*>(
        realloc(mArchive.mLumps, (static_cast<size_t>(mArchive.mLumpsTotal) + pending) * sizeof(RootLump)));
    // A failed realloc leaves the old array valid and the pending lumps in their list, so the
    // merge can be tried again.
    if(!grown) return;
    mArchive.mLumps = grown;
    // Take the records from the head without deleting them.
    mPendingLumps->SetDeallocation(false);
    for(int i = 0; i < pending; i++)
    {
        auto* lump = static_cast<RootLump*>(mPendingLumps->GetHead());
        mPendingLumps->DeleteHead();
        // The copy takes over the name and data pointers. That is why only the outer record is
        // freed below; DeleteRootLump would free what the array now uses.
        mArchive.mLumps[mArchive.mLumpsTotal++] = *lump;
        free(lump);
    }
    mPendingLumps->SetDeallocation(true);
}

// Data already in memory is returned directly and the rest comes through the buffer. The caller
// must therefore keep both the archive open and the buffer alive while using the bytes, and must
// not free them.
const uint8_t* AmberLumpManager::ReadLumpFromFile(int slot, uint32_t& size, ReadBuffer& buffer)
{
    size = 0;
    if(!mArchive.mIsOpen || !mArchive.mFile || slot < 0 || static_cast<uint32_t>(slot) >= mArchive.mLumpsTotal)
        return nullptr;
    const RootLump& lump = mArchive.mLumps[slot];
    if(lump.mData)
    {
        size = lump.mSize;
        return lump.mData;
    }
    const uint8_t* bytes = mArchive.mFile->View(static_cast<int64_t>(lump.mOffset), lump.mSize, buffer);
    if(bytes) size = lump.mSize;
    return bytes;
}

// Checks neither slot nor out: the caller passes a valid slot and room for mSize bytes, as Write
// does.
bool AmberLumpManager::ReadLumpBytes(int slot, uint8_t* out)
{
    const RootLump& lump = mArchive.mLumps[slot];
    if(lump.mData)
    {
        memcpy(out, lump.mData, lump.mSize);
        return true;
    }
    return mArchive.mFile->ReadAt(static_cast<int64_t>(lump.mOffset), out, lump.mSize);
}

bool AmberLumpManager::Write(const char* path)
{
    if(!mArchive.mIsOpen || !mArchive.mFile || !mArchive.mFile->IsReady() || !path) return false;
    for(uint32_t i = 0; i < mArchive.mLumpsTotal; i++)
    {
        // The directory stores the length in one byte. This is checked before the output is
        // opened, so a name that does not fit leaves the target alone.
        if(strlen(mArchive.mLumps[i].mName) > 255)
        {
            DebugManager::ForcePrint("[AmberLumpManager] - Error, lump name longer than 255 bytes: %s\n",
                                     mArchive.mLumps[i].mName);
            return false;
        }
    }

    SafeFileWrite out(path);
    if(!out.IsOpen())
    {
        DebugManager::ForcePrint("[AmberLumpManager] - Error opening %s for writing\n", path);
        return false;
    }

    // Gives the order that the binary search of the written archive relies on, and keeps lumps of
    // equal name in their previous order. The open table itself is sorted, so slots change even
    // when the writing fails later.
    std::stable_sort(mArchive.mLumps, mArchive.mLumps + mArchive.mLumpsTotal,
                     [](const RootLump& a, const RootLump& b) { return strcmp(a.mName, b.mName) < 0; });

    // Header and directory, offsets first written as zero.
    std::vector<uint8_t> head;
    // Exactly the 16 characters of the magic, without a terminator. With the four count bytes the
    // directory starts at 20.
    head.insert(head.end(), kDefaultMagic, kDefaultMagic + 16);
    WriteLE(head, mArchive.mLumpsTotal, 4);
    size_t directoryStart = head.size();
    for(uint32_t i = 0; i < mArchive.mLumpsTotal; i++)
    {
        size_t len = strlen(mArchive.mLumps[i].mName);
        head.push_back(static_cast<uint8_t>(len));
        head.insert(head.end(), mArchive.mLumps[i].mName, mArchive.mLumps[i].mName + len);
        // The placeholder is as wide as the real offset, so the directory can later be overwritten
        // in place without moving the data.
        WriteLE(head, 0, 8);
    }
    out.Put(head.data(), head.size());

    std::vector<uint64_t> offsets(mArchive.mLumpsTotal);
    // The first lump follows the directory directly. A single lump named A makes a head of 20 + 1
    // + 1 + 8 = 30 bytes, so its offset is 30, the lowest that ReadDirectory accepts.
    uint64_t position = head.size();
    bool ok = true;
    std::vector<uint8_t> bytes;
    for(uint32_t i = 0; i < mArchive.mLumpsTotal && ok; i++)
    {
        offsets[i] = position;
        bytes.resize(mArchive.mLumps[i].mSize);
        // Lumps that are not in memory are read from the open archive while the output is being
        // written, even when path names that same archive.
        if(mArchive.mLumps[i].mSize && !ReadLumpBytes(static_cast<int>(i), bytes.data())) ok = false;
        if(ok) ok = out.Put(bytes.data(), bytes.size());
        position += mArchive.mLumps[i].mSize;
    }

    // The directory again, with the offsets.
    std::vector<uint8_t> directory;
    for(uint32_t i = 0; i < mArchive.mLumpsTotal; i++)
    {
        size_t len = strlen(mArchive.mLumps[i].mName);
        directory.push_back(static_cast<uint8_t>(len));
        directory.insert(directory.end(), mArchive.mLumps[i].mName, mArchive.mLumps[i].mName + len);
        WriteLE(directory, offsets[i], 8);
    }
    if(ok && fseek(out.File(), static_cast<long>(directoryStart), SEEK_SET) != 0) ok = false;
    if(ok) ok = out.Put(directory.data(), directory.size());
    // Commit is reached only when each step before it worked.
    if(!ok || !out.Commit())
    {
        DebugManager::ForcePrint("[AmberLumpManager] - Error writing %s\n", path);
        return false;
    }

    // Rewritten in place (by its own path, or by the file a link of that
    // path names): read it back so the reader, the offsets and the data all
    // describe the new file.
    if(mArchive.mPath && (strcmp(mArchive.mPath, path) == 0 || IsSameFile(mArchive.mPath, path)))
    {
        // A copy is needed because path may be mArchive.mPath itself, which Close frees.
        char* reopen = InitializeString("%s", path);
        bool wasMemory = mArchive.mFile->IsInMemoryMode();
        bool savedMode = VirtualFile::xUseRAMLoading;
        // Reopens in the mode the archive had, whatever the shared setting says now, and puts the
        // setting back afterwards.
        VirtualFile::xUseRAMLoading = wasMemory;
        Close();
        Open(reopen);
        VirtualFile::xUseRAMLoading = savedMode;
        free(reopen);
    }
    return true;
}

// ---- Script lumps ------------------------------------------------------------------------
TarballEntry* AmberLumpManager::GetTarball(int slot)
{
    if(!mArchive.mIsOpen || !mArchive.mFile || slot < 0 || static_cast<uint32_t>(slot) >= mArchive.mLumpsTotal)
        return nullptr;
    const RootLump& lump = mArchive.mLumps[slot];
    DebugManager::PushPrint(false, "Loading Tarball Data %i\n", slot);
    // Behind the type come four bytes of source length and then the source, so a lump of 50 bytes
    // has room for 36.
    uint32_t room = lump.mSize >= kTypeFieldSize + 4 ? lump.mSize - kTypeFieldSize - 4 : 0;
    if(lump.mSize < kTypeFieldSize + 4)
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, script lump %s of %s is too short\n",
                                 PrintableText(lump.mName).c_str(), mArchive.mPath);
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    SeekBehindType(slot);
    // Drops a mark left by an earlier read, so the test after the source is read speaks for this
    // lump alone.
    mArchive.mFile->ClearPastEnd();
    uint32_t size = mArchive.mFile->ReadUInt32();
    // The stored length comes from the file and is checked against the lump before it sizes an
    // allocation.
    if(size > room)
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, script lump %s of %s claims %u bytes but holds %u\n",
                                 PrintableText(lump.mName).c_str(), mArchive.mPath, size, room);
        DebugManager::PopPrint("\n");
        return nullptr;
    }

    SetMemoryData(__FILE__, __LINE__);
    auto* entry = reinterpret_cast<TarballEntry*>(quilmemoryalloc(sizeof(TarballEntry)));
    if(!entry)
    {
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    entry->mPath = InitializeString("Data/Scripts/%s", lump.mName);
    entry->mSourceSize = size;
    SetMemoryData(__FILE__, __LINE__);
    // An empty script still gets a block of one byte, so that null means a failed allocation. The
    // source is not terminated here; its length is mSourceSize.
    entry->mSource = quilmemoryalloc(size ? size : 1);
    entry->mCompiledSize = 0;
    entry->mCompiledData = nullptr;
    if(entry->mSource) mArchive.mFile->Read(entry->mSource, 1, static_cast<int>(size));
    // The compiled fields were set beforehand, so DeleteThis does not receive a record with stray
    // values in them. On success the entry belongs to the caller.
    if(!entry->mPath || !entry->mSource || mArchive.mFile->IsPastEnd())
    {
        TarballEntry::DeleteThis(entry);
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    DebugManager::PopPrint("Tarball data loaded\n");
    return entry;
}

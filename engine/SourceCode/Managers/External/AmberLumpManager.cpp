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
constexpr uint32_t kTypeFieldSize = 10;
// Smallest directory entry: name length byte, empty name, 8-byte offset.
constexpr uint32_t kMinEntrySize = 1 + 8;

int CompareNames(const char* a, const char* b)
{
    return AmberLumpManager::xIsCaseInsensitive ? strcasecmp(a, b) : strcmp(a, b);
}

// Whether two paths name one file on the drive (links followed).
bool IsSameFile(const char* a, const char* b)
{
    struct stat first;
    struct stat second;
    if(stat(a, &first) != 0 || stat(b, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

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
    Close();
    delete mPendingLumps;
}

AmberLumpManager* AmberLumpManager::Fetch() { return Global::Shared()->mLumpManager; }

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
    if(mArchive.mIsOpen && mArchive.mPath && strcmp(mArchive.mPath, path) == 0) return true;
    if(!magic) magic = kDefaultMagic;

    Close();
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

// The directory is parsed from one block: the file's own bytes in memory
// mode; in drive mode a single read sized for the entries (grown, rarely,
// when the names are longer than the guess). The names share one block.
bool AmberLumpManager::ReadDirectory(uint32_t count)
{
    const char* path = mArchive.mPath;
    const uint64_t start = static_cast<uint64_t>(mArchive.mFile->GetCurPosition());
    const uint64_t length = static_cast<uint64_t>(mArchive.mFile->GetLength());
    const uint64_t available = length - start;
    const bool inMemory = mArchive.mFile->IsInMemoryMode();

    // In drive mode a first read sized for names of a dozen or two
    // characters, the rule; read again, larger, only when they are longer.
    ReadBuffer fetched;
    uint64_t held =
        inMemory ? available : std::min<uint64_t>(available, static_cast<uint64_t>(count) * (kMinEntrySize + 16));
    const uint8_t* bytes = mArchive.mFile->View(static_cast<int64_t>(start), static_cast<int64_t>(held), fetched);
    auto fetchMore = [&]() -> bool {
        uint64_t want = std::min<uint64_t>(available, held * 2 + 4096);
        if(inMemory || want <= held) return false;
        bytes = mArchive.mFile->View(static_cast<int64_t>(start), static_cast<int64_t>(want), fetched);
        held = want;
        return bytes != nullptr;
    };
    if(!bytes)
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, directory of %s is truncated\n", path);
        return false;
    }

    if(count > 0)
    {
        mArchive.mLumps = static_cast<RootLump*>(malloc(static_cast<size_t>(count) * sizeof(RootLump)));
        if(!mArchive.mLumps)
        {
            DebugManager::ForcePrint("AmberLumpManager:  Error, lump count %u does not fit in %s\n", count, path);
            return false;
        }
    }

    // One pass takes each entry's offset and sets the record up; a lump's
    // size is set once the next offset is known. Offsets lie between the end
    // of the directory and the end of the file and never descend, so every
    // size is within the file; the first lump that breaks this is named.
    // The name is kept as its entry's place in the directory until the
    // names have their block.
    uint8_t* block = inMemory ? mArchive.mFile->GetData() : nullptr;
    const bool ownsData = (block == nullptr);
    uint64_t cursor = 0;
    uint32_t bad = count;
    uint64_t previous = 0;
    for(uint32_t i = 0; i < count; i++)
    {
        // More is fetched while the entry runs past what is held: its length
        // byte, then its name and offset.
        while(cursor >= held || cursor + kMinEntrySize + bytes[cursor] > held)
        {
            if(!fetchMore())
            {
                DebugManager::ForcePrint("AmberLumpManager:  Error, directory of %s is truncated\n", path);
                return false;
            }
        }
        uint8_t nameLength = bytes[cursor];
        uint64_t offset;
        memcpy(&offset, bytes + cursor + 1 + nameLength, 8);
        offset = le64toh(offset);
        if((offset < previous || offset > length) && bad == count) bad = i;
        RootLump& lump = mArchive.mLumps[i];
        if(i > 0) mArchive.mLumps[i - 1].mSize = static_cast<uint32_t>(offset - previous);
        previous = offset;
        lump.mOffset = offset;
        lump.mName = reinterpret_cast<char*>(static_cast<uintptr_t>(cursor)); // placed below
        lump.mOwnsData = ownsData;
        // A bad offset is reported below; it is never added to the block.
        lump.mData = (block && offset <= length) ? block + offset : nullptr;
        cursor += 1u + nameLength + 8u;
    }
    const uint64_t directoryEnd = start + cursor;
    if(count > 0 && mArchive.mLumps[0].mOffset < directoryEnd) bad = 0;
    if(bad < count)
    {
        uint64_t at = reinterpret_cast<uintptr_t>(mArchive.mLumps[bad].mName);
        const std::string name = PrintableText(reinterpret_cast<const char*>(bytes + at + 1), bytes[at]);
        DebugManager::ForcePrint("AmberLumpManager:  Error, lump %s of %s has a bad offset\n", name.c_str(), path);
        return false;
    }
    if(count > 0) mArchive.mLumps[count - 1].mSize = static_cast<uint32_t>(length - previous);

    // The names stay where the directory has them, in a copy of it: each is
    // terminated over the first byte of the offset that follows it (the
    // offsets were taken above).
    mArchive.mNameBlock = static_cast<char*>(malloc(cursor ? cursor : 1));
    if(!mArchive.mNameBlock)
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, lump count %u does not fit in %s\n", count, path);
        return false;
    }
    mArchive.mNameBlockSize = cursor;
    if(cursor) memcpy(mArchive.mNameBlock, bytes, cursor);
    for(uint32_t i = 0; i < count; i++)
    {
        RootLump& lump = mArchive.mLumps[i];
        uint64_t at = reinterpret_cast<uintptr_t>(lump.mName);
        lump.mName = mArchive.mNameBlock + at + 1;
        lump.mName[bytes[at]] = '\0';
    }
    mArchive.mLumpsTotal = count;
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
    mArchive = {};
    mPendingLumps->ClearList();
}

void AmberLumpManager::Clear() { Close(); }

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
    uint32_t take = lump.mSize < kTypeFieldSize ? lump.mSize : kTypeFieldSize;
    file->Read(out, 1, static_cast<int>(take));
    file->Seek(static_cast<int>(lump.mOffset + take));
}
}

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
    return mArchive.mLumps[slot].mSize >= kTypeFieldSize;
}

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
    if(mArchive.mLumps[slot].mSize < kTypeFieldSize || typeLen > kTypeFieldSize || strncmp(field, type, typeLen) != 0)
    {
        DebugManager::PopPrint("Lump was of the wrong type\n");
        return false;
    }
    DebugManager::PopPrint("Finished, Header was %s\n", field);
    return true;
}

int AmberLumpManager::SeekLumpEnd(const char* name, const char* type)
{
    if(!StandardSeek(name, type)) return -1;
    int slot = BinaryGetLookup(name, 0, static_cast<int>(mArchive.mLumpsTotal) - 1);
    if(slot < 0) return -1;
    uint64_t end = mArchive.mLumps[slot].mOffset + mArchive.mLumps[slot].mSize;
    return static_cast<int>(std::min(end, static_cast<uint64_t>(mArchive.mFile->GetLength())));
}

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
    if(size < kTypeFieldSize || size < textLen) return nullptr;
    RootLump* lump = CreateLump(name);
    if(!lump) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    lump->mData = reinterpret_cast<uint8_t*>(quilmemoryalloc(size));
    if(!lump->mData)
    {
        DeleteRootLump(lump);
        return nullptr;
    }
    memset(lump->mData, 0, size);
    memcpy(lump->mData, text, textLen);
    lump->mSize = size;
    lump->mOwnsData = true;
    return lump;
}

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
    if(!grown) return;
    mArchive.mLumps = grown;
    // Take the records from the head without deleting them.
    mPendingLumps->SetDeallocation(false);
    for(int i = 0; i < pending; i++)
    {
        auto* lump = static_cast<RootLump*>(mPendingLumps->GetHead());
        mPendingLumps->DeleteHead();
        mArchive.mLumps[mArchive.mLumpsTotal++] = *lump;
        free(lump);
    }
    mPendingLumps->SetDeallocation(true);
}

const uint8_t* AmberLumpManager::ReadLump(int slot, uint32_t& size, ReadBuffer& buffer)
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

    std::stable_sort(mArchive.mLumps, mArchive.mLumps + mArchive.mLumpsTotal,
                     [](const RootLump& a, const RootLump& b) { return strcmp(a.mName, b.mName) < 0; });

    // Header and directory, offsets first written as zero.
    std::vector<uint8_t> head;
    head.insert(head.end(), kDefaultMagic, kDefaultMagic + 16);
    WriteLE(head, mArchive.mLumpsTotal, 4);
    size_t directoryStart = head.size();
    for(uint32_t i = 0; i < mArchive.mLumpsTotal; i++)
    {
        size_t len = strlen(mArchive.mLumps[i].mName);
        head.push_back(static_cast<uint8_t>(len));
        head.insert(head.end(), mArchive.mLumps[i].mName, mArchive.mLumps[i].mName + len);
        WriteLE(head, 0, 8);
    }
    out.Put(head.data(), head.size());

    std::vector<uint64_t> offsets(mArchive.mLumpsTotal);
    uint64_t position = head.size();
    bool ok = true;
    std::vector<uint8_t> bytes;
    for(uint32_t i = 0; i < mArchive.mLumpsTotal && ok; i++)
    {
        offsets[i] = position;
        bytes.resize(mArchive.mLumps[i].mSize);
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
        char* reopen = InitializeString("%s", path);
        bool wasMemory = mArchive.mFile->IsInMemoryMode();
        bool savedMode = VirtualFile::xUseRAMLoading;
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
    uint32_t room = lump.mSize >= kTypeFieldSize + 4 ? lump.mSize - kTypeFieldSize - 4 : 0;
    if(lump.mSize < kTypeFieldSize + 4)
    {
        DebugManager::ForcePrint("AmberLumpManager:  Error, script lump %s of %s is too short\n",
                                 PrintableText(lump.mName).c_str(), mArchive.mPath);
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    SeekBehindType(slot);
    mArchive.mFile->ClearPastEnd();
    uint32_t size = mArchive.mFile->ReadUInt32();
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
    entry->mSource = quilmemoryalloc(size ? size : 1);
    entry->mCompiledSize = 0;
    entry->mCompiledData = nullptr;
    if(entry->mSource) mArchive.mFile->Read(entry->mSource, 1, static_cast<int>(size));
    if(!entry->mPath || !entry->mSource || mArchive.mFile->IsPastEnd())
    {
        TarballEntry::DeleteThis(entry);
        DebugManager::PopPrint("\n");
        return nullptr;
    }
    DebugManager::PopPrint("Tarball data loaded\n");
    return entry;
}

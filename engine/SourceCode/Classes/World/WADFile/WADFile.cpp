/*
 * Reads WAD files into one lump directory, turns a chosen level into map records and answers
 * lookups on the result. ParseFile, ParseMemory and ParseShared bring their bytes to ParseBlock,
 * which checks them, builds directory entries and either adopts these or lets MergeLumps lay them
 * over the files read before. Entries point into file blocks that the directory keeps alive.
 * BeginLevel finds a level's lumps and activates it: classic lumps and text maps end in the same
 * map record, from which floors, walls and 3D floors are made.
 */
#include "Classes/World/WADFile/WADFile.h"

#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/Skybox.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"


#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

uint8_t WADFile::xRenderWithVAOs = 0;
uint8_t WADFile::xRenderTextures = 1;
uint8_t WADFile::xRenderLightmaps = 0;
uint8_t WADFile::xDisallowTextureAtlas = 0;
uint8_t WADFile::xAlwaysRenderWireframes = 0;
uint8_t WADFile::xDrawWhatTheViewHolds = 1;
uint8_t WADFile::xDrawWhatTheEyeSees = 1;
uint8_t WADFile::xDrawEveryItem = 0;
int WADFile::xDrawItemRun = 16;
uint8_t WADFile::xGroupFlatsByFace = 1;
uint8_t WADFile::xDrawItemsFromBuffer = 1;
uint8_t WADFile::xGroupRangesByTexture = 1;
uint8_t WADFile::xForceNPOTAtlas = 0;
uint8_t WADFile::xAllowDoomSkyHack = 0;
uint8_t WADFile::xMoveMapRegions = 0;
uint8_t WADFile::xIsRecurse = 0;
float WADFile::xStaticArea = 0.0f;
float WADFile::xRunningArea = 0.0f;

namespace wadbytes
{
// The text is cut to eight characters and filled up with zero bytes, so that it has the shape of a
// stored name: F_SKY1 becomes six letters and two zeros. The stored name needs eight readable
// bytes but no terminator.
bool NameIs(const char* stored, const char* text)
{
    if(!stored || !text) return false;
    char padded[8] = {0};
    for(int i = 0; i < 8 && text[i]; i++) padded[i] = text[i];
    return CompareEight(stored, padded);
}

// The destination must have room for nine bytes: up to eight characters and a terminator that is
// there even for a full-length name. A null source gives an empty name.
void CopyName(char* destination, const char* source)
{
    if(!destination) return;
    memset(destination, 0, 9);
    for(int i = 0; source && i < 8 && source[i]; i++) destination[i] = source[i];
}
}

namespace
{
// Every directory record is 16 bytes: offset, size, eight-byte name.
constexpr int cxDirectoryRecord = 16;
// Four bytes of IWAD or PWAD, then the lump count at byte 4 and the directory's offset at byte 8.
constexpr int cxHeaderSize = 12;

// The ten classic lumps a level needs, then TEXTMAP.
struct SlotField
{
    const char* name;
    WAD_Directory_Entry* WAD_LevelSlot::*field;
};
// SetLevelPointers walks this table both to file a lump in its slot and to check that a level is
// complete. TEXTMAP is left out of the completeness check, since a classic level has none.
const SlotField cxSlotFields[] = {
    {"TEXTMAP", &WAD_LevelSlot::textMap},   {"THINGS", &WAD_LevelSlot::things},
    {"LINEDEFS", &WAD_LevelSlot::linedefs}, {"SIDEDEFS", &WAD_LevelSlot::sidedefs},
    {"VERTEXES", &WAD_LevelSlot::vertexes}, {"SEGS", &WAD_LevelSlot::segs},
    {"SSECTORS", &WAD_LevelSlot::ssectors}, {"NODES", &WAD_LevelSlot::nodes},
    {"SECTORS", &WAD_LevelSlot::sectors},   {"REJECT", &WAD_LevelSlot::reject},
    {"BLOCKMAP", &WAD_LevelSlot::blockmap},
};

// A directory name as a NUL-terminated text.
bool NameEquals(const WAD_Directory_Entry& entry, const char* name) { return strcmp(entry.name, name) == 0; }
bool NameEqualsNoCase(const WAD_Directory_Entry& entry, const char* name) { return strcasecmp(entry.name, name) == 0; }


// Gives null for a count of zero or less, so callers must take null as an empty array too. No
// constructor runs on the elements: the loaders call Initialize on each one, and the arrays are
// released with free.
template <typename T>
T* AllocArray(int count)
{
    if(count <= 0) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    return reinterpret_cast<T*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(T)));
}
}

// ---- Records ---------------------------------------------------------------------------------
bool UDMFVertex::CompareTo(const UDMFVertex& other) const { return x == other.x && y == other.y; }

bool UDMFSector::IsCeilingSky() const { return wadbytes::NameIs(textureceiling, "F_SKY1"); }

// ---- Construction ----------------------------------------------------------------------------
// Every member starts at the value it is declared with.
WADFile::WADFile() { mType = kTypeWADFile; }

WADFile::~WADFile() { Clear(true); }

// The result of ParseFile is dropped, so the caller gets an object even when the file could not be
// read; its directory is then not marked ready and FindLump answers null. The caller owns the
// object.
WADFile* WADFile::CreateFromFile(const char* path)
{
    WADFile* wad = new WADFile();
    wad->ParseFile(path);
    return wad;
}

// Takes a void pointer, so it can stand where a plain deleting function is wanted. The pointer
// must have been a WADFile pointer when it was converted.
void WADFile::DeleteThis(void* wad) { delete static_cast<WADFile*>(wad); }

// ---- Reading a file --------------------------------------------------------------------------
bool WADFile::ParseFile(const char* path)
{
    DebugManager::PushPrint(false, "[WADFile] Parsing %s\n", path ? path : "NULL");
    if(!path)
    {
        DebugManager::PopPrint("[WADFile] Finished, path was NULL.\n");
        return false;
    }
    FILE* file = fopen(path, "rb");
    if(!file)
    {
        DebugManager::PopPrint("[WADFile] Finished, file not found.\n");
        fprintf(stderr, "[WADFile] Error, %s could not be opened.\n", path);
        return false;
    }

    // The whole file is read once into one block that the directory keeps;
    // every lump lies inside it.
    uint8_t* bytes = nullptr;
    // Stays 0 unless every byte was read. Together with end this tells the failures apart below:
    // end is 0 for an empty file and size is 0 for one that could not be read in full.
    int64_t size = 0;
    long end = -1;
    if(fseek(file, 0, SEEK_END) == 0)
    {
        end = ftell(file);
        if(end > 0 && fseek(file, 0, SEEK_SET) == 0)
        {
            bytes = static_cast<uint8_t*>(malloc(static_cast<size_t>(end)));
            if(bytes && fread(bytes, 1, static_cast<size_t>(end), file) == static_cast<size_t>(end)) size = end;
        }
    }
    fclose(file);
    DebugManager::Pop();
    // From here the block frees itself on every way out, whether or not the directory keeps a
    // share of it. It came from malloc, so the deleter has to be free; a null pointer is harmless
    // to it.
    std::shared_ptr<const uint8_t> block(bytes, free);

    bool read = false;
    if(end == 0) fprintf(stderr, "[WADFile] Error, %s is empty.\n", path);
    else if(size <= 0) fprintf(stderr, "[WADFile] Error, %s could not be read.\n", path);
    else if(size < 4 || (memcmp(bytes, "IWAD", 4) != 0 && memcmp(bytes, "PWAD", 4) != 0))
        fprintf(stderr, "[WADFile] Error, %s is not a WAD file (no IWAD or PWAD header).\n", path);
    else if(!(read = ParseBlock(block, size))) fprintf(stderr, "[WADFile] Error, %s was refused.\n", path);
    return read;
}

bool WADFile::ParseMemory(const uint8_t* data, int64_t size)
{
    // The caller keeps its bytes: the directory gets a copy of the file.
    uint8_t* copy = nullptr;
    // Only bytes with a WAD header are worth a copy. Anything else leaves the copy null and goes
    // on to ParseBlock with size 0, which refuses it.
    if(data && size >= 4 && (memcmp(data, "IWAD", 4) == 0 || memcmp(data, "PWAD", 4) == 0))
    {
        copy = static_cast<uint8_t*>(malloc(static_cast<size_t>(size)));
        if(!copy)
        {
            fprintf(stderr, "[WADFile] Error, unable to allocate %lli bytes for the file.\n",
                    static_cast<long long>(size));
            return false;
        }
        memcpy(copy, data, static_cast<size_t>(size));
    }
    return ParseBlock(std::shared_ptr<const uint8_t>(copy, free), copy ? size : 0);
}

bool WADFile::ParseShared(const std::shared_ptr<const std::vector<uint8_t>>& bytes)
{
    if(!bytes) return ParseBlock(nullptr, 0);
    // Shares ownership of the vector while pointing at its bytes, so nothing is copied and the
    // vector lives as long as the directory holds the block. The bytes must not be changed or
    // resized meanwhile, because entries point straight into them.
    return ParseBlock(std::shared_ptr<const uint8_t>(bytes, bytes->data()), static_cast<int64_t>(bytes->size()));
}

bool WADFile::ParseBlock(std::shared_ptr<const uint8_t> block, int64_t size)
{
    const uint8_t* data = block.get();
    // Pushed once here, so each return below has to pop once, with Pop or PopPrint.
    DebugManager::PushPrint(false, "[WADFile] Reading %lli bytes\n", static_cast<long long>(size));
    if(!data || size < 4 || (memcmp(data, "IWAD", 4) != 0 && memcmp(data, "PWAD", 4) != 0))
    {
        DebugManager::PopPrint("[WADFile] Finished, file was not an IWAD or PWAD.\n");
        return false;
    }

    // Header and directory are checked against the file before anything is kept.
    if(size < cxHeaderSize)
    {
        fprintf(stderr, "[WADFile] Error, the header is truncated.\n");
        DebugManager::Pop();
        return false;
    }
    int32_t count = wadbytes::I32(data + 4);
    int32_t directory = wadbytes::I32(data + 8);
    DebugManager::Print("Report %i lumps.\n", count);
    DebugManager::Print("Directory offset: %i bytes.\n", directory);
    // The sum is made in 64 bits because both numbers come from the file: a count of 200000000
    // needs 3200000000 bytes of records, which a 32-bit product could not hold. A directory that
    // ends exactly at the file's end is accepted.
    if(count < 0 || directory < 0 ||
       static_cast<int64_t>(directory) + static_cast<int64_t>(count) * cxDirectoryRecord > size)
    {
        fprintf(stderr, "[WADFile] Error, the directory of %i lumps at %i does not fit in the file of %lli bytes.\n",
                count, directory, static_cast<long long>(size));
        DebugManager::Pop();
        return false;
    }
    // All records are checked before the first entry is made, so a refused file leaves the
    // directory as it was. The later loop can then form data pointers without checking again.
    for(int i = 0; i < count; i++)
    {
        const uint8_t* record = data + directory + static_cast<int64_t>(i) * cxDirectoryRecord;
        int32_t offset = wadbytes::I32(record);
        int32_t length = wadbytes::I32(record + 4);
        if(offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > size)
        {
            fprintf(stderr, "[WADFile] Error, lump %i (offset %i, size %i) lies outside the file.\n", i, offset,
                    length);
            DebugManager::Pop();
            return false;
        }
    }

    WAD_Directory_Entry* entries = nullptr;
    if(count > 0)
    {
        entries = static_cast<WAD_Directory_Entry*>(calloc(static_cast<size_t>(count), sizeof(WAD_Directory_Entry)));
        if(!entries)
        {
            fprintf(stderr, "[WADFile] Error, unable to allocate the directory.\n");
            DebugManager::Pop();
            return false;
        }
    }
    for(int i = 0; i < count; i++)
    {
        const uint8_t* record = data + directory + static_cast<int64_t>(i) * cxDirectoryRecord;
        WAD_Directory_Entry& entry = entries[i];
        entry.Initialize();
        entry.offset = wadbytes::I32(record);
        entry.size = wadbytes::I32(record + 4);
        memcpy(entry.name, record + 8, 8);
        // The file pads short names with zeros but an eight-letter name has no terminator, so the
        // ninth byte supplies one for strcmp and the other text functions.
        entry.name[8] = '\0';
        // A lump of size 0, as level markers usually are, keeps the data pointer Initialize gave
        // it. MergeLumps later uses the pointer to decide which lumps to append.
        if(entry.size > 0) entry.data = data + entry.offset;
        DebugManager::Print("Lump %i: %s\n", i, entry.name);
    }

    // Flats lie between F_START/FF_START and F_END.
    bool insideFlats = false;
    // The markers themselves are not flagged. Flags matter to FindLumpNonFlat, which passes flats
    // over, so that a flat sharing a texture's name does not answer for it.
    for(int i = 0; i < count; i++)
    {
        WAD_Directory_Entry& entry = entries[i];
        if(NameEquals(entry, "F_START") || NameEquals(entry, "FF_START")) insideFlats = true;
        else if(NameEquals(entry, "F_END")) insideFlats = false;
        else if(insideFlats) entry.isFlat = 1;
    }

    // Level tags of the five lumps read from a classic level.
    int current = -1;
    for(int i = 0; i < count; i++)
    {
        WAD_Directory_Entry& entry = entries[i];
        if(strncmp(entry.name, "MAP", 3) == 0)
        {
            // Up to two digits are read, and tags count from 0: MAP07 gives 6 and MAP32 gives 31.
            // MAP without digits gives 0 - 1 = -1, no level, and numbers above 32 are turned into
            // -1 as well. The tag then holds for the lumps that follow, until another marker
            // changes it.
            current = 0;
            for(int c = 3; c < 5; c++)
            {
                if(!isdigit(static_cast<unsigned char>(entry.name[c]))) break;
                current = current * 10 + (entry.name[c] - '0');
            }
            current -= 1;
            if(current > 31) current = -1;
        }
        else if(strncmp(entry.name, "E1M", 3) == 0)
        {
            // One digit only, again counted from 0: E1M1 gives 0 and E1M9 gives 8. A character
            // below 1 gives a negative number and so no level.
            current = entry.name[3] - '1';
            if(current > 31 || current < 0) current = -1;
        }
        if(NameEquals(entry, "THINGS") || NameEquals(entry, "LINEDEFS") || NameEquals(entry, "SIDEDEFS") ||
           NameEquals(entry, "VERTEXES") || NameEquals(entry, "SECTORS"))
            entry.levelTag = static_cast<int8_t>(current);
        else entry.levelTag = -1;
    }

    mDirectory.mIsReady = 1;
    // The directory takes its share of the block before the entries go in, since their data
    // pointers are only good while some owner holds the file. Blocks of earlier files stay,
    // because their lumps may still be listed.
    mDirectory.mFiles.push_back(std::move(block));
    if(mDirectory.mLumps)
    {
        // Merging copies the entries it wants, so the array is freed here. In the other branch the
        // directory takes the array over, and Release frees it.
        MergeLumps(count, entries);
        free(entries);
    }
    else
    {
        mDirectory.mLumps = entries;
        mDirectory.mLumpsTotal = count;
        mDirectory.ForgetNames();
    }
    DebugManager::PopPrint("[WADFile] Finished successfully.\n");
    return true;
}

// Lays a later file's lumps over the directory in three passes: tag the new lumps, overwrite old
// entries of the same name, append what is left. The entries array stays the caller's, but entries
// that were used are emptied. Tags made by ParseBlock are replaced, so that here every lump after
// a level marker carries the level, TEXTMAP included.
void WADFile::MergeLumps(int count, WAD_Directory_Entry* entries)
{
    if(count <= 0 || !entries) return;
    mDirectory.ForgetNames();

    // Tag the new lumps; remember where the first level marker is.
    int current = -2;
    int firstMarker = count;
    for(int i = 0; i < count; i++)
    {
        WAD_Directory_Entry& entry = entries[i];
        bool marker = false;
        if(strncasecmp(entry.name, "E1M", 3) == 0)
        {
            current = entry.name[3] - '1';
            marker = true;
        }
        else if(NameEqualsNoCase(entry, "ENDMAP"))
        {
            current = -2;
            marker = true;
        }
        if(marker && firstMarker == count) firstMarker = i;
        // The tag is an 8-bit field; a number that does not fit becomes -2, the value for a lump
        // outside any level.
        entry.levelTag = static_cast<int8_t>(current < -128 ? -2 : (current > 127 ? -2 : current));
    }

    // Replace untagged lumps in place with same-named lumps before the first
    // marker. A new lump without data replaces too: the old lump is emptied.
    std::vector<bool> used(static_cast<size_t>(count), false);
    for(int e = 0; e < mDirectory.mLumpsTotal; e++)
    {
        WAD_Directory_Entry& existing = mDirectory.mLumps[e];
        // Lumps of a level share names such as THINGS with other levels, so a tagged one must not
        // be replaced by name alone.
        if(existing.levelTag >= 0) continue;
        for(int i = 0; i < firstMarker; i++)
        {
            WAD_Directory_Entry& fresh = entries[i];
            if(used[static_cast<size_t>(i)] || !CompareEight(fresh.name, existing.name)) continue;
            // The whole entry is taken over at the old place, so its index and address do not
            // change. A new lump is used once; clearing it afterwards keeps the append pass from
            // listing it a second time. With two old lumps of one name, the first takes the first
            // new one and the second takes the next, if there is one.
            existing = fresh;
            used[static_cast<size_t>(i)] = true;
            fresh.data = nullptr;
            fresh.size = 0;
            memset(fresh.name, 0, sizeof(fresh.name));
            break;
        }
    }

    // Append the rest that carry data.
    int extra = 0;
    for(int i = 0; i < count; i++)
        if(entries[i].data) extra++;
    // Replacing in place moved nothing, so level slots that point into the array are still good
    // and need no clearing.
    if(extra == 0) return;
    WAD_Directory_Entry* grown = static_cast<WAD_Directory_Entry*>(
        realloc(mDirectory.mLumps, sizeof(WAD_Directory_Entry) * static_cast<size_t>(mDirectory.mLumpsTotal + extra)));
    // A failed realloc leaves the old array valid, and it is still held by mLumps because the
    // result went to a variable of its own. The replacements already made stay.
    if(!grown)
    {
        fprintf(stderr, "[WADFile] Error, unable to grow the directory.\n");
        return;
    }
    mDirectory.mLumps = grown;
    for(int i = 0; i < count; i++)
    {
        if(!entries[i].data) continue;
        mDirectory.mLumps[mDirectory.mLumpsTotal++] = entries[i];
        entries[i].data = nullptr;
        entries[i].size = 0;
    }
    // The directory moved: level slots found before must be found again.
    mDirectory.ClearLevelSlots();
}

// Compares with case and answers the first match. The pointer leads into the directory array, so
// it must not be kept across a merge, which can move that array.
WAD_Directory_Entry* WADFile::FindLump(const char* name)
{
    if(!name || mDirectory.mIsReady != 1) return nullptr;
    for(int i = 0; i < mDirectory.mLumpsTotal; i++)
        if(NameEquals(mDirectory.mLumps[i], name)) return &mDirectory.mLumps[i];
    return nullptr;
}

WAD_Directory_Entry* WADFile::FindLumpNonFlat(const char* name)
{
    if(!name || mDirectory.mIsReady != 1) return nullptr;
    // Names compare without case, as strcasecmp does: equal lower-cased texts.
    auto lower = [](const char* text) {
        std::string key;
        for(size_t i = 0; text[i]; i++) key.push_back(static_cast<char>(tolower(static_cast<unsigned char>(text[i]))));
        return key;
    };
    // The name table is built at the first search and holds indices rather than pointers, which
    // stay usable when the array moves. Whatever changes the directory must call ForgetNames, as
    // ParseBlock and MergeLumps do.
    if(!mDirectory.mNonFlatNamesMade)
    {
        for(int i = 0; i < mDirectory.mLumpsTotal; i++)
            if(!mDirectory.mLumps[i].isFlat) mDirectory.mNonFlatNames.emplace(lower(mDirectory.mLumps[i].name), i);
        mDirectory.mNonFlatNamesMade = true;
    }
    auto found = mDirectory.mNonFlatNames.find(lower(name));
    return found == mDirectory.mNonFlatNames.end() ? nullptr : &mDirectory.mLumps[found->second];
}

// ---- Levels ----------------------------------------------------------------------------------
void WADFile::BeginLevel(int level)
{
    DebugManager::PushPrint(false, "WADFile:BeginLevel - running with code %i\n", level);
    DebugManager::Print("Loading patch names.\n");
    LoadPatchNames();
    DebugManager::Print("Setting level pointers.\n");
    // Must come before ActivateLevel, which reads the lumps from the slot filled here and skips a
    // slot whose levelNumber is still -1.
    SetLevelPointers(level);
    DebugManager::Print("Activating level.\n");
    ActivateLevel(level);
    DebugManager::PopPrint("WADFile:BeginLevel - complete.\n");
}

void WADFile::SetLevelPointers(int level)
{
    if(level < 0 || level >= mDirectory.mLevelSlotsTotal) return;
    WAD_LevelSlot& slot = mDirectory.mLevelSlots[level];

    char marker[32];
    // Levels count from 0, ten to an episode in this naming: level 0 is E1M1 and level 11 is E2M2.
    // Only when no such marker exists is the other form tried, where level 11 is MAP12. The
    // searches do not stop at a match, so the last marker of that name counts.
    snprintf(marker, sizeof(marker), "E%iM%i", level / 10 + 1, level % 10 + 1);
    int markerSlot = -1;
    for(int i = 0; i < mDirectory.mLumpsTotal; i++)
        if(NameEquals(mDirectory.mLumps[i], marker)) markerSlot = i;
    if(markerSlot == -1)
    {
        snprintf(marker, sizeof(marker), "MAP%02i", level + 1);
        for(int i = 0; i < mDirectory.mLumpsTotal; i++)
            if(NameEquals(mDirectory.mLumps[i], marker)) markerSlot = i;
    }
    if(markerSlot == -1) return;

    // A level's lumps follow its marker in a row and may come in any order. The first name not in
    // the table, usually the next marker, ends the level.
    for(int i = markerSlot + 1; i < mDirectory.mLumpsTotal; i++)
    {
        bool known = false;
        for(const SlotField& field : cxSlotFields)
        {
            if(!NameEqualsNoCase(mDirectory.mLumps[i], field.name)) continue;
            slot.*field.field = &mDirectory.mLumps[i];
            if(field.field == &WAD_LevelSlot::textMap) slot.isUDMF = 1;
            known = true;
            break;
        }
        if(!known) break;
    }

    bool allClassic = true;
    for(const SlotField& field : cxSlotFields)
        if(field.field != &WAD_LevelSlot::textMap && !(slot.*field.field)) allClassic = false;
    // Setting levelNumber is what releases the level for ActivateLevel. A classic level needs all
    // ten lumps, a text map only its TEXTMAP; otherwise the number is left alone.
    if(allClassic || slot.isUDMF) slot.levelNumber = level;

    // ParseBlock tags TEXTMAP with -1 and MergeLumps tags it with its level, so this finds a text
    // map that a later file brought. It takes the place of the classic lumps found above.
    for(int i = 0; i < mDirectory.mLumpsTotal; i++)
    {
        if(!NameEqualsNoCase(mDirectory.mLumps[i], "TEXTMAP") || mDirectory.mLumps[i].levelTag != level) continue;
        slot.isUDMF = 1;
        slot.levelNumber = level;
        slot.textMap = &mDirectory.mLumps[i];
        fprintf(stderr, "--> This level went from WAD to UDMF.\n");
    }

    DebugManager::PushPrint(false, "[Level Report] %s\n", marker);
    DebugManager::Print("Things: %p\n", static_cast<void*>(slot.things));
    if(slot.things) DebugManager::Print(" Size: %i Things: %i\n", slot.things->size, slot.things->size / 10);
    DebugManager::PopPrint("[Level Report] Complete.\n");
}

void WADFile::ActivateLevel(int level)
{
    DebugManager::PushPrint(true, "[Activate Level] Activating room %i vs %i\n", level, mDirectory.mLevelSlotsTotal);
    // Cleared first and set again as the last step, so a return on a bad or unfilled slot leaves
    // no level marked active.
    mDirectory.mIsLevelActive = 0;
    if(level < 0 || level >= mDirectory.mLevelSlotsTotal)
    {
        DebugManager::PopPrint("Error, room %i was out of range.\n", level);
        return;
    }
    WAD_LevelSlot& slot = mDirectory.mLevelSlots[level];
    if(slot.levelNumber == -1)
    {
        DebugManager::PopPrint("Room %i was -1 in the lookups. Skipping.\n", level);
        return;
    }
    mDirectory.mActiveLevel = level;

    DebugManager::Print("Loading palette information.\n");
    WAD_Directory_Entry* palette = FindLump("PLAYPAL");
    if(palette) SetPaletteFromBytes(palette->data, palette->size);

    if(slot.isUDMF)
    {
        DebugManager::Print("Running UDMF subroutine.\n");
        LoadAsUDMF(slot.textMap);
    }
    else
    {
        DebugManager::Print("Converting WAD data to UDMF.\n");
        LoadVertexData(slot.vertexes);
        LoadLinedefData(slot.linedefs);
        LoadSidedefData(slot.sidedefs);
        LoadSectorData(slot.sectors);
    }

    // The floor scan marks linedef sides by overwriting them; it runs on the
    // map and the untouched copies come back for the walls.
    DebugManager::Print("Cloning linedef/sidedef information.\n");
    UDMFLinedef* linedefCopy = AllocArray<UDMFLinedef>(mMap.mLinedefsTotal);
    UDMFSidedef* sidedefCopy = AllocArray<UDMFSidedef>(mMap.mSidedefsTotal);
    if(linedefCopy) memcpy(linedefCopy, mMap.mLinedefs, sizeof(UDMFLinedef) * mMap.mLinedefsTotal);
    if(sidedefCopy) memcpy(sidedefCopy, mMap.mSidedefs, sizeof(UDMFSidedef) * mMap.mSidedefsTotal);

    DebugManager::Print("Loading texture information.\n");
    LoadTextures();

    DebugManager::Print("Precaching floors.\n");
    ClearPrecache();
    PrecacheFloors();

    DebugManager::Print("Restoring sidedef/linedef data.\n");
    // The map takes over the copies and the scanned arrays go, so nothing may hold pointers into
    // the old arrays past this point. A missing copy, from an empty map or a failed allocation,
    // sets its total to 0 so that later loops do not index a null array.
    free(mMap.mLinedefs);
    free(mMap.mSidedefs);
    mMap.mLinedefs = linedefCopy;
    mMap.mSidedefs = sidedefCopy;
    if(!mMap.mLinedefs) mMap.mLinedefsTotal = 0;
    if(!mMap.mSidedefs) mMap.mSidedefsTotal = 0;

    DebugManager::Print("Precaching walls.\n");
    PrecacheWalls();

    DebugManager::Print("Building 3D floor info.\n");
    Build3DFloorInfo();

    DebugManager::Print("Scanning things lump.\n");
    // A text map describes its things in TEXTMAP itself; only a classic level has them in a lump
    // of their own.
    if(!slot.isUDMF) ProcessThingsLump(slot.things);

    mDirectory.mIsLevelActive = 1;
    DebugManager::PopPrint("[Activate Level] Level has finished activation.\n");
}

// ---- Classic lumps ---------------------------------------------------------------------------
void WADFile::LoadVertexData(WAD_Directory_Entry* entry)
{
    // The old array goes and the total drops to 0 before anything is checked, and the total is set
    // only after the new array is filled. A missing or short lump therefore leaves an empty map
    // part, not a stale one. The other three classic loaders keep the same order.
    free(mMap.mVertices);
    mMap.mVertices = nullptr;
    mMap.mVerticesTotal = 0;
    if(!entry || !entry->data || entry->size < 4) return;
    // Whole records only: 10 bytes give 2 vertices and the last 2 bytes are ignored.
    int count = entry->size / 4;
    mMap.mVertices = AllocArray<UDMFVertex>(count);
    if(!mMap.mVertices) return;
    for(int i = 0; i < count; i++)
    {
        const uint8_t* p = entry->data + i * 4;
        mMap.mVertices[i].Initialize();
        mMap.mVertices[i].x = wadbytes::I16(p);
        // The y axis is turned over, so a stored (64, -128) becomes (64, 128). Negating after the
        // step to float keeps -32768 in range.
        mMap.mVertices[i].y = -static_cast<float>(wadbytes::I16(p + 2));
    }
    mMap.mVerticesTotal = count;
    DebugManager::Print("Finished converting vertex data.\n");
}

void WADFile::LoadLinedefData(WAD_Directory_Entry* entry)
{
    free(mMap.mLinedefs);
    mMap.mLinedefs = nullptr;
    mMap.mLinedefsTotal = 0;
    if(!entry || !entry->data || entry->size < 14) return;
    int count = entry->size / 14;
    mMap.mLinedefs = AllocArray<UDMFLinedef>(count);
    if(!mMap.mLinedefs) return;
    for(int i = 0; i < count; i++)
    {
        const uint8_t* p = entry->data + i * 14;
        UDMFLinedef& line = mMap.mLinedefs[i];
        line.Initialize();
        // Vertex numbers are read unsigned and reach 65535, but side numbers below are read
        // signed, so that the stored 65535 becomes -1, the format's mark for no side.
        line.v1 = wadbytes::U16(p);
        line.v2 = wadbytes::U16(p + 2);
        int flags = wadbytes::U16(p + 4);
        int special = wadbytes::U16(p + 6);
        line.id = wadbytes::U16(p + 8);
        line.sidefront = wadbytes::I16(p + 10);
        line.sideback = wadbytes::I16(p + 12);
        // The flags the text map names "dontpegtop" and "dontpegbottom"
        // ("blocking" and "twosided" are read and unused by both formats).
        line.dontpegtop = (flags & cxClassicUpperUnpegged) ? 1 : 0;
        line.dontpegbottom = (flags & cxClassicLowerUnpegged) ? 1 : 0;
        // A 3D floor line: the line's tag names the control sector, as arg0
        // does in a text map; the classic record has no type, so it is solid.
        // Other specials of classic maps (doors, lifts) build no geometry.
        if(special == 160)
        {
            // ResolveSpecials takes no arguments and has only the line's own fields to go by, so
            // special and args are set first. A line with tag 12 gets args[0] = 12.
            line.special = special;
            line.args[0] = line.id;
            line.args[1] = cxClassic3DFloorType;
            line.ResolveSpecials();
        }
    }
    mMap.mLinedefsTotal = count;
    DebugManager::Print("Finished converting linedef data.\n");
}

void WADFile::LoadSidedefData(WAD_Directory_Entry* entry)
{
    free(mMap.mSidedefs);
    mMap.mSidedefs = nullptr;
    mMap.mSidedefsTotal = 0;
    if(!entry || !entry->data || entry->size < 30) return;
    int count = entry->size / 30;
    mMap.mSidedefs = AllocArray<UDMFSidedef>(count);
    if(!mMap.mSidedefs) return;
    for(int i = 0; i < count; i++)
    {
        const uint8_t* p = entry->data + i * 30;
        UDMFSidedef& side = mMap.mSidedefs[i];
        side.Initialize();
        side.offsetx = wadbytes::I16(p);
        side.offsety = wadbytes::I16(p + 2);
        // Clearing nine bytes and copying eight leaves the last one zero, which ends even a name
        // that fills all eight characters.
        memset(side.texturetop, 0, 9);
        memset(side.texturebottom, 0, 9);
        memset(side.texturemiddle, 0, 9);
        memcpy(side.texturetop, p + 4, 8);
        memcpy(side.texturebottom, p + 12, 8);
        memcpy(side.texturemiddle, p + 20, 8);
        side.sector = wadbytes::I16(p + 28);
    }
    mMap.mSidedefsTotal = count;
    DebugManager::Print("Finished converting sidedef data.\n");
}

void WADFile::LoadSectorData(WAD_Directory_Entry* entry)
{
    free(mMap.mSectors);
    mMap.mSectors = nullptr;
    mMap.mSectorsTotal = 0;
    if(!entry || !entry->data || entry->size < 26) return;
    // A record is two heights, two eight-byte names, light, special and tag: 4 + 16 + 6 = 26
    // bytes. A lump of 60 bytes gives 2 sectors.
    int count = entry->size / 26;
    mMap.mSectors = AllocArray<UDMFSector>(count);
    if(!mMap.mSectors) return;
    for(int i = 0; i < count; i++)
    {
        const uint8_t* p = entry->data + i * 26;
        UDMFSector& sector = mMap.mSectors[i];
        sector.Initialize();
        sector.heightfloor = wadbytes::I16(p);
        sector.heightceiling = wadbytes::I16(p + 2);
        memset(sector.texturefloor, 0, 9);
        memset(sector.textureceiling, 0, 9);
        memcpy(sector.texturefloor, p + 4, 8);
        memcpy(sector.textureceiling, p + 12, 8);
        sector.lightlevel = wadbytes::I16(p + 20);
        sector.special = wadbytes::I16(p + 22);
        sector.id = wadbytes::I16(p + 24);
    }
    mMap.mSectorsTotal = count;
    DebugManager::Print("Finished converting sector data.\n");
}

void WADFile::LoadAsUDMF(WAD_Directory_Entry* entry)
{
    if(!entry || !NameEqualsNoCase(*entry, "TEXTMAP")) return;
    // The text lies inside the file block with no terminator of its own, so its size has to go
    // along.
    ParseUDMF(entry->size, reinterpret_cast<const char*>(entry->data));
}

void WADFile::SetPaletteFromBytes(const uint8_t* data, int size)
{
    // One palette is 256 colours of 3 bytes, 768 in all, and only the first in the lump is used.
    // Channels are scaled so that 255 becomes 1.0. A shorter lump leaves the palette as it was.
    if(!data || size < 768)
    {
        if(data) fprintf(stderr, "WADFile: Error, PLAYPAL holds %i bytes, fewer than one palette.\n", size);
        return;
    }
    for(int i = 0; i < 256; i++)
    {
        mPalette[i].r = data[i * 3 + 0] / 255.0f;
        mPalette[i].g = data[i * 3 + 1] / 255.0f;
        mPalette[i].b = data[i * 3 + 2] / 255.0f;
    }
}

// ---- Emptying --------------------------------------------------------------------------------
void WadDirectory::Release()
{
    // Frees the table only. Lump bytes belong to the blocks in mFiles, and a block goes when its
    // last owner lets go of it.
    free(mLumps);
    mLumps = nullptr;
    mLumpsTotal = 0;
    mFiles.clear();
}

// After this SetLevelPointers has to fill a slot again before its level can be activated.
void WadDirectory::ClearLevelSlots()
{
    for(WAD_LevelSlot& slot : mLevelSlots) slot.Initialize();
}

void WadMap::Release()
{
    // The pointers and totals are not reset here, so the record must be replaced or discarded
    // afterwards, not read.
    free(mLinedefs);
    free(mSidedefs);
    free(mVertices);
    free(mSectors);
}

// Deletes the skybox with the rest; a caller who wants to keep it takes it out with LiberateSkybox
// first. Pass true only when the object is going away, since the compressed texture and reference
// floor lists are then null.
void WADFile::Clear(bool noNewLists)
{
    Renew(mDirectory);
    Renew(mMap);
    Renew(mThings);
    Renew(mLighting);
    Renew(mWorld);
    Renew(mHeights);
    Renew(mFloors);
    Renew(mWalls);
    Renew(mTextures);
    Renew(mCache);
    delete mSkybox;
    mSkybox = nullptr;
    Renew(mDrawing);
    // Being destroyed: the fresh records' empty lists go too.
    if(noNewLists)
    {
        delete mCache.mCompressedTextureList;
        mCache.mCompressedTextureList = nullptr;
        delete mFloors.mReferenceFloorList;
        mFloors.mReferenceFloorList = nullptr;
    }
}

// ---- Queries ---------------------------------------------------------------------------------
void WADFile::GetPositionOfVertex(int index, float& x, float& y)
{
    // A bad index leaves x and y untouched, so callers should give them values beforehand.
    if(index < 0 || index >= mMap.mVerticesTotal || !mMap.mVertices) return;
    x = mMap.mVertices[index].x;
    y = mMap.mVertices[index].y;
}

int WADFile::GetIndexOfCompressedTexture(AmberBitmap* image)
{
    if(!mCache.mCompressedTextureList || !image) return -1;
    // The slot table answers only while it matches the current list; otherwise the list itself is
    // searched.
    if(mCache.mTextureSlots.Indexes(mCache.mCompressedTextureList))
    {
        auto found = mCache.mTextureSlots.mSlots.find(image);
        return found == mCache.mTextureSlots.mSlots.end() ? -1 : found->second;
    }
    return mCache.mCompressedTextureList->GetSlotOfElementByPtr(image);
}

float WADFile::GetHeightAtPoint(float x, float y)
{
    // Height polygons, when there are any, replace the floor search completely: the first one
    // holding the point answers, and a point outside them all gives 0 without a look at the
    // floors.
    if(mHeights.mHeightLookupsTotal > 0 && mHeights.mHeightLookups)
    {
        for(int i = 0; i < mHeights.mHeightLookupsTotal; i++)
        {
            WorldPolygon* polygon = mHeights.mHeightLookups[i];
            if(polygon && polygon->IsPointInPlanarPolygon(x, y)) return polygon->GetHeightAt(x, y);
        }
        return 0.0f;
    }
    WAD_FloorPoly* floor = FindReferenceFloor(x, y);
    return floor ? floor->heightFloor : 0.0f;
}

float WADFile::GetHeightAtPoint(float x, float y, float z)
{
    if(mHeights.mHeightLookupsTotal > 0 && mHeights.mHeightLookups)
    {
        float best = -10000.0f;
        float lowest = 10000.0f;
        bool found = false;
        bool anyBelow = false;
        for(int i = 0; i < mHeights.mHeightLookupsTotal; i++)
        {
            WorldPolygon* polygon = mHeights.mHeightLookups[i];
            if(!polygon || !polygon->IsPointInPlanarPolygon(x, y)) continue;
            float height = polygon->GetHeightAt(x, y);
            found = true;
            // Takes the highest surface at or below z, or the lowest of all when every one is
            // above. With surfaces at 0, 64 and 128, z = 100 gives 64 and z = -10 gives 0. The
            // anyBelow flag lets the first surface below z win whatever best starts at.
            if(height <= z && (!anyBelow || height > best))
            {
                best = height;
                anyBelow = true;
            }
            if(height < lowest) lowest = height;
        }
        if(!found) return 0.0f;
        return anyBelow ? best : lowest;
    }

    WAD_FloorPoly* floor = FindReferenceFloor(x, y);
    if(!floor) return 0.0f;
    float height = floor->heightFloor;
    for(int i = 0; i < floor->floors3DTotal && floor->floors3DSectors; i++)
    {
        int sector = floor->floors3DSectors[i];
        if(sector < 0 || sector >= mMap.mSectorsTotal) continue;
        // The control sector's ceiling is the top of the 3D floor. It counts only when strictly
        // below z: over a floor at 0 with tops at 64 and 128, z = 100 gives 64, but z = 64 stays
        // at 0.
        float top = static_cast<float>(mMap.mSectors[sector].heightceiling);
        if(top > height && top < z) height = top;
    }

    WAD_FloorPoly* piece = FindContainingFloorPoly(x, y);
    if(piece && piece->verticesTotal == 3 && piece->vertices)
    {
        const UDMFVertex* v = piece->vertices;
        // Three corner heights define a sloped plane, and the cross product of two edges gives its
        // normal. For corners (0, 0, 0), (64, 0, 32) and (0, 64, 0) the normal is (-2048, 0,
        // 4096), so x = 32 gives 0 + 2048 * 32 / 4096 = 16. A triangle with no area seen from
        // above has nz = 0 and must not be divided by.
        if(v[0].hasZFloor && v[1].hasZFloor && v[2].hasZFloor)
        {
            float ax = v[1].x - v[0].x, ay = v[1].y - v[0].y, az = v[1].zfloor - v[0].zfloor;
            float bx = v[2].x - v[0].x, by = v[2].y - v[0].y, bz = v[2].zfloor - v[0].zfloor;
            float nx = ay * bz - az * by;
            float ny = az * bx - ax * bz;
            float nz = ax * by - ay * bx;
            if(nz != 0.0f) height = v[0].zfloor - (nx * (x - v[0].x) + ny * (y - v[0].y)) / nz;
        }
    }
    return height;
}

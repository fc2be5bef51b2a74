// Map textures: flats, wall textures composed from patches, and name lookups.
#include "Classes/World/WADFile/WADFile.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace
{
// A flat has no header: it is 64 x 64 palette indices, row after row, so its size in bytes is also
// its pixel count, 4096.
constexpr int cxFlatSide = 64;
constexpr int cxFlatBytes = cxFlatSide * cxFlatSide;
// Bytes before a texture entry's first patch: name 8, masked 4, width 2, height 2, column
// directory 4, patch count 2.
constexpr int cxTextureEntryHeader = 22;
// Five 16-bit values for each patch placement.
constexpr int cxPlacementSize = 10;

// Adds the name when it is not listed yet (eight-character comparison);
// listed holds the keys of the names on the list.
void AddNeeded(char** list, int& count, char* name, std::unordered_set<uint64_t>& listed)
{
    // The insert fails for a key already in the set, and since NameKey folds case, names differing
    // only in case count as one. The list takes the caller's pointer, not a copy.
    if(!listed.insert(NameKey(name)).second) return;
    list[count++] = name;
}

// Gives every pixel alpha 0, so whatever no patch covers later stays clear. The buffer must hold
// count * 4 bytes.
void FillTransparentWhite(uint8_t* pixels, int64_t count)
{
    for(int64_t i = 0; i < count; i++)
    {
        pixels[i * 4 + 0] = 255;
        pixels[i * 4 + 1] = 255;
        pixels[i * 4 + 2] = 255;
        pixels[i * 4 + 3] = 0;
    }
}

// An image that reports its size even when no texture could be made.
AmberBitmap* MakeImage(const uint8_t* pixels, int width, int height)
{
    AmberBitmap* image = new AmberBitmap(pixels, width, height);
    // A zero size is taken as a failed upload; setting both pairs of sizes by hand lets code that
    // scales by them go on working.
    if(image->GetWidth() == 0 || image->GetHeight() == 0)
    {
        image->SetSizes(width, height);
        image->SetTrueSizes(width, height);
    }
    return image;
}

// These flags are static, shared by the whole program, so they stay as set here until something
// sets them again.
void SetUploadFlags(int filter, int wrap)
{
    AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = filter;
    AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = filter;
    AmberBitmap::xStaticFlags[ALB_WRAP_S] = wrap;
    AmberBitmap::xStaticFlags[ALB_WRAP_T] = wrap;
}

// Takes the allocated count, not the number of entries filled: the array is zeroed when made, so
// unfilled slots hold a null patches pointer, which free accepts.
void FreeDefinitions(WAD_Texture_Definition* definitions, int count)
{
    if(!definitions) return;
    for(int i = 0; i < count; i++) free(definitions[i].patches);
    free(definitions);
}
}

// ---- The texture record -----------------------------------------------------------------------
WadPalette WhitePalette()
{
    WadPalette palette;
    palette.fill(QuillmossColor::cxWhite);
    return palette;
}

// Leaves a null list and a zero total, so it may be called again, or before anything was loaded.
void WadTextures::ReleasePatchNames()
{
    for(int i = 0; i < mPatchNamesTotal; i++) free(mPatchNames[i]);
    free(mPatchNames);
    mPatchNames = nullptr;
    mPatchNamesTotal = 0;
}

// The array owns its images. Pointers handed out by the lookups, such as those kept in floor and
// wall polygons, dangle after this until they are resolved again.
void WadTextures::ReleaseFlats()
{
    for(int i = 0; i < mFlatsTotal; i++) delete mFlats[i].image;
    free(mFlats);
    mFlats = nullptr;
    mFlatsTotal = 0;
    // The sky pointer borrows one of the images just deleted, so it has to go with them.
    rSkyTexture = nullptr;
    mFlatIndex = NameIndex{};
}

void WadTextures::ReleaseWallTextures()
{
    for(int i = 0; i < mWallTexturesTotal; i++) delete mWallTextures[i].image;
    free(mWallTextures);
    mWallTextures = nullptr;
    mWallTexturesTotal = 0;
    // The index remembers the address and size of the freed array; resetting it keeps a later
    // array at the same address from matching by chance.
    mWallIndex = NameIndex{};
}

void WadTextures::Release()
{
    ReleasePatchNames();
    ReleaseFlats();
    ReleaseWallTextures();
}

// ---- Loading ----------------------------------------------------------------------------------
void WADFile::LoadTextures()
{
    SetUploadFlags(GL_NEAREST, GL_REPEAT);
    LoadFlats();
    // TEXTURE1 has to come first: that pass empties the wall list, and the second appends to it.
    LoadWalls(false);
    LoadWalls(true);
}

void WADFile::LoadPatchNames()
{
    mTextures.ReleasePatchNames();

    // Without this lump the list stays empty, so ComposeWallTexture skips every patch and the
    // textures come out clear. The names therefore have to be loaded before the walls.
    WAD_Directory_Entry* entry = FindLump("PNAMES");
    if(!entry || !entry->data || entry->size < 4) return;
    int32_t count = wadbytes::I32(entry->data);
    if(count <= 0) return;
    // Widened to 64 bits because a damaged count times 8 could overflow 32. A lump of 4004 bytes
    // has room for (4004 - 4) / 8 = 500 names.
    if(static_cast<int64_t>(count) * 8 > entry->size - 4)
    {
        fprintf(stderr, "WADFile:LoadPatchNames - Error, PNAMES claims %i names but holds %i.\n", count,
                (entry->size - 4) / 8);
        return;
    }
    mTextures.mPatchNames = static_cast<char**>(calloc(static_cast<size_t>(count), sizeof(char*)));
    if(!mTextures.mPatchNames) return;
    for(int i = 0; i < count; i++)
    {
        SetMemoryData(__FILE__, __LINE__);
        mTextures.mPatchNames[i] = quilmemoryalloc(8);
        if(!mTextures.mPatchNames[i]) break;
        memcpy(mTextures.mPatchNames[i], entry->data + 4 + i * 8, 8);
        // The total grows only after a name is copied, so if memory runs out midway it counts just
        // the filled entries.
        mTextures.mPatchNamesTotal = i + 1;
    }
}

// Returns an array the caller frees; the names in it belong to the map's sectors and must not be
// freed. Null when there are no sectors or no memory, with count at 0.
char** WADFile::GetFlatTexturesNeeded(int& count)
{
    count = 0;
    if(mMap.mSectorsTotal < 1 || !mMap.mSectors) return nullptr;
    // Room for the worst case, two different names from each sector, so AddNeeded needs no bounds
    // check.
    char** list = static_cast<char**>(calloc(static_cast<size_t>(mMap.mSectorsTotal) * 2, sizeof(char*)));
    if(!list) return nullptr;
    std::unordered_set<uint64_t> listed;
    for(int i = 0; i < mMap.mSectorsTotal; i++)
    {
        UDMFSector& sector = mMap.mSectors[i];
        AddNeeded(list, count, sector.texturefloor, listed);
        // The listed set would refuse the repeat anyway; this saves a lookup for sectors with the
        // same name above and below.
        if(!CompareEight(sector.textureceiling, sector.texturefloor))
            AddNeeded(list, count, sector.textureceiling, listed);
    }
    return list;
}

// Works as GetFlatTexturesNeeded does, with three names for each sidedef. Placeholder names are
// listed too and dropped later, in LoadWalls.
char** WADFile::GetWallTexturesNeeded(int& count)
{
    count = 0;
    if(mMap.mSidedefsTotal < 1 || !mMap.mSidedefs) return nullptr;
    char** list = static_cast<char**>(calloc(static_cast<size_t>(mMap.mSidedefsTotal) * 3, sizeof(char*)));
    if(!list) return nullptr;
    std::unordered_set<uint64_t> listed;
    for(int i = 0; i < mMap.mSidedefsTotal; i++)
    {
        UDMFSidedef& side = mMap.mSidedefs[i];
        AddNeeded(list, count, side.texturetop, listed);
        if(!CompareEight(side.texturemiddle, side.texturetop)) AddNeeded(list, count, side.texturemiddle, listed);
        if(!CompareEight(side.texturebottom, side.texturemiddle) && !CompareEight(side.texturebottom, side.texturetop))
            AddNeeded(list, count, side.texturebottom, listed);
    }
    return list;
}

// Turns palette indices into RGBA bytes in a buffer the caller frees. A lump longer than 4096
// bytes is accepted and its tail ignored; a shorter one gives null.
uint8_t* WADFile::DecodeFlat(const WAD_Directory_Entry* entry)
{
    if(!entry || !entry->data || entry->size < cxFlatBytes) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(quilmemoryalloc(cxFlatBytes * 4));
    if(!pixels) return nullptr;
    for(int i = 0; i < cxFlatBytes; i++)
    {
        const QuillmossColor& colour = mPalette[entry->data[i]];
        // Components run from 0 to 1 and the cast cuts off the fraction, so 0.5 becomes 127. A
        // value outside that range would not convert to a defined byte.
        pixels[i * 4 + 0] = static_cast<uint8_t>(colour.r * 255.0f);
        pixels[i * 4 + 1] = static_cast<uint8_t>(colour.g * 255.0f);
        pixels[i * 4 + 2] = static_cast<uint8_t>(colour.b * 255.0f);
        // Flats are opaque whatever alpha the palette holds, unlike wall textures, which take the
        // palette's alpha.
        pixels[i * 4 + 3] = 255;
    }
    return pixels;
}

void WADFile::LoadFlats()
{
    mTextures.ReleaseFlats();

    int needed = 0;
    char** names = GetFlatTexturesNeeded(needed);
    if(!names || needed < 1)
    {
        free(names);
        return;
    }
    mTextures.mFlats = static_cast<WAD_Texture*>(calloc(static_cast<size_t>(needed), sizeof(WAD_Texture)));
    if(!mTextures.mFlats)
    {
        free(names);
        return;
    }
    // The total is set before any image exists. The zeroed slots make that sound for ReleaseFlats,
    // as deleting a null image does nothing.
    mTextures.mFlatsTotal = needed;
    // The first flat lump of each name.
    std::unordered_map<uint64_t, WAD_Directory_Entry*> flatLumps;
    // emplace does not replace an existing key, which is what makes the first lump win over later
    // ones of the same name.
    for(int l = 0; l < mDirectory.mLumpsTotal; l++)
        if(mDirectory.mLumps[l].isFlat) flatLumps.emplace(NameKey(mDirectory.mLumps[l].name), &mDirectory.mLumps[l]);
    for(int i = 0; i < needed; i++)
    {
        WAD_Texture& flat = mTextures.mFlats[i];
        flat.Initialize();
        memcpy(flat.name, names[i], 8);

        auto found = flatLumps.find(NameKey(flat.name));
        WAD_Directory_Entry* lump = found == flatLumps.end() ? nullptr : found->second;
        if(!lump)
        {
            fprintf(stderr, "Warning: Flat %s was not found.\n", flat.name);
            // The slot keeps its name without an image, so a later lookup finds the name and
            // returns null.
            continue;
        }
        uint8_t* pixels = DecodeFlat(lump);
        if(!pixels)
        {
            fprintf(stderr, "Warning: Flat %s holds %i bytes, fewer than 4096.\n", flat.name, lump->size);
            continue;
        }
        // Keeps the filter now in force and changes only the wrapping, since a flat repeats across
        // its floor.
        SetUploadFlags(AmberBitmap::xStaticFlags[ALB_MIN_FILTER], GL_REPEAT);
        flat.image = MakeImage(pixels, cxFlatSide, cxFlatSide);
        free(pixels);
        // Borrowed from the flat's slot, which still owns the image; ReleaseFlats clears it.
        if(wadbytes::NameIs(flat.name, "F_SKY1")) mTextures.rSkyTexture = flat.image;
    }
    free(names);
    // Built last, because it records the array's address and total as they are now.
    mTextures.mFlatIndex.Build(mTextures.mFlats, mTextures.mFlatsTotal);
}

void WADFile::LoadWalls(bool secondLump)
{
    DebugManager::PushPrint(false, "[Load Walls] Begin.\n");
    // Only the first pass clears the list; the second must keep what TEXTURE1 gave and add to it.
    if(!secondLump) mTextures.ReleaseWallTextures();
    if(mMap.mSidedefsTotal < 1 || !mMap.mSidedefs)
    {
        DebugManager::PopPrint("[Load Walls] No Sidedefs, exiting.\n");
        return;
    }
    int needed = 0;
    char** names = GetWallTexturesNeeded(needed);
    if(!names || needed < 1)
    {
        free(names);
        DebugManager::PopPrint("[Load Walls] No texture names found, exiting.\n");
        return;
    }
    WAD_Directory_Entry* lump = FindLump(secondLump ? "TEXTURE2" : "TEXTURE1");
    if(!lump)
    {
        fprintf(stderr, "[Load Walls] Warning, the needed texture lump was not found.\n");
        free(names);
        DebugManager::Pop();
        return;
    }

    // The lump: count, offsets, entries. Every entry is checked against the lump.
    int32_t count = (lump->data && lump->size >= 4) ? wadbytes::I32(lump->data) : -1;
    DebugManager::Print("Walls: Textures in lump %i\n", count);
    // A lump too short for its count arrives here as -1. The offsets take four bytes each, so 1000
    // textures need 4000 bytes after the count.
    if(count < 0 || static_cast<int64_t>(count) * 4 > lump->size - 4)
    {
        fprintf(stderr, "[Load Walls] Error, %s claims %i textures but holds %i bytes.\n", lump->name, count,
                lump->size);
        free(names);
        DebugManager::Pop();
        return;
    }
    WAD_Texture_Definition* definitions = nullptr;
    if(count > 0)
        definitions =
            static_cast<WAD_Texture_Definition*>(calloc(static_cast<size_t>(count), sizeof(WAD_Texture_Definition)));
    // Counts accepted entries. A rejected one does not advance it, so the next entry reuses its
    // slot and the definitions stay packed from 0.
    int defined = 0;
    for(int i = 0; i < count && definitions; i++)
    {
        // Offsets count from the start of the lump. Holding them in 64 bits keeps the sums in the
        // checks below from overflowing.
        int64_t offset = wadbytes::I32(lump->data + 4 + i * 4);
        // Only the fixed header is checked here, as the patch count has to be read before the full
        // length is known.
        if(offset < 0 || offset + cxTextureEntryHeader > lump->size)
        {
            fprintf(stderr, "[Load Walls] Error, texture entry %i lies outside %s.\n", i, lump->name);
            continue;
        }
        const uint8_t* p = lump->data + offset;
        WAD_Texture_Definition& definition = definitions[defined];
        // Clears what a rejected entry left in the slot. No patch array is lost, because one is
        // allocated only when the entry is about to be accepted.
        memset(&definition, 0, sizeof(definition));
        memcpy(definition.name, p, 8);
        definition.masked = wadbytes::I32(p + 8);
        definition.width = wadbytes::I16(p + 12);
        definition.height = wadbytes::I16(p + 14);
        definition.columnDirectory = wadbytes::I32(p + 16);
        definition.patchesTotal = wadbytes::I16(p + 20);
        // With three patches the entry needs 22 + 3 * 10 = 52 bytes from its offset on.
        if(definition.patchesTotal < 0 ||
           offset + cxTextureEntryHeader + static_cast<int64_t>(definition.patchesTotal) * cxPlacementSize > lump->size)
        {
            fprintf(stderr, "[Load Walls] Error, the patches of texture %s lie outside %s.\n", definition.name,
                    lump->name);
            continue;
        }
        if(definition.patchesTotal > 0)
        {
            definition.patches = static_cast<WAD_Patch_Placement*>(
                calloc(static_cast<size_t>(definition.patchesTotal), sizeof(WAD_Patch_Placement)));
            if(!definition.patches) continue;
        }
        for(int k = 0; k < definition.patchesTotal; k++)
        {
            const uint8_t* q = p + cxTextureEntryHeader + k * cxPlacementSize;
            definition.patches[k].originX = wadbytes::I16(q);
            definition.patches[k].originY = wadbytes::I16(q + 2);
            // An index into the names from PNAMES; its range is checked when the texture is
            // composed.
            definition.patches[k].patchNumber = wadbytes::I16(q + 4);
            definition.patches[k].unusedA = wadbytes::I16(q + 6);
            definition.patches[k].unusedB = wadbytes::I16(q + 8);
        }
        defined++;
    }

    // Compose the needed ones in order of first use.
    WAD_Texture* made = static_cast<WAD_Texture*>(calloc(static_cast<size_t>(needed), sizeof(WAD_Texture)));
    int madeTotal = 0;
    std::unordered_map<uint64_t, int> firstDefinition;
    // When the lump defines a name twice, the first definition is kept.
    for(int d = 0; d < defined; d++) firstDefinition.emplace(NameKey(definitions[d].name), d);
    for(int n = 0; n < needed && made; n++)
    {
        // A dash is the format's way of saying a wall part has no texture.
        if(wadbytes::NameIs(names[n], "-")) continue;
        auto found = firstDefinition.find(NameKey(names[n]));
        // Passed over without a warning, since the other texture lump may define the name.
        if(found == firstDefinition.end()) continue;
        made[madeTotal].Initialize();
        memcpy(made[madeTotal].name, names[n], 8);
        // The image may be null, for instance for an unusable size; the name is stored all the
        // same, so lookups find it and return null.
        made[madeTotal].image = UploadWallTexture(&definitions[found->second]);
        madeTotal++;
    }

    if(madeTotal > 0)
    {
        // On the first pass the old pointer is null and realloc allocates afresh. If it fails, the
        // old array is untouched and still owned by mTextures.
        WAD_Texture* grown = static_cast<WAD_Texture*>(
            realloc(mTextures.mWallTextures,
                    sizeof(WAD_Texture) * static_cast<size_t>(mTextures.mWallTexturesTotal + madeTotal)));
        if(grown)
        {
            DebugManager::Print(secondLump ? " Beginning append crossload.\n" : " Beginning crossload.\n");
            mTextures.mWallTextures = grown;
            for(int i = 0; i < madeTotal; i++)
            {
                // Copying the record hands its image over to the wall array, so below only the
                // temporary array is freed, not the images.
                mTextures.mWallTextures[mTextures.mWallTexturesTotal] = made[i];
                DebugManager::Print(secondLump ? "  Texture %s stored in %i.\n" : " Texture %s stored in %i.\n",
                                    made[i].name, mTextures.mWallTexturesTotal);
                mTextures.mWallTexturesTotal++;
            }
        }
        else
            for(int i = 0; i < madeTotal; i++) delete made[i].image;
    }
    free(made);
    FreeDefinitions(definitions, count);
    free(names);
    // The array may have moved and grown, and the index must match both. A name found in both
    // lumps has two slots, and the index keeps the lower, from TEXTURE1.
    mTextures.mWallIndex.Build(mTextures.mWallTextures, mTextures.mWallTexturesTotal);
    DebugManager::PopPrint("[Load Walls] Finished.\n");
}

// Paints the patches in order into an RGBA buffer the caller frees. Null means no definition, a
// size out of range or no memory; a missing patch only leaves its area as it was. legal and
// illegal count the pixels drawn and those clipped.
uint8_t* WADFile::ComposeWallTexture(const WAD_Texture_Definition* definition, int& legal, int& illegal)
{
    legal = 0;
    illegal = 0;
    if(!definition) return nullptr;
    int width = definition->width;
    int height = definition->height;
    DebugManager::Print("  Texture sizes for %s: %i %i\n", definition->name, width, height);
    // Checked before allocating, which bounds the buffer a damaged entry can ask for.
    if(width <= 0 || height <= 0 || width > cxMaxPictureSide || height > cxMaxPictureSide)
    {
        fprintf(stderr, "  Error, texture %s has an unusable size %i x %i.\n", definition->name, width, height);
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    uint8_t* pixels =
        reinterpret_cast<uint8_t*>(quilmemoryallocarray(static_cast<size_t>(width) * static_cast<size_t>(height), 4));
    if(!pixels) return nullptr;
    FillTransparentWhite(pixels, static_cast<int64_t>(width) * height);
    // The palette's colours as bytes, made once for the texture's pixels.
    uint8_t bytes[256][4];
    for(int i = 0; i < 256; i++)
    {
        const QuillmossColor& colour = mPalette[static_cast<size_t>(i)];
        bytes[i][0] = static_cast<uint8_t>(colour.r * 255.0f);
        bytes[i][1] = static_cast<uint8_t>(colour.g * 255.0f);
        bytes[i][2] = static_cast<uint8_t>(colour.b * 255.0f);
        bytes[i][3] = static_cast<uint8_t>(colour.a * 255.0f);
    }

    // Later patches overwrite earlier ones where they overlap; where a patch has no pixel, what
    // lies beneath shows through.
    for(int p = 0; p < definition->patchesTotal && definition->patches; p++)
    {
        const WAD_Patch_Placement& place = definition->patches[p];
        DebugManager::Print("  Patch %i: %i %i - %i/%i\n", p, place.originX, place.originY, place.patchNumber,
                            mTextures.mPatchNamesTotal);
        if(place.patchNumber < 0 || place.patchNumber >= mTextures.mPatchNamesTotal)
        {
            DebugManager::Print("  Error - Patch is out of range: %i vs %i\n", place.patchNumber,
                                mTextures.mPatchNamesTotal);
            continue;
        }
        // A name of eight characters fills its field with no terminator, so a ninth byte is added
        // before it is used as text.
        char name[9];
        memcpy(name, mTextures.mPatchNames[place.patchNumber], 8);
        name[8] = '\0';
        DebugManager::Print("   Name %s\n", name);
        WAD_Directory_Entry* patch = FindLumpNonFlat(name);
        if(!patch)
        {
            DebugManager::Print("  Error, could not find patch %s\n", name);
            continue;
        }
        int patchWidth = 0;
        int patchHeight = 0;
        bool whole =
            WalkPicture(patch->data, patch->size, patchWidth, patchHeight, [&](int column, int row, uint8_t index) {
                int x = place.originX + column;
                // Rows are turned upside down: the texture's top row goes last in the buffer. With
                // height 128 and origin 0, row 0 lands at y 127 and row 127 at y 0.
                int y = height - row - place.originY - 1;
                // Patches may hang over the edges. With an origin of -5, column 3 falls at x -2
                // and is dropped, while column 5 is drawn at x 0.
                if(x < 0 || x >= width || y < 0 || y >= height)
                {
                    illegal++;
                    return;
                }
                memcpy(pixels + (static_cast<int64_t>(y) * width + x) * 4, bytes[index], 4);
                legal++;
            });
        // What was drawn before the fault stays in the texture, which is still used.
        if(!whole) fprintf(stderr, "  Error, patch %s is malformed; only its readable posts were drawn.\n", name);
    }
    return pixels;
}

// Every way out closes the log section opened here, so the nesting of the debug output stays
// balanced. The caller owns the returned image.
AmberBitmap* WADFile::UploadWallTexture(WAD_Texture_Definition* definition)
{
    DebugManager::PushPrint(false, "Uploading texture\n");
    int legal = 0;
    int illegal = 0;
    uint8_t* pixels = ComposeWallTexture(definition, legal, illegal);
    if(!pixels)
    {
        DebugManager::PopPrint("Completed upload of texture.\n");
        return nullptr;
    }
    DebugManager::Print("Uploading data. %i legal pixels, %i illegal pixels.\n", legal, illegal);
    AmberBitmap* image = MakeImage(pixels, definition->width, definition->height);
    DebugManager::Print("Upload complete.\n");
    free(pixels);
    DebugManager::PopPrint("Completed upload of texture.\n");
    return image;
}

namespace
{
// The image of the first texture named so, through the index when it is the array's.
AmberBitmap* Named(const WadTextures::NameIndex& index, WAD_Texture* array, int total, const char* name, bool& found)
{
    int slot = index.Find(array, total, name);
    // -2 means the index was not built for this array and says nothing about the name, so the
    // array is searched in order. -1 is a definite absence and needs no search.
    if(slot == -2)
        for(int i = 0; i < total && slot == -2; i++)
            if(wadbytes::NameIs(array[i].name, name)) slot = i;
    // Tells a listed name whose image is null from a name not listed at all; the callers try the
    // other kind of texture only for the latter.
    found = slot >= 0;
    return found ? array[slot].image : nullptr;
}
}

void WadTextures::NameIndex::Build(const WAD_Texture* array, int total)
{
    *this = NameIndex{};
    rArray = array;
    mTotal = total;
    // emplace keeps the lowest slot for a repeated name, the same one a search from the front
    // would find.
    for(int i = 0; array && i < total; i++) mSlots.emplace(NameKey(array[i].name), i);
}

int WadTextures::NameIndex::Find(const WAD_Texture* array, int total, const char* text) const
{
    // Address and total together show whether the index is current. Renaming an entry in place
    // changes neither, so that would call for a new Build.
    if(!array || array != rArray || total != mTotal) return -2;
    auto found = mSlots.find(TextKey(text));
    return found == mSlots.end() ? -1 : found->second;
}

// Packs eight bytes, folded to upper case, into one number, the first byte lowest: "ab" padded
// with zeros gives 0x4241. All eight bytes are read and count, so shorter names must be zero
// padded to match; use TextKey for ordinary strings.
uint64_t NameKey(const char* eight)
{
    uint64_t key = 0;
    for(int i = 0; i < 8; i++)
        key |= static_cast<uint64_t>(static_cast<uint8_t>(toupper(static_cast<unsigned char>(eight[i])))) << (8 * i);
    return key;
}

uint64_t TextKey(const char* text)
{
    // Stops at the terminator, so short text is not read past its end, and ignores anything after
    // the eighth character.
    char padded[8] = {0};
    for(int i = 0; i < 8 && text[i]; i++) padded[i] = text[i];
    return NameKey(padded);
}

AmberBitmap* WADFile::GetFlatTexture(const char* name)
{
    if(!name) return nullptr;
    bool found = false;
    AmberBitmap* flat = Named(mTextures.mFlatIndex, mTextures.mFlats, mTextures.mFlatsTotal, name, found);
    if(found) return flat;
    // The flag stops the two lookups from calling each other for ever. For a name in neither list,
    // this calls GetWallTexture, which misses, sees the flag set and returns null.
    if(xIsRecurse) return nullptr;
    xIsRecurse = 1;
    AmberBitmap* image = GetWallTexture(name);
    xIsRecurse = 0;
    return image;
}

AmberBitmap* WADFile::GetWallTexture(const char* name)
{
    if(!name) return nullptr;
    bool found = false;
    AmberBitmap* wall = Named(mTextures.mWallIndex, mTextures.mWallTextures, mTextures.mWallTexturesTotal, name, found);
    if(found) return wall;
    // The same guard from the other side: set when GetFlatTexture made the call, whose own list
    // has already been searched.
    if(xIsRecurse) return nullptr;
    xIsRecurse = 1;
    AmberBitmap* image = GetFlatTexture(name);
    xIsRecurse = 0;
    return image;
}

WAD_Texture* WADFile::GetTextureEntry(int index)
{
    if(index < 0) return nullptr;
    if(index < mTextures.mFlatsTotal) return &mTextures.mFlats[index];
    // Flats and walls share one numbering, flats first: with 10 flats, index 12 is wall slot 2.
    // The pointer holds only until the textures are loaded again.
    index -= mTextures.mFlatsTotal;
    if(index < mTextures.mWallTexturesTotal) return &mTextures.mWallTextures[index];
    return nullptr;
}

void WADFile::FloorsReResolveTextures()
{
    for(int i = 0; i < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; i++)
    {
        WAD_FloorPoly& floor = mFloors.mFloorPolys[i];
        // A polygon without a valid sector keeps the images it had.
        if(floor.sector < 0 || floor.sector >= mMap.mSectorsTotal) continue;
        // The polygons only borrow their images, so this has to run after a reload and before they
        // are drawn.
        floor.rCeilingImage = GetFlatTexture(mMap.mSectors[floor.sector].textureceiling);
        floor.rFloorImage = GetFlatTexture(mMap.mSectors[floor.sector].texturefloor);
    }
}

void WADFile::WallsReResolveTextures()
{
    for(int i = 0; i < mWalls.mWallPolysTotal && mWalls.mWallPolys; i++)
        if(mWalls.mWallPolys[i].textureName[0])
            mWalls.mWallPolys[i].rImage = GetWallTexture(mWalls.mWallPolys[i].textureName);
}

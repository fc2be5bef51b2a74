/*
 * Turns the bytes of a map's lumps into tileset records, layer packs, property lists and object
 * lists, refusing input that does not fit. Two routes share the same helpers: ReadLevel opens an
 * archive by path and keeps its results in the reader's own lists, while ReadMapTilesets and
 * ReadMapLayer serve a caller that seeks the lumps itself, sets the read limit and takes the
 * results over. Reads are checked against that limit, and counts are tested against the bytes left
 * before memory is asked for. A layer pack is handed out complete or not at all.
 */
#include "Classes/World/TiledLevel/TiledRawData.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/Files/PrintableText.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Smallest bytes of one property pair (two one-byte length prefixes), one
// tileset record (name prefix, two u16) and one object record (two name
// prefixes, four floats, u16 value, the property count).
constexpr int kMinPropertyBytes = 2;
constexpr int kMinTilesetBytes = 5;
constexpr int kMinObjectBytes = 2 + 16 + 2 + 2;

// True when the reader has not run past the end of the file or the bound.
bool Within(VirtualFile* file, int end) { return !file->IsPastEnd() && file->GetCurPosition() <= end; }

// Goes negative once the file stands past the bound, so the size checks then refuse even a count
// of zero.
int Room(VirtualFile* file, int end) { return end - file->GetCurPosition(); }

// The end of a layer read: frees the kind's name and gives the layer, or,
// when the read failed, deletes it and gives null.
TiledLayerPack* FinishLayer(TiledLayerPack* layer, char* kind, bool good)
{
    free(kind);
    if(good) return layer;
    TiledRawData::DeleteLayerPack(layer);
    return nullptr;
}

}

TiledRawData::TiledRawData() : mTilesets(new AmberLinkedList(true)), mLayers(new AmberLinkedList(true))
{
    ResetString(mName, "Unnamed Tiled Raw Data");
}

TiledRawData::~TiledRawData()
{
    free(mName);
    delete mTilesets;
    delete mLayers;
}

// ---- Property lists -----------------------------------------------------------------------
PropertiesPack* TiledRawData::ReadProperties(VirtualFile* file)
{
    if(!file) return nullptr;
    return ReadProperties(file, file->GetLength());
}

// Reads a signed 16-bit count and then that many pairs. Null means failure; an empty list gives a
// pack with a total of 0, and callers rely on that difference.
PropertiesPack* TiledRawData::ReadProperties(VirtualFile* file, int end)
{
    if(!file) return nullptr;
    if(end > file->GetLength()) end = file->GetLength();
    // An overrun left by an earlier read would fail the check below, so the mark is cleared first.
    file->ClearPastEnd();
    int16_t count = file->ReadInt16();
    if(!Within(file, end))
    {
        DebugManager::ForcePrint("Error: Property list is cut short before its count.\n");
        return nullptr;
    }
    // A pair takes at least two bytes, so a count of 10 with 12 bytes left is refused before
    // anything is allocated.
    if(count < 0 || static_cast<int64_t>(count) * kMinPropertyBytes > Room(file, end))
    {
        DebugManager::ForcePrint("Error: Property list count %i does not fit in %i bytes.\n", count, Room(file, end));
        return nullptr;
    }

    return ReadPropertyPairs(file, end, count);
}

// Takes a count the caller has read already, which lets the map form read it as unsigned: 40000
// arrives here intact and is refused. The past-end mark is not cleared here, so it must be clear
// on entry.
PropertiesPack* TiledRawData::ReadPropertyPairs(VirtualFile* file, int end, int count)
{
    if(!file || count < 0) return nullptr;
    if(end > file->GetLength()) end = file->GetLength();
    // The pack counts its pairs in 16 signed bits.
    if(count > INT16_MAX || static_cast<int64_t>(count) * kMinPropertyBytes > Room(file, end))
    {
        DebugManager::ForcePrint("Error: Property list count %i does not fit in %i bytes.\n", count, Room(file, end));
        return nullptr;
    }
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<PropertiesPack*>(quilmemoryalloc(sizeof(PropertiesPack)));
    if(!pack) return nullptr;
    // A total of 0 keeps DeletePropertiesPack from walking the arrays if one of them could not be
    // allocated.
    pack->mPropertiesTotal = 0;
    SetMemoryData(__FILE__, __LINE__);
    pack->mKeys = reinterpret_cast<char**>(quilmemoryallocarray(static_cast<size_t>(count ? count : 1), sizeof(char*)));
    SetMemoryData(__FILE__, __LINE__);
    pack->mValues =
        reinterpret_cast<char**>(quilmemoryallocarray(static_cast<size_t>(count ? count : 1), sizeof(char*)));
    if(!pack->mKeys || !pack->mValues)
    {
        DeletePropertiesPack(pack);
        return nullptr;
    }
    for(int i = 0; i < count; i++)
    {
        char* key = file->ReadLenString();
        char* value = file->ReadLenString();
        pack->mKeys[i] = key;
        pack->mValues[i] = value;
        // The total is raised before the check, so a pair that failed halfway is freed too: a
        // break at i = 2 leaves a total of 3 and the deleter visits slots 0 to 2.
        pack->mPropertiesTotal = static_cast<int16_t>(i + 1);
        if(!key || !value || !Within(file, end))
        {
            DebugManager::ForcePrint("Error: Property list is cut short at pair %i of %i.\n", i, count);
            DeletePropertiesPack(pack);
            return nullptr;
        }
    }
    return pack;
}

// Letter case is ignored and the first match wins. The text still belongs to the pack and goes
// with it; a missing key gives null.
const char* TiledRawData::GetValueFromKey(PropertiesPack* pack, const char* key)
{
    if(!pack || !key) return nullptr;
    for(int i = 0; i < pack->mPropertiesTotal; i++)
    {
        if(pack->mKeys[i] && strcasecmp(pack->mKeys[i], key) == 0) return pack->mValues[i];
    }
    return nullptr;
}

// The record comes from an allocator with no constructor run, so its fields need their defaults
// before it can be filled or deleted.
void TilesetInfoPack::Initialize() { *this = {}; }

// ---- Deleters -----------------------------------------------------------------------------
void TiledRawData::DeleteTilesetPack(void* block)
{
    auto* pack = static_cast<TilesetInfoPack*>(block);
    if(!pack) return;
    free(pack->mName);
    // Code that moves the image elsewhere has to null it in the record first, as the level does
    // when it fills its table.
    delete pack->mImage;
    free(pack);
}

void TiledRawData::DeletePropertiesPack(void* block)
{
    auto* pack = static_cast<PropertiesPack*>(block);
    if(!pack) return;
    for(int i = 0; i < pack->mPropertiesTotal; i++)
    {
        if(pack->mKeys) free(pack->mKeys[i]);
        if(pack->mValues) free(pack->mValues[i]);
    }
    free(pack->mKeys);
    free(pack->mValues);
    free(pack);
}

void TiledRawData::DeleteObjectPack(void* block)
{
    auto* pack = static_cast<TiledObjectPack*>(block);
    if(!pack) return;
    free(pack->mName);
    free(pack->mType);
    DeletePropertiesPack(pack->mProperties);
    free(pack);
}

void TiledRawData::DeleteLayerPack(void* block)
{
    auto* pack = static_cast<TiledLayerPack*>(block);
    if(!pack) return;
    free(pack->mName);
    DeletePropertiesPack(pack->mProperties);
    free(pack->mTileData);
    free(pack->mFlipData);
    delete pack->mObjects;
    free(pack);
}

// Sets each pointer so that DeleteLayerPack can take the pack at whatever stage reading stops. The
// type stays TILED_LAYER_OTHER until a tile or object read succeeds, and the object list exists
// for tile layers too.
TiledLayerPack* TiledRawData::CreateLayerPack()
{
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<TiledLayerPack*>(quilmemoryalloc(sizeof(TiledLayerPack)));
    if(!pack) return nullptr;
    pack->mName = nullptr;
    pack->mType = TILED_LAYER_OTHER;
    pack->mProperties = nullptr;
    pack->mX = 0;
    pack->mY = 0;
    pack->mW = 0;
    pack->mH = 0;
    pack->mTileData = nullptr;
    pack->mObjects = new AmberLinkedList(true);
    pack->mFlipData = nullptr;
    return pack;
}

// ---- Reading ------------------------------------------------------------------------------
int TiledRawData::LimitFor(VirtualFile* file) const
{
    // A negative limit means the file's length, and a limit past the file is cut to it: 500 in a
    // file of 300 bytes gives 300.
    if(mReadLimit < 0 || mReadLimit > file->GetLength()) return file->GetLength();
    return mReadLimit;
}

// Leaves the name and the success mark alone. That mark is set only at the end of a good read, so
// ReadLevel can be tried again afterwards.
void TiledRawData::DropContents()
{
    mTilesets->ClearList();
    mLayers->ClearList();
    mLargestWidth = 0;
    mLargestHeight = 0;
}

// Works once per reader: after a success further calls return at once. The exits that follow the
// first seek put mReadLimit back to -1, so a later direct read is not bound by a lump of this
// file.
void TiledRawData::ReadLevel(const char* path)
{
    if(mReadSuccessful || !path) return;
    DebugManager::PushPrint(false, "[TiledRawData] Reading level at %s\n", path);
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(!lumps || !lumps->Open(path))
    {
        DebugManager::PopPrint("Error: File not found.\n");
        return;
    }
    char* name = AmberFileSystem::PareFileName(path);
    if(name)
    {
        free(mName);
        mName = name;
    }

    VirtualFile* file = lumps->GetVirtualFile();
    mReadLimit = lumps->SeekLumpEnd("AMapInfo", "MAPINFO");
    if(mReadLimit < 0)
    {
        mReadLimit = -1;
        DebugManager::PopPrint("Error: No AMapInfo lump was located.\n");
        return;
    }
    file->ClearPastEnd();
    int mapType = file->ReadUInt8();
    if(!Within(file, mReadLimit))
    {
        mReadLimit = -1;
        DebugManager::ForcePrint("Error: AMapInfo lump of %s is cut short.\n", path);
        DebugManager::PopPrint("\n");
        return;
    }
    if(mapType != 4)
    {
        mReadLimit = -1;
        DebugManager::PopPrint("Error: AMapInfo lump lists type as %i, not 4.\n", mapType);
        return;
    }
    if(!ReadTilesets(lumps, file))
    {
        DebugManager::ForcePrint("Error: The map's tileset list in %s was refused; the map is left empty.\n", path);
        mReadLimit = -1;
        DropContents();
        DebugManager::PopPrint("\n");
        return;
    }

    for(int n = 0;; n++)
    {
        char lumpName[32];
        snprintf(lumpName, sizeof(lumpName), "Layer %02i", n);
        // The lump is found by name, so it does not matter where loading the tileset images left
        // the read position. The first missing number ends the loop.
        mReadLimit = lumps->SeekLumpEnd(lumpName, "LAYERDATA");
        if(mReadLimit < 0) break;
        TiledLayerPack* layer = ReadLayer(file);
        if(!layer)
        {
            DebugManager::ForcePrint("Error: %s of %s was refused; the map is left empty.\n", lumpName, path);
            mReadLimit = -1;
            DropContents();
            DebugManager::PopPrint("\n");
            return;
        }
        // The list now owns the layer and frees it through the deleter given.
        mLayers->AddElementAsTail(layer->mName, layer, &TiledRawData::DeleteLayerPack);
    }
    mReadLimit = -1;
    mReadSuccessful = true;
    DebugManager::PopPrint("[TiledRawData] Completed reading file.\n");
}

bool TiledRawData::ReadTilesets(AmberLumpManager* lumps, VirtualFile* file)
{
    if(!file) return false;
    int end = LimitFor(file);
    file->ClearPastEnd();
    int16_t count = file->ReadInt16();
    if(!Within(file, end) || count < 0 || static_cast<int64_t>(count) * kMinTilesetBytes > Room(file, end))
    {
        DebugManager::ForcePrint("Error: AMapInfo tileset count %i does not fit in its lump.\n", count);
        return false;
    }

    // Records may be in the list from an earlier call, so images are fetched just for the ones
    // this call adds.
    int first = mTilesets->GetListSize();
    if(!ReadTilesetRecords(file, end, count)) return false;
    if(!lumps) return true;
    for(int i = first; i < mTilesets->GetListSize(); i++)
    {
        auto* pack = static_cast<TilesetInfoPack*>(mTilesets->GetElementBySlot(i));
        char* imageName = InitializeString("Tileset|%s", pack->mName);
        if(imageName) pack->mImage = lumps->GetImage(imageName);
        free(imageName);
    }
    return true;
}

// On failure the records already read stay in mTilesets for the caller to deal with: ReadLevel
// clears them, while the level's ParseFile lets its local reader free them.
bool TiledRawData::ReadTilesetRecords(VirtualFile* file, int end, int count)
{
    // The records first: reading an image moves the archive's read position.
    for(int i = 0; i < count; i++)
    {
        SetMemoryData(__FILE__, __LINE__);
        auto* pack = reinterpret_cast<TilesetInfoPack*>(quilmemoryalloc(sizeof(TilesetInfoPack)));
        if(!pack) return false;
        pack->Initialize();
        pack->mName = file->ReadLenString();
        pack->mValueA = file->ReadUInt16();
        pack->mValueB = file->ReadUInt16();
        if(!pack->mName || !Within(file, end))
        {
            DebugManager::ForcePrint("Error: AMapInfo tileset %i of %i is cut short.\n", i, count);
            // This record is not in the list yet, so nothing else would free it.
            DeleteTilesetPack(pack);
            return false;
        }
        mTilesets->AddElementAsTail(pack->mName, pack, &TiledRawData::DeleteTilesetPack);
    }
    return true;
}

// Reads kind, name, properties and then the body the kind calls for. The caller owns the layer it
// gets.
TiledLayerPack* TiledRawData::ReadLayer(VirtualFile* file)
{
    if(!file) return nullptr;
    int end = LimitFor(file);
    file->ClearPastEnd();
    char* kind = file->ReadLenString();
    TiledLayerPack* layer = CreateLayerPack();
    if(!kind || !layer)
    {
        free(kind);
        DeleteLayerPack(layer);
        return nullptr;
    }
    layer->mName = file->ReadLenString();
    // Has to be checked before the properties, because ReadProperties clears the past-end mark and
    // would hide an overrun in the name.
    if(!layer->mName || !Within(file, end))
    {
        DebugManager::ForcePrint("Error: Layer lump is cut short before its properties.\n");
        free(kind);
        DeleteLayerPack(layer);
        return nullptr;
    }
    layer->mProperties = ReadProperties(file, end);
    if(!layer->mProperties)
    {
        DebugManager::ForcePrint("Error: Layer %s has a bad property list.\n", PrintableText(layer->mName).c_str());
        free(kind);
        DeleteLayerPack(layer);
        return nullptr;
    }

    bool good = true;
    if(strcasecmp(kind, "Tile") == 0)
    {
        good = ReadTileData(file, layer);
    }
    else if(strcasecmp(kind, "Object") == 0)
    {
        good = ReadObjectData(file, layer);
    }
    else if(strcasecmp(kind, "Image") != 0)
    {
        // An unknown kind is reported but not refused: good stays true and the layer comes back as
        // TILED_LAYER_OTHER with its body unread, as an image layer does. The next lump is sought
        // by name, so the unread bytes do not disturb it.
        DebugManager::ForcePrint("Error parsing layer lump: Unknown type %s\n", PrintableText(kind).c_str());
    }
    return FinishLayer(layer, kind, good);
}

bool TiledRawData::ReadTileData(VirtualFile* file, TiledLayerPack* layer)
{
    if(!file || !layer) return false;
    int end = LimitFor(file);
    file->ClearPastEnd();
    layer->mX = file->ReadInt16();
    layer->mY = file->ReadInt16();
    layer->mW = file->ReadInt16();
    layer->mH = file->ReadInt16();
    if(!Within(file, end))
    {
        DebugManager::ForcePrint("Error: Tile layer %s is cut short before its sizes.\n",
                                 PrintableText(layer->mName).c_str());
        return false;
    }
    int64_t tiles = static_cast<int64_t>(layer->mW) * layer->mH;
    // The signs are tested apart from the product, since -2 x -3 would pass as 6 tiles. A layer of
    // 100 x 50 needs 10000 bytes at two per tile.
    if(layer->mW < 0 || layer->mH < 0 || tiles * 2 > Room(file, end))
    {
        DebugManager::ForcePrint("Error: Tile layer %s of %i x %i tiles runs past its lump (%i bytes left).\n",
                                 PrintableText(layer->mName).c_str(), layer->mW, layer->mH, Room(file, end));
        return false;
    }
    free(layer->mTileData);
    SetMemoryData(__FILE__, __LINE__);
    // Zero tiles still ask for one slot, so an empty layer is not mistaken for a failed
    // allocation.
    layer->mTileData = reinterpret_cast<uint16_t*>(quilmemoryallocarray(static_cast<size_t>(tiles ? tiles : 1), 2));
    if(!layer->mTileData) return false;
    // Values keep the file's order, which the tile layer reads column by column: with a height of
    // 50, cell [2][3] is value 2 * 50 + 3 = 103.
    for(int64_t i = 0; i < tiles; i++) layer->mTileData[i] = file->ReadUInt16();
    // Checked here because ReadFlipData, which may run next, clears the past-end mark.
    if(!Within(file, end)) return false;
    // Set last, so a layer of this type has its tiles complete.
    layer->mType = TILED_LAYER_TILES;
    if(layer->mW > mLargestWidth) mLargestWidth = layer->mW;
    if(layer->mH > mLargestHeight) mLargestHeight = layer->mH;
    return true;
}

bool TiledRawData::ReadObjectData(VirtualFile* file, TiledLayerPack* layer)
{
    if(!file || !layer) return false;
    int end = LimitFor(file);
    file->ClearPastEnd();
    uint16_t count = file->ReadUInt16();
    // An object takes at least 22 bytes, so a count of 10 needs 220 bytes left before the first
    // one is read.
    if(!Within(file, end) || static_cast<int64_t>(count) * kMinObjectBytes > Room(file, end))
    {
        DebugManager::ForcePrint("Error: Object layer %s lists %i objects that do not fit in its lump.\n",
                                 PrintableText(layer->mName).c_str(), count);
        return false;
    }
    for(int i = 0; i < count; i++)
    {
        SetMemoryData(__FILE__, __LINE__);
        auto* object = reinterpret_cast<TiledObjectPack*>(quilmemoryalloc(sizeof(TiledObjectPack)));
        if(!object) return false;
        object->mName = file->ReadLenString();
        object->mType = file->ReadLenString();
        object->mX = file->ReadFloat();
        object->mY = file->ReadFloat();
        object->mW = file->ReadFloat();
        object->mH = file->ReadFloat();
        object->mValue = file->ReadUInt16();
        // Values up to 99 stay as read and larger ones drop by one: 99 stays 99, 100 becomes 99
        // and 250 becomes 249.
        if(object->mValue > 99) object->mValue--;
        object->mProperties = nullptr;
        // The properties are read only after the fixed fields proved whole, as their reader clears
        // the past-end mark. Otherwise the null set above makes the check below refuse the object.
        if(object->mName && object->mType && Within(file, end)) object->mProperties = ReadProperties(file, end);
        if(!object->mName || !object->mType || !object->mProperties)
        {
            DebugManager::ForcePrint("Error: Object %i of %i in layer %s is cut short.\n", i, count,
                                     PrintableText(layer->mName).c_str());
            DeleteObjectPack(object);
            return false;
        }
        // The layer's list owns the object from here on, so a later failure frees it along with
        // the layer.
        layer->mObjects->AddElementAsTail(object->mName, object, &TiledRawData::DeleteObjectPack);
    }
    layer->mType = TILED_LAYER_OBJECTS;
    return true;
}

// ---- Accessors ----------------------------------------------------------------------------
int TiledRawData::GetLayersTotal() const { return mLayers ? mLayers->GetListSize() : 0; }

TiledLayerPack* TiledRawData::GetLayer(int slot)
{
    return mLayers ? static_cast<TiledLayerPack*>(mLayers->GetElementBySlot(slot)) : nullptr;
}

int TiledRawData::GetTilesetsTotal() const { return mTilesets ? mTilesets->GetListSize() : 0; }

TilesetInfoPack* TiledRawData::GetTileset(int slot)
{
    return mTilesets ? static_cast<TilesetInfoPack*>(mTilesets->GetElementBySlot(slot)) : nullptr;
}

// Passes ownership of the list and its records to the caller, who must delete it.
AmberLinkedList* TiledRawData::LiberateTilesetData()
{
    // The reader keeps an empty list of its own.
    AmberLinkedList* list = mTilesets;
    mTilesets = new AmberLinkedList(true);
    return list;
}

// ---- The tile-map level's form ----------------------------------------------------------
int TiledRawData::SeekLumpEnd(AmberLumpManager* lumps, const char* name, const char* type)
{
    return lumps ? lumps->SeekLumpEnd(name, type) : -1;
}

// Unlike ReadTilesets, this takes the count as unsigned, so 40000 is a count and not a negative
// number; the size check against the lump is what limits it.
bool TiledRawData::ReadMapTilesets(AmberLumpManager* lumps, VirtualFile* file)
{
    if(!file) return false;
    int end = LimitFor(file);
    file->ClearPastEnd();
    int count = file->ReadUInt16();
    if(!Within(file, end) || static_cast<int64_t>(count) * kMinTilesetBytes > Room(file, end))
    {
        DebugManager::ForcePrint("Error: AMapInfo tileset count %i does not fit in its lump.\n", count);
        return false;
    }
    DebugManager::Print("Tilesets: %i\n", count);
    int first = mTilesets->GetListSize();
    if(!ReadTilesetRecords(file, end, count)) return false;
    for(int i = first; i < mTilesets->GetListSize(); i++)
    {
        auto* pack = static_cast<TilesetInfoPack*>(mTilesets->GetElementBySlot(i));
        DebugManager::Print(" Name: %s\n", pack->mName);
        DebugManager::Print("  Data: %i %i\n", pack->mValueA, pack->mValueB);
    }
    if(!lumps) return true;

    // Tiles are drawn with nearest-pixel filtering; animation sheets are
    // loaded as they are, every other tileset with its tiles framed.
    for(int i = first; i < mTilesets->GetListSize(); i++)
    {
        auto* pack = static_cast<TilesetInfoPack*>(mTilesets->GetElementBySlot(i));
        // These flags are static, so they are set just before a load and restored right after;
        // otherwise images loaded later elsewhere would be left with nearest filtering too.
        AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = static_cast<int>(gfx::Filter::Nearest);
        AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = static_cast<int>(gfx::Filter::Nearest);
        char* imageName = InitializeString("Tileset|%s", pack->mName);
        if(imageName)
        {
            // Ten characters are compared without regard to case: animation_water matches,
            // Animations does not.
            if(strncasecmp(pack->mName, "Animation_", 10) == 0) pack->mImage = lumps->GetImage(imageName);
            else pack->mImage = lumps->GetPaddedTileImage(imageName);
        }
        free(imageName);
        AmberBitmap::RestoreDefaultTextureFlags();
    }
    return true;
}

// Handles the same kinds as ReadLayer, but here the kinds read their own names and a tile layer
// can carry flips. The caller must know from elsewhere whether flips follow the tiles, because
// nothing read here tells it.
TiledLayerPack* TiledRawData::ReadMapLayer(VirtualFile* file, bool hasFlips)
{
    if(!file) return nullptr;
    int end = LimitFor(file);
    file->ClearPastEnd();
    DebugManager::Print("Parsing Layer\n");
    char* kind = file->ReadLenString();
    TiledLayerPack* layer = CreateLayerPack();
    if(!kind || !layer || !Within(file, end))
    {
        DebugManager::ForcePrint("Error: Layer lump is cut short before its kind.\n");
        free(kind);
        DeleteLayerPack(layer);
        return nullptr;
    }

    bool good = true;
    if(strcasecmp(kind, "Tile") == 0)
    {
        layer->mName = file->ReadLenString();
        int count = file->ReadUInt16();
        if(!layer->mName || !Within(file, end))
        {
            DebugManager::ForcePrint("Error: Tile layer lump is cut short before its properties.\n");
            good = false;
        }
        else
        {
            DebugManager::Print(" Layer name: %s\n", layer->mName);
            layer->mProperties = ReadPropertyPairs(file, end, count);
            if(!layer->mProperties)
            {
                DebugManager::ForcePrint("Error: Layer %s has a bad property list.\n",
                                         PrintableText(layer->mName).c_str());
                good = false;
            }
        }
        if(good)
        {
            DebugManager::Print(" Layer has %i properties\n", count);
            // The order is fixed: ReadFlipData needs the sizes ReadTileData stores and continues
            // where it stopped.
            good = ReadTileData(file, layer) && (!hasFlips || ReadFlipData(file, layer));
        }
    }
    else if(strcasecmp(kind, "Object") == 0)
    {
        good = ReadMapObjectLayer(file, layer);
    }
    else if(strcasecmp(kind, "Image") != 0)
    {
        DebugManager::ForcePrint("Error parsing layer lump: Unknown type %s\n", PrintableText(kind).c_str());
    }
    layer = FinishLayer(layer, kind, good);
    if(layer) DebugManager::Print("Layer parsed.\n");
    return layer;
}

// The file must stand just past the kind text. The name goes into the pack before the properties
// are read, so later messages can name the layer and DeleteLayerPack frees it.
bool TiledRawData::ReadMapObjectLayer(VirtualFile* file, TiledLayerPack* layer)
{
    if(!file || !layer) return false;
    int end = LimitFor(file);
    file->ClearPastEnd();
    char* name = file->ReadLenString();
    int count = file->ReadUInt16();
    if(!name || !Within(file, end))
    {
        DebugManager::ForcePrint("Error: Object layer lump is cut short before its properties.\n");
        free(name);
        return false;
    }
    free(layer->mName);
    layer->mName = name;
    // The layer's own properties are read past and not kept.
    PropertiesPack* properties = ReadPropertyPairs(file, end, count);
    if(!properties)
    {
        DebugManager::ForcePrint("Error: Layer %s has a bad property list.\n", PrintableText(layer->mName).c_str());
        return false;
    }
    // Reading them was still needed to bring the file to the object count.
    DeletePropertiesPack(properties);
    return ReadObjectData(file, layer);
}

bool TiledRawData::ReadFlipData(VirtualFile* file, TiledLayerPack* layer)
{
    if(!file || !layer || layer->mW < 0 || layer->mH < 0) return false;
    int end = LimitFor(file);
    file->ClearPastEnd();
    int64_t tiles = static_cast<int64_t>(layer->mW) * layer->mH;
    if(tiles * 2 > Room(file, end))
    {
        DebugManager::ForcePrint("Error: Flip data of tile layer %s runs past its lump (%i bytes left).\n",
                                 PrintableText(layer->mName).c_str(), Room(file, end));
        return false;
    }
    free(layer->mFlipData);
    SetMemoryData(__FILE__, __LINE__);
    layer->mFlipData = reinterpret_cast<int16_t*>(quilmemoryallocarray(static_cast<size_t>(tiles ? tiles : 1), 2));
    if(!layer->mFlipData) return false;
    for(int64_t i = 0; i < tiles; i++) layer->mFlipData[i] = file->ReadInt16();
    // On an overrun the array stays in the layer, and deleting the layer frees it.
    return Within(file, end);
}

/*
 * Builds a level's contents from an open lump archive. ParseFile checks the map lump, moves the
 * tileset records into a table and reads the layer lumps in number order; tile layers become
 * drawable layers or collision grids in AddTileLayer, and object layers feed the object list
 * through AdoptObjects. TiledRawData does the byte reading, and its results are either moved out,
 * with the source pointers nulled, or deleted once used. Tile layers borrow the tileset table, so
 * they have to be destroyed before it. GetClipAt answers from the finished grids and treats what
 * it cannot look up as blocked.
 */
#include "Classes/World/TiledLevel/TiledLevel.h"

#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/PrintableText.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DebugManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Collision depths a map may name: 0 to kCollisionDepthsMax - 1. A depth
// beyond would make the table as large as a hostile number asks.
constexpr int kCollisionDepthsMax = 256;
}

// ---- Records ------------------------------------------------------------------------------
void CollisionPack::Initialize() { *this = {}; }

// The columns are counted by mWidth, so the width must still be the one the grids were made with
// when this runs. The pointers are nulled but the sizes stay, which makes a second call harmless
// and leaves the sizes to the caller.
void CollisionPack::FreeThis(CollisionPack* pack)
{
    if(!pack) return;
    if(pack->mCollisionData)
    {
        for(int x = 0; x < pack->mWidth; x++) free(pack->mCollisionData[x]);
        free(pack->mCollisionData);
    }
    if(pack->mFlipData)
    {
        for(int x = 0; x < pack->mWidth; x++) free(pack->mFlipData[x]);
        free(pack->mFlipData);
    }
    pack->mCollisionData = nullptr;
    pack->mFlipData = nullptr;
}

void ObjectInfoPack::DeleteThis(void* block)
{
    auto* pack = static_cast<ObjectInfoPack*>(block);
    if(!pack) return;
    free(pack->mName);
    free(pack->mType);
    TiledRawData::DeletePropertiesPack(pack->mProperties);
    free(pack);
}

// ---- Level --------------------------------------------------------------------------------
TiledLevel::TiledLevel() : mTileLayers(new AmberLinkedList(true)), mObjectData(new AmberLinkedList(true))
{
    mType = kTypeTiledLevel;
}

TiledLevel::~TiledLevel()
{
    delete mTileLayers;
    delete mObjectData;
    for(int i = 0; i < mCollisionLayersTotal; i++) CollisionPack::FreeThis(&mCollisionLayers[i]);
    free(mCollisionLayers);
    FreeTilesets();
}

// Names belong to the table in either case, images only while mOwnsTilesetImages is set. The flag
// falls back to false here, so a new table counts as borrowing its images until ParseFile says
// otherwise.
void TiledLevel::FreeTilesets()
{
    for(int i = 0; i < mTilesetsTotal; i++)
    {
        free(mTilesetPacks[i].mName);
        if(mOwnsTilesetImages) delete mTilesetPacks[i].mImage;
    }
    free(mTilesetPacks);
    mTilesetPacks = nullptr;
    mTilesetsTotal = 0;
    mOwnsTilesetImages = false;
}

TiledLevel* TiledLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeTiledLevel)) return nullptr;
    return static_cast<TiledLevel*>(level);
}

void TiledLevel::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }

bool TiledLevel::GetClipAt(float x, float y, float z) { return GetClipAt(x, y, z, 0); }

// An unknown depth, a position off the grid and a depth without a grid all count as blocked. With
// a grid 4 wide, x = 3.9 reads column 3 and x = 4.0 is blocked. The z argument plays no part.
bool TiledLevel::GetClipAt(float x, float y, float, int depth)
{
    if(depth < 0 || depth >= mCollisionLayersTotal || !mCollisionLayers) return true;
    const CollisionPack& pack = mCollisionLayers[depth];
    // NaN fails every comparison, so it is caught by the negated forms.
    if(!(x >= 0.0f) || !(y >= 0.0f)) return true;
    if(!(x < static_cast<float>(pack.mWidth)) || !(y < static_cast<float>(pack.mHeight))) return true;
    if(!pack.mCollisionData) return true;
    int cx = static_cast<int>(x);
    int cy = static_cast<int>(y);
    if(cx >= pack.mWidth || cy >= pack.mHeight) return true;
    return pack.mCollisionData[cx][cy] != 0;
}

TilesetInfoPack* TiledLevel::GetTileset(int slot)
{
    if(!mTilesetPacks || slot < 0 || slot >= mTilesetsTotal) return nullptr;
    return &mTilesetPacks[slot];
}

// The record lives in an array that AddTileLayer replaces when a deeper collision layer arrives,
// so a pointer kept across parsing can go stale.
CollisionPack* TiledLevel::GetCollisionPack(int depth)
{
    if(!mCollisionLayers || depth < 0 || depth >= mCollisionLayersTotal) return nullptr;
    return &mCollisionLayers[depth];
}

void TiledLevel::DropMapContents()
{
    mTileLayers->ClearList();
    mObjectData->ClearList();
    for(int i = 0; i < mCollisionLayersTotal; i++) CollisionPack::FreeThis(&mCollisionLayers[i]);
    free(mCollisionLayers);
    mCollisionLayers = nullptr;
    mCollisionLayersTotal = 0;
    mXSize = 0;
    mYSize = 0;
}

// ---- Parsing ------------------------------------------------------------------------------
void TiledLevel::ParseFile(AmberLumpManager* lumps)
{
    if(!lumps) return;
    DebugManager::PushPrint(false, "==> Orthogonal Tiled Level - Begin parse\n");
    VirtualFile* file = lumps->GetVirtualFile();
    // The refusals of an archive that opened name it.
    const char* path = lumps->GetOpenPath() ? lumps->GetOpenPath() : "the map archive";
    int end = TiledRawData::SeekLumpEnd(lumps, "AMapInfo", "MAPINFO");
    if(end < 0 || !file)
    {
        DebugManager::PopPrint("Error: No AMapInfo lump was located.\n");
        return;
    }
    file->ClearPastEnd();
    int mapType = file->ReadUInt8();
    if(file->IsPastEnd() || file->GetCurPosition() > end)
    {
        DebugManager::ForcePrint("Error: AMapInfo lump of %s is cut short.\n", path);
        DebugManager::PopPrint("\n");
        return;
    }
    if(mapType != 4)
    {
        DebugManager::PopPrint("Error: AMapInfo lump lists type as %i, not 4.\n", mapType);
        return;
    }

    // Tilesets: the records move from the reader's list into the table.
    TiledRawData reader;
    reader.SetReadLimit(end);
    if(!reader.ReadMapTilesets(lumps, file))
    {
        DebugManager::ForcePrint("Error: The map's tileset list in %s was refused; the map is left empty.\n", path);
        DebugManager::PopPrint("\n");
        return;
    }
    AmberLinkedList* tilesets = reader.LiberateTilesetData();
    int count = tilesets->GetListSize();
    SetMemoryData(__FILE__, __LINE__);
    // At least one slot is asked for, so a map without tilesets still gets a table. That keeps
    // null as the sign of failure and lets the test on mTilesetPacks below notice an earlier
    // parse.
    auto* table = reinterpret_cast<TilesetInfoPack*>(
        quilmemoryallocarray(static_cast<size_t>(count ? count : 1), sizeof(TilesetInfoPack)));
    if(!table)
    {
        delete tilesets;
        DebugManager::PopPrint("\n");
        return;
    }
    for(int i = 0; i < count; i++)
    {
        auto* pack = static_cast<TilesetInfoPack*>(tilesets->GetElementBySlot(i));
        // The copy shares name and image with the list's record. Nulling them there leaves the
        // table as sole owner, so deleting the list frees just the records.
        table[i] = *pack;
        pack->mName = nullptr;
        pack->mImage = nullptr;
    }
    delete tilesets;
    // A level parsed a second time replaces its map: the old layers borrow
    // the old table.
    if(mTilesetPacks) DropMapContents();
    FreeTilesets();
    mTilesetPacks = table;
    mTilesetsTotal = count;
    mOwnsTilesetImages = true;

    // Layers, until the first number with no layer lump.
    for(int n = 0;; n++)
    {
        char name[32];
        // Numbers are padded to two digits, as in Layer 00 and Layer 07, and grow to Layer 100
        // when needed. A gap ends the map: without Layer 03, a Layer 04 is not read.
        snprintf(name, sizeof(name), "Layer %02i", n);
        mParseLimit = TiledRawData::SeekLumpEnd(lumps, name, "LAYERDATA");
        if(mParseLimit < 0) break;
        char* header = lumps->GetHeaderOf(name);
        // Byte 9 of the lump header tells whether flips follow the tiles: '1' says yes, '0' no.
        // The signed cast makes bytes from 0x80 up negative, so they count as no flips, as does a
        // missing header.
        bool hasFlips = header && static_cast<signed char>(header[9]) > '0';
        free(header);
        if(!ParseLayerLump(lumps, hasFlips))
        {
            DebugManager::ForcePrint("Error: %s of %s was refused; the map is left empty.\n", name, path);
            // A bad layer discards the layers, objects and grids read before it, and the two hooks
            // below are not run. The tileset table stays until the next parse or the destructor.
            DropMapContents();
            mParseLimit = -1;
            DebugManager::PopPrint("\n");
            return;
        }
    }
    // ReadObjectData uses this limit too, so a call made from the hooks below is bounded by the
    // file's end. The archive pointer is set around CompileAfterParse alone, not during
    // ParseObjectData.
    mParseLimit = -1;
    DebugManager::PopPrint("Parsing completed.\n");
    ParseObjectData();
    rParsingLumps = lumps;
    CompileAfterParse();
    rParsingLumps = nullptr;
}

// Reads the lump the file stands at, up to mParseLimit, so ParseFile sets both first. An image
// layer or one of unknown kind matches neither type below; it is dropped and still counts as read.
bool TiledLevel::ParseLayerLump(AmberLumpManager* lumps, bool hasFlipData)
{
    VirtualFile* file = lumps ? lumps->GetVirtualFile() : nullptr;
    if(!file) return false;
    TiledRawData reader;
    reader.SetReadLimit(mParseLimit);
    TiledLayerPack* layer = reader.ReadMapLayer(file, hasFlipData);
    if(!layer) return false;
    if(layer->mType == TILED_LAYER_TILES)
    {
        // The 16-bit tile values are signed here: a negative one is empty.
        AddTileLayer(layer->mName, layer->mProperties, layer->mW, layer->mH,
                     reinterpret_cast<const int16_t*>(layer->mTileData), layer->mFlipData);
    }
    else if(layer->mType == TILED_LAYER_OBJECTS)
    {
        AdoptObjects(layer->mObjects);
    }
    TiledRawData::DeleteLayerPack(layer);
    return true;
}

// Expects the file at the layer's name, past the kind text, unlike ParseLayerLump, whose reader
// takes the kind first. Objects are adopted only after the whole layer was read, so a broken one
// adds nothing.
bool TiledLevel::ReadObjectData(VirtualFile* file)
{
    if(!file) return false;
    TiledRawData reader;
    reader.SetReadLimit(mParseLimit);
    TiledLayerPack* layer = TiledRawData::CreateLayerPack();
    if(!layer) return false;
    bool good = reader.ReadMapObjectLayer(file, layer);
    if(good)
    {
        AdoptObjects(layer->mObjects);
    }
    TiledRawData::DeleteLayerPack(layer);
    return good;
}

void TiledLevel::AdoptObjects(AmberLinkedList* objects)
{
    // The texts and property lists move from the reader's records.
    for(void* e = objects->SetToHeadAndReturn(); e; e = objects->IncrementAndGetRandomPointerEntry())
    {
        auto* object = static_cast<TiledObjectPack*>(e);
        SetMemoryData(__FILE__, __LINE__);
        auto* pack = reinterpret_cast<ObjectInfoPack*>(quilmemoryalloc(sizeof(ObjectInfoPack)));
        if(!pack) return;
        pack->mName = object->mName;
        pack->mType = object->mType;
        pack->mX = object->mX;
        pack->mY = object->mY;
        pack->mW = object->mW;
        pack->mH = object->mH;
        pack->mTileNumber = object->mValue;
        pack->mProperties = object->mProperties;
        // Without these nulls, deleting the reader's record would free what the new one now holds.
        object->mName = nullptr;
        object->mType = nullptr;
        object->mProperties = nullptr;
        mObjectData->AddElementAsTail("X", pack, &ObjectInfoPack::DeleteThis);
    }
}

void TiledLevel::AddTileLayer(const char* name, PropertiesPack* properties, int width, int height, const int16_t* tiles,
                              const int16_t* flips)
{
    // The layer's properties.
    float depth = 0.0f;
    bool midground = false, collision = false, animated = false, animatedSlowly = false, oscillates = false;
    bool noDepth = false;
    int collisionDepth = 0, frames = 0, offset = 0, ticksPerFrame = 0;
    // Switches such as Midground or Collision count by presence: a value of 0 or false still turns
    // them on. Number properties holding plain words give 0, and a key given twice uses its last
    // number. Letter case is ignored, and so are unknown keys.
    for(int i = 0; properties && i < properties->mPropertiesTotal; i++)
    {
        const char* key = properties->mKeys[i];
        const char* value = properties->mValues[i];
        if(!key || !value) continue;
        if(strcasecmp(key, "Depth") == 0) depth = static_cast<float>(atof(value));
        else if(strcasecmp(key, "Midground") == 0) midground = true;
        else if(strcasecmp(key, "Collision") == 0) collision = true;
        else if(strcasecmp(key, "CollisionDepth") == 0) collisionDepth = atoi(value);
        else if(strcasecmp(key, "Animated") == 0) animated = true;
        else if(strcasecmp(key, "AnimatedSlowly") == 0) animatedSlowly = true;
        else if(strcasecmp(key, "AnimatedFrames") == 0) frames = atoi(value);
        else if(strcasecmp(key, "AnimatedOffset") == 0) offset = atoi(value);
        else if(strcasecmp(key, "AnimatedTPF") == 0) ticksPerFrame = atoi(value);
        else if(strcasecmp(key, "Oscillates") == 0) oscillates = true;
        else if(strcasecmp(key, "NoDepth") == 0) noDepth = true;
    }

    // The map takes the largest width and height separately: layers of 40 x 30 and 64 x 20 make it
    // 64 x 30. Collision layers count too.
    if(width > mXSize) mXSize = width;
    if(height > mYSize) mYSize = height;

    auto* layer = new TileLayer();
    layer->SetDepth(depth);
    layer->SetMidgroundFlag(midground);
    layer->SetAnimatedFlag(animated);
    layer->SetAnimatedSlowlyFlag(animatedSlowly);
    layer->SetOscillationFlag(oscillates);
    if(noDepth) layer->SetDepthMaskFlag(true);
    layer->ProvideTileReferences(mTilesetsTotal, mTilesetPacks);
    layer->ProvideTileData(width, height, tiles, false);
    if(flips) layer->ProvideFlipData(width, height, flips);
    if(frames > 1 && offset > 0 && ticksPerFrame > 0) layer->AnimatedManual(frames, offset, ticksPerFrame);

    if(collision)
    {
        if(collisionDepth < 0 || collisionDepth >= kCollisionDepthsMax)
        {
            DebugManager::ForcePrint("Error: Collision layer %s names collision depth %i, outside 0 to %i; its "
                                     "collision is not used.\n",
                                     PrintableText(name).c_str(), collisionDepth, kCollisionDepthsMax - 1);
        }
        else
        {
            // The table grows to fit the depth. With one depth present and a layer naming 3, the
            // total becomes 4; depths 1 and 2 get empty records, which GetClipAt reports as
            // blocked.
            if(collisionDepth + 1 > mCollisionLayersTotal)
            {
                int total = collisionDepth + 1;
                SetMemoryData(__FILE__, __LINE__);
                auto* grown = reinterpret_cast<CollisionPack*>(
                    quilmemoryallocarray(static_cast<size_t>(total), sizeof(CollisionPack)));
                if(grown)
                {
                    for(int i = 0; i < mCollisionLayersTotal; i++) grown[i] = mCollisionLayers[i];
                    for(int i = mCollisionLayersTotal; i < total; i++) grown[i].Initialize();
                    free(mCollisionLayers);
                    mCollisionLayers = grown;
                    mCollisionLayersTotal = total;
                }
            }
            if(collisionDepth < mCollisionLayersTotal)
            {
                // A later collision layer of the same depth replaces the grids.
                CollisionPack& pack = mCollisionLayers[collisionDepth];
                // The old grids must go before the sizes are overwritten, because FreeThis counts
                // columns by mWidth.
                CollisionPack::FreeThis(&pack);
                int w = 0, h = 0;
                pack.mCollisionData = layer->ProcessCollision(w, h);
                pack.mFlipData = layer->ProcessCollisionFlips(w, h);
                // The width is stored before the check, as FreeThis needs it to free whichever
                // grid was made.
                pack.mWidth = w;
                pack.mHeight = h;
                // A depth has both grids or neither. After a failure the zero sizes make it block
                // everywhere.
                if(!pack.mCollisionData || !pack.mFlipData)
                {
                    CollisionPack::FreeThis(&pack);
                    pack.mWidth = 0;
                    pack.mHeight = 0;
                }
            }
        }
        // A collision layer is marked as not drawn even when its depth was refused.
        layer->SetDoNotRenderFlag(true);
    }
    mTileLayers->AddElementAsTail(name ? name : "", layer, &TileLayer::DeleteThis);
}

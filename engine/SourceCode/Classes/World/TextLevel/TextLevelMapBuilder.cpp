/*
 * Turns map files, one per floor, into floor records, rooms registered with the world, and lists
 * of doors, sounds, patrol paths and named places. ParseALFFile runs once for each floor and
 * widens the shared bounds; AssembleBuilderWorld then lays the rooms out in a grid of those bounds
 * and works out from the wall and floor tiles which neighbours connect. The queries come after
 * that, since room lookups go through the grid. Text answers are written into the one shared
 * mBuffer, so a caller has to take an answer before asking for the next.
 */
#include "Classes/World/TextLevel/TextLevelMapBuilder.h"

#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// A map cell is this many pixels of the authored map.
constexpr float kCellPixels = 64.0f;
// Cells beyond this distance from the origin are no part of a map.
constexpr double kCellRange = 1.0e6;

// Cuts text that is too long and always ends it with a zero. Going through "%s" keeps percent
// signs in map text literal. The text must not lie inside target, as snprintf does not allow
// overlap.
void CopyText(char* target, size_t size, const char* text) { snprintf(target, size, "%s", text ? text : ""); }

// Ignores case. Two null pointers do not count as equal, so a missing type or key matches nothing.
bool SameText(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// Reads the map as the builder needs it: the tile-map level's parse with
// the object pass handed to the builder, and the parsed map given away.
class ZLevelReader : public TiledLevel
{
public:
    explicit ZLevelReader(TextLevelMapBuilder& builder) : mBuilder(builder) {}
    void ParseObjectData() override { mBuilder.ParseObjectData(mObjectData); }

    void MoveInto(TextLevZLevel& level)
    {
        // The record's own empty lists are deleted below before the parsed ones take their place,
        // otherwise they would leak.
        level.mWidth = mXSize;
        level.mHeight = mYSize;
        level.mTilesetsTotal = mTilesetsTotal;
        level.mTilesets = mTilesetPacks;
        delete level.mTileLayers;
        delete level.mObjects;
        level.mTileLayers = mTileLayers;
        level.mObjects = mObjectData;
        // The map now belongs to the record; the reader keeps empty lists.
        mXSize = mYSize = 0;
        mTilesetsTotal = 0;
        // From here the record's destructor frees the table and its images, so the reader must
        // hold no claim on either.
        mTilesetPacks = nullptr;
        mOwnsTilesetImages = false;
        mTileLayers = new AmberLinkedList(true);
        mObjectData = new AmberLinkedList(true);
    }

private:
    TextLevelMapBuilder& mBuilder;
};

// Keys are compared without regard to case, and entries lacking a key or a value are skipped. When
// a key occurs twice the last one wins, as the loop does not stop at a match. The result points
// into the object and is null when nothing matches.
const char* PropertyValue(const ObjectInfoPack* object, const char* key)
{
    const PropertiesPack* p = object ? object->mProperties : nullptr;
    const char* found = nullptr;
    for(int i = 0; p && i < p->mPropertiesTotal; i++)
        if(p->mKeys[i] && p->mValues[i] && strcasecmp(p->mKeys[i], key) == 0) found = p->mValues[i];
    return found;
}

// The visibility override a value names, or -1 to leave it.
int VisibilityOf(const char* value)
{
    // The numbers are codes rather than a scale: "Always" gives 1, "Narrow" 2, "Short" 3 and
    // "Never" 4. HandleRoom skips the -1 of an unknown word, so the room keeps the value it had.
    if(SameText(value, "True") || SameText(value, "Always")) return 1;
    if(SameText(value, "False") || SameText(value, "Never")) return 4;
    if(SameText(value, "Narrow")) return 2;
    if(SameText(value, "Short")) return 3;
    return -1;
}

// Wall tiles come in runs of four in the order west, north, east, south: 60, 61, 62, 63, then 64
// and so on. The door tables overlap between opposite sides, for example 81 is in both the north
// and the south one, so the side is known from the layer a tile was read from, not from its
// number.
const int kWallsN[4] = {61, 65, 69, 73}, kDoorsN[4] = {81, 85, 89, 83};
const int kWallsE[4] = {62, 66, 70, 74}, kDoorsE[4] = {82, 86, 80, 84};
const int kWallsS[4] = {63, 67, 71, 75}, kDoorsS[4] = {83, 87, 81, 85};
const int kWallsW[4] = {60, 64, 68, 72}, kDoorsW[4] = {80, 84, 88, 82};
} // namespace

bool TileMatchesInArray(int tile, int count, const int* array)
{
    if(!array || count < 1) return false;
    for(int i = 0; i < count; i++)
        if(array[i] == tile) return true;
    return false;
}

// ---- Records ----------------------------------------------------------------------------------------
TextLevZLevel::TextLevZLevel() : mTileLayers(new AmberLinkedList(true)), mObjects(new AmberLinkedList(true)) {}

TextLevZLevel::~TextLevZLevel()
{
    // The layers borrow the tileset table: they go first.
    delete mTileLayers;
    delete mObjects;
    for(int i = 0; mTilesets && i < mTilesetsTotal; i++)
    {
        // Names and the table itself go back through free, images through delete, so code that
        // fills the table has to allocate each in the matching way.
        free(mTilesets[i].mName);
        delete mTilesets[i].mImage;
    }
    free(mTilesets);
}

// Takes an untyped pointer so that it can serve as a delete callback; the pointer must really be a
// TextLevZLevel or null.
void TextLevZLevel::DeleteThis(void* level) { delete static_cast<TextLevZLevel*>(level); }

TileLayer* TextLevZLevel::GetLayer(const char* name)
{
    // The cast holds only while nothing but TileLayer objects is put in this list. The layer stays
    // owned by the record.
    return mTileLayers ? static_cast<TileLayer*>(mTileLayers->GetElementByName(name)) : nullptr;
}

TextLevelPatrolDataPack::TextLevelPatrolDataPack()
{
    // Node numbers may have gaps, and this mark lets PopulateBuilderPatrolLocation tell a node
    // that was never read from one at cell 0.
    for(auto& node : mNodes) node[0] = node[1] = node[2] = cxUnset;
}

// ---- Builder ----------------------------------------------------------------------------------------
TextLevelMapBuilder::TextLevelMapBuilder(TextLevelWorld& world) : mWorld(world) {}

TextLevelMapBuilder::~TextLevelMapBuilder() = default;

// The text must not point into mBuffer itself, because CopyText cannot copy between overlapping
// places.
void TextLevelMapBuilder::SetBuffer(const char* text) { CopyText(mBuffer, sizeof(mBuffer), text); }

void TextLevelMapBuilder::ParseALFFile(const char* path, int z) { ParseALFFile(AmberLumpManager::Fetch(), path, z); }

void TextLevelMapBuilder::ParseALFFile(AmberLumpManager* lumps, const char* path, int z)
{
    if(!path || !lumps) return;
    mParseZ = z;
    // The zero cell belongs to one file. Without this reset, a floor that has no ZeroPos room
    // would be shifted by the previous floor's.
    mZeroX = 0;
    mZeroY = 0;
    // These are shared statics, so they are set before the parse that follows.
    TileLayer::cxSizePerTile = kCellPixels;
    AmberLumpManager::xTileSizeX = 64;
    AmberLumpManager::xTileSizeY = 64;

    // RAM loading is forced for the opening alone. The caller's setting returns before the check
    // below, so a file that fails to open does not leave it changed.
    const bool wasRAMLoading = VirtualFile::xUseRAMLoading;
    VirtualFile::xUseRAMLoading = true;
    lumps->Open(path);
    VirtualFile::xUseRAMLoading = wasRAMLoading;
    // A file that does not open adds no floor record and leaves the floor range as it was.
    if(!lumps->IsFileOpen()) return;

    // The record joins the list first, so that room properties reach it.
    mZLevels.push_back(std::make_unique<TextLevZLevel>());
    // The reference stays valid if mZLevels grows, since the vector moves only the owning pointers
    // and not the records.
    TextLevZLevel& level = *mZLevels.back();
    level.mZ = z;

    ZLevelReader reader(*this);
    reader.ParseFile(lumps);
    AmberLinkedList* layers = reader.GetLayerList();
    for(int i = 0; i < layers->GetListSize(); i++)
    {
        auto* layer = static_cast<TileLayer*>(layers->GetElementBySlot(i));
        // Scales the authored depths down by twenty, so a depth of 20 becomes 1.
        if(layer) layer->SetDepth(layer->GetDepth() * 0.05f);
    }
    lumps->Close();
    // 16 is written as a fixed size, unlike the RAM loading flag, which gets back what it held
    // before.
    AmberLumpManager::xTileSizeX = 16;
    AmberLumpManager::xTileSizeY = 16;
    reader.MoveInto(level);

    // The lowest and highest floor parsed give the grid its z extent in AssembleBuilderWorld.
    if(z < mZLo) mZLo = z;
    if(z > mZHi) mZHi = z;
}

// Works in two passes. Cells are counted from the zero cell, and the room that sets it may stand
// anywhere in the list, so it has to be found before any object is placed.
void TextLevelMapBuilder::ParseObjectData(AmberLinkedList* objects)
{
    if(!objects) return;
    const int total = objects->GetListSize();
    for(int i = 0; i < total; i++)
    {
        auto* object = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(i));
        // The ZeroPos key only has to be present with some value; its text is not read. With
        // several such rooms the last one counts.
        if(!object || !SameText(object->mType, "Room") || !PropertyValue(object, "ZeroPos")) continue;
        const double zx = std::trunc(object->mX / kCellPixels), zy = std::trunc(object->mY / kCellPixels);
        // Rejects infinities, NaN and huge values, whose conversion to a 32-bit integer would be
        // undefined.
        if(!std::isfinite(zx) || !std::isfinite(zy) || std::fabs(zx) > kCellRange || std::fabs(zy) > kCellRange)
            continue;
        mZeroX = static_cast<int32_t>(zx);
        mZeroY = static_cast<int32_t>(zy);
    }
    for(int i = 0; i < total; i++) HandleObject(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(i)));
}

// Leaves x and y untouched when it returns false, so callers must test the result before using
// them.
bool TextLevelMapBuilder::ObjectCell(const ObjectInfoPack* object, float offsetY, int& x, int& y) const
{
    // With a zero cell of 10, an object at pixel 704 lands in cell 704 / 64 - 10 = 1. Truncation
    // is towards zero and comes after the subtraction, so -0.5 also falls in cell 0.
    const double cx = std::trunc(static_cast<double>(object->mX) / kCellPixels - mZeroX);
    const double cy = std::trunc(static_cast<double>(object->mY) / kCellPixels - mZeroY - offsetY);
    if(!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > kCellRange || std::fabs(cy) > kCellRange)
    {
        DebugManager::ForcePrint("Warning: Object %s lies outside any map cell and is ignored.\n",
                                 object->mName ? object->mName : "");
        return false;
    }
    x = static_cast<int>(cx);
    y = static_cast<int>(cy);
    return true;
}

// Sorts an object by its type, ignoring case. Rooms take their row as it stands, while doors,
// patrol nodes and locations are moved one row up through the offset of 1.
void TextLevelMapBuilder::HandleObject(ObjectInfoPack* object)
{
    if(!object) return;
    const char* type = object->mType ? object->mType : "";
    // Stairs are dropped without a warning; links between floors come from the Floor4 tiles in
    // BuilderWorldConnectivity.
    if(SameText(type, "Stairs")) return;
    int x = 0, y = 0;
    if(SameText(type, "Room"))
    {
        if(ObjectCell(object, 0.0f, x, y)) HandleRoom(object, x, y);
    }
    else if(SameText(type, "Door"))
    {
        if(ObjectCell(object, 1.0f, x, y)) HandleDoor(object, x, y);
    }
    else if(SameText(type, "PatrolNode"))
    {
        if(ObjectCell(object, 1.0f, x, y)) HandlePatrolNode(object, x, y);
    }
    else if(SameText(type, "Location"))
    {
        if(!ObjectCell(object, 1.0f, x, y)) return;
        TextLevelPlacePack place;
        place.mX = x;
        place.mY = y;
        place.mZ = mParseZ;
        CopyText(place.mName, sizeof(place.mName), object->mName);
        mLocations.push_back(place);
    }
    else
    {
        if(!ObjectCell(object, 0.0f, x, y)) return;
        // Prints y - 1 because the cell was taken with offset 0; for rows from 1 on, this is the
        // row an offset of 1 would have given.
        DebugManager::ForcePrint("Warning: Unhandled object type %s - %i %i %i\n", type, x, y - 1, mParseZ);
    }
}

void TextLevelMapBuilder::HandleRoom(ObjectInfoPack* object, int x, int y)
{
    AutomapPack* room = mWorld.RegisterAutomapRoom(object->mName, static_cast<float>(x), static_cast<float>(y),
                                                   static_cast<float>(mParseZ));
    // The bounds are inclusive and grow even when the world returns no room, so the grid may be
    // larger than the rooms in it need.
    if(x < mLft) mLft = x;
    if(x > mRgt) mRgt = x;
    if(y < mTop) mTop = y;
    if(y > mBot) mBot = y;
    if(!room) return;

    // ParseALFFile adds the record before it parses, so the last one is the floor being read. The
    // tile offsets below are therefore set for the whole floor, and the last room that names one
    // decides.
    TextLevZLevel* level = mZLevels.empty() ? nullptr : mZLevels.back().get();
    const PropertiesPack* p = object->mProperties;
    for(int i = 0; p && i < p->mPropertiesTotal; i++)
    {
        const char* key = p->mKeys[i];
        const char* value = p->mValues[i];
        if(!key || !value) continue;
        // For this key and NoSeePlayer the presence alone sets the flag, whatever the value says.
        if(SameText(key, "Unenterable")) room->mIsUnenterable = true;
        else if(SameText(key, "NoSeePlayer")) room->mNoSeePlayer = true;
        else if(SameText(key, "Identity")) CopyText(room->mIdentity, sizeof(room->mIdentity), value);
        else if(SameText(key, "TileOffX"))
        {
            if(level) level->mTileOffX = atoi(value);
        }
        else if(SameText(key, "TileOffY"))
        {
            if(level) level->mTileOffY = atoi(value);
        }
        else if(SameText(key, "StrangerGroup")) CopyText(room->mStrangerGroup, sizeof(room->mStrangerGroup), value);
        else if(strncasecmp(key, "Animation", 9) == 0)
        {
            // Only the first nine letters of the key are compared, so Animation1 and Animation2
            // can each add one. Names the world does not know are left out, and the rest keep the
            // order of the properties, which is the index PopulateBuilderRoomAnimation takes.
            TilesetAnimation* animation = mWorld.GetAnimation(value);
            if(animation) room->mAnimations.push_back({value, animation});
        }
        else if(SameText(key, "Audio"))
        {
            TextLevelPlacePack place;
            place.mX = x;
            place.mY = y;
            place.mZ = mParseZ;
            CopyText(place.mName, sizeof(place.mName), value);
            mAudio.push_back(place);
        }
        else if(SameText(key, "VisNorth") || SameText(key, "VisEast") || SameText(key, "VisSouth") ||
                SameText(key, "VisWest"))
        {
            const int v = VisibilityOf(value);
            if(v < 0) continue;
            if(SameText(key, "VisNorth")) room->mVisNorth = v;
            else if(SameText(key, "VisEast")) room->mVisEast = v;
            else if(SameText(key, "VisSouth")) room->mVisSouth = v;
            else room->mVisWest = v;
        }
        else if(SameText(key, "VisDown")) room->mVisDown = atoi(value);
    }
}

void TextLevelMapBuilder::HandleDoor(ObjectInfoPack* object, int x, int y)
{
    char lock[81];
    CopyText(lock, sizeof(lock), "Normal");
    const char* value = PropertyValue(object, "Lock");
    if(value) CopyText(lock, sizeof(lock), value);
    TextLevelDoorPack door;
    door.mX = x;
    door.mY = y;
    door.mZ = mParseZ;
    const int tile = object->mTileNumber;
    // The tile number tells which way the door faces. Tile 160 with the lock "Red" gives the text
    // "NC Red", which PopulateBuilderRoomDoor later hands out as "N|C Red".
    const char direction = (tile >= 159 && tile <= 163) ? 'N' : ((tile >= 179 && tile <= 183) ? 'E' : 0);
    // A door the map gives no direction keeps an empty text.
    if(direction) snprintf(door.mText, sizeof(door.mText), "%cC %s", direction, lock);
    mDoors.push_back(door);
}

// Adds one node to the path its PathIdentity names, creating the path at its first node. Paths are
// kept from one file to the next and each node stores its own floor, so a path can run over
// several floors.
void TextLevelMapBuilder::HandlePatrolNode(ObjectInfoPack* object, int x, int y)
{
    const char* name = object->mName ? object->mName : "";
    const char* identity = PropertyValue(object, "PathIdentity");
    if(!identity)
    {
        DebugManager::ForcePrint("Error, node %s has no path identity.\n", name);
        return;
    }
    // Four leading letters and at least two more characters are needed: "Node07" gives index 7,
    // while "Node7" is refused.
    if(strlen(name) <= 5)
    {
        DebugManager::ForcePrint("Erroneous name for node %s, no index found.\n", name);
        return;
    }
    // The digits from the fifth character on, read as strtol reads them.
    const long index = strtol(name + 4, nullptr, 10);
    // The index addresses mNodes below, so it has to be checked before that.
    if(index < 0 || index > 99)
    {
        // The value is clamped to the range of int before the cast, since long may be wider than
        // the %i that prints it.
        DebugManager::ForcePrint(
            "Error, node index %i from %s is out of range.\n",
            static_cast<int>(index < -2147483647L ? -2147483647L : (index > 2147483647L ? 2147483647L : index)), name);
        return;
    }
    TextLevelPatrolDataPack* path = nullptr;
    for(auto& p : mPatrols)
        if(strcmp(p->mIdentity, identity) == 0) path = p.get();
    if(!path)
    {
        mPatrols.push_back(std::make_unique<TextLevelPatrolDataPack>());
        path = mPatrols.back().get();
        CopyText(path->mIdentity, sizeof(path->mIdentity), identity);
    }
    const int k = static_cast<int>(index);
    // This is the highest index plus one, not a count of nodes read: nodes 0 and 3 alone give 4,
    // with 1 and 2 left unset. A repeated index overwrites the earlier node.
    if(k + 1 > path->mNodesTotal) path->mNodesTotal = k + 1;
    path->mNodes[k][0] = x;
    path->mNodes[k][1] = y;
    path->mNodes[k][2] = mParseZ;
    const PropertiesPack* p = object->mProperties;
    // The enemy's data belongs to the path, so any of its nodes may carry it, and the last one
    // read wins.
    for(int i = 0; p && i < p->mPropertiesTotal; i++)
    {
        if(!p->mKeys[i] || !p->mValues[i]) continue;
        if(SameText(p->mKeys[i], "EnemyIdentity"))
            CopyText(path->mEnemyIdentity, sizeof(path->mEnemyIdentity), p->mValues[i]);
        else if(SameText(p->mKeys[i], "EnemyType")) CopyText(path->mEnemyType, sizeof(path->mEnemyType), p->mValues[i]);
    }
}

// ---- Grid -------------------------------------------------------------------------------------------
void TextLevelMapBuilder::DeallocateBuilderWorld()
{
    // Only the grid's room pointers go, no room is deleted. With the sizes at zero, GetBuilderPack
    // finds nothing until the next assembly.
    mGrid.clear();
    mGrid.shrink_to_fit();
    mSizeX = mSizeY = mSizeZ = 0;
}

void TextLevelMapBuilder::GetGridSizes(int& x, int& y, int& z) const
{
    x = mSizeX;
    y = mSizeY;
    z = mSizeZ;
}

// Takes positions counted from the grid's corner, not map cells. Floors lie next to each other in
// memory, then rows, then columns: in a 4 x 3 x 2 grid, (2, 1, 1) is (2 * 3 + 1) * 2 + 1 = 15. The
// index is left alone on failure.
bool TextLevelMapBuilder::GridIndex(int dx, int dy, int dz, size_t& index) const
{
    if(mGrid.empty() || dx < 0 || dy < 0 || dz < 0 || dx >= mSizeX || dy >= mSizeY || dz >= mSizeZ) return false;
    index = (static_cast<size_t>(dx) * static_cast<size_t>(mSizeY) + static_cast<size_t>(dy)) *
                static_cast<size_t>(mSizeZ) +
            static_cast<size_t>(dz);
    return true;
}

void TextLevelMapBuilder::AssembleBuilderWorld()
{
    DeallocateBuilderWorld();
    // Both ends belong to the map, hence the + 1: bounds of 3 and 7 make 5 cells. The wide type
    // keeps the subtraction from overflowing when the bounds lie far apart.
    const long long sx = static_cast<long long>(mRgt) - mLft + 1;
    const long long sy = static_cast<long long>(mBot) - mTop + 1;
    const long long sz = static_cast<long long>(mZHi) - mZLo + 1;
    // Bounds whose high end lies below the low end, as with nothing parsed between them, leave the
    // grid empty.
    if(sx < 1 || sy < 1 || sz < 1) return;
    // The sides are tested first, so the product is only worked out once each side is within its
    // limit.
    if(sx > cxGridSideMax || sy > cxGridSideMax || sz > cxGridFloorsMax || sx * sy * sz > cxGridCellsMax)
    {
        DebugManager::ForcePrint("Build Temporary World: Error, the map spans %lld x %lld x %lld cells, more than "
                                 "the builder holds (%i x %i x %i, %lld cells); no grid is built.\n",
                                 sx, sy, sz, cxGridSideMax, cxGridSideMax, cxGridFloorsMax, cxGridCellsMax);
        return;
    }
    mSizeX = static_cast<int32_t>(sx);
    mSizeY = static_cast<int32_t>(sy);
    mSizeZ = static_cast<int32_t>(sz);
    mGrid.assign(static_cast<size_t>(sx * sy * sz), nullptr);

    // A room outside the bounds ends this loop, so rooms after it are not placed; connectivity is
    // still worked out for those that were.
    for(int i = 0; i < mWorld.GetRoomsTotal(); i++)
    {
        AutomapPack* room = mWorld.GetRoom(i);
        const double rx = std::trunc(room->mX), ry = std::trunc(room->mY), rz = std::trunc(room->mZ);
        // A position no cell can hold lies out of bounds as a very large one.
        auto delta = [](double v, int origin) {
            const double d = std::isfinite(v) ? v - origin : 1.0e12;
            // Clamping to a thousand million either way lets the checks and the int casts below
            // work on values that fit.
            return d > 1.0e9 ? 1000000000LL : (d < -1.0e9 ? -1000000000LL : static_cast<long long>(d));
        };
        const long long dx = delta(rx, mLft), dy = delta(ry, mTop), dz = delta(rz, mZLo);
        if(dx < 0 || dy < 0 || dz < 0)
        {
            DebugManager::ForcePrint("%i - %i = %i\n", static_cast<int>(dx + mLft), mLft, static_cast<int>(dx));
            DebugManager::ForcePrint("%s: Out of bounds %i %i %i vs Zero.\n", room->mName, static_cast<int>(dx),
                                     static_cast<int>(dy), static_cast<int>(dz));
            break;
        }
        if(dx >= mSizeX || dy >= mSizeY || dz >= mSizeZ)
        {
            DebugManager::ForcePrint("%s: Out of bounds %i %i %i vs %i %i %i\n", room->mName, static_cast<int>(dx),
                                     static_cast<int>(dy), static_cast<int>(dz), mSizeX, mSizeY, mSizeZ);
            break;
        }
        size_t index = 0;
        // When two rooms share a cell, the later one takes it.
        if(GridIndex(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dz), index)) mGrid[index] = room;
    }
    BuilderWorldConnectivity();
}

// Fills in each placed room's mConnectivity, the ways one can go, and mOpenEdges, the sides
// without a wall or door. It needs the whole grid in place, as it looks at the neighbours.
void TextLevelMapBuilder::BuilderWorldConnectivity()
{
    if(mGrid.empty()) return;
    // Cells beyond the edge read as null, so the loops need no special case for border rooms.
    auto cell = [this](int x, int y, int z) -> AutomapPack* {
        size_t index = 0;
        return GridIndex(x, y, z, index) ? mGrid[index] : nullptr;
    };
    for(int x = 0; x < mSizeX; x++)
    {
        for(int y = 0; y < mSizeY; y++)
        {
            for(int z = 0; z < mSizeZ; z++)
            {
                AutomapPack* room = cell(x, y, z);
                if(!room) continue;
                TextLevZLevel* level = GetZLevel(static_cast<int>(room->mZ));
                if(!level) continue;
                room->mConnectivity = 0;
                room->mOpenEdges = 0;
                // Goes from grid position to layer tile: the layers start two tiles earlier, less
                // the floor's offset in whole tiles. With an offset of 128, column 3 reads tile 3
                // + 2 - 2 = 3.
                const int tx = x + 2 - level->mTileOffX / 64;
                const int ty = y + 2 - level->mTileOffY / 64;
                auto tileOf = [&](const char* name) {
                    TileLayer* layer = level->GetLayer(name);
                    // A missing layer reads as tile 0, which is in none of the tables, so that
                    // side counts as open.
                    return layer ? layer->GetTileIndexAt(tx, ty) : 0;
                };
                struct Side
                {
                    int dx, dy;
                    const char* layer;
                    const int* walls;
                    const int* doors;
                    uint16_t bit;
                };
                // North is y - 1, so rows grow southwards. The bits must agree with the letters in
                // the two Populate methods that spell them out.
                const Side sides[4] = {{0, -1, "WallsN", kWallsN, kDoorsN, 1},
                                       {1, 0, "WallsE", kWallsE, kDoorsE, 2},
                                       {0, 1, "WallsS", kWallsS, kDoorsS, 4},
                                       {-1, 0, "WallsW", kWallsW, kDoorsW, 8}};
                for(const Side& side : sides)
                {
                    AutomapPack* neighbour = cell(x + side.dx, y + side.dy, z);
                    if(!neighbour) continue;
                    const int tile = tileOf(side.layer);
                    // A wall closes this side for this room only; the neighbour judges the shared
                    // edge by its own tile in its own layer, so the two can differ.
                    if(TileMatchesInArray(tile, 4, side.walls)) continue;
                    // An unenterable neighbour can be open but never connected, even behind a door
                    // tile. Otherwise a door connects without opening the edge, and any other tile
                    // does both.
                    if(neighbour->mIsUnenterable) room->mOpenEdges = static_cast<uint16_t>(room->mOpenEdges | side.bit);
                    else if(TileMatchesInArray(tile, 4, side.doors))
                        room->mConnectivity = static_cast<uint16_t>(room->mConnectivity | side.bit);
                    else
                    {
                        room->mConnectivity = static_cast<uint16_t>(room->mConnectivity | side.bit);
                        room->mOpenEdges = static_cast<uint16_t>(room->mOpenEdges | side.bit);
                    }
                }
                // Tile 49 leads down to z + 1 and tile 50 up to z - 1, so floor numbers grow
                // downwards. The link needs an enterable room at the other end.
                const int floor = tileOf("Floor4");
                AutomapPack* below = cell(x, y, z + 1);
                AutomapPack* above = cell(x, y, z - 1);
                if(below && !below->mIsUnenterable && floor == 49)
                    room->mConnectivity = static_cast<uint16_t>(room->mConnectivity | 0x200);
                if(above && !above->mIsUnenterable && floor == 50)
                    room->mConnectivity = static_cast<uint16_t>(room->mConnectivity | 0x100);
            }
        }
    }
}

// Floors, grid and bounds stay, so room queries go on working, but doors, sounds, patrols and
// locations answer "Null" or nothing from here on. It must wait until those have been read out.
void TextLevelMapBuilder::CleanUpTempStructures()
{
    mDoors.clear();
    mAudio.clear();
    mPatrols.clear();
    mLocations.clear();
}

// ---- Queries ----------------------------------------------------------------------------------------
TextLevZLevel* TextLevelMapBuilder::GetZLevel(int z)
{
    for(auto& level : mZLevels)
        if(level->mZ == z) return level.get();
    return nullptr;
}

AutomapPack* TextLevelMapBuilder::GetBuilderPack(int x, int y, int z) const
{
    // Turns map cells into grid positions. The range is checked in the wide type first, so the
    // narrowing casts below cannot change the value.
    const long long dx = static_cast<long long>(x) - mLft;
    const long long dy = static_cast<long long>(y) - mTop;
    const long long dz = static_cast<long long>(z) - mZLo;
    if(dx < 0 || dy < 0 || dz < 0 || dx >= mSizeX || dy >= mSizeY || dz >= mSizeZ) return nullptr;
    size_t index = 0;
    return GridIndex(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dz), index) ? mGrid[index] : nullptr;
}

bool TextLevelMapBuilder::IsBuilderRoomUnenterable(int x, int y, int z) const
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    // A cell without a room also gives false, so false does not mean one can go there.
    return room && room->mIsUnenterable;
}

bool TextLevelMapBuilder::IsBuilderRoomNoSee(int x, int y, int z) const
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    return room && room->mNoSeePlayer;
}

int TextLevelMapBuilder::GetBuilderVisOverrideAt(int x, int y, int z, int facing) const
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    if(!room) return 0;
    // Facings are even numbers clockwise from north. An odd facing gives 0, the same as a cell
    // without a room.
    switch(facing)
    {
    case 0: return room->mVisNorth;
    case 2: return room->mVisEast;
    case 4: return room->mVisSouth;
    case 6: return room->mVisWest;
    default: return 0;
    }
}

int TextLevelMapBuilder::GetBuilderVisDown(int x, int y, int z) const
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    return room ? room->mVisDown : 0;
}

void TextLevelMapBuilder::PopulateBuilderRoomName(int x, int y, int z)
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    // A missing room gives an empty text here and for the identity, not the "Null" most other
    // queries use.
    SetBuffer(room ? room->mName : "");
}

void TextLevelMapBuilder::PopulateBuilderRoomIdentity(int x, int y, int z)
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    SetBuffer(room ? room->mIdentity : "");
}

void TextLevelMapBuilder::PopulateBuilderRoomConnectivity(int x, int y, int z)
{
    SetBuffer("");
    AutomapPack* room = GetBuilderPack(x, y, z);
    if(!room) return;
    const struct
    {
        uint16_t bit;
        char letter;
    } letters[6] = {{1, 'N'}, {2, 'E'}, {4, 'S'}, {8, 'W'}, {0x100, 'U'}, {0x200, 'D'}};
    size_t n = 0;
    // The letters come out in table order, so 0x203 gives "NED". At most six are written before
    // the closing zero.
    for(const auto& l : letters)
        if(room->mConnectivity & l.bit) mBuffer[n++] = l.letter;
    mBuffer[n] = 0;
}

void TextLevelMapBuilder::PopulateBuilderRoomOpenEdges(int x, int y, int z)
{
    SetBuffer("");
    AutomapPack* room = GetBuilderPack(x, y, z);
    if(!room) return;
    const char letters[4] = {'N', 'E', 'S', 'W'};
    size_t n = 0;
    for(int i = 0; i < 4; i++)
        if(room->mOpenEdges & (1 << i)) mBuffer[n++] = letters[i];
    mBuffer[n] = 0;
}

void TextLevelMapBuilder::PopulateBuilderRoomDoor(int x, int y, int z, int n)
{
    SetBuffer("Null");
    int seen = 0;
    for(const TextLevelDoorPack& door : mDoors)
    {
        if(door.mX != x || door.mY != y || door.mZ != z) continue;
        // Counts the doors of this cell from 0 in the order they were read. A negative n or one
        // past the last leaves "Null".
        if(seen++ != n) continue;
        if(door.mText[0]) snprintf(mBuffer, sizeof(mBuffer), "%c|%s", door.mText[0], door.mText + 1);
        else SetBuffer("|");
        return;
    }
}

void TextLevelMapBuilder::PopulateBuilderRoomAnimation(int x, int y, int z, int n)
{
    SetBuffer("Null");
    AutomapPack* room = GetBuilderPack(x, y, z);
    if(!room || n < 0 || n >= static_cast<int>(room->mAnimations.size())) return;
    SetBuffer(room->mAnimations[static_cast<size_t>(n)].mName.c_str());
}

void TextLevelMapBuilder::PopulateBuilderRoomAudio(int x, int y, int z)
{
    SetBuffer("Null");
    for(const TextLevelPlacePack& audio : mAudio)
        if(audio.mX == x && audio.mY == y && audio.mZ == z) SetBuffer(audio.mName);
}

void TextLevelMapBuilder::PopulateBuilderRoomStrangerGroup(int x, int y, int z)
{
    AutomapPack* room = GetBuilderPack(x, y, z);
    // A room without a group gives its own empty text, while "Null" means there is no room.
    SetBuffer(room ? room->mStrangerGroup : "Null");
}

void TextLevelMapBuilder::PopulateBuilderPatrolIdentity(int n)
{
    const bool in = n >= 0 && n < GetPatrolsTotal();
    // This is the enemy's identity, not the PathIdentity under which the nodes were joined.
    SetBuffer(in ? mPatrols[static_cast<size_t>(n)]->mEnemyIdentity : "Null");
}

void TextLevelMapBuilder::PopulateBuilderPatrolEnemyType(int n)
{
    const bool in = n >= 0 && n < GetPatrolsTotal();
    SetBuffer(in ? mPatrols[static_cast<size_t>(n)]->mEnemyType : "Null");
}

void TextLevelMapBuilder::PopulateBuilderPatrolLocation(int n, int k)
{
    SetBuffer("Null");
    if(n < 0 || n >= GetPatrolsTotal()) return;
    const TextLevelPatrolDataPack& path = *mPatrols[static_cast<size_t>(n)];
    if(k < 0 || k >= path.mNodesTotal || k >= TextLevelPatrolDataPack::cxNodesMax) return;
    const int32_t* node = path.mNodes[k];
    // A node at 4, 7 on floor 1 gives "_4x7x1". An unset node is still written, with its mark as
    // the numbers, and a warning follows.
    snprintf(mBuffer, sizeof(mBuffer), "_%ix%ix%i", node[0], node[1], node[2]);
    if(node[0] == TextLevelPatrolDataPack::cxUnset || node[1] == TextLevelPatrolDataPack::cxUnset ||
       node[2] == TextLevelPatrolDataPack::cxUnset)
        DebugManager::ForcePrint("Warning, path %s node %i has unfilled data.\n", path.mEnemyIdentity, k);
}

void TextLevelMapBuilder::PopulateBuilderLocationName(int n)
{
    const bool in = n >= 0 && n < GetLocationsTotal();
    SetBuffer(in ? mLocations[static_cast<size_t>(n)].mName : "Null");
}

void TextLevelMapBuilder::PopulateBuilderLocationRoom(int n)
{
    SetBuffer("Null");
    if(n < 0 || n >= GetLocationsTotal()) return;
    const TextLevelPlacePack& place = mLocations[static_cast<size_t>(n)];
    // Unlike the location's name, this needs the assembled grid; a place in a cell without a room
    // stays "Null".
    AutomapPack* room = GetBuilderPack(place.mX, place.mY, place.mZ);
    if(room) SetBuffer(room->mName);
}

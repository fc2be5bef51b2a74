// The plain records of a WAD map: the lump directory, level slots, the
// UDMF-shaped map records both classic and text maps are turned into, map
// textures, things and world sprites, and the floor and wall polygons.
// Every field starts at the value it is declared with; Initialize gives a
// record those values again (records made by malloc or calloc call it).
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

// One lump of the directory, its data in memory.
struct WAD_Directory_Entry
{
    uint8_t isFlat = 0;
    int8_t levelTag = -1; // 0-31, negative = no level
    int32_t offset = 0;
    int32_t size = 0;
    char name[9] = {};
    // Inside the bytes of the file it was read from (which the directory
    // keeps); null when size is 0.
    const uint8_t* data = nullptr;

    void Initialize() { *this = WAD_Directory_Entry{}; }
};

// The lumps of one level number.
struct WAD_LevelSlot
{
    uint8_t isUDMF = 0;
    int32_t levelNumber = -1; // -1 = not usable
    WAD_Directory_Entry* textMap = nullptr;
    WAD_Directory_Entry* things = nullptr;
    WAD_Directory_Entry* linedefs = nullptr;
    WAD_Directory_Entry* sidedefs = nullptr;
    WAD_Directory_Entry* vertexes = nullptr;
    WAD_Directory_Entry* segs = nullptr;
    WAD_Directory_Entry* ssectors = nullptr;
    WAD_Directory_Entry* nodes = nullptr;
    WAD_Directory_Entry* sectors = nullptr;
    WAD_Directory_Entry* reject = nullptr;
    WAD_Directory_Entry* blockmap = nullptr;

    void Initialize() { *this = WAD_LevelSlot{}; }
};

struct UDMFVertex
{
    float x = 0.0f;
    float y = 0.0f; // the map's y negated
    uint8_t hasZFloor = 0;
    uint8_t hasZCeiling = 0;
    float zfloor = 0.0f;
    float zceiling = 0.0f;

    void Initialize() { *this = UDMFVertex{}; }
    bool CompareTo(const UDMFVertex& other) const;
};

struct UDMFSidedef;

struct UDMFLinedef
{
    int32_t id = 0;
    uint8_t isVerified = 0;
    int32_t v1 = -1;
    int32_t v2 = -1;
    int32_t sideback = -1;
    int32_t sidefront = -1;
    uint8_t dontpegbottom = 0;
    uint8_t dontpegtop = 0;
    int32_t special = 0;
    int32_t is3DFloor = 0;
    int32_t floorSectorTag = -1;
    int32_t floorType = 0;
    float floorAlpha = 1.0f;
    int32_t alignFloor = 0;
    int32_t alignCeiling = 0;
    int32_t args[5] = {};

    void Initialize() { *this = UDMFLinedef{}; }
    void HandleProperty(const char* key, const char* equals, const char* value);
    void ResolveSpecials();
    bool Verify(int verticesTotal, int sidedefsTotal, const UDMFSidedef* sidedefs, int sectorsTotal);
    bool IsVerified() const { return isVerified != 0; }
};

struct UDMFSidedef
{
    int32_t offsetx = 0;
    int32_t offsety = 0;
    char texturetop[9] = "-";
    char texturemiddle[9] = "-";
    char texturebottom[9] = "-";
    int32_t sector = -1;
    int32_t offsetx_bottom = 0;
    int32_t offsety_bottom = 0;
    int32_t offsetx_middle = 0;
    int32_t offsety_middle = 0;
    int32_t offsetx_top = 0;
    int32_t offsety_top = 0;

    void Initialize() { *this = UDMFSidedef{}; }
};

struct UDMFSector
{
    int32_t id = 0;
    int32_t special = 0;
    int32_t heightfloor = 0;
    int32_t heightceiling = 0;
    char texturefloor[9] = "-";
    char textureceiling[9] = "-";
    int32_t lightlevel = 160;
    int32_t xpanningfloor = 0;
    int32_t ypanningfloor = 0;
    int32_t xpanningceiling = 0;
    int32_t ypanningceiling = 0;

    void Initialize() { *this = UDMFSector{}; }
    bool IsCeilingSky() const;
};

// One named map texture and its image.
struct WAD_Texture
{
    char name[9] = {};
    AmberBitmap* image = nullptr; // owned by the WADFile's texture arrays

    void Initialize() { *this = WAD_Texture{}; }
};

// One patch placed on a wall texture.
struct WAD_Patch_Placement
{
    int16_t originX;
    int16_t originY;
    int16_t patchNumber;
    int16_t unusedA;
    int16_t unusedB;
};

// One entry of a TEXTURE1/TEXTURE2 lump.
struct WAD_Texture_Definition
{
    char name[9];
    int32_t masked;
    int16_t width;
    int16_t height;
    int32_t columnDirectory;
    int16_t patchesTotal;
    WAD_Patch_Placement* patches; // owned
};

// Thing type to sprite name.
struct WAD_ThingLookup
{
    int32_t type;
    char spriteName[9];
    uint8_t flag;

    void Set(int type, const char* name, int flags);
};

// A thing shown as a camera-facing sprite.
struct WAD_WorldSprite
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    char spriteName[9] = "-";     // "-" = none
    AmberBitmap* image = nullptr; // borrowed from the data library
    float brightness = 1.0f;
    int32_t type = 0;
    float args[5] = {};

    void Initialize() { *this = WAD_WorldSprite{}; }
    static WAD_WorldSprite* Construct(float x, float y, float z, const char* name);
};

// One floor polygon of a sector.
struct WAD_FloorPoly
{
    uint8_t processed = 0;
    int32_t polygonNumber = 0;
    int32_t sector = -1; // -1 = none
    int16_t heightFloor = 0;
    int16_t heightCeiling = 0;
    int32_t verticesTotal = 0;
    UDMFVertex* vertices = nullptr;
    // All white, and never changed: shared white arrays for all but the
    // largest polygons (whose block holds their own).
    const QuillmossColor* floorColors = nullptr;
    const QuillmossColor* ceilingColors = nullptr;
    AmberLinkedList* internalPolygons = nullptr;
    AmberBitmap* rFloorImage = nullptr;
    AmberBitmap* rCeilingImage = nullptr;
    WAD_FloorPoly* rEnclosingPolygon = nullptr;
    int32_t floors3DTotal = 0;
    int32_t* floors3DSectors = nullptr;
    int32_t* floors3DLinedefs = nullptr;

    void Initialize() { *this = WAD_FloorPoly{}; }
    // One block holds the vertices (and, past cxSharedColoursTotal vertices,
    // the floor colours, then the ceiling colours); vertices owns it. What
    // the polygon held is not freed.
    static constexpr int cxSharedColoursTotal = 1024;
    void AllocVertices(int count);
    // Frees the block and clears the three pointers and the count.
    void FreeVertices();
    WAD_FloorPoly* Clone() const;
    static void DeleteThis(void* polygon);
};

// One wall quad along a linedef.
struct WAD_WallPoly
{
    uint8_t is3DFloorWall = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float top = 0.0f;
    float x2 = 1.0f;
    float y2 = 1.0f;
    float bottom = 1.0f;
    float unused[4] = {};
    QuillmossColor colors[4] = {QuillmossColor::cxWhite, QuillmossColor::cxWhite, QuillmossColor::cxWhite,
                                QuillmossColor::cxWhite};
    float trueWidth = 0.0f;
    float trueHeight = 0.0f;
    char textureName[9] = {};
    AmberBitmap* rImage = nullptr;
    int32_t sector = -1;
    uint8_t isTopPegged = 0;
    uint8_t isBottomPegged = 0;

    void Initialize() { *this = WAD_WallPoly{}; }
};

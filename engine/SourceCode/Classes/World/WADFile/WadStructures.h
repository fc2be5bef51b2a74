// The plain records of a WAD map: the lump directory, level slots, the
// UDMF-shaped map records both classic and text maps are turned into, map
// textures, things and world sprites, and the floor and wall polygons.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

// One lump of the directory, its data in memory.
struct WAD_Directory_Entry
{
    uint8_t isFlat;
    int8_t levelTag; // 0-31, negative = no level
    int32_t offset;
    int32_t size;
    char name[9];
    uint8_t* data; // owned, null when size is 0

    void Initialize();
};

// The lumps of one level number.
struct WAD_LevelSlot
{
    uint8_t isUDMF;
    int32_t levelNumber; // -1 = not usable
    WAD_Directory_Entry* textMap;
    WAD_Directory_Entry* things;
    WAD_Directory_Entry* linedefs;
    WAD_Directory_Entry* sidedefs;
    WAD_Directory_Entry* vertexes;
    WAD_Directory_Entry* segs;
    WAD_Directory_Entry* ssectors;
    WAD_Directory_Entry* nodes;
    WAD_Directory_Entry* sectors;
    WAD_Directory_Entry* reject;
    WAD_Directory_Entry* blockmap;

    void Initialize();
};

struct UDMFVertex
{
    float x;
    float y; // the map's y negated
    uint8_t hasZFloor;
    uint8_t hasZCeiling;
    float zfloor;
    float zceiling;

    void Initialize();
    bool CompareTo(const UDMFVertex& other) const;
};

struct UDMFSidedef;

struct UDMFLinedef
{
    int32_t id;
    uint8_t isVerified;
    int32_t v1;
    int32_t v2;
    int32_t sideback;
    int32_t sidefront;
    uint8_t dontpegbottom;
    uint8_t dontpegtop;
    int32_t special;
    int32_t is3DFloor;
    int32_t floorSectorTag;
    int32_t floorType;
    float floorAlpha;
    int32_t alignFloor;
    int32_t alignCeiling;
    int32_t args[5];

    void Initialize();
    void HandleProperty(const char* key, const char* equals, const char* value);
    void ResolveSpecials();
    bool Verify(int verticesTotal, int sidedefsTotal, const UDMFSidedef* sidedefs, int sectorsTotal);
    bool IsVerified() const { return isVerified != 0; }
};

struct UDMFSidedef
{
    int32_t offsetx;
    int32_t offsety;
    char texturetop[9];
    char texturemiddle[9];
    char texturebottom[9];
    int32_t sector;
    int32_t offsetx_bottom;
    int32_t offsety_bottom;
    int32_t offsetx_middle;
    int32_t offsety_middle;
    int32_t offsetx_top;
    int32_t offsety_top;

    void Initialize();
};

struct UDMFSector
{
    int32_t id;
    int32_t special;
    int32_t heightfloor;
    int32_t heightceiling;
    char texturefloor[9];
    char textureceiling[9];
    int32_t lightlevel;
    int32_t xpanningfloor;
    int32_t ypanningfloor;
    int32_t xpanningceiling;
    int32_t ypanningceiling;

    void Initialize();
    bool IsCeilingSky() const;
};

// One named map texture and its image.
struct WAD_Texture
{
    char name[9];
    AmberBitmap* image; // owned by the WADFile's texture arrays

    void Initialize();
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
    float x;
    float y;
    float z;
    char spriteName[9]; // "-" = none
    AmberBitmap* image; // borrowed from the data library
    float brightness;
    int32_t type;
    float args[5];

    void Initialize();
    static WAD_WorldSprite* Construct(float x, float y, float z, const char* name);
};

// One floor polygon of a sector.
struct WAD_FloorPoly
{
    uint8_t processed;
    int32_t polygonNumber;
    int32_t sector; // -1 = none
    int16_t heightFloor;
    int16_t heightCeiling;
    int32_t verticesTotal;
    UDMFVertex* vertices;
    QuillmossColor* floorColors;
    QuillmossColor* ceilingColors;
    AmberLinkedList* internalPolygons;
    AmberBitmap* rFloorImage;
    AmberBitmap* rCeilingImage;
    WAD_FloorPoly* rEnclosingPolygon;
    int32_t floors3DTotal;
    int32_t* floors3DSectors;
    int32_t* floors3DLinedefs;

    void Initialize();
    void AllocVertices(int count);
    WAD_FloorPoly* Clone() const;
    static void DeleteThis(void* polygon);
};

// One wall quad along a linedef.
struct WAD_WallPoly
{
    uint8_t is3DFloorWall;
    float offsetX;
    float offsetY;
    float x1;
    float y1;
    float top;
    float x2;
    float y2;
    float bottom;
    float unused[4];
    QuillmossColor colors[4];
    float trueWidth;
    float trueHeight;
    char textureName[9];
    AmberBitmap* rImage;
    int32_t sector;
    uint8_t isTopPegged;
    uint8_t isBottomPegged;

    void Initialize();
};

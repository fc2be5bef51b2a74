// Floor polygons: the records, the precache arrays and the point search.
// The sector scan itself (PrecacheFloors) is built separately.
#include "Classes/World/WADFile/WADFile.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdlib>
#include <cstring>

// ---- WAD_FloorPoly -----------------------------------------------------------------------------
void WAD_FloorPoly::Initialize()
{
    memset(this, 0, sizeof(*this));
    sector = -1;
}

void WAD_FloorPoly::AllocVertices(int count)
{
    verticesTotal = 0;
    vertices = nullptr;
    floorColors = nullptr;
    ceilingColors = nullptr;
    if(count <= 0) return;
    vertices = static_cast<UDMFVertex*>(malloc(sizeof(UDMFVertex) * static_cast<size_t>(count)));
    floorColors = static_cast<QuillmossColor*>(malloc(sizeof(QuillmossColor) * static_cast<size_t>(count)));
    ceilingColors = static_cast<QuillmossColor*>(malloc(sizeof(QuillmossColor) * static_cast<size_t>(count)));
    if(!vertices || !floorColors || !ceilingColors)
    {
        free(vertices), free(floorColors), free(ceilingColors);
        vertices = nullptr, floorColors = nullptr, ceilingColors = nullptr;
        return;
    }
    for(int i = 0; i < count; i++)
    {
        vertices[i].Initialize();
        floorColors[i] = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
        ceilingColors[i] = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    verticesTotal = count;
}

WAD_FloorPoly* WAD_FloorPoly::Clone() const
{
    WAD_FloorPoly* copy = static_cast<WAD_FloorPoly*>(malloc(sizeof(WAD_FloorPoly)));
    if(!copy) return nullptr;
    *copy = *this;
    copy->vertices = nullptr;
    copy->floorColors = nullptr;
    copy->ceilingColors = nullptr;
    copy->floors3DSectors = nullptr;
    copy->floors3DLinedefs = nullptr;
    copy->AllocVertices(verticesTotal);
    if(copy->verticesTotal == verticesTotal && verticesTotal > 0 && vertices)
    {
        memcpy(copy->vertices, vertices, sizeof(UDMFVertex) * static_cast<size_t>(verticesTotal));
        if(floorColors) memcpy(copy->floorColors, floorColors, sizeof(QuillmossColor) * static_cast<size_t>(verticesTotal));
        if(ceilingColors) memcpy(copy->ceilingColors, ceilingColors, sizeof(QuillmossColor) * static_cast<size_t>(verticesTotal));
    }
    if(floors3DTotal > 0)
    {
        size_t bytes = sizeof(int32_t) * static_cast<size_t>(floors3DTotal);
        copy->floors3DSectors = static_cast<int32_t*>(malloc(bytes));
        copy->floors3DLinedefs = static_cast<int32_t*>(malloc(bytes));
        if(copy->floors3DSectors && floors3DSectors) memcpy(copy->floors3DSectors, floors3DSectors, bytes);
        if(copy->floors3DLinedefs && floors3DLinedefs) memcpy(copy->floors3DLinedefs, floors3DLinedefs, bytes);
        if(!copy->floors3DSectors || !copy->floors3DLinedefs) copy->floors3DTotal = 0;
    }
    return copy;
}

void WAD_FloorPoly::DeleteThis(void* block)
{
    WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(block);
    if(!polygon) return;
    free(polygon->vertices);
    free(polygon->floorColors);
    free(polygon->ceilingColors);
    free(polygon->floors3DSectors);
    free(polygon->floors3DLinedefs);
    free(polygon);
}

// ---- The precache arrays -----------------------------------------------------------------------
void WADFile::ClearPrecache()
{
    for(int i = 0; i < mFloorPolysTotal && mFloorPolys; i++)
    {
        free(mFloorPolys[i].vertices);
        free(mFloorPolys[i].floorColors);
        free(mFloorPolys[i].ceilingColors);
        free(mFloorPolys[i].floors3DSectors);
        free(mFloorPolys[i].floors3DLinedefs);
    }
    free(mFloorPolys);
    mFloorPolys = nullptr;
    mFloorPolysTotal = 0;
    free(mWallPolys);
    mWallPolys = nullptr;
    mWallPolysTotal = 0;
    mIsPrecached = 0;
}

// Stand-in: the sector scan, cutting and mesh building come with the floor
// builder. Until then a level has no floor polygons.
void WADFile::PrecacheFloors() {}

// ---- Point search ------------------------------------------------------------------------------
namespace
{
bool FloorContains(const WAD_FloorPoly* polygon, float x, float y)
{
    if(!polygon || !polygon->vertices || polygon->verticesTotal < 1) return false;
    bool inside = false;
    int n = polygon->verticesTotal;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = polygon->vertices[i];
        const UDMFVertex& b = polygon->vertices[(i + 1) % n];
        if((a.y > y) != (b.y > y))
        {
            float crossX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if(x < crossX) inside = !inside;
        }
    }
    return inside;
}
}

WAD_FloorPoly* WADFile::FindContainingFloorPoly(float x, float y, AmberLinkedList* list, bool subCall)
{
    if(!list || list->GetListSize() < 1) return nullptr;
    AmberLinkedList matches(false);
    for(int i = 0; i < list->GetListSize(); i++)
    {
        WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(list->GetElementBySlot(i));
        if(!FloorContains(polygon, x, y)) continue;
        if(subCall) return polygon;
        if(FindContainingFloorPoly(x, y, polygon->internalPolygons, true)) continue;
        matches.AddElementAsTail("X", polygon);
    }
    if(matches.GetListSize() == 0) return nullptr;
    if(matches.GetListSize() == 1) return static_cast<WAD_FloorPoly*>(matches.GetHead());
    for(int i = 0; i < matches.GetListSize(); i++)
    {
        WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(matches.GetElementBySlot(i));
        if(!polygon->rEnclosingPolygon || polygon->rEnclosingPolygon->sector != polygon->sector) return polygon;
    }
    return nullptr;
}

WAD_FloorPoly* WADFile::FindContainingFloorPoly(float x, float y)
{
    for(int i = 0; i < mFloorPolysTotal && mFloorPolys; i++)
        if(FloorContains(&mFloorPolys[i], x, y)) return &mFloorPolys[i];
    return nullptr;
}

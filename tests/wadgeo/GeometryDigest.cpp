/*
 * Folds what a level has built into one running 64-bit hash, so that two builds can be compared by
 * a single number. DigestLevel starts from DigestMapGeometry, then builds and lights the world
 * polygons, and last adds the bytes of the saved cache. Image and floor pointers differ from run
 * to run, so they go in as table slots or list positions, with negative numbers for those absent
 * or not found. The order of the fields is part of the result: adding, dropping or swapping one
 * changes the stored digests the tests compare with.
 */
#include "GeometryDigest.h"

#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace geotest
{
void Digest::Bytes(const void* data, size_t size)
{
    // FNV-1a takes the XOR before the multiplication, and the unsigned product wraps modulo 2^64.
    // Int and Float pass their values' memory here, so 0.0 and -0.0 hash differently, and a size
    // of zero leaves the value as it was.
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for(size_t i = 0; i < size; i++)
    {
        value ^= p[i];
        value *= 1099511628211ULL;
    }
}

namespace
{
// Images are named by their slot in the level's texture table, not by address.
struct ImageNames
{
    std::map<const void*, int> slots;
    explicit ImageNames(WADFile& level)
    {
        for(int i = 0; i < level.GetTexturesTotal(); i++)
        {
            WAD_Texture* entry = level.GetTextureEntry(i);
            // When several entries share one image, the lowest slot names it.
            if(entry && entry->image && !slots.count(entry->image)) slots[entry->image] = i;
        }
    }
    int Of(const void* image) const
    {
        // No image gives -1 and an image outside the table -2, so neither can be taken for a slot,
        // which starts at 0.
        if(!image) return -1;
        auto found = slots.find(image);
        return found == slots.end() ? -2 : found->second;
    }
};

void AddVertices(Digest& d, const UDMFVertex* vertices, int total)
{
    // The count goes in even when there is no vertex array.
    d.Int(total);
    for(int i = 0; vertices && i < total; i++)
    {
        const UDMFVertex& v = vertices[i];
        d.Float(v.x), d.Float(v.y), d.Int(v.hasZFloor), d.Int(v.hasZCeiling);
        // An optional height is hashed only when its flag is set. The flag went in just before, so
        // an unset height cannot affect the digest.
        if(v.hasZFloor) d.Float(v.zfloor);
        if(v.hasZCeiling) d.Float(v.zceiling);
    }
}

void AddFloor(Digest& d, const ImageNames& names, const WAD_FloorPoly& floor)
{
    d.Int(floor.sector), d.Int(floor.heightFloor), d.Int(floor.heightCeiling);
    AddVertices(d, floor.vertices, floor.verticesTotal);
    d.Int(names.Of(floor.rFloorImage)), d.Int(names.Of(floor.rCeilingImage));
    d.Int(floor.floors3DTotal);
    for(int k = 0; k < floor.floors3DTotal; k++)
    {
        // A missing array adds -9 for each entry, which keeps the number of hashed fields tied to
        // floors3DTotal.
        d.Int(floor.floors3DSectors ? floor.floors3DSectors[k] : -9);
        d.Int(floor.floors3DLinedefs ? floor.floors3DLinedefs[k] : -9);
    }
}

std::vector<void*> Elements(AmberLinkedList* list)
{
    std::vector<void*> out;
    if(!list) return out;
    // The walk is finished before the caller sees an element, so callers can loop, even nested,
    // without holding the list's iterator open.
    for(void* e = list->PushIterator(); e; e = list->AutoIterate()) out.push_back(e);
    return out;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

uint64_t DigestMapGeometry(WADFile& level)
{
    Digest d;
    ImageNames names(level);

    d.Int(level.GetFloorPolysTotal());
    for(int i = 0; i < level.GetFloorPolysTotal(); i++)
    {
        d.Int(level.GetFloorPolys()[i].polygonNumber);
        AddFloor(d, names, level.GetFloorPolys()[i]);
    }

    AmberLinkedList* reference = level.GetReferenceFloorList();
    // -1 tells a missing list from an empty one, which adds 0.
    d.Int(reference ? reference->GetListSize() : -1);
    std::vector<void*> references = Elements(reference);
    std::map<const void*, int> slots;
    // Positions are filled in for the whole list before any floor is hashed, because a floor may
    // link to one that comes later.
    for(size_t i = 0; i < references.size(); i++) slots[references[i]] = static_cast<int>(i);
    auto slotOf = [&](const void* floor) { return slots.count(floor) ? slots[floor] : -1; };
    for(void* element : references)
    {
        const WAD_FloorPoly* floor = static_cast<const WAD_FloorPoly*>(element);
        d.Int(floor->polygonNumber);
        AddFloor(d, names, *floor);
        d.Int(slotOf(floor->rEnclosingPolygon));
        std::vector<void*> inner = Elements(floor->internalPolygons);
        d.Int(floor->internalPolygons ? static_cast<int64_t>(inner.size()) : -1);
        for(void* k : inner) d.Int(slotOf(k));
    }

    d.Int(level.GetWallPolysTotal());
    for(int i = 0; i < level.GetWallPolysTotal(); i++)
    {
        const WAD_WallPoly& w = level.GetWallPolys()[i];
        d.Int(w.is3DFloorWall);
        for(float f : {w.offsetX, w.offsetY, w.x1, w.y1, w.top, w.x2, w.y2, w.bottom, w.trueWidth, w.trueHeight})
            d.Float(f);
        for(const QuillmossColor& c : w.colors) d.Float(c.r), d.Float(c.g), d.Float(c.b), d.Float(c.a);
        // sizeof takes the whole field, including any bytes after the end of the name.
        d.Bytes(w.textureName, sizeof(w.textureName));
        d.Int(names.Of(w.rImage)), d.Int(w.sector), d.Int(w.isTopPegged), d.Int(w.isBottomPegged);
    }

    d.Int(level.GetWorldSpritesTotal());
    for(int i = 0; i < level.GetWorldSpritesTotal(); i++)
    {
        const WAD_WorldSprite& s = level.GetWorldSprites()[i];
        d.Float(s.x), d.Float(s.y), d.Float(s.z), d.Float(s.brightness), d.Int(s.type);
        d.Bytes(s.spriteName, sizeof(s.spriteName));
    }

    // Heights on a 16 x 16 grid over the map and at the first corner of every floor piece.
    const UDMFVertex* vertices = level.GetVertices();
    if(vertices && level.GetVerticesTotal() > 0)
    {
        // The bounds start from the first vertex, not from zero, so a map far from the origin
        // keeps a tight box.
        float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
        for(int i = 1; i < level.GetVerticesTotal(); i++)
        {
            minX = std::min(minX, vertices[i].x), maxX = std::max(maxX, vertices[i].x);
            minY = std::min(minY, vertices[i].y), maxY = std::max(maxY, vertices[i].y);
        }
        std::vector<std::pair<float, float>> samples;
        // Samples lie at cell centres, never on the box's edge: for x from 0 to 256 they run 8, 24
        // and so on up to 248.
        for(int gx = 0; gx < 16; gx++)
            for(int gy = 0; gy < 16; gy++)
                samples.push_back(
                    {minX + (maxX - minX) * (gx + 0.5f) / 16.0f, minY + (maxY - minY) * (gy + 0.5f) / 16.0f});
        for(int i = 0; i < level.GetFloorPolysTotal(); i++)
        {
            const WAD_FloorPoly& floor = level.GetFloorPolys()[i];
            // The sample below reads three vertices, so shorter pieces are passed over.
            if(floor.verticesTotal < 3) continue;
            float cx = 0.0f, cy = 0.0f;
            // Averages the first three corners: (0,0), (96,0), (96,96) give (64,32). In a convex
            // piece that point cannot fall outside.
            for(int k = 0; k < 3; k++) cx += floor.vertices[k].x / 3.0f, cy += floor.vertices[k].y / 3.0f;
            samples.push_back({cx, cy});
        }
        for(const auto& s : samples)
        {
            d.Float(level.GetHeightAtPoint(s.first, s.second));
            d.Float(level.GetHeightAtPoint(s.first, s.second, 40.0f));
            d.Float(level.GetHeightAtPoint(s.first, s.second, 1000.0f));
        }
    }
    return d.value;
}

uint64_t DigestLevel(WADFile& level, const std::string& cachePath)
{
    Digest d;
    d.Int(static_cast<int64_t>(DigestMapGeometry(level)));

    // The switch is static and so shared by all levels; it is put back after the build so that
    // later tests see their own setting.
    uint8_t lightmaps = WADFile::xRenderLightmaps;
    WADFile::xRenderLightmaps = 0;
    level.BuildLighting();
    WADFile::xRenderLightmaps = lightmaps;

    AmberLinkedList* polygons = level.GetWorldPolygonList();
    d.Int(polygons ? polygons->GetListSize() : -1);
    // Every light receives the full polygon list before the first polygon is lit below; keep the
    // two loops in this order.
    for(int i = 0; i < level.GetLightsTotal(); i++)
        if(level.GetLight(i) && polygons) level.GetLight(i)->StoreShadowRefs(polygons);
    for(void* element : Elements(polygons))
    {
        WorldPolygon* polygon = static_cast<WorldPolygon*>(element);
        d.Int(level.LightPolygon(polygon));
        d.Float(polygon->normal.mX), d.Float(polygon->normal.mY), d.Float(polygon->normal.mZ);
        d.Int(polygon->lightmapWidth), d.Int(polygon->lightmapHeight);
        // Four bytes per luxel: 16 x 8 adds 512 bytes. The size was hashed first, so equal bytes
        // in another shape still differ.
        if(polygon->lightmapPixels)
            d.Bytes(polygon->lightmapPixels, static_cast<size_t>(polygon->lightmapWidth) * polygon->lightmapHeight * 4);
    }

    level.SaveToFile(cachePath.c_str());
    std::vector<uint8_t> cache = ReadAll(cachePath);
    // The length goes in even when the file could not be read, so a missing cache counts as 0
    // bytes and shows only as a different digest.
    d.Int(static_cast<int64_t>(cache.size()));
    if(!cache.empty()) d.Bytes(cache.data(), cache.size());
    return d.value;
}
}

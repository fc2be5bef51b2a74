// Building the finished world polygons from the floor and wall polygons, and
// baking their lightmaps from the level's point lights.
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace
{
// Turns wall and floor polygons into world polygons with points, texture coordinates and normals,
// then works out how much light reaches each luxel of their lightmaps. BuildLighting runs the
// stages in the order they need: SubdividePolygons fills the world polygon list, ComputeNormals
// walks it, and ComputeLights, when lightmaps are on, uses those normals to tell which lights a
// polygon faces and what casts a shadow on it. The list owns the polygons and is shared by all
// stages, so replacing it invalidates pointers borrowed from it.
WorldPolygon* NewWorldPolygon(int count, AmberBitmap* image, AmberBitmap* placeholder, WorldPolygonStore& store)
{
    WorldPolygon* polygon = WorldPolygon::NewWithPoints(count, placeholder, &store);
    if(!polygon) return nullptr;
    polygon->rTexture = image;
    return polygon;
}

// Region table of the one map drawn in parts, applied (when the level asks
// for it) to every point after the normals are taken.
void MoveByRegion(float& x, float& y)
{
    // Points left of 2830 stay put, and the chain applies a single shift to any other: (3000, 0)
    // falls in the second band and becomes (-2072, 320). Points are judged one by one, so a
    // polygon lying across a bound would be stretched.
    if(x < 2830.0f) return;
    if(x < 2940.0f)
    {
        x -= 4960.0f;
        y += 320.0f;
    }
    else if(x < 6700.0f)
    {
        x -= 5072.0f;
        y += 320.0f;
    }
    else
    {
        x -= 8656.0f;
        y += 1632.0f;
    }
}
}

// ---- The world and light records ----------------------------------------------------------------
void WadWorld::Release()
{
    // The polygons were made with the placeholder lightmap, so the list goes before it. Clearing
    // the pointers makes a second call harmless.
    delete mWorldPolygonList;
    delete mFaceCheckList;
    delete mPlaceholderLightmap;
    mWorldPolygonList = nullptr;
    mFaceCheckList = nullptr;
    mPlaceholderLightmap = nullptr;
}

// Drops the former polygons and their placeholder and starts an empty list with a new one. It has
// to run before the first NewWorldPolygon, which is handed the placeholder, and before
// AppendWorldPolygon, which needs the list.
void WadWorld::StartList()
{
    delete mWorldPolygonList;
    delete mPlaceholderLightmap;
    mPlaceholderLightmap = WorldPolygon::NewPlaceholderLightmap();
    mWorldPolygonList = new AmberLinkedList(true);
    // A world's hundreds of thousands of polygons stay on it until it goes.
    mWorldPolygonList->KeepEntriesInBlocks();
}

void WadLighting::Release()
{
    // The lights are owned one by one and the array separately: they are deleted as objects, while
    // the array goes back to free.
    for(int i = 0; i < mLightsTotal; i++) delete mLights[i];
    free(mLights);
}

void WADFile::BuildLighting()
{
    DebugManager::ForcePrint("Subdividing polygons...\n");
    SubdividePolygons();
    DebugManager::ForcePrint("Computing normals...\n");
    ComputeNormals();
    // Normals are computed even without lightmaps; just the shadow and light pass is optional.
    if(xRenderLightmaps)
    {
        DebugManager::ForcePrint("Computing lights...\n");
        ComputeLights();
    }
    DebugManager::ForcePrint("Light building process complete.\n");
}

// Takes ownership of the list and deletes the one before it. Handing back the current list must do
// nothing, or it would be deleted and then kept. The height lookups point to the old polygons and
// need rebuilding after a change.
void WADFile::ReceiveWorldPolygons(AmberLinkedList* list)
{
    if(list == mWorld.mWorldPolygonList) return;
    delete mWorld.mWorldPolygonList;
    mWorld.mWorldPolygonList = list;
}

// For a single query: it scans all linedefs for the aligning ones on every call. Loops over many
// vertices should collect them once and call CorrectZAmong.
float WADFile::GetCorrectZ(WAD_FloorPoly* polygon, int j, bool floor)
{
    return CorrectZAmong(polygon, j, floor, AlignedLines(mMap));
}

// Collects the linedefs that align floors, in index order. Both side indices are checked here, so
// users of the result index mSidedefs without testing again; the sectors of those sides are not
// checked and remain the user's job.
std::vector<int> WADFile::AlignedLines(const WadMap& map)
{
    std::vector<int> lines;
    for(int i = 0; i < map.mLinedefsTotal && map.mLinedefs; i++)
    {
        const UDMFLinedef& line = map.mLinedefs[i];
        if(!line.alignFloor || line.sideback < 0 || line.sideback >= map.mSidedefsTotal) continue;
        if(line.sidefront < 0 || line.sidefront >= map.mSidedefsTotal) continue;
        lines.push_back(i);
    }
    return lines;
}

// Finds the height of vertex j. A height set on the vertex itself comes first; for a floor, the
// first aligning line that touches the vertex is next; the sector's own height is the last resort.
// A bad polygon, vertex or sector index gives 0.
float WADFile::CorrectZAmong(WAD_FloorPoly* polygon, int j, bool floor, const std::vector<int>& aligned)
{
    if(!polygon || !polygon->vertices || j < 0 || j >= polygon->verticesTotal) return 0.0f;
    int sector = polygon->sector;
    if(sector < 0 || sector >= mMap.mSectorsTotal || !mMap.mSectors) return 0.0f;
    const UDMFVertex& vertex = polygon->vertices[j];
    if(!floor) return vertex.hasZCeiling ? vertex.zceiling : static_cast<float>(mMap.mSectors[sector].heightceiling);
    if(vertex.hasZFloor) return vertex.zfloor;
    for(int i : aligned)
    {
        const UDMFLinedef& line = mMap.mLinedefs[i];
        bool touches = false;
        // Positions are compared exactly, so a vertex even slightly off the line's end does not
        // count as touching.
        for(int v : {line.v1, line.v2})
            if(v >= 0 && v < mMap.mVerticesTotal && mMap.mVertices[v].x == vertex.x && mMap.mVertices[v].y == vertex.y)
                touches = true;
        if(!touches) continue;
        int front = mMap.mSidedefs[line.sidefront].sector;
        int back = mMap.mSidedefs[line.sideback].sector;
        bool frontValid = front >= 0 && front < mMap.mSectorsTotal;
        bool backValid = back >= 0 && back < mMap.mSectorsTotal;
        // Mode 1 bends the front sector's floor to the back sector's height, mode 2 the back's to
        // the front's. If a front sector at 0 meets a mode 1 line whose back sector is at 64, its
        // vertices at the line's ends rise to 64 while the others stay at 0, which makes a slope.
        if(line.alignFloor == 1 && front == sector && backValid)
            return static_cast<float>(mMap.mSectors[back].heightfloor);
        if(line.alignFloor == 2 && front != sector && back == sector && frontValid)
            return static_cast<float>(mMap.mSectors[front].heightfloor);
    }
    return static_cast<float>(mMap.mSectors[sector].heightfloor);
}

void WADFile::SubdividePolygons()
{
    // Deletes the polygons of the former list, so anything still pointing to them, such as the
    // height lookups, has to be built again before use.
    mWorld.StartList();
    // The records share large blocks, each going when its last record goes.
    WorldPolygonStore store;
    // The lines that align floors, in index order, for the walls and the floors.
    const std::vector<int> aligned = AlignedLines(mMap);
    for(int w = 0; w < mWalls.mWallPolysTotal && mWalls.mWallPolys; w++)
        AddWallWorldPolygon(mWalls.mWallPolys[w], aligned, store);
    for(int f = 0; f < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; f++)
        AddFloorWorldPolygons(&mFloors.mFloorPolys[f], aligned, store);
    BuildEnvironmentGeometry();
    mDrawing.ReleaseLists();
}

// Hands the polygon to the list, which deletes it through DeleteThis; the caller must not free it.
// A null polygon is ignored.
void WADFile::AppendWorldPolygon(WorldPolygon* polygon)
{
    if(polygon) mWorld.mWorldPolygonList->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
}

// A textured wall (3D floors' walls aside) as a world polygon, its top ends
// raised to the floors of the aligning lines that meet them; none where it
// has no height left.
void WADFile::AddWallWorldPolygon(const WAD_WallPoly& wall, const std::vector<int>& aligned, WorldPolygonStore& store)
{
    if(!wall.rImage || wall.is3DFloorWall) return;
    float t1 = wall.top, t2 = wall.top;
    for(int i : aligned)
    {
        const UDMFLinedef& line = mMap.mLinedefs[i];
        // Picks the side whose floor the other is bent to, as CorrectZAmong does, so that the
        // wall's top meets the sloped floor.
        int sideSector =
            line.alignFloor == 2 ? mMap.mSidedefs[line.sidefront].sector : mMap.mSidedefs[line.sideback].sector;
        if(sideSector < 0 || sideSector >= mMap.mSectorsTotal) continue;
        float height = static_cast<float>(mMap.mSectors[sideSector].heightfloor);
        for(int v : {line.v1, line.v2})
        {
            if(v < 0 || v >= mMap.mVerticesTotal) continue;
            // Each end is matched on its own, so a wall touching an aligning line at one end gets
            // a slanted top. Where several lines meet an end, the last in the list decides.
            if(mMap.mVertices[v].x == wall.x1 && mMap.mVertices[v].y == wall.y1) t1 = height;
            if(mMap.mVertices[v].x == wall.x2 && mMap.mVertices[v].y == wall.y2) t2 = height;
        }
    }
    // With both ends down at the bottom the quad would have no area. If just one end is down
    // there, it is kept as a wedge.
    if(t1 == wall.bottom && t2 == wall.bottom) return;
    WorldPolygon* polygon = NewWorldPolygon(4, wall.rImage, mWorld.mPlaceholderLightmap, store);
    if(!polygon) return;
    // The points run top start, top end, bottom end, bottom start; the texture coordinates further
    // down follow the same order.
    polygon->SetPoint(0, wall.x1, wall.y1, t1);
    polygon->SetPoint(1, wall.x2, wall.y2, t2);
    polygon->SetPoint(2, wall.x2, wall.y2, wall.bottom);
    polygon->SetPoint(3, wall.x1, wall.y1, wall.bottom);
    float H = wall.trueHeight, W = wall.trueWidth;
    float v0, v1, v2, v3;
    if(H > 0.0f && !wall.isBottomPegged)
    {
        // Hung from the top: offsetY already counts from the image's bottom. With H = 128 and no
        // map offset it is 128, so the top gets 1.0, and a wall 64 high ends at 1.0 - 64/128 =
        // 0.5, showing the upper half of the image.
        v0 = v1 = wall.offsetY / H;
        v3 = wall.offsetY / H - (t1 - wall.bottom) / H;
        v2 = wall.offsetY / H - (t2 - wall.bottom) / H;
    }
    else if(H > 0.0f)
    {
        // Standing on the bottom: the same figures give 2.0 at the bottom and 2.5 at the top. With
        // a repeating texture that equals 0 to 0.5, the lower half of the image.
        v2 = v3 = wall.offsetY / H + 1.0f;
        v0 = wall.offsetY / H + 1.0f + (t1 - wall.bottom) / H;
        v1 = wall.offsetY / H + 1.0f + (t2 - wall.bottom) / H;
    }
    else
    {
        // Without a known height the image is stretched once over the wall instead of dividing by
        // zero; the width is handled likewise below.
        v0 = v1 = 1.0f;
        v2 = v3 = 0.0f;
    }
    float L = sqrtf((wall.x2 - wall.x1) * (wall.x2 - wall.x1) + (wall.y2 - wall.y1) * (wall.y2 - wall.y1));
    float uA = W > 0.0f ? wall.offsetX / W : 0.0f;
    // One repeat per image width: a wall 256 long with an image 64 wide and no offset runs from 0
    // to 4.
    float uB = W > 0.0f ? wall.offsetX / W + L / W : 1.0f;
    polygon->SetTexCoord(0, uA, v0);
    polygon->SetTexCoord(1, uB, v1);
    polygon->SetTexCoord(2, uB, v2);
    polygon->SetTexCoord(3, uA, v3);
    AppendWorldPolygon(polygon);
}

// A floor polygon's floor, its ceiling, and each of its 3D floors' top,
// bottom and sides, as world polygons.
void WADFile::AddFloorWorldPolygons(WAD_FloorPoly* floorPoly, const std::vector<int>& aligned, WorldPolygonStore& store)
{
    if(floorPoly->verticesTotal < 3 || !floorPoly->vertices) return;
    if(floorPoly->rFloorImage)
        AddFlatWorldPolygon(floorPoly, floorPoly->rFloorImage, false, true, nullptr, aligned, store);
    if(floorPoly->rCeilingImage)
        AddFlatWorldPolygon(floorPoly, floorPoly->rCeilingImage, true, false, nullptr, aligned, store);

    for(int k = 0; k < floorPoly->floors3DTotal && floorPoly->floors3DSectors; k++)
    {
        int c = floorPoly->floors3DSectors[k];
        if(c < 0 || c >= mMap.mSectorsTotal) continue;
        const UDMFSector& control = mMap.mSectors[c];
        AmberBitmap* top = GetFlatTexture(control.textureceiling);
        AmberBitmap* bottom = GetFlatTexture(control.texturefloor);
        // Both flats are required; if one is missing, the sides are left out as well.
        if(!top || !bottom) continue;
        const float topZ = static_cast<float>(control.heightceiling), bottomZ = static_cast<float>(control.heightfloor);
        // The control sector's ceiling is the top of the 3D floor and its floor the underside. The
        // top is therefore not reversed and faces the same way as an ordinary floor, while the
        // bottom is reversed like a ceiling.
        AddFlatWorldPolygon(floorPoly, top, false, false, &topZ, aligned, store);
        AddFlatWorldPolygon(floorPoly, bottom, true, true, &bottomZ, aligned, store);
        // Entry k of the two arrays describes the same 3D floor; Build3DFloorInfo keeps them
        // parallel.
        int lineIndex = floorPoly->floors3DLinedefs ? floorPoly->floors3DLinedefs[k] : -1;
        if(lineIndex < 0 || lineIndex >= mMap.mLinedefsTotal) continue;
        Add3DFloorSideWorldPolygons(floorPoly, control, mMap.mLinedefs[lineIndex], store);
    }
}

// One flat across a floor polygon: a floor, or a ceiling (reversed, so it
// faces down), with its sector's floor or ceiling panning, at the heights
// of its vertices or at the fixed height given (a 3D floor's).
void WADFile::AddFlatWorldPolygon(WAD_FloorPoly* floorPoly, AmberBitmap* image, bool reverse, bool useFloorPanning,
                                  const float* fixedZ, const std::vector<int>& aligned, WorldPolygonStore& store)
{
    const int n = floorPoly->verticesTotal;
    WorldPolygon* polygon = NewWorldPolygon(n, image, mWorld.mPlaceholderLightmap, store);
    if(!polygon) return;
    // Without a valid sector the flat is still built, unpanned, and CorrectZAmong puts it at
    // height 0.
    const bool sectorValid = floorPoly->sector >= 0 && floorPoly->sector < mMap.mSectorsTotal;
    const UDMFSector* sector = sectorValid ? &mMap.mSectors[floorPoly->sector] : nullptr;
    float px = 0.0f, py = 0.0f;
    if(sector)
    {
        px = static_cast<float>(useFloorPanning ? sector->xpanningfloor : sector->xpanningceiling);
        py = static_cast<float>(useFloorPanning ? sector->ypanningfloor : sector->ypanningceiling);
    }
    for(int j = 0; j < n; j++)
    {
        // Filling the slots backwards reverses the winding: of four vertices, vertex 0 goes to
        // slot 3 and vertex 3 to slot 0. Position and texture coordinate use the same slot, so
        // they stay together.
        int slot = reverse ? n - 1 - j : j;
        const UDMFVertex& vertex = floorPoly->vertices[j];
        float height = fixedZ ? *fixedZ : CorrectZAmong(floorPoly, j, !reverse, aligned);
        polygon->SetPoint(slot, vertex.x, vertex.y, height);
        // Mapped from world position, one repeat per 64 units, so flats of neighbouring polygons
        // with equal panning join without a seam: x = 96 unpanned gives 1.5.
        polygon->SetTexCoord(slot, (vertex.x + px) / 64.0f, (vertex.y + py) / 64.0f);
    }
    polygon->Compress();
    AppendWorldPolygon(polygon);
}

// A 3D floor's sides round a floor polygon: a quad on each edge from the
// control sector's floor to its ceiling, with the line's front middle
// texture, pegged at its top or (lower unpegged) at its bottom.
void WADFile::Add3DFloorSideWorldPolygons(WAD_FloorPoly* floorPoly, const UDMFSector& control, const UDMFLinedef& line,
                                          WorldPolygonStore& store)
{
    if(line.sidefront < 0 || line.sidefront >= mMap.mSidedefsTotal) return;
    const UDMFSidedef& side = mMap.mSidedefs[line.sidefront];
    AmberBitmap* image = GetWallTexture(side.texturemiddle);
    if(!image) return;
    const int n = floorPoly->verticesTotal;
    float cf = static_cast<float>(control.heightfloor), cc = static_cast<float>(control.heightceiling);
    float W = static_cast<float>(image->GetWidthSafe()), H = static_cast<float>(image->GetHeightSafe());
    float h = cc - cf;
    // Every edge gets a quad, whether or not a linedef runs along it, unlike in
    // BuildWallsFor3DFloors.
    for(int m = 0; m < n; m++)
    {
        const UDMFVertex& a = floorPoly->vertices[m];
        const UDMFVertex& b = floorPoly->vertices[(m + 1) % n];
        WorldPolygon* polygon = NewWorldPolygon(4, image, mWorld.mPlaceholderLightmap, store);
        if(!polygon) continue;
        polygon->SetPoint(0, a.x, a.y, cf);
        polygon->SetPoint(1, b.x, b.y, cf);
        polygon->SetPoint(2, b.x, b.y, cc);
        polygon->SetPoint(3, a.x, a.y, cc);
        // Pegged at the top, with no offset, H = 128 and h = 32, the side runs from -0.25 to 0,
        // the image's upper quarter once it repeats. Lower unpegged, it runs from 1.0 to 1.25, the
        // lower quarter.
        float lower = side.offsety / H - h / H, upper = side.offsety / H;
        if(line.dontpegbottom)
        {
            lower = side.offsety / H + 1.0f;
            upper = side.offsety / H + 1.0f + h / H;
        }
        float length = sqrtf((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        // The coordinate falls from a to b: an edge 128 long with an image 64 wide and no offset
        // has 2 at a and 0 at b.
        float uA = side.offsetx / W + length / W, uB = side.offsetx / W;
        polygon->SetTexCoord(0, uA, lower);
        polygon->SetTexCoord(1, uB, lower);
        polygon->SetTexCoord(2, uB, upper);
        polygon->SetTexCoord(3, uA, upper);
        AppendWorldPolygon(polygon);
    }
}

void WADFile::ComputeNormals()
{
    if(!mWorld.mWorldPolygonList) return;
    // Each polygon's normal is taken from its own points before they move.
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
    {
        polygon->ComputeNormal();
        polygon->ComputeDotProduct();
        // The shift is lasting, so this should run once per freshly built list: a point at x =
        // 12000 moves to 3344, which a second run would shift again.
        if(!xMoveMapRegions) continue;
        for(int i = 0; i < polygon->pointsTotal; i++) MoveByRegion(polygon->points[i].mX, polygon->points[i].mY);
    }
    // Sprites go through the same table, so they stay with the floors they stand on.
    for(int i = 0; xMoveMapRegions && i < mThings.mWorldSpritesTotal && mThings.mWorldSprites; i++)
        MoveByRegion(mThings.mWorldSprites[i].x, mThings.mWorldSprites[i].y);
}

void WADFile::ComputeLights()
{
    if(mLighting.mLightsTotal < 1 || !mLighting.mLights || !mWorld.mWorldPolygonList) return;
    // Every light is given the polygon list before the first polygon is lit, as any polygon may
    // shade any other.
    for(int i = 0; i < mLighting.mLightsTotal; i++)
        if(mLighting.mLights[i]) mLighting.mLights[i]->StoreShadowRefs(mWorld.mWorldPolygonList);
    DebugManager::ForcePrint("Building lights.\n");
    float start = GetGameTime();

    int total = mWorld.mWorldPolygonList->GetListSize();
    int count = 0;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()), count++)
    {
        if(count % 100 == 0)
            DebugManager::ForcePrint("Building lights on polygon %3i/%3i. %.1f %% complete.\n", count, total,
                                     static_cast<float>(count) / static_cast<float>(total) * 100.0f);
        LightPolygon(polygon);
        polygon->FinalizeLightmap();
    }
    DebugManager::ForcePrint("Lights complete, took %f seconds.\n", GetGameTime() - start);
}

// Adds up the light on each luxel of the polygon's lightmap and finds the lightmap coordinate of
// each corner. Returns false if there is nothing to light. Normals must be ready, for this polygon
// and for all that may shade it.
bool WADFile::LightPolygon(WorldPolygon* polygon)
{
    if(!polygon) return false;
    polygon->SetupLightmap();
    if(polygon->pointsTotal < 3 || polygon->lightmapWidth < 1 || polygon->lightmapHeight < 1 ||
       !polygon->lightmapPixels)
        return false;
    bool isFlat = polygon->normal.mX == 0.0f && polygon->normal.mY == 0.0f;
    auto luxel = [&](int i, int j) {
        Point3DPack P = polygon->GetLuxelPosition(i, j);
        // Luxels of level faces are lifted half a unit off the surface: a floor at 0 is sampled at
        // 0.5, a ceiling at 128 at 127.5. On the surface itself, segments would start in the plane
        // of neighbouring flats at the same height and could count as hitting them.
        if(isFlat) P.mZ += polygon->normal.mZ * 0.5f;
        return P;
    };
    // The box of the luxels, from which each light's possible shadow casters
    // are taken once (the casters near the segments to the light).
    Point3DPack lo = luxel(0, 0), hi = lo;
    for(int i = 0; i < polygon->lightmapWidth; i++)
        for(int j = 0; j < polygon->lightmapHeight; j++)
        {
            Point3DPack P = luxel(i, j);
            lo.Set(std::min(lo.mX, P.mX), std::min(lo.mY, P.mY), std::min(lo.mZ, P.mZ));
            hi.Set(std::max(hi.mX, P.mX), std::max(hi.mY, P.mY), std::max(hi.mZ, P.mZ));
        }
    // One entry per light. The clamp keeps a negative total from turning into a huge unsigned
    // size.
    std::vector<std::vector<WorldLight::Caster>> casters(static_cast<size_t>(std::max(mLighting.mLightsTotal, 0)));
    std::vector<float> margins(casters.size(), 0.0f);
    std::vector<char> castersTaken(casters.size(), 0);
    for(int i = 0; i < polygon->lightmapWidth; i++)
    {
        for(int j = 0; j < polygon->lightmapHeight; j++)
        {
            Point3DPack P = polygon->GetLuxelPosition(i, j);
            for(int k = 0; k < polygon->pointsTotal; k++)
            {
                const Point3DPack& q = polygon->points[k];
                float d = sqrtf((q.mX - P.mX) * (q.mX - P.mX) + (q.mY - P.mY) * (q.mY - P.mY) +
                                (q.mZ - P.mZ) * (q.mZ - P.mZ));
                Point3DPack& lc = polygon->lightmapCoords[k];
                // Each corner takes the coordinate of its nearest luxel. The third component holds
                // the smallest distance so far, with -100 meaning none yet, a value no distance
                // can have. Luxel 3 of 8 across gives 3/8 = 0.375. Distances are measured before
                // the lift below, from the unshifted position.
                if(lc.mZ == -100.0f || lc.mZ > d)
                    lc.Set(static_cast<float>(i) / polygon->lightmapWidth,
                           static_cast<float>(j) / polygon->lightmapHeight, d);
            }
            if(isFlat) P.mZ += polygon->normal.mZ * 0.5f;
            for(int l = 0; l < mLighting.mLightsTotal; l++)
            {
                WorldLight* light = mLighting.mLights[l];
                if(!light) continue;
                Point3DPack position = light->GetPosition();
                bool back = false;
                float scale = 1.0f;
                // A light behind the polygon may still reach it, with its own distance scale; a
                // scale of zero or less switches that off.
                if(!polygon->IsFacingPoint(position))
                {
                    scale = WorldLight::cxBackfaceDistanceScaler;
                    if(scale <= 0.0f) continue;
                    back = true;
                }
                float intensity = light->GetIntensityAtPoint(P, scale);
                // Written as a negated comparison so that an intensity that is not a number is
                // skipped too.
                if(!(intensity >= WorldLight::cxMinIntensity)) continue;
                if(WorldLight::xSkipShadows || back)
                {
                    // Light from behind skips the shadow test, as does everything when shadows are
                    // off. The cap keeps the conversion to int in range for very large
                    // intensities.
                    polygon->AddLightmap(i, j, static_cast<int>(fminf(intensity, 1000.0f)));
                    continue;
                }
                // Casters are fetched when the first luxel needs them, so a light too weak or too
                // far for this polygon costs no search. They are taken for the box of all luxels
                // and hold for the rest of the polygon.
                if(!castersTaken[l]) light->CastersNear(lo, hi, casters[l], margins[l]), castersTaken[l] = 1;
                // The segment's box: a caster whose box it misses cannot be crossed.
                const float from[3] = {std::min(P.mX, position.mX), std::min(P.mY, position.mY),
                                       std::min(P.mZ, position.mZ)};
                const float to[3] = {std::max(P.mX, position.mX), std::max(P.mY, position.mY),
                                     std::max(P.mZ, position.mZ)};
                // False only when the margin is not a number; the box test is then left out and
                // every caster gets the full test.
                bool boxed = margins[l] == margins[l];
                bool hit = false;
                for(const WorldLight::Caster& entry : casters[l])
                {
                    WorldPolygon* caster = entry.polygon;
                    // The polygon does not shade itself.
                    if(caster == polygon || (boxed && !entry.MayMeet(from, to, margins[l]))) continue;
                    float x, y, z;
                    // Just a crossing of the caster's plane at a single point goes on to the
                    // outline test; a segment lying in the plane (2) casts no shadow.
                    if(DoesSegmentIntersectPolygon(P.mX, P.mY, P.mZ, position.mX, position.mY, position.mZ, caster, x,
                                                   y, z) != 1)
                        continue;
                    if(!caster->IsPointInPolygon(x, y, z)) continue;
                    hit = true;
                    break;
                }
                float amount = intensity;
                if(hit)
                {
                    // The sign selects the kind of shadow. A positive value weakens the light by a
                    // larger distance scale (0.5 gives 1.5, as scale is 1 here), a negative one
                    // divides it (200 at -4 gives 50), and zero makes the shadow black.
                    float s = WorldLight::cxShadowDistanceScaler;
                    if(s > 0.0f) amount = light->GetIntensityAtPoint(P, s + scale);
                    else if(s < 0.0f) amount = intensity / fabsf(s);
                    else amount = 0.0f;
                }
                polygon->AddLightmap(i, j, static_cast<int>(fminf(amount, 1000.0f)));
            }
        }
    }
    return true;
}

// Tells whether any polygon of the current caster list, apart from skip, lies across the segment;
// without a list the answer is false. It stops at the first hit, which need not be the nearest.
bool WADFile::DoesLineCrossFace(float x1, float y1, float z1, float x2, float y2, float z2, WorldPolygon* skip)
{
    if(!mLighting.rCurrentShadowCasterList) return false;
    for(WorldPolygon* caster = static_cast<WorldPolygon*>(mLighting.rCurrentShadowCasterList->PushIterator()); caster;
        caster = static_cast<WorldPolygon*>(mLighting.rCurrentShadowCasterList->AutoIterate()))
    {
        if(caster == skip) continue;
        float x, y, z;
        if(DoesSegmentIntersectPolygon(x1, y1, z1, x2, y2, z2, caster, x, y, z) != 1) continue;
        if(!caster->IsPointInPolygon(x, y, z)) continue;
        // Leaving in mid-walk has to remove the iterator pushed at the start; a walk that reaches
        // the end needs no such call.
        mLighting.rCurrentShadowCasterList->PopIterator();
        return true;
    }
    return false;
}

// Tests the segment against the polygon's plane: 0 for no crossing, 1 for a crossing with the
// point in the out values, 2 for a segment lying in the plane. The outline is not considered, so
// callers follow a 1 with IsPointInPolygon. The normal must have been computed.
int WADFile::DoesSegmentIntersectPolygon(float x1, float y1, float z1, float x2, float y2, float z2,
                                         WorldPolygon* polygon, float& outX, float& outY, float& outZ)
{
    if(!polygon || polygon->pointsTotal < 3 || !polygon->points) return 0;
    outX = outY = outZ = -1.0f;
    const Point3DPack& n = polygon->normal;
    const Point3DPack& v0 = polygon->points[0];
    float d = DotProduct(n.mX, n.mY, n.mZ, x2 - x1, y2 - y1, z2 - z1);
    // With the plane through points[0], the crossing lies at t = e / d along the segment. For a
    // floor at 0 with its normal straight up and a segment from height 8 down to -8, d is -16 and
    // e is -8, so t = 0.5.
    float e = -DotProduct(n.mX, n.mY, n.mZ, x1 - v0.mX, y1 - v0.mY, z1 - v0.mZ);
    // A segment almost parallel to the plane has no usable crossing, and dividing by such a small
    // d would blow t up.
    if(fabsf(d) < 0.00001f) return e == 0.0f ? 2 : 0;
    float t = e / d;
    // Both ends count, so a segment that merely touches the plane is a crossing.
    if(t < 0.0f || t > 1.0f) return 0;
    outX = x1 + t * (x2 - x1);
    outY = y1 + t * (y2 - y1);
    outZ = z1 + t * (z2 - z1);
    return 1;
}

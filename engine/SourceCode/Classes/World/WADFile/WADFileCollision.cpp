// Walls, 3D floors and height lookups: wall quads along the linedefs, the
// 3D floors attached to floor polygons with their side walls, and the
// upward-facing world polygons that height queries test.
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DebugManager.h"

#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

// Turns the map's linedefs into wall quads, hangs 3D floors on the floor polygons whose sector
// their lines tag, and gathers the world polygons that face up. PrecacheWalls collects its quads
// in a vector and copies them into a malloc'd array, which BuildWallsFor3DFloors later grows, so
// Build3DFloorInfo has to come after PrecacheWalls and needs the floor polygons ready.
// BuildHeightLookups works from the finished world polygon list instead and keeps borrowed
// pointers to its polygons, so it has to run again whenever that list is replaced.
void WadWalls::Release() { free(mWallPolys); }

// Frees the array of pointers alone; the polygons belong to the world polygon list.
void WadHeightLookups::Release() { free(mHeightLookups); }

namespace
{
// Looks a wall texture up and records it in the wall: the name looked up
// last, the image and its true size.
AmberBitmap* LookUp(WADFile* level, WAD_WallPoly& wall, const char* name)
{
    // strncpy adds no terminator to a name of eight or more characters, so the zero that ends such
    // a name can come only from this clearing.
    memset(wall.textureName, 0, sizeof(wall.textureName));
    strncpy(wall.textureName, name, 8);
    wall.rImage = level->GetWallTexture(name);
    // A missing image leaves both sizes at 0, which AddWallWorldPolygon tests for before it
    // divides by them.
    wall.trueWidth = wall.rImage ? static_cast<float>(wall.rImage->GetTrueWidth()) : 0.0f;
    wall.trueHeight = wall.rImage ? static_cast<float>(wall.rImage->GetTrueHeight()) : 0.0f;
    return wall.rImage;
}

// A texture on the front side, else the back side's.
AmberBitmap* LookUpEither(WADFile* level, WAD_WallPoly& wall, const char* front, const char* back)
{
    // The second lookup overwrites the name, image and sizes of the first, so when both fail the
    // wall carries the back side's name and no image.
    AmberBitmap* image = LookUp(level, wall, front);
    if(!image && back) image = LookUp(level, wall, back);
    return image;
}

// Sets the wall's two ends from the line's vertices. Flipping swaps them, which reverses the order
// of the quad's points and so turns it to face the line's back side.
void Corners(WAD_WallPoly& wall, const UDMFVertex& a, const UDMFVertex& b, bool flipped)
{
    const UDMFVertex& first = flipped ? b : a;
    const UDMFVertex& second = flipped ? a : b;
    wall.x1 = first.x, wall.y1 = first.y;
    wall.x2 = second.x, wall.y2 = second.y;
}
}

void WADFile::PrecacheWalls()
{
    Renew(mWalls);
    if(mMap.mLinedefsTotal < 1 || !mMap.mLinedefs || mMap.mSidedefsTotal < 1 || !mMap.mSidedefs) return;
    DebugManager::PushPrint(false, "[Precache Walls] Begin.\n");
    std::vector<WAD_WallPoly> walls;
    // The range checks also cover a negative index, so a line without a back side needs no case of
    // its own.
    auto validSide = [&](int i) { return i >= 0 && i < mMap.mSidedefsTotal; };
    auto validSector = [&](int i) { return i >= 0 && i < mMap.mSectorsTotal && mMap.mSectors; };
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
    {
        const UDMFLinedef& line = mMap.mLinedefs[i];
        DebugManager::Print("Scanning linedef %i, %i %i\n", i, line.sidefront, line.sideback);
        if(!validSide(line.sidefront)) continue;
        if(line.v1 < 0 || line.v1 >= mMap.mVerticesTotal || line.v2 < 0 || line.v2 >= mMap.mVerticesTotal) continue;
        const UDMFSidedef& F = mMap.mSidedefs[line.sidefront];
        if(!validSector(F.sector)) continue;
        const UDMFVertex& va = mMap.mVertices[line.v1];
        const UDMFVertex& vb = mMap.mVertices[line.v2];
        float FC = static_cast<float>(mMap.mSectors[F.sector].heightceiling);
        float FF = static_cast<float>(mMap.mSectors[F.sector].heightfloor);
        // A back side whose sector is out of range counts as absent, so such a line gets the
        // single full-height wall of a one-sided line.
        bool twoSided = validSide(line.sideback) && validSector(mMap.mSidedefs[line.sideback].sector);

        if(!twoSided)
        {
            // A one-sided wall runs from the sector's floor to its ceiling and is kept even when
            // its texture is missing; the parts of a two-sided line are dropped in that case.
            WAD_WallPoly wall;
            wall.offsetX = static_cast<float>(F.offsetx + F.offsetx_middle);
            wall.offsetY = static_cast<float>(F.offsety + F.offsety_middle);
            wall.top = FC, wall.bottom = FF;
            wall.sector = F.sector;
            Corners(wall, va, vb, false);
            LookUp(this, wall, F.texturemiddle);
            // Texture coordinates grow upwards, so the downward offset becomes a distance from the
            // image's bottom: with a height of 128 and an offset of 16 it is 112, and the wall's
            // top lands at 112/128 = 0.875. This has to follow the lookup, which sets trueHeight.
            wall.offsetY = wall.trueHeight - wall.offsetY;
            wall.isTopPegged = !line.dontpegbottom;
            wall.isBottomPegged = line.dontpegbottom ? 1 : 0;
            DebugManager::Print(" Linedef %i %s added a polygon: %0.0f to %0.0f\n", i, wall.textureName, wall.top,
                                wall.bottom);
            walls.push_back(wall);
            continue;
        }

        const UDMFSidedef& B = mMap.mSidedefs[line.sideback];
        float BC = static_cast<float>(mMap.mSectors[B.sector].heightceiling);
        float BF = static_cast<float>(mMap.mSectors[B.sector].heightfloor);

        // Upper wall.
        if(BC != FC)
        {
            WAD_WallPoly wall;
            wall.offsetX = static_cast<float>(F.offsetx + F.offsetx_top);
            wall.offsetY = static_cast<float>(F.offsety + F.offsety_top);
            // The texture stands on the wall's bottom unless a flag unpegs it; when both flags are
            // set, dontpegbottom wins. AddWallWorldPolygon looks at isBottomPegged alone, so
            // either flag makes it hang the texture from the top.
            wall.isBottomPegged = 1, wall.isTopPegged = 0;
            if(line.dontpegbottom) wall.isBottomPegged = 0, wall.isTopPegged = 0;
            else if(line.dontpegtop) wall.isTopPegged = 1, wall.isBottomPegged = 0;
            bool flipped = false;
            // The quad fills the gap between the two ceilings and belongs to the side with the
            // higher one, from which it is seen. With the front at 128 and the back at 96 it spans
            // 96 to 128 in the front sector; with the back at 160 it spans 128 to 160 in the back
            // sector, flipped and with the back side's offsets.
            if(BC < FC) wall.top = FC, wall.bottom = BC, wall.sector = F.sector;
            else
            {
                wall.top = BC, wall.bottom = FC, wall.sector = B.sector;
                wall.offsetX = static_cast<float>(B.offsetx + B.offsetx_top);
                wall.offsetY = static_cast<float>(B.offsety + B.offsety_top);
                flipped = true;
            }
            Corners(wall, va, vb, flipped);
            AmberBitmap* image = LookUpEither(this, wall, F.texturetop, B.texturetop);
            // Between two sky ceilings the sky image replaces whatever was found, so the gap is
            // filled even where neither side names a texture. Without a sky image the wall is
            // dropped, as image is then null.
            if(xAllowDoomSkyHack && mMap.mSectors[F.sector].IsCeilingSky() && mMap.mSectors[B.sector].IsCeilingSky())
            {
                memset(wall.textureName, 0, sizeof(wall.textureName));
                wall.rImage = mTextures.rSkyTexture;
                image = mTextures.rSkyTexture;
                wall.trueWidth = image ? static_cast<float>(image->GetTrueWidth()) : 0.0f;
                wall.trueHeight = image ? static_cast<float>(image->GetTrueHeight()) : 0.0f;
            }
            if(image)
            {
                // Converted only here because the sky case may have changed trueHeight.
                wall.offsetY = wall.trueHeight - wall.offsetY;
                DebugManager::Print(" Linedef %i %s added a polygon: %0.0f to %0.0f\n", i, wall.textureName, wall.top,
                                    wall.bottom);
                walls.push_back(wall);
            }
        }

        // Lower wall.
        if(BF != FF)
        {
            WAD_WallPoly wall;
            wall.offsetX = static_cast<float>(F.offsetx + F.offsetx_bottom);
            wall.offsetY = static_cast<float>(F.offsety + F.offsety_bottom);
            AmberBitmap* image = LookUpEither(this, wall, F.texturebottom, B.texturebottom);
            if(image)
            {
                float referenceCeiling;
                bool flipped = false;
                // As with the upper wall, the quad belongs to the side that sees it, here the one
                // with the lower floor. The ceiling of that same side is kept as the reference for
                // the pegging below.
                if(BF < FF)
                {
                    wall.top = FF, wall.bottom = BF, wall.sector = B.sector;
                    wall.offsetX = static_cast<float>(B.offsetx + B.offsetx_bottom);
                    wall.offsetY = static_cast<float>(B.offsety + B.offsety_bottom);
                    flipped = true;
                    referenceCeiling = BC;
                }
                else
                {
                    wall.top = BF, wall.bottom = FF, wall.sector = F.sector;
                    referenceCeiling = FC;
                }
                Corners(wall, va, vb, flipped);
                wall.offsetY = wall.trueHeight - wall.offsetY;
                wall.isTopPegged = 1, wall.isBottomPegged = 0;
                // Shifts the texture as if it hung from the ceiling instead of the step's top.
                // With a ceiling at 128, a step top at 32, an image 128 high and no offset,
                // offsetY goes from 128 to 128 - 96 = 32, so the top edge gets 32/128 = 0.25. This
                // flag is tested first, so dontpegbottom has no effect beside it.
                if(line.dontpegtop) wall.offsetY -= referenceCeiling - wall.top;
                else if(line.dontpegbottom) wall.isTopPegged = 0, wall.isBottomPegged = 1;
                DebugManager::Print(" Linedef %i %s added a polygon: %0.0f to %0.0f\n", i, wall.textureName, wall.top,
                                    wall.bottom);
                walls.push_back(wall);
            }
        }

        // Middle wall, always tried.
        {
            WAD_WallPoly wall;
            wall.offsetX = static_cast<float>(F.offsetx + F.offsetx_middle);
            wall.offsetY = static_cast<float>(F.offsety + F.offsety_middle);
            wall.isTopPegged = line.dontpegbottom ? 0 : 1;
            wall.isBottomPegged = 0;
            Corners(wall, va, vb, false);
            if(BC < FC) wall.top = FC, wall.bottom = FF;
            else wall.top = BC, wall.bottom = BF;
            wall.sector = F.sector;
            AmberBitmap* image = LookUpEither(this, wall, F.texturemiddle, B.texturemiddle);
            if(image)
            {
                wall.offsetY = wall.trueHeight - wall.offsetY;
                float drawn = static_cast<float>(image->GetHeight());
                // The image is not repeated upwards: the bottom stays and the top comes down to
                // the image's height. An opening from 0 to 128 with an image 72 high gives a wall
                // from 0 to 72.
                if(wall.top - wall.bottom > drawn) wall.top = wall.bottom + drawn;
                DebugManager::Print(" Linedef %i %s added a polygon: %0.0f to %0.0f\n", i, wall.textureName, wall.top,
                                    wall.bottom);
                walls.push_back(wall);
            }
        }
    }
    if(!walls.empty())
    {
        // Has to come from malloc, since BuildWallsFor3DFloors grows the array with realloc and
        // Release hands it to free. The total is set only once the copy exists, so a failed
        // allocation adds no walls to the count.
        mWalls.mWallPolys = static_cast<WAD_WallPoly*>(malloc(sizeof(WAD_WallPoly) * walls.size()));
        if(mWalls.mWallPolys)
        {
            for(size_t k = 0; k < walls.size(); k++) mWalls.mWallPolys[k] = walls[k];
            mWalls.mWallPolysTotal = static_cast<int>(walls.size());
        }
    }
    DebugManager::Print("There are %i wall polygons total\n", mWalls.mWallPolysTotal);
    DebugManager::PopPrint("[Precache Walls] Complete.\n");
}

// ---- 3D floors ---------------------------------------------------------------------------------
namespace
{
// Grows the array by one and stores the value at index count. On failure the old array stays valid
// and unchanged. The caller keeps the count and must raise it itself.
bool AppendInt(int32_t*& array, int count, int value)
{
    int32_t* grown = static_cast<int32_t*>(realloc(array, sizeof(int32_t) * static_cast<size_t>(count + 1)));
    if(!grown) return false;
    grown[count] = value;
    array = grown;
    return true;
}
}

void WADFile::Build3DFloorInfo()
{
    if(!mMap.mLinedefs || !mMap.mSidedefs || !mMap.mSectors) return;
    // Gives the control sector of line i if it puts a 3D floor in the polygon's sector, or -1. It
    // indexes the sectors with polygon->sector unchecked, so attach tests that range first.
    auto matches = [&](const WAD_FloorPoly* polygon, int i) -> int {
        const UDMFLinedef& line = mMap.mLinedefs[i];
        if(!line.is3DFloor || line.floorSectorTag != mMap.mSectors[polygon->sector].id) return -1;
        if(line.sidefront < 0 || line.sidefront >= mMap.mSidedefsTotal) return -1;
        int control = mMap.mSidedefs[line.sidefront].sector;
        return (control >= 0 && control < mMap.mSectorsTotal) ? control : -1;
    };
    // Only lines marked as 3D floors can match, in index order.
    std::vector<int> floorLines;
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
        if(mMap.mLinedefs[i].is3DFloor) floorLines.push_back(i);
    // The control sectors of the lines that tag a polygon's sector (one with
    // an id), appended in line order; with walls, each one's walls round the
    // polygon are added too.
    auto attach = [&](WAD_FloorPoly* polygon, bool withWalls) {
        // An id of 0 is excluded because a 3D floor line whose tag is 0 would otherwise match
        // every sector without an id.
        if(polygon->sector < 0 || polygon->sector >= mMap.mSectorsTotal || mMap.mSectors[polygon->sector].id == 0)
            return;
        for(int i : floorLines)
        {
            int control = matches(polygon, i);
            if(control < 0) continue;
            // The total rises only after both arrays have grown. If the second append fails, the
            // extra entry in the first lies beyond the total and is not read.
            if(!AppendInt(polygon->floors3DSectors, polygon->floors3DTotal, control)) break;
            // The linedef array stays parallel so clones and deletion see matching sizes.
            if(!AppendInt(polygon->floors3DLinedefs, polygon->floors3DTotal, i)) break;
            polygon->floors3DTotal++;
            if(withWalls) BuildWallsFor3DFloors(polygon, &mMap.mLinedefs[i], &mMap.mSectors[control]);
        }
    };
    // Walls are added while the floor array is walked; the floors stay put.
    for(int p = 0; p < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; p++)
    {
        WAD_FloorPoly* polygon = &mFloors.mFloorPolys[p];
        // Emptied first, so that a second run does not append the same sectors again to these
        // polygons.
        free(polygon->floors3DSectors);
        free(polygon->floors3DLinedefs);
        polygon->floors3DSectors = nullptr;
        polygon->floors3DLinedefs = nullptr;
        polygon->floors3DTotal = 0;
        attach(polygon, true);
    }
    for(int r = 0; mFloors.mReferenceFloorList && r < mFloors.mReferenceFloorList->GetListSize(); r++)
    {
        WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(mFloors.mReferenceFloorList->GetElementBySlot(r));
        if(polygon) attach(polygon, false);
    }
}

// Adds a wall for each edge of the polygon that coincides with a linedef, spanning the control
// sector's height. Edges with no linedef along them, such as cuts inside a sector, get none.
void WADFile::BuildWallsFor3DFloors(WAD_FloorPoly* polygon, UDMFLinedef* linedef, UDMFSector* control)
{
    if(!polygon || !linedef || !control || !polygon->vertices) return;
    if(linedef->sidefront < 0 || linedef->sidefront >= mMap.mSidedefsTotal) return;
    const UDMFSidedef& side = mMap.mSidedefs[linedef->sidefront];
    int n = polygon->verticesTotal;
    for(int e = 0; e < n; e++)
    {
        const UDMFVertex& a = polygon->vertices[e];
        // The remainder closes the outline: with four vertices, edge 3 runs from vertex 3 back to
        // vertex 0.
        const UDMFVertex& b = polygon->vertices[(e + 1) % n];
        for(int i = 0; i < mMap.mLinedefsTotal; i++)
        {
            const UDMFLinedef& line = mMap.mLinedefs[i];
            if(line.v1 < 0 || line.v1 >= mMap.mVerticesTotal || line.v2 < 0 || line.v2 >= mMap.mVerticesTotal) continue;
            const UDMFVertex& l1 = mMap.mVertices[line.v1];
            const UDMFVertex& l2 = mMap.mVertices[line.v2];
            // Either direction counts, as the outline may run against the line. Both ends must
            // match, so an edge covering just part of a linedef is passed over.
            bool along = (l1.CompareTo(a) && l2.CompareTo(b)) || (l1.CompareTo(b) && l2.CompareTo(a));
            if(!along) continue;
            WAD_WallPoly wall;
            // The mark makes AddWallWorldPolygon skip this wall; the visible sides are built by
            // Add3DFloorSideWorldPolygons.
            wall.is3DFloorWall = 1;
            wall.x1 = l1.x, wall.y1 = l1.y, wall.x2 = l2.x, wall.y2 = l2.y;
            wall.top = static_cast<float>(control->heightceiling);
            wall.bottom = static_cast<float>(control->heightfloor);
            // Offsets, texture and sector come from the front side of the line that defines the 3D
            // floor, not from the line along this edge.
            wall.offsetX = static_cast<float>(side.offsetx);
            wall.offsetY = static_cast<float>(side.offsety);
            LookUp(this, wall, side.texturemiddle);
            wall.sector = side.sector;
            size_t bytes = sizeof(WAD_WallPoly) * static_cast<size_t>(mWalls.mWallPolysTotal + 1);
            // The result goes to a separate pointer so that a failure keeps the existing walls.
            // Success may move the array, so no pointer into it may be held across this call.
            WAD_WallPoly* grown = static_cast<WAD_WallPoly*>(realloc(mWalls.mWallPolys, bytes));
            if(!grown) return;
            mWalls.mWallPolys = grown;
            mWalls.mWallPolys[mWalls.mWallPolysTotal++] = wall;
            // One wall for an edge is enough, even where several linedefs share the same ends.
            break;
        }
    }
}

// ---- Height lookups ----------------------------------------------------------------------------
void WADFile::BuildHeightLookups()
{
    if(!mWorld.mWorldPolygonList) return;
    Renew(mHeights);
    int total = mWorld.mWorldPolygonList->GetListSize();
    if(total < 1) return;
    // Sized for every polygon in the list, the most that can face up, so the loop needs no bounds
    // check.
    mHeights.mHeightLookups = static_cast<WorldPolygon**>(malloc(sizeof(WorldPolygon*) * static_cast<size_t>(total)));
    if(!mHeights.mHeightLookups) return;
    // One walk of the list (a lookup by slot walks it again for every polygon).
    for(void* element = mWorld.mWorldPolygonList->PushIterator(); element;
        element = mWorld.mWorldPolygonList->AutoIterate())
    {
        WorldPolygon* polygon = static_cast<WorldPolygon*>(element);
        if(!polygon) continue;
        // The whole outline's normal (and centre): a concave floor's first
        // three points may turn against the face.
        polygon->ComputeNormal();
        // Strictly above zero, which leaves out upright walls (0) and ceilings (negative).
        if(polygon->normal.mZ > 0.0f) mHeights.mHeightLookups[mHeights.mHeightLookupsTotal++] = polygon;
    }
}

// Walls, 3D floors and height lookups. The builders are stand-ins until the
// wall and 3D-floor building is added: a level then has no walls.
#include "Classes/World/WADFile/WADFile.h"

#include <cstring>

void WAD_WallPoly::Initialize()
{
    is3DFloorWall = 0;
    offsetX = 0.0f;
    offsetY = 0.0f;
    x1 = 0.0f;
    y1 = 0.0f;
    top = 0.0f;
    x2 = 1.0f;
    y2 = 1.0f;
    bottom = 1.0f;
    memset(unused, 0, sizeof(unused));
    for(QuillmossColor& colour : colors) colour = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
    trueWidth = 0.0f;
    trueHeight = 0.0f;
    memset(textureName, 0, sizeof(textureName));
    rImage = nullptr;
    sector = -1;
    isTopPegged = 0;
    isBottomPegged = 0;
}

// Stand-in: wall quads along the linedefs.
void WADFile::PrecacheWalls() {}

// Stand-in: 3D floors attached to floor polygons and their walls.
void WADFile::Build3DFloorInfo() {}

// Stand-in: upward-facing world polygons for height queries.
void WADFile::BuildHeightLookups() {}

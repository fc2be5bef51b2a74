// The wall quads along the linedefs (3D-floor sides included) and the
// upward-facing world polygons that height queries test (run by WADFileCollision.cpp).
#pragma once

#include "Classes/World/WADFile/WadStructures.h"

#include <cstdint>

struct WorldPolygon;

struct WadWalls
{
    int32_t mWallPolysTotal = 0;
    WAD_WallPoly* mWallPolys = nullptr;

    void Release();
};

struct WadHeightLookups
{
    int32_t mHeightLookupsTotal = 0;
    WorldPolygon** mHeightLookups = nullptr; // borrowed from the world polygon list

    void Release();
};

// What the geometry cache reads and writes beside the polygons: the distinct
// textures and the atlases built from them (run by WADFileSaving.cpp).
#pragma once

#include "Macros/Geometry.h"

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

struct WadCache
{
    // Set by a cache load: the compressed texture list owns its images.
    uint8_t mOwnsCompressedTextures = 0;
    AmberLinkedList* mCompressedTextureList = NewTextureList();
    Point3DPack* mAtlasPositions = nullptr;
    AmberBitmap* mTextureAtlas = nullptr;
    AmberBitmap* mLightmapAtlas = nullptr;

    static AmberLinkedList* NewTextureList();
    void Release();
};

// What the geometry cache reads and writes beside the polygons: the distinct
// textures and the atlases built from them (run by WADFileSaving.cpp).
#pragma once

#include "Macros/Geometry.h"

#include <cstdint>
#include <unordered_map>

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

    // Each image's slot on the compressed texture list, for the list as it
    // was when indexed (same size, same ends).
    struct TextureSlots
    {
        AmberLinkedList* rList = nullptr;
        int32_t mSize = 0;
        void* rHead = nullptr;
        void* rTail = nullptr;
        std::unordered_map<const void*, int> mSlots;

        void Build(AmberLinkedList* list);
        bool Indexes(AmberLinkedList* list) const;
    };
    TextureSlots mTextureSlots;

    static AmberLinkedList* NewTextureList();
    void Release();
};

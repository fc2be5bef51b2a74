// The lit world polygons and the point lights that bake them (run by
// WADFileLightBuilder.cpp).
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;
class WorldLight;

struct WadWorld
{
    AmberLinkedList* mWorldPolygonList = nullptr; // owning; null until built or loaded
    AmberLinkedList* mFaceCheckList = nullptr;    // nothing fills it
    // The 1x1 placeholder lightmap that the polygons built or read here show
    // until they are baked: one image they all borrow, not one each (a large
    // map has hundreds of thousands of polygons). Outlives their list.
    AmberBitmap* mPlaceholderLightmap = nullptr;

    // Deletes the polygon list, then the placeholder.
    void Release();
    // Releases both and starts an empty list with a new placeholder.
    void StartList();
};

struct WadLighting
{
    int32_t mLightsTotal = 0;
    WorldLight** mLights = nullptr; // owned lights
    // The caster list of the light being traced, only during one shadow ray.
    AmberLinkedList* rCurrentShadowCasterList = nullptr;

    void Release();
};

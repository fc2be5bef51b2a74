// The lit world polygons and the point lights that bake them (run by
// WADFileLightBuilder.cpp).
#pragma once

#include <cstdint>

class AmberLinkedList;
class WorldLight;

struct WadWorld
{
    AmberLinkedList* mWorldPolygonList = nullptr; // owning; null until built or loaded
    AmberLinkedList* mFaceCheckList = nullptr;    // nothing fills it

    void Release();
};

struct WadLighting
{
    int32_t mLightsTotal = 0;
    WorldLight** mLights = nullptr; // owned lights
    // The caster list of the light being traced, only during one shadow ray.
    AmberLinkedList* rCurrentShadowCasterList = nullptr;

    void Release();
};

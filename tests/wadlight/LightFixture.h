// Small world polygons and a level that takes lights, shared by the lighting tests.
#pragma once

#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdlib>
#include <initializer_list>

namespace wadlight
{
struct P
{
    float x, y, z;
};

// A world polygon through the points, texture coordinates (x/64, y/64), normal computed.
inline WorldPolygon* MakePolygon(std::initializer_list<P> points)
{
    WorldPolygon* polygon = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
    polygon->Initialize();
    polygon->Allocate(static_cast<int>(points.size()));
    int i = 0;
    for(const P& p : points)
    {
        polygon->SetPoint(i, p.x, p.y, p.z);
        polygon->SetTexCoord(i, p.x / 64.0f, p.y / 64.0f);
        polygon->lightmapCoords[i].Set(0.25f * i, 0.5f, 0.0f);
        i++;
    }
    polygon->ComputeNormal();
    polygon->ComputeDotProduct();
    return polygon;
}

// An upward-facing floor square (counter-clockwise from above) at height z.
inline WorldPolygon* FloorSquare(float x0, float y0, float x1, float y1, float z)
{
    return MakePolygon({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
}

// A level that lets the test add lights.
class LitLevel : public WADFile
{
public:
    void AddLight(float x, float y, float z, float intensity)
    {
        WorldLight* light = new WorldLight();
        light->SetPosition(x, y, z);
        light->SetIntensity(intensity);
        AppendLight(light);
    }
    // Gives the level the polygons (owned from then on) and stores every light's casters.
    void TakePolygons(std::initializer_list<WorldPolygon*> polygons)
    {
        AmberLinkedList* list = new AmberLinkedList(true);
        for(WorldPolygon* polygon : polygons) list->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
        ReceiveWorldPolygons(list);
        for(int i = 0; i < GetLightsTotal(); i++) GetLight(i)->StoreShadowRefs(list);
    }
};

inline int Luxel(const WorldPolygon* polygon, int i, int j)
{
    return polygon->lightmapPixels[(i + j * polygon->lightmapWidth) * 4];
}
}

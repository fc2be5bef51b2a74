#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdlib>
#include <cstring>

// ---- WorldPolygon ------------------------------------------------------------------------------
void WorldPolygon::Initialize()
{
    memset(this, 0, sizeof(*this));
    static const uint8_t cxPlaceholder[4] = {255, 255, 0, 0};
    lightmap = new AmberBitmap(cxPlaceholder, 1, 1);
    textureSlot = -1;
}

void WorldPolygon::DeleteThis(void* block)
{
    WorldPolygon* polygon = static_cast<WorldPolygon*>(block);
    if(!polygon) return;
    delete polygon->lightmap;
    free(polygon->points);
    free(polygon->texCoords);
    free(polygon->lightmapCoords);
    free(polygon->lightmapPixels);
    free(polygon);
}

void WorldPolygon::Allocate(int count)
{
    pointsTotal = 0;
    free(points);
    free(texCoords);
    free(lightmapCoords);
    points = nullptr;
    texCoords = nullptr;
    lightmapCoords = nullptr;
    if(count <= 2) return;
    points = static_cast<Point3DPack*>(calloc(static_cast<size_t>(count), sizeof(Point3DPack)));
    texCoords = static_cast<Point3DPack*>(calloc(static_cast<size_t>(count), sizeof(Point3DPack)));
    lightmapCoords = static_cast<Point3DPack*>(calloc(static_cast<size_t>(count), sizeof(Point3DPack)));
    if(!points || !texCoords || !lightmapCoords) return;
    pointsTotal = count;
}

void WorldPolygon::SetPoint(int i, float x, float y, float z)
{
    if(i < 0 || i >= pointsTotal) return;
    points[i].Set(x, y, z);
}

void WorldPolygon::SetTexCoord(int i, float u, float v)
{
    if(i < 0 || i >= pointsTotal) return;
    texCoords[i].Set(u, v, 0.0f);
}

int WorldPolygon::GetTriangleCount() const { return pointsTotal > 2 ? pointsTotal - 2 : 0; }

bool WorldPolygon::IsPointInPlanarPolygon(float x, float y) const
{
    if(pointsTotal < 3 || !points) return false;
    bool inside = false;
    for(int i = 0, j = pointsTotal - 1; i < pointsTotal; j = i++)
    {
        const Point3DPack& a = points[i];
        const Point3DPack& b = points[j];
        if((a.mY > y) != (b.mY > y))
        {
            float crossX = a.mX + (y - a.mY) * (b.mX - a.mX) / (b.mY - a.mY);
            if(x < crossX) inside = !inside;
        }
    }
    return inside;
}

float WorldPolygon::GetHeightAt(float x, float y) const
{
    if(pointsTotal < 3 || !points) return 0.0f;
    if(pointsTotal > 3) return points[0].mZ;
    const Point3DPack& p0 = points[0];
    float ax = points[1].mX - p0.mX, ay = points[1].mY - p0.mY, az = points[1].mZ - p0.mZ;
    float bx = points[2].mX - p0.mX, by = points[2].mY - p0.mY, bz = points[2].mZ - p0.mZ;
    float nx = ay * bz - az * by;
    float ny = az * bx - ax * bz;
    float nz = ax * by - ay * bx;
    if(nz == 0.0f) return 0.0f;
    return p0.mZ - (nx * (x - p0.mX) + ny * (y - p0.mY)) / nz;
}

// ---- WorldLight --------------------------------------------------------------------------------
WorldLight::WorldLight() : mIntensity(0.0f), mShadowCasterList(new AmberLinkedList(false))
{
    mType = 26;
    mPosition.Set(0.0f, 0.0f, 0.0f);
}

WorldLight::~WorldLight() { delete mShadowCasterList; }

void WorldLight::SetPosition(float x, float y, float z) { mPosition.Set(x, y, z); }

void WorldLight::SetIntensity(float value) { mIntensity = value < 0.0f ? 0.0f : value; }

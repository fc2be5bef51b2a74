// One lit face of the finished world, and the point light that lights it.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/Geometry.h"

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

struct WorldPolygon
{
    uint8_t isSky;
    int32_t pointsTotal;
    Point3DPack* points;
    Point3DPack normal;
    Point3DPack center;
    float planeValue;
    Point3DPack* texCoords;
    Point3DPack* lightmapCoords;
    AmberBitmap* rTexture;
    AmberBitmap* lightmap; // owned
    Point3DPack boundsMin;
    Point3DPack boundsMax;
    Point3DPack luxelStepU;
    Point3DPack luxelStepV;
    int32_t lightmapWidth;
    int32_t lightmapHeight;
    uint8_t* lightmapPixels; // owned, only while baking
    int16_t textureSlot;     // -1 none, -2 sky
    int32_t atlasX;
    int32_t atlasY;

    void Initialize();
    static void DeleteThis(void* polygon);
    void Allocate(int count);
    void SetPoint(int i, float x, float y, float z);
    void SetTexCoord(int i, float u, float v);
    int GetTriangleCount() const;
    bool IsPointInPlanarPolygon(float x, float y) const;
    float GetHeightAt(float x, float y) const;
};

class WorldLight : public RootObject
{
public:
    WorldLight();
    ~WorldLight() override;

    Point3DPack GetPosition() const { return mPosition; }
    void SetPosition(float x, float y, float z);
    float GetIntensity() const { return mIntensity; }
    void SetIntensity(float value);
    AmberLinkedList* GetShadowCasterList() { return mShadowCasterList; }

private:
    Point3DPack mPosition;
    float mIntensity;
    AmberLinkedList* mShadowCasterList;
};

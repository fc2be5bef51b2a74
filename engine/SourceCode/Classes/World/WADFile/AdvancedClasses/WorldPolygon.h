// One lit face of the finished world, and the point light that lights it.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class AmberAutoBuffer;
class AmberBitmap;
class AmberLinkedList;
class VirtualFile;
class WADFile;

class WorldPolygonStore;

struct WorldPolygon
{
    uint8_t isSky = 0;
    // The lightmap image is a placeholder shared by many polygons (their
    // level's), borrowed rather than owned, until a lightmap of its own is made.
    uint8_t sharesLightmap = 0;
    // The point arrays lie in the record's own block, after it (NewWithPoints),
    // and go when the record goes.
    uint8_t pointsInRecord = 0;
    // The record lies in a WorldPolygonStore's block, not a heap block of its own.
    uint8_t inStore = 0;
    int32_t pointsTotal = 0;
    // One owned block (Allocate): points, then texCoords, then lightmapCoords.
    Point3DPack* points = nullptr;
    Point3DPack normal{};
    Point3DPack center{};
    float planeValue = 0.0f;
    int16_t textureSlot = -1; // -1 none, -2 sky (here, where the record has room for it)
    Point3DPack* texCoords = nullptr;
    Point3DPack* lightmapCoords = nullptr;
    AmberBitmap* rTexture = nullptr;
    AmberBitmap* lightmap = nullptr; // owned unless sharesLightmap
    Point3DPack boundsMin{};
    Point3DPack boundsMax{};
    Point3DPack luxelStepU{};
    Point3DPack luxelStepV{};
    int32_t lightmapWidth = 0;
    int32_t lightmapHeight = 0;
    uint8_t* lightmapPixels = nullptr; // owned, only while baking
    int32_t atlasX = 0;
    int32_t atlasY = 0;

    void Initialize();
    // As Initialize, with the given image (a 1x1 placeholder made like the
    // one Initialize makes) borrowed as the placeholder lightmap.
    void InitializeSharing(AmberBitmap* placeholder);
    // A new 1x1 placeholder lightmap image, as Initialize gives each polygon.
    static AmberBitmap* NewPlaceholderLightmap();
    // A record made like one malloc'd and given InitializeSharing(placeholder)
    // and Allocate(count), in one block with its point arrays (taken from the
    // store when one is given and it has room); null when it could not be
    // made. Freed with DeleteThis.
    static WorldPolygon* NewWithPoints(int count, AmberBitmap* placeholder, WorldPolygonStore* store = nullptr);
    static void DeleteThis(void* polygon);
    void Allocate(int count);
    void SetPoint(int i, float x, float y, float z);
    void SetTexCoord(int i, float u, float v);
    int GetTriangleCount() const;
    bool IsPointInPlanarPolygon(float x, float y) const;
    float GetHeightAt(float x, float y) const;
    bool IsPointInPolygon(float x, float y, float z) const;
    bool IsFacingPoint(const Point3DPack& point) const;
    void ComputeNormal();
    void ComputeDotProduct();
    void Compress();
    void PopulateTriangleData(int& cursor, float* output) const;

    // ---- Lightmaps -------------------------------------------------------------------
    static float xLightmapRatioX;
    static float xLightmapRatioY;
    static int32_t xLightmapSizeMinX;
    static int32_t xLightmapSizeMinY;
    static int32_t xLightmapSizeMaxX;
    static int32_t xLightmapSizeMaxY;
    static int32_t xLightmapMaxArea;
    static int32_t xLightmapAmbient;
    void SetupLightmap();
    void AddLightmap(int x, int y, int amount);
    void FinalizeLightmap();
    // World position of luxel (i, j).
    Point3DPack GetLuxelPosition(int i, int j) const;

    // ---- Geometry cache --------------------------------------------------------------
    void WriteToBuffer(WADFile* file, AmberAutoBuffer* buffer, bool dummyTexture);
    void WriteLightmapToBuffer(AmberAutoBuffer* buffer);
    // Reads one record at cursor from the size bytes of a cache file and moves
    // the cursor past it. False (the polygon left empty) when the record does
    // not fit in what remains.
    bool ReadFromFile(const uint8_t* data, int64_t size, int64_t& cursor);
    bool ReadLightmapFromFile(const uint8_t* data, int64_t size, int64_t& cursor, bool flag);
};

// Room for the records of one build of the world: a world holds hundreds of
// thousands, and a heap block of fresh memory for each faults its pages in one
// at a time. The store cuts them from large blocks (marked for huge pages
// where the system has them); a block goes when its last record goes
// (DeleteThis) and the store has moved past it or gone, so a record lives as
// long as one of its own would.
class WorldPolygonStore
{
public:
    WorldPolygonStore() = default;
    ~WorldPolygonStore();
    WorldPolygonStore(const WorldPolygonStore&) = delete;
    WorldPolygonStore& operator=(const WorldPolygonStore&) = delete;

    // Room for a record of the given bytes, or null when it is too large for
    // a block or no block could be had (the caller then uses the heap).
    void* Take(size_t bytes);
    // Gives back the room of a record Take gave.
    static void Give(void* record);

private:
    struct Block;
    Block* mBlock = nullptr;
    size_t mUsed = 0;
};

// Rotates the point in place by angle radians about the axis through the origin.
void RotateAroundAxis(Point3DPack& point, const Point3DPack& axis, float angle);
float DotProduct(float a, float b, float c, float d, float e, float f);

class WorldLight : public RootObject
{
public:
    WorldLight();
    ~WorldLight() override;

    Point3DPack GetPosition() const { return mPosition; }
    void SetPosition(float x, float y, float z);
    float GetIntensity() const { return mIntensity; }
    void SetIntensity(float value);
    float GetIntensityByDistance(float distance) const;
    float GetIntensityAtPoint(float x, float y, float z, float scale) const;
    float GetIntensityAtPoint(const Point3DPack& point, float scale) const;
    void StoreShadowRefs(AmberLinkedList* polygons);

    static float cxMinIntensity;
    static float cxShadowThreshold;
    static float cxLightDistanceScaler;
    static float cxShadowDistanceScaler;
    static float cxBackfaceDistanceScaler;
    static bool xSkipShadows;
    AmberLinkedList* GetShadowCasterList() { return mShadowCasterList; }

    // A shadow caster with the box, in the two coordinates its point test
    // uses (0 x, 1 y, 2 z), that holds every point the test can accept.
    struct Caster
    {
        WorldPolygon* polygon;
        int axisA, axisB;
        float a0, b0, a1, b1;
        // False when no segment within the box lo..hi (grown by margin) can
        // be found crossing it.
        bool MayMeet(const float lo[3], const float hi[3], float margin) const
        {
            return !(a1 < lo[axisA] - margin || a0 > hi[axisA] + margin || b1 < lo[axisB] - margin ||
                     b0 > hi[axisB] + margin);
        }
    };

    // The shadow casters, in list order, that a segment from a point of the
    // box lo..hi to the light could be found crossing (DoesSegmentIntersect-
    // Polygon then IsPointInPolygon): the others cannot be. Indexed from the
    // list as last stored. margin is what the boxes of such segments are to
    // be grown by for Caster::MayMeet.
    void CastersNear(const Point3DPack& lo, const Point3DPack& hi, std::vector<Caster>& out, float& margin);

private:
    struct CasterIndex;

    Point3DPack mPosition;
    float mIntensity;
    AmberLinkedList* mShadowCasterList;
    std::unique_ptr<CasterIndex> mCasterIndex; // made when first asked for
};

// Classic and UDMF map files and their world geometry: the level kind that
// holds one 3D map read from IWAD/PWAD files.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Classes/World/WADFile/WADFileCollision.h"
#include "Classes/World/WADFile/WADFileDirectory.h"
#include "Classes/World/WADFile/WADFileLightBuilder.h"
#include "Classes/World/WADFile/WADFilePrecache.h"
#include "Classes/World/WADFile/WADFileRender.h"
#include "Classes/World/WADFile/WADFileSaving.h"
#include "Classes/World/WADFile/WADFileTextures.h"
#include "Classes/World/WADFile/WADFileThings.h"
#include "Classes/World/WADFile/WadStructures.h"
#include "Managers/System/DebugManager.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class AmberBitmap;
class AmberLinkedList;
class Skybox;
class WorldLight;
struct WorldPolygon;
class WorldPolygonStore;

class WADFile : public RootLevel
{
public:
    static constexpr int cxLevelSlotsTotal = WadDirectory::cxLevelSlotsTotal;
    static constexpr int cxThingLookupsTotal = 20;
    // Classic linedef flag bits carried into the text map's keys, and the
    // 3D floor type a classic special 160 line gets (solid).
    static constexpr int cxClassicUpperUnpegged = 0x0008;
    static constexpr int cxClassicLowerUnpegged = 0x0010;
    static constexpr int cxClassic3DFloorType = 1;
    // Largest side of a picture or wall texture decoded from a lump.
    static constexpr int cxMaxPictureSide = 4096;

    WADFile();
    ~WADFile() override;
    static WADFile* CreateFromFile(const char* path);
    static void DeleteThis(void* wad);

    // ---- Reading (WADFile.cpp) --------------------------------------------------------
    // False, with an error line naming the file, when it could not be read
    // or is no WAD file.
    bool ParseFile(const char* path);
    // Reads a whole file already in memory (copied: the caller keeps its
    // bytes); false when it was refused.
    bool ParseMemory(const uint8_t* data, int64_t size);
    // Reads a whole file held in shared bytes without copying them: the
    // level keeps a reference, so many levels can read one file's bytes.
    bool ParseShared(const std::shared_ptr<const std::vector<uint8_t>>& bytes);
    void MergeLumps(int count, WAD_Directory_Entry* entries);
    WAD_Directory_Entry* FindLump(const char* name);
    WAD_Directory_Entry* FindLumpNonFlat(const char* name);
    void BeginLevel(int level);
    void SetLevelPointers(int level);
    void ActivateLevel(int level);
    void LoadVertexData(WAD_Directory_Entry* entry);
    void LoadLinedefData(WAD_Directory_Entry* entry);
    void LoadSidedefData(WAD_Directory_Entry* entry);
    void LoadSectorData(WAD_Directory_Entry* entry);
    void LoadAsUDMF(WAD_Directory_Entry* entry);
    void Clear(bool noNewLists);
    float GetHeightAtPoint(float x, float y);
    float GetHeightAtPoint(float x, float y, float z);
    void GetPositionOfVertex(int index, float& x, float& y);
    bool IsSkyTexture(AmberBitmap* image) const { return image && image == mTextures.rSkyTexture; }
    int GetIndexOfCompressedTexture(AmberBitmap* image);
    void SetShaderCode(int code) { mShaderCode = code; }

    // ---- UDMF text maps (WADFileUDMF.cpp, WADFileUDMFConversions.cpp) ------------------
    void ParseUDMF(int size, const char* text);
    static void RemoveComments(char* line, bool& inBlockComment);
    static bool SplitToThree(const char* line, char* key, char* equals, char* value);
    void HandleThing(const char* key, const char* equals, const char* value, WAD_WorldSprite* thing);
    static void HandleVertex(const char* key, const char* equals, const char* value, UDMFVertex* vertex);
    static void HandleSidedef(const char* key, const char* equals, const char* value, UDMFSidedef* sidedef);
    static void HandleSector(const char* key, const char* equals, const char* value, UDMFSector* sector);

    // ---- Textures (WADFileTextures.cpp) -----------------------------------------------
    void LoadTextures();
    void LoadPatchNames();
    char** GetFlatTexturesNeeded(int& count);
    char** GetWallTexturesNeeded(int& count);
    void LoadFlats();
    void LoadWalls(bool secondLump);
    AmberBitmap* UploadWallTexture(WAD_Texture_Definition* definition);
    AmberBitmap* GetFlatTexture(const char* name);
    AmberBitmap* GetWallTexture(const char* name);
    int GetTexturesTotal() const { return mTextures.mFlatsTotal + mTextures.mWallTexturesTotal; }
    WAD_Texture* GetTextureEntry(int index);
    void FloorsReResolveTextures();
    void WallsReResolveTextures();
    // The RGBA pixels of a wall texture composed from its patches, width x
    // height, rows bottom first; null for an unusable definition. Freed by the caller.
    uint8_t* ComposeWallTexture(const WAD_Texture_Definition* definition, int& legal, int& illegal);
    // The RGBA pixels of a 64x64 flat; null for a short lump.
    uint8_t* DecodeFlat(const WAD_Directory_Entry* entry);
    // The RGBA pixels of a column picture, rows bottom first; null when the
    // picture is malformed.
    uint8_t* DecodePicture(const uint8_t* data, int size, int& width, int& height);
    // Walks a column picture: calls put(column, row from the top, palette
    // index) for every post pixel (row = top delta + k). False when a column
    // offset or a post leaves the lump; the pixels before the fault are given.
    template <typename Fn>
    static bool WalkPicture(const uint8_t* data, int size, int& width, int& height, Fn put);
    void SetPaletteFromBytes(const uint8_t* data, int size);

    // ---- Things (WADFileThings.cpp) ---------------------------------------------------
    void BuildThingLookups();
    void ProcessThingsLump(WAD_Directory_Entry* entry);
    void HandleUDMFThings(AmberLinkedList* list);
    void LoadThingSprites();
    AmberBitmap* LoadSprite(WAD_Directory_Entry* entry);
    void RenderWorldSprites();
    void BuildEnvironmentGeometry();
    void CreateEnvironmentPolyAt(float x, float y, float z, AmberBitmap* image);

    // ---- Skybox (Skybox.cpp) ----------------------------------------------------------
    Skybox* LiberateSkybox();
    void ReceiveSkybox(Skybox* skybox);
    void BuildSkyboxPattern(const char* pattern);

    // ---- Floor polygons (WADFilePrecache.cpp) ------------------------------------------
    void ClearPrecache();
    void PrecacheFloors();
    static WAD_FloorPoly* FindContainingFloorPoly(float x, float y, AmberLinkedList* list, bool subCall);
    WAD_FloorPoly* FindContainingFloorPoly(float x, float y);
    WAD_FloorPoly* ScanPolygon(int number, int start, int sector, int* involvement);
    int GetConnectingLinedef(int vertex, int current, int previous, int sector, const int* involvement);
    void CheckInternalPolygons(WAD_FloorPoly* polygon, AmberLinkedList* list);

    // ---- Polygon cutting (WADFilePolygons.cpp) ----------------------------------------
    // A ring is a polygon's outline as vertex copies in order.
    using Ring = std::vector<UDMFVertex>;
    void ReprocessPolygon(WAD_FloorPoly* polygon, AmberLinkedList* output);
    static bool GetPolygonData(const WAD_FloorPoly* polygon, Ring& ring);
    static void ReuploadPolygonData(WAD_FloorPoly* polygon, const Ring& ring);
    static void EliminateBisectors(Ring& ring);
    static void ForceRightHandedness(Ring& ring);
    static void ForceRightHandednessFP(WAD_FloorPoly* polygon);
    static bool MakeMonotone(Ring& ring, const Ring& outline, std::vector<Ring>& pieces, AmberLinkedList* others);
    static int FindNarrowestCut(const Ring& ring, const Ring& outline, AmberLinkedList* others);
    static float IsLegalCut(const UDMFVertex& a, const UDMFVertex& b, const UDMFVertex& c, const Ring& outline,
                            float& turn);
    static bool CutsAnyAdditionalPolys(const UDMFVertex& a, const UDMFVertex& b, const UDMFVertex& c,
                                       AmberLinkedList* polygons);
    static bool DoesLineCrossAnyOther(float x1, float y1, float x2, float y2, const Ring& ring);
    static int get_line_intersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                     float* outX, float* outY);
    static int GetLineIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                   float* outX, float* outY);
    static double AreaOfRing(const Ring& ring);

    // ---- Binary mesh (WADFileBinaryMesh.cpp) ------------------------------------------
    AmberLinkedList* BuildBinaryMesh(AmberLinkedList* list);
    void Subdivide(float x0, float y0, float x1, float y1, AmberLinkedList* meshList, AmberLinkedList* referenceList,
                   int depth = 0);
    static WAD_FloorPoly* BuildPolyFrom(float x, float y, AmberLinkedList* referenceList);

    // ---- Walls and 3D floors (WADFileCollision.cpp) -----------------------------------
    void PrecacheWalls();
    void Build3DFloorInfo();
    void BuildHeightLookups();
    void BuildWallsFor3DFloors(WAD_FloorPoly* polygon, UDMFLinedef* linedef, UDMFSector* control);
    int GetHeightLookupsTotal() const { return mHeights.mHeightLookupsTotal; }
    WorldPolygon* GetHeightLookup(int i)
    {
        return (i >= 0 && i < mHeights.mHeightLookupsTotal && mHeights.mHeightLookups) ? mHeights.mHeightLookups[i]
                                                                                       : nullptr;
    }

    // ---- World polygons and light baking (WADFileLightBuilder.cpp) ----------------------
    void BuildLighting();
    void SubdividePolygons();
    void ComputeNormals();
    void ComputeLights();
    // Sets up one polygon's lightmap and lights its luxels from the level's
    // lights (their caster lists already stored); the caller finalises it.
    bool LightPolygon(WorldPolygon* polygon);
    float GetCorrectZ(WAD_FloorPoly* polygon, int vertex, bool floor);
    bool DoesLineCrossFace(float x1, float y1, float z1, float x2, float y2, float z2, WorldPolygon* skip);
    static int DoesSegmentIntersectPolygon(float x1, float y1, float z1, float x2, float y2, float z2,
                                           WorldPolygon* polygon, float& outX, float& outY, float& outZ);

    // ---- Geometry cache (WADFileSaving.cpp) --------------------------------------------
    void SaveToFile(const char* path);
    void LoadFromFile(const char* path);
    // Reads a whole cache file already in memory; false when it was refused.
    bool LoadFromMemory(const uint8_t* data, int64_t size);
    void BuildCompressedTextureTable();
    void BuildTextureAtlas(int* widths, int* heights, uint8_t** pixels);
    void BuildLightmapAtlas(bool uniform);
    AmberBitmap* GetTextureAtlas() { return mCache.mTextureAtlas; }
    AmberBitmap* GetLightmapAtlas() { return mCache.mLightmapAtlas; }
    Point3DPack* GetAtlasPositions() { return mCache.mAtlasPositions; }

    // ---- Drawing (WADFileRender.cpp) --------------------------------------------------
    static void SetupFrustum();
    void SetupCamera();
    void TakeDownCamera();
    void RenderSkybox();
    static void TakeDownFrustum();
    void Render() override;
    virtual void RenderBackground();
    void UploadShaderData(bool setSamplers);
    void CompileVertexData();
    void RenderEverything();
    void RenderFullbright();
    void RenderLightmaps();
    void RenderWireframes();
    void RenderPrimitive();
    // The 3D floors over one floor polygon: each control sector's top and
    // bottom flats across the polygon (the fallback drawing).
    void Render3DFloor(WAD_FloorPoly* polygon);
    // One flat face of a floor polygon (its floor, or its ceiling drawn
    // backwards), with the sector's light and panning.
    void DrawFlatFace(WAD_FloorPoly* polygon, AmberBitmap* image, const QuillmossColor* colours, bool floor);
    void SetupSkyboxStencil();
    // The drawing cut per item (see WadDrawing): compiled on the first
    // frame, then each frame only the items whose boxes meet the view's
    // frustum are called.
    void CompileDrawingItems();
    void CallVisibleItems();
    // The current view's frustum planes in map coordinates, and whether a
    // box (minimum x, y, z, maximum x, y, z) meets the frustum.
    static void GetViewPlanes(float planes[6][4]);
    static bool IsBoxInView(const float planes[6][4], const float* box);
    // Whether every point of the box lies inside the view's planes.
    static bool IsBoxWhollyInView(const float planes[6][4], const float* box);
    // Emits the whole drawing of the world into whatever list is open.
    void EmitWorldDrawing();
    // While the items are compiled: an item begins here with this box
    // (each call ends the one before), or the items end.
    // The item's sector is -1 for an item drawn wherever the frustum holds
    // it; cover is the least opaque of its textures' (WadSight::mOpacity).
    // A wall names its index among the walls (-1 for anything else): seeing
    // by the partition tree, a list of walls alone is called only when the
    // walk saw one of their lines.
    void BeginDrawItem(const float* box, int sector = -1, uint8_t cover = WadSight::cxTexelsPartlyClear, int wall = -1);
    // Whether the next item (of that sector) begins a new run.
    bool NextItemOpensRun(int sector) const;
    void EndDrawItems();
    // The floor and wall drawing's primitives, texture binds, texturing and
    // stencil function: sent to the GL, or while an item is captured into
    // the items' vertex buffer (see WadDrawing::Range), taken down there.
    bool IsCapturingItem() const { return mDrawing.mCaptured && mDrawing.mItemOpen && mDrawing.mRecording; }
    void DrawBegin(uint32_t mode);
    void DrawTexCoord(float u, float v);
    void DrawVertex(float x, float y, float z);
    void DrawEnd();
    void DrawBind(AmberBitmap* image);
    void DrawTexturing(bool on);
    void DrawStencilAlways();
    // The captured items called this frame, from the vertex buffer; with
    // the view's planes, only their primitives whose boxes meet the view.
    void DrawCapturedItems(const std::vector<uint32_t>& items, const float (*planes)[4]);
    WadDrawing::ViewKey ReadViewKey() const;
    void FindVisibleItems(const float planes[6][4]);
    void DrawVisibleItems(const float planes[6][4]);
    void CollectCalledRanges(const std::vector<uint32_t>& items, const float (*planes)[4], bool& anyCalled,
                             uint32_t& lastCalled);
    void GroupCalledRangesByTexture();
    void CutCalledRangesIntoTriangles();
    void BoxItemsRanges();
    void DrawCutRanges(bool anyCalled, uint32_t lastCalled);
    void PointArraysAtCapture(int32_t& arrayBuffer, int32_t& clientUnit);
    void RestoreArraysAfterCapture(int32_t arrayBuffer, int32_t clientUnit);
    // What the eye can see (WADFileSight.cpp): the search's map, built on
    // first use; the search from the current view's eye (false when the
    // eye is not inside the map, or the answer is every direction); whether
    // a box lies in a direction the rays go on in past a leak.
    void BuildSight();
    // The map's partition tree for the search (a classic map whose nodes fit
    // its lines), and the walk of it from the eye: false when the walk had
    // to give up.
    void BuildSightTree(const std::vector<int32_t>& lineOf);
    void FindLeakingLeaves(const std::vector<double>& sectorArea, const std::vector<double>& holed);
    void PlaceListsInLeaves();
    bool WalkSightTree(double ex, double ey, double ez);
    bool SearchThroughOpenings(int first, double ex, double ey);
    bool SeeFromEye();
    // The sector holding the eye's point, or -1.
    int EyeSector(double ex, double ey);
    bool IsSeenInLeak(const float* box) const;
    // Whether every texel of the image is opaque (read back from the GL
    // once; a null image draws an untextured quad), and how its texels cover
    // from what was read before (partly clear for an image not read; see
    // WadSight::mOpacity).
    bool IsImageOpaque(const AmberBitmap* image);
    uint8_t KnownTexelCover(const AmberBitmap* image) const;
    // glColor3f, remembered while the items are compiled so each item
    // starts in the colour the whole drawing would have there.
    void SetDrawColour(float r, float g, float b);
    // While the items are compiled, the remembered colour again before a
    // shape that sets none of its own (a compiled list does not carry the
    // colour a list called before it left).
    void ReassertDrawColour();
    void SetSkyboxStencilState(bool isSky);
    void DeactivateSkyboxStencil();
    // Gives the level finished world polygons built elsewhere (tests, tools);
    // the level takes the list.
    void ReceiveWorldPolygons(AmberLinkedList* list);
    void SetReadyForDrawing()
    {
        mDirectory.mIsReady = 1;
        mDirectory.mIsLevelActive = 1;
    }

    // ---- Read access ------------------------------------------------------------------
    bool IsReady() const { return mDirectory.mIsReady != 0; }
    bool IsLevelActive() const { return mDirectory.mIsLevelActive != 0; }
    int GetLumpsTotal() const { return mDirectory.mLumpsTotal; }
    WAD_Directory_Entry* GetLump(int i)
    {
        return (i >= 0 && i < mDirectory.mLumpsTotal) ? &mDirectory.mLumps[i] : nullptr;
    }
    WAD_LevelSlot* GetLevelSlot(int i)
    {
        return (i >= 0 && i < mDirectory.mLevelSlotsTotal) ? &mDirectory.mLevelSlots[i] : nullptr;
    }
    int GetVerticesTotal() const { return mMap.mVerticesTotal; }
    UDMFVertex* GetVertices() { return mMap.mVertices; }
    int GetLinedefsTotal() const { return mMap.mLinedefsTotal; }
    UDMFLinedef* GetLinedefs() { return mMap.mLinedefs; }
    int GetSidedefsTotal() const { return mMap.mSidedefsTotal; }
    UDMFSidedef* GetSidedefs() { return mMap.mSidedefs; }
    int GetSectorsTotal() const { return mMap.mSectorsTotal; }
    UDMFSector* GetSectors() { return mMap.mSectors; }
    int GetWorldSpritesTotal() const { return mThings.mWorldSpritesTotal; }
    WAD_WorldSprite* GetWorldSprites() { return mThings.mWorldSprites; }
    int GetLightsTotal() const { return mLighting.mLightsTotal; }
    WorldLight* GetLight(int i) { return (i >= 0 && i < mLighting.mLightsTotal) ? mLighting.mLights[i] : nullptr; }
    int GetThingLookupsTotal() const { return mThings.mThingLookupsTotal; }
    WAD_ThingLookup* GetThingLookups() { return mThings.mThingLookups; }
    int GetPatchNamesTotal() const { return mTextures.mPatchNamesTotal; }
    const char* GetPatchName(int i) const
    {
        return (i >= 0 && i < mTextures.mPatchNamesTotal) ? mTextures.mPatchNames[i] : nullptr;
    }
    int GetFlatsTotal() const { return mTextures.mFlatsTotal; }
    int GetWallTexturesTotal() const { return mTextures.mWallTexturesTotal; }
    const QuillmossColor& GetPaletteEntry(int i) const { return mPalette[i & 0xFF]; }
    AmberBitmap* GetSkyTexture() { return mTextures.rSkyTexture; }
    Skybox* GetSkybox() { return mSkybox; }
    AmberLinkedList* GetWorldPolygonList() { return mWorld.mWorldPolygonList; }
    AmberLinkedList* GetReferenceFloorList() { return mFloors.mReferenceFloorList; }
    AmberLinkedList* GetCompressedTextureList() { return mCache.mCompressedTextureList; }
    int GetFloorPolysTotal() const { return mFloors.mFloorPolysTotal; }
    WAD_FloorPoly* GetFloorPolys() { return mFloors.mFloorPolys; }
    int GetWallPolysTotal() const { return mWalls.mWallPolysTotal; }
    WAD_WallPoly* GetWallPolys() { return mWalls.mWallPolys; }
    int GetShaderCode() const { return mShaderCode; }
    // Drops the compiled lists: the next frame compiles them again (after a
    // drawing setting changed).
    void ReleaseDrawingLists() { mDrawing.ReleaseLists(); }
    // The drawing's item lists, and how many the last frame called.
    // The draw calls the last frame's captured items took (0 drawing from lists).
    int GetDrawItemsBufferDraws() const { return mDrawing.mBufferDraws; }
    int GetDrawItemsTotal() const { return static_cast<int>(mDrawing.mItemLists.size()); }
    int GetDrawItemsCalled() const { return static_cast<int>(mDrawing.mVisible.size()); }
    // How many of the item lists the last frame's frustum held, and whether
    // the eye's search narrowed them.
    int GetDrawItemsInFrustum() const { return mDrawing.mInFrustum; }
    bool GetDrawItemsSeenByEye() const { return mDrawing.mSight.mAnswered; }
    // Whether the last frame called a list with a texture not wholly opaque,
    // and whether it called the eye's lists nearest first.
    bool CalledSeeThroughItems() const { return mDrawing.mCalledSeeThrough; }
    bool CalledItemsNearestFirst() const { return mDrawing.mNearestFirst; }
    // The last frame drew the items found for the frame before it (the same
    // view of the same items).
    bool DrewTheLastView() const { return mDrawing.mSameView; }
    // Whether the eye's search walks the map's own partition tree.
    bool IsSightByTree() const { return mDrawing.mSight.mHasTree; }
    // The holes a sector's floor polygons leave in the tree's leaves,
    // through which the eye's search lets rays out: the sector, and the box
    // of the leaf's holes (minimum x, y, maximum x, y).
    struct SightHole
    {
        int sector;
        std::array<float, 4> box;
    };
    std::vector<SightHole> GetSightHoles() const
    {
        std::vector<SightHole> holes;
        for(const WadSight::Leaf& leaf : mDrawing.mSight.mLeaves)
            if(leaf.leaks && leaf.holes)
                holes.push_back({leaf.sector, {leaf.holeBox[0], leaf.holeBox[1], leaf.holeBox[2], leaf.holeBox[3]}});
        return holes;
    }
    // The eye's search as the last frame left it.
    const WadSight& GetSight() const { return mDrawing.mSight; }
    // Why the eye's search did not answer the last frame (null when it did or was not asked).
    const char* GetSightUnanswered() const { return mDrawing.mSight.mAnswered ? nullptr : mDrawing.mSight.mUnanswered; }

    // ---- Program-wide settings --------------------------------------------------------
    static uint8_t xRenderWithVAOs;
    static uint8_t xRenderTextures;
    static uint8_t xRenderLightmaps;
    static uint8_t xDisallowTextureAtlas;
    static uint8_t xAlwaysRenderWireframes;
    // On (the default), the display list drawing calls only the items the
    // view's frustum holds; off, the whole list every frame.
    static uint8_t xDrawWhatTheViewHolds;
    // On (the default), of those, only the items of the sectors the eye can
    // see (through the map's partition tree when it has one that fits, else
    // through its openings), nearest first where that keeps the picture;
    // off, every item the frustum holds, in the drawing's order. A picture
    // can differ from the whole drawing's in a pixel here and there where
    // floor polygons leave cracks along walls (the whole drawing shows what
    // lies past the wall there). Items change with it on the next compile (a
    // run keeps to one sector).
    static uint8_t xDrawWhatTheEyeSees;
    // On, every item's list is called, in the drawing's order: the whole
    // drawing through the same lists the culled frames call (off by default).
    static uint8_t xDrawEveryItem;
    // How many items in a row share one list and box.
    static int xDrawItemRun;
    // On (the default), the floor polygons of a run that set their own
    // light draw all their floors, then all their ceilings: one texture
    // change for a row of polygons sharing a flat in place of two each. With
    // faces culled a floor and a ceiling never share a pixel (one lies below
    // the eye, the other above), so the picture is the same. Off, each
    // polygon's floor and ceiling in turn.
    static uint8_t xGroupFlatsByFace;
    // On (the default), the items of a map drawn from its floor and wall
    // polygons are captured into one vertex buffer and drawn as ranges of
    // it, a few calls a frame; off, from a display list each. The same
    // primitives with the same vertices either way. Changes with it on the
    // next compile.
    static uint8_t xDrawItemsFromBuffer;
    // Called ranges drawn nearest first join the last batch of their
    // texture where no range they pass could share a pixel and a depth.
    static uint8_t xGroupRangesByTexture;
    static uint8_t xForceNPOTAtlas;
    static uint8_t xAllowDoomSkyHack;
    // The fixed region move of ComputeNormals belongs to one authored map
    // whose parts were drawn apart; off, every other map keeps its places.
    static uint8_t xMoveMapRegions;
    static uint8_t xIsRecurse;
    static float xStaticArea;
    static float xRunningArea;

protected:
    // Reads a whole file from a block the directory then keeps (its lumps
    // lie inside it); false when it was refused. A null block is refused.
    bool ParseBlock(std::shared_ptr<const uint8_t> block, int64_t size);
    void AppendLight(WorldLight* light);
    // FindContainingFloorPoly(x, y, reference list, false), through the
    // reference index while it matches the list.
    WAD_FloorPoly* FindReferenceFloor(float x, float y);
    // BuildBinaryMesh appending its pieces to output, or (output null) as
    // records to the vector; false when the map cannot be meshed.
    bool MeshInto(AmberLinkedList* declined, AmberLinkedList* output, FloorRecords* records);
    // LoadFromMemory's steps once the cache is checked: the read polygons
    // replace the level's data (its skybox kept), then find their textures
    // in the atlas or in the level's images.
    void AdoptCachePolygons(AmberLinkedList* polygons, AmberBitmap* placeholder);
    void BindCacheTextures(bool atlas, int* widths, int* heights, uint8_t** pixels);
    // PrecacheFloors' steps: the sector outlines scanned from the lines,
    // the cutter taking them into pieces, the binary mesh covering what it
    // declined, and the floor array made from the kept pieces.
    std::vector<WAD_FloorPoly*> ScanSectorOutlines(std::vector<int>& involvement);
    void CutScannedOutlines(const std::vector<WAD_FloorPoly*>& scanned, const std::vector<WAD_FloorPoly*>& clones,
                            AmberLinkedList* pieces, AmberLinkedList& withdrawn, AmberLinkedList& declined);
    void MeshDeclinedOutlines(AmberLinkedList& declined, AmberLinkedList& withdrawn, FloorRecords& meshPieces);
    void FillFloorArray(const std::vector<WAD_FloorPoly*>& kept);
    // The linedefs, in index order, that can align a floor (special 181 with
    // both sides), and GetCorrectZ looking only at them.
    static std::vector<int> AlignedLines(const WadMap& map);
    float CorrectZAmong(WAD_FloorPoly* polygon, int vertex, bool floor, const std::vector<int>& aligned);
    // RenderPrimitive's steps: the floor polygons (the plain ones waiting
    // to be drawn face by face), each one's box and texel cover, then each wall.
    void RenderPrimitiveFloors();
    void FloorPolygonBox(const WAD_FloorPoly* polygon, float box[6]) const;
    uint8_t FloorPolygonCover(const WAD_FloorPoly* polygon);
    void DrawWaitingFlats(std::vector<WAD_FloorPoly*>& waiting);
    void RenderPrimitiveWall(int w);
    // SubdividePolygons' steps: each wall, then each floor polygon's flats
    // and its 3D floors' flats and sides, appended to the world's list.
    void AppendWorldPolygon(WorldPolygon* polygon);
    void AddWallWorldPolygon(const WAD_WallPoly& wall, const std::vector<int>& aligned, WorldPolygonStore& store);
    void AddFloorWorldPolygons(WAD_FloorPoly* floorPoly, const std::vector<int>& aligned, WorldPolygonStore& store);
    void AddFlatWorldPolygon(WAD_FloorPoly* floorPoly, AmberBitmap* image, bool reverse, bool useFloorPanning,
                             const float* fixedZ, const std::vector<int>& aligned, WorldPolygonStore& store);
    void Add3DFloorSideWorldPolygons(WAD_FloorPoly* floorPoly, const UDMFSector& control, const UDMFLinedef& line,
                                     WorldPolygonStore& store);
    // Frees what a record owns and gives it its starting values again.
    template <typename Record>
    static void Renew(Record& record)
    {
        record.Release();
        record = Record{};
    }

    WadDirectory mDirectory;
    int32_t mShaderCode = 0; // kept by Clear
    WadMap mMap;
    WadThings mThings;
    WadLighting mLighting;
    WadWorld mWorld;
    WadHeightLookups mHeights;
    WadFloors mFloors;
    WadWalls mWalls;
    WadPalette mPalette = WhitePalette(); // kept by Clear
    WadTextures mTextures;
    WadCache mCache;
    Skybox* mSkybox = nullptr;
    WadDrawing mDrawing;
};

// Reads one byte order field of a lump; the caller has checked the bounds.
namespace wadbytes
{
inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t I32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(I32(p)); }
// True when the stored eight-byte name equals the text on eight characters,
// the text read as if NUL-padded.
bool NameIs(const char* stored, const char* text);
// Copies up to eight characters into a nine-byte field, NUL-padded.
void CopyName(char* destination, const char* source);
}

template <typename Fn>
bool WADFile::WalkPicture(const uint8_t* data, int size, int& width, int& height, Fn put)
{
    width = 0;
    height = 0;
    if(!data || size < 8) return false;
    int w = wadbytes::I16(data);
    int h = wadbytes::I16(data + 2);
    if(w <= 0 || h <= 0 || w > cxMaxPictureSide || h > cxMaxPictureSide) return false;
    if(8 + static_cast<int64_t>(w) * 4 > size) return false;
    width = w;
    height = h;
    bool ok = true;
    const bool printing = DebugManager::IsPrinting();
    for(int column = 0; column < w; column++)
    {
        int64_t cursor = wadbytes::U32(data + 8 + column * 4);
        if(printing) DebugManager::Print("   Column Ptr %i: %lli / %i\n", column, static_cast<long long>(cursor), size);
        while(true)
        {
            if(cursor >= size)
            {
                ok = false;
                break;
            }
            int topDelta = data[cursor];
            if(topDelta == 255) break;
            if(cursor + 3 > size)
            {
                ok = false;
                break;
            }
            int length = data[cursor + 1];
            if(cursor + 3 + length + 1 > size)
            {
                ok = false;
                break;
            }
            const uint8_t* pixels = data + cursor + 3;
            for(int k = 0; k < length; k++) put(column, topDelta + k, pixels[k]);
            cursor += 3 + length + 1;
        }
    }
    return ok;
}

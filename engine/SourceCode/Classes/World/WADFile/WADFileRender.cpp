// Drawing the level: the world polygons from a display list or one vertex
// array, or the raw floor and wall polygons when no world polygons exist, then
// the world sprites. The skybox is drawn apart, centred on the eye.
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/Skybox.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/GLEntryPoints.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
const char* ProgramAlias(int code, bool withLightmaps)
{
    static const char* const cxLit[3] = {"WADFile RenderAtlasLightmap", "WADFile RenderAtlasLightmapWhite",
                                         "WADFile RenderAtlasLightmapZero"};
    static const char* const cxFlat[3] = {"WADFile RenderAtlas", "WADFile RenderAtlasWhite", "WADFile RenderAtlasZero"};
    if(code < 0 || code > 2) return nullptr;
    return withLightmaps ? cxLit[code] : cxFlat[code];
}

void ActivateAlias(const char* alias)
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display || !alias) return;
    display->ActivateProgram(alias);
}

void DeactivateProgram()
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display) return;
    display->ActivateProgram(nullptr);
    display->mActiveProgram = 0;
}

void GetCamera(float& x, float& y, float& z, float& rx, float& ry, float& rz)
{
    x = y = z = rx = ry = rz = 0.0f;
    AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
    if(!camera) return;
    camera->Get3DPosition(x, y, z);
    camera->Get3DRotation(rx, ry, rz);
}
}

void WadDrawing::ReleaseLists()
{
    if(mDisplayList) glDeleteLists(mDisplayList, 1);
    mDisplayList = 0;
    ReleaseItemLists();
}

void WadDrawing::ReleaseItemLists()
{
    if(!mCaptured)
        for(uint32_t list : mItemLists) glDeleteLists(list, 1);
    if(mItemBuffer && aglDeleteBuffers)
    {
        GLuint buffer = mItemBuffer;
        aglDeleteBuffers(1, &buffer);
    }
    mItemBuffer = 0;
    if(mIndexBuffer && aglDeleteBuffers)
    {
        GLuint buffer = mIndexBuffer;
        aglDeleteBuffers(1, &buffer);
    }
    mIndexBuffer = 0;
    mGeneration++;
    mViewKnown = mCutKnown = mIndicesSent = false;
    mCaptured = false;
    mCapturedVertices.clear();
    mRanges.clear();
    mRangeBoxes.clear();
    mItemRangeBoxes.clear();
    mItemRangeStarts.clear();
    mBufferDraws = 0;
    if(mPrologueList) glDeleteLists(mPrologueList, 1);
    if(mEpilogueList) glDeleteLists(mEpilogueList, 1);
    mItemLists.clear();
    mItemBoxes.clear();
    mItemSectorStarts.clear();
    mItemSectors.clear();
    mItemLineStarts.clear();
    mItemLines.clear();
    mItemFlags.clear();
    mSight.Clear();
    mPrologueList = mEpilogueList = 0;
    mItemsBuilt = false;
}

void WadDrawing::Release()
{
    ReleaseLists();
    if(mVertexBuffer && aglDeleteBuffers)
    {
        GLuint buffer = mVertexBuffer;
        aglDeleteBuffers(1, &buffer);
    }
    if(mVertexArray && aglDeleteVertexArrays)
    {
        GLuint array = mVertexArray;
        aglDeleteVertexArrays(1, &array);
    }
}

void WADFile::SetupFrustum()
{
    DisplayManager::CleanOrtho();
    DisplayManager::StdFrustum();
}

void WADFile::SetupCamera()
{
    float x, y, z, rx, ry, rz;
    GetCamera(x, y, z, rx, ry, rz);
    glScalef(0.05f, 0.05f, 0.05f);
    glRotatef(rx, 1.0f, 0.0f, 0.0f);
    glRotatef(ry, 0.0f, 1.0f, 0.0f);
    glRotatef(rz, 0.0f, 0.0f, 1.0f);
    glTranslatef(x, y, z);
}

void WADFile::TakeDownCamera()
{
    float x, y, z, rx, ry, rz;
    GetCamera(x, y, z, rx, ry, rz);
    glTranslatef(-x, -y, -z);
    glRotatef(rz, 0.0f, 0.0f, -1.0f);
    glRotatef(ry, 0.0f, -1.0f, 0.0f);
    glRotatef(rx, -1.0f, 0.0f, 0.0f);
    glScalef(1.0f / 0.05f, 1.0f / 0.05f, 1.0f / 0.05f);
}

void WADFile::RenderSkybox()
{
    if(!mSkybox) return;
    float x, y, z, rx, ry, rz;
    GetCamera(x, y, z, rx, ry, rz);
    glRotatef(rx, 1.0f, 0.0f, 0.0f);
    glRotatef(ry, 0.0f, 1.0f, 0.0f);
    glRotatef(rz, 0.0f, 0.0f, 1.0f);
    mSkybox->Render();
    glRotatef(rz, 0.0f, 0.0f, -1.0f);
    glRotatef(ry, 0.0f, -1.0f, 0.0f);
    glRotatef(rx, -1.0f, 0.0f, 0.0f);
}

void WADFile::TakeDownFrustum()
{
    DisplayManager::CleanFrustum();
    DisplayManager::StdOrtho();
}

void WADFile::Render()
{
    if(mDirectory.mIsReady != 1 || mDirectory.mIsLevelActive != 1) return;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);

    if(xRenderWithVAOs && mCache.mTextureAtlas && mCache.mLightmapAtlas)
    {
        aglActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        mCache.mTextureAtlas->Bind();
        aglActiveTexture(GL_TEXTURE1);
        glEnable(GL_TEXTURE_2D);
        mCache.mLightmapAtlas->Bind();
        if(mDrawing.mVertexArray == 0) CompileVertexData();
        if(mDrawing.mVertexArray)
        {
            ActivateAlias(ProgramAlias(mShaderCode, true));
            UploadShaderData(true);
            aglBindVertexArray(mDrawing.mVertexArray);
            glDrawArrays(GL_TRIANGLES, 0, mDrawing.mTrianglesTotal * 3);
            aglBindVertexArray(0);
            DeactivateProgram();
        }
        aglClientActiveTexture(GL_TEXTURE0);
        aglActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        aglActiveTexture(GL_TEXTURE0);
    }
    else
    {
        if(xDrawWhatTheViewHolds)
        {
            if(!mDrawing.mItemsBuilt) CompileDrawingItems();
            CallVisibleItems();
        }
        else if(mDrawing.mDisplayList) glCallList(mDrawing.mDisplayList);
        else
        {
            mDrawing.mDisplayList = glGenLists(1);
            if(mDrawing.mDisplayList) glNewList(mDrawing.mDisplayList, GL_COMPILE_AND_EXECUTE);
            EmitWorldDrawing();
            if(mDrawing.mDisplayList) glEndList();
        }
        // The atlas itself, standing in the world for a look at it.
        glDisable(GL_CULL_FACE);
        if(mCache.mTextureAtlas)
        {
            glTranslatef(3000.0f, 3000.0f, 10.0f);
            glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
            mCache.mTextureAtlas->Draw();
            glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
            glTranslatef(-3000.0f, -3000.0f, -10.0f);
        }
        glEnable(GL_CULL_FACE);
    }

    glDisable(GL_CULL_FACE);
    RenderWorldSprites();
}

void WADFile::EmitWorldDrawing()
{
    mDrawing.mRunOpen = false;
    mDrawing.mItemsInRun = 0;
    mDrawing.mRunSector = -1;
    if(mWorld.mWorldPolygonList)
    {
        if(xRenderTextures && xRenderLightmaps)
        {
            ActivateAlias(ProgramAlias(mShaderCode, true));
            UploadShaderData(true);
            RenderEverything();
        }
        else if(xRenderTextures)
        {
            ActivateAlias(ProgramAlias(mShaderCode, false));
            UploadShaderData(true);
            RenderFullbright();
        }
        else if(xRenderLightmaps) RenderLightmaps();
        DeactivateProgram();
        if(mSkybox) DeactivateSkyboxStencil();
        if(xAlwaysRenderWireframes || (!xRenderTextures && !xRenderLightmaps))
        {
            glLineWidth(3.0f);
            RenderWireframes();
        }
    }
    else RenderPrimitive();
}

void WADFile::CompileDrawingItems()
{
    mDrawing.ReleaseItemLists();
    mDrawing.mItemsBuilt = true;
    // The search's map reads textures back from the GL: before any list opens.
    if(xDrawWhatTheEyeSees && !mWorld.mWorldPolygonList) BuildSight();
    mDrawing.mPrologueList = glGenLists(1);
    if(!mDrawing.mPrologueList) return;
    mDrawing.mRecording = true;
    mDrawing.mItemOpen = false;
    mDrawing.mColourKnown = false;
    mDrawing.mStencilAlways = false;
    // The floor and wall drawing is captured (the world polygons' paths
    // keep their lists): the state before the items and after them still
    // goes into the two lists around them.
    mDrawing.mCaptured = xDrawItemsFromBuffer && !mWorld.mWorldPolygonList;
    mDrawing.mCaptureTexture = 0;
    mDrawing.mCaptureTexturing = true;
    glNewList(mDrawing.mPrologueList, GL_COMPILE);
    EmitWorldDrawing();
    glEndList();
    mDrawing.mRecording = false;
    mDrawing.mItemOpen = false;
    if(!mDrawing.mCaptured || mDrawing.mCapturedVertices.empty()) return;
    // Into a buffer of the GL's own; without one the frames draw from ours.
    GLuint buffer = 0;
    aglGenBuffers(1, &buffer);
    if(!buffer) return;
    GLint before = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &before);
    aglBindBuffer(GL_ARRAY_BUFFER, buffer);
    aglBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mDrawing.mCapturedVertices.size() * sizeof(float)),
                  mDrawing.mCapturedVertices.data(), GL_STATIC_DRAW);
    aglBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(before));
    mDrawing.mItemBuffer = buffer;
    std::vector<float>().swap(mDrawing.mCapturedVertices);
}

bool WADFile::NextItemOpensRun(int sector) const
{
    // Runs of a few neighbours in the drawing's order share a list and a
    // box: fewer lists to compile and call, boxes still small. Seeing by
    // sector, a run keeps to one sector.
    const int run = xDrawItemRun > 0 ? xDrawItemRun : 1;
    if(!mDrawing.mRunOpen || mDrawing.mItemsInRun + 1 >= run) return true;
    return xDrawWhatTheEyeSees && sector != mDrawing.mRunSector;
}

void WADFile::BeginDrawItem(const float* box, int sector, uint8_t cover, int wall)
{
    const WadSight& sight = mDrawing.mSight;
    const int line = wall >= 0 && wall < static_cast<int>(sight.mWallLine.size()) ? sight.mWallLine[wall] : -1;
    const bool opens = NextItemOpensRun(sector);
    if(opens) mDrawing.mRunOpen = true, mDrawing.mItemsInRun = 0, mDrawing.mRunSector = sector;
    else mDrawing.mItemsInRun++;
    if(!mDrawing.mRecording) return;
    const bool captured = mDrawing.mCaptured;
    const uint32_t list = !opens ? 0 : captured ? static_cast<uint32_t>(mDrawing.mItemLists.size() + 1) : glGenLists(1);
    const uint8_t flags = (sector < 0 ? WadDrawing::cxItemAnywhere : 0) |
                          (cover != WadSight::cxTexelsOpaque ? WadDrawing::cxItemSeeThrough : 0) |
                          (cover == WadSight::cxTexelsPartlyClear ? WadDrawing::cxItemPartlyClear : 0);
    if(!list)
    {
        // Within a run, or out of lists: the item joins the open list, an
        // item's box growing to hold it, its sector joining the list's (the
        // lists around the items are always called).
        if(mDrawing.mItemOpen)
        {
            float* last = &mDrawing.mItemBoxes[mDrawing.mItemBoxes.size() - 6];
            for(int k = 0; k < 3; k++) last[k] = fminf(last[k], box[k]), last[k + 3] = fmaxf(last[k + 3], box[k + 3]);
            mDrawing.mItemFlags.back() |= flags;
            if(line < 0) mDrawing.mItemFlags.back() &= ~WadDrawing::cxItemWallsOnly;
            else if(mDrawing.mItemLines.size() == static_cast<size_t>(mDrawing.mItemLineStarts.back()) ||
                    mDrawing.mItemLines.back() != line)
                mDrawing.mItemLines.push_back(line);
            if(sector >= 0 && (mDrawing.mItemSectors.size() == static_cast<size_t>(mDrawing.mItemSectorStarts.back()) ||
                               mDrawing.mItemSectors.back() != sector))
                mDrawing.mItemSectors.push_back(sector);
        }
        return;
    }
    // The list open (the one before the items, or the item before) ends;
    // captured items have none of their own.
    if(!captured || !mDrawing.mItemOpen) glEndList();
    mDrawing.mItemSectorStarts.push_back(static_cast<int32_t>(mDrawing.mItemSectors.size()));
    mDrawing.mItemLists.push_back(list);
    mDrawing.mItemBoxes.insert(mDrawing.mItemBoxes.end(), box, box + 6);
    mDrawing.mItemFlags.push_back(flags | (line >= 0 ? WadDrawing::cxItemWallsOnly : 0));
    if(sector >= 0) mDrawing.mItemSectors.push_back(sector);
    mDrawing.mItemLineStarts.push_back(static_cast<int32_t>(mDrawing.mItemLines.size()));
    if(line >= 0) mDrawing.mItemLines.push_back(line);
    mDrawing.mItemOpen = true;
    if(captured)
    {
        // Each vertex holds its colour; the stencil function as a list's start sets it.
        mDrawing.mItemRangeStarts.push_back(static_cast<int32_t>(mDrawing.mRanges.size()));
        if(mDrawing.mStencilAlways) mDrawing.PushStencilRange();
        return;
    }
    glNewList(list, GL_COMPILE);
    if(mDrawing.mColourKnown) glColor3f(mDrawing.mColour[0], mDrawing.mColour[1], mDrawing.mColour[2]);
    if(mDrawing.mStencilAlways) glStencilFunc(GL_ALWAYS, 1, 255);
}

void WADFile::EndDrawItems()
{
    if(!mDrawing.mRecording || !mDrawing.mItemOpen) return;
    if(!mDrawing.mEpilogueList) mDrawing.mEpilogueList = glGenLists(1);
    if(!mDrawing.mEpilogueList)
    {
        if(mDrawing.mCaptured) mDrawing.mItemOpen = false;
        return;
    }
    if(!mDrawing.mCaptured) glEndList();
    mDrawing.mItemOpen = false;
    glNewList(mDrawing.mEpilogueList, GL_COMPILE);
    // What follows (and the world's sprites) sees the colour the last item
    // of the whole drawing left, whichever items were called.
    if(mDrawing.mColourKnown) glColor3f(mDrawing.mColour[0], mDrawing.mColour[1], mDrawing.mColour[2]);
    if(mDrawing.mStencilAlways) glStencilFunc(GL_ALWAYS, 1, 255);
}

void WADFile::SetDrawColour(float r, float g, float b)
{
    if(!IsCapturingItem()) glColor3f(r, g, b);
    else if(mDrawing.mCaptureOpen) mDrawing.mCaptureColourInside = true;
    mDrawing.mColour[0] = r;
    mDrawing.mColour[1] = g;
    mDrawing.mColour[2] = b;
    mDrawing.mColourKnown = true;
}

void WADFile::ReassertDrawColour()
{
    if(mDrawing.mRecording && mDrawing.mColourKnown && !IsCapturingItem())
        glColor3f(mDrawing.mColour[0], mDrawing.mColour[1], mDrawing.mColour[2]);
}

void WADFile::GetViewPlanes(float planes[6][4])
{
    // The frustum's planes in map coordinates, from the current projection
    // and model-view: a point is inside a plane where a x + b y + c z + d >= 0.
    float projection[16], modelview[16], clip[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for(int c = 0; c < 4; c++)
        for(int r = 0; r < 4; r++)
        {
            float sum = 0.0f;
            for(int k = 0; k < 4; k++) sum += projection[k * 4 + r] * modelview[c * 4 + k];
            clip[c * 4 + r] = sum;
        }
    for(int p = 0; p < 6; p++)
    {
        const int axis = p / 2;
        const float sign = p % 2 ? -1.0f : 1.0f;
        for(int c = 0; c < 4; c++) planes[p][c] = clip[c * 4 + 3] + sign * clip[c * 4 + axis];
    }
}

bool WADFile::IsBoxInView(const float planes[6][4], const float* box)
{
    // Boxes widen by a unit, so a box only touching the frustum is kept.
    for(int p = 0; p < 6; p++)
    {
        const float* plane = planes[p];
        const float x = plane[0] > 0.0f ? box[3] + 1.0f : box[0] - 1.0f;
        const float y = plane[1] > 0.0f ? box[4] + 1.0f : box[1] - 1.0f;
        const float z = plane[2] > 0.0f ? box[5] + 1.0f : box[2] - 1.0f;
        if(plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0.0f) return false;
    }
    return true;
}

bool WADFile::IsBoxWhollyInView(const float planes[6][4], const float* box)
{
    for(int p = 0; p < 6; p++)
    {
        const float* plane = planes[p];
        const float x = plane[0] > 0.0f ? box[0] : box[3];
        const float y = plane[1] > 0.0f ? box[1] : box[4];
        const float z = plane[2] > 0.0f ? box[2] : box[5];
        if(plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0.0f) return false;
    }
    return true;
}

// Each captured item's box round its ranges with vertices (none: an empty
// box no view holds wholly).
void WADFile::BoxItemsRanges()
{
    WadDrawing& d = mDrawing;
    const size_t itemsTotal = d.mItemRangeStarts.size();
    d.mItemRangeBoxes.assign(itemsTotal * 6, 0.0f);
    for(size_t item = 0; item < itemsTotal; item++)
    {
        float* out = &d.mItemRangeBoxes[item * 6];
        for(int c = 0; c < 3; c++) out[c] = 1e30f, out[c + 3] = -1e30f;
        const size_t end = item + 1 < itemsTotal ? static_cast<size_t>(d.mItemRangeStarts[item + 1]) : d.mRanges.size();
        for(size_t r = static_cast<size_t>(d.mItemRangeStarts[item]); r < end; r++)
        {
            if(d.mRanges[r].count <= 0) continue;
            const float* box = &d.mRangeBoxes[r * 6];
            for(int c = 0; c < 3; c++) out[c] = std::min(out[c], box[c]), out[c + 3] = std::max(out[c + 3], box[c + 3]);
        }
    }
}

// What the items drawn and their order depend on: the view, the switches,
// the blending and depth state and the items' own generation.
WadDrawing::ViewKey WADFile::ReadViewKey() const
{
    WadDrawing::ViewKey key;
    glGetFloatv(GL_PROJECTION_MATRIX, key.projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, key.modelview);
    GLboolean depthWrites = GL_FALSE;
    GLint depthFunc = GL_LESS;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    key.state = static_cast<uint32_t>(xDrawEveryItem != 0) | static_cast<uint32_t>(xDrawWhatTheEyeSees != 0) << 1 |
                static_cast<uint32_t>(xGroupRangesByTexture != 0) << 2 |
                static_cast<uint32_t>(glIsEnabled(GL_BLEND) != 0) << 3 |
                static_cast<uint32_t>(gfx::AlphaTestDropsClear()) << 4 |
                static_cast<uint32_t>(glIsEnabled(GL_STENCIL_TEST) != 0) << 5 |
                (glIsEnabled(GL_DEPTH_TEST) ? WadDrawing::ViewKey::cxDepthTest : 0u) |
                (depthWrites ? WadDrawing::ViewKey::cxDepthWrites : 0u) |
                (static_cast<uint32_t>(depthFunc) & 0xffffu) << WadDrawing::ViewKey::cxDepthFuncShift;
    key.generation = mDrawing.mGeneration;
    return key;
}

void WADFile::CallVisibleItems()
{
    float planes[6][4];
    GetViewPlanes(planes);
    // The same view of the same items as the last frame: the same items in
    // the same order, drawn as they were cut then.
    const WadDrawing::ViewKey key = ReadViewKey();
    mDrawing.mSameView = mDrawing.mViewKnown && key == mDrawing.mLastView;
    mDrawing.mLastView = key;
    mDrawing.mViewKnown = true;
    if(!mDrawing.mSameView) FindVisibleItems(planes);
    DrawVisibleItems(planes);
}

void WADFile::FindVisibleItems(const float planes[6][4])
{
    std::vector<uint32_t>& visible = mDrawing.mVisible;
    visible.clear();
    mDrawing.mInFrustum = 0;
    mDrawing.mCalledSeeThrough = mDrawing.mNearestFirst = false;
    const size_t total = mDrawing.mItemLists.size();
    const bool asked =
        !xDrawEveryItem && xDrawWhatTheEyeSees && !mWorld.mWorldPolygonList && mDrawing.mItemFlags.size() == total;
    if(asked && mDrawing.mSight.mHasTree && !mDrawing.mSight.mListsPlaced) PlaceListsInLeaves();
    const bool sight = asked && SeeFromEye();
    if(xDrawEveryItem)
    {
        visible = mDrawing.mItemLists;
        mDrawing.mInFrustum = static_cast<int>(total);
    }
    else if(!sight)
    {
        for(size_t i = 0; i < total; i++)
            if(IsBoxInView(planes, &mDrawing.mItemBoxes[i * 6])) visible.push_back(mDrawing.mItemLists[i]);
        mDrawing.mInFrustum = static_cast<int>(visible.size());
    }
    else
    {
        // Of the lists the frustum holds, those of a sector the eye reached,
        // those drawn anywhere, and those in a direction past a leak; each
        // ranked by the nearest of its sectors.
        const WadSight& seen = mDrawing.mSight;
        std::vector<std::pair<int32_t, uint32_t>>& order = mDrawing.mOrder;
        order.clear();
        uint8_t seeThrough = 0;
        const size_t sectorsEnd = mDrawing.mItemSectors.size();
        for(size_t i = 0; i < total; i++)
        {
            const float* box = &mDrawing.mItemBoxes[i * 6];
            if(!IsBoxInView(planes, box)) continue;
            mDrawing.mInFrustum++;
            // A sector's items where it was seen (the leaves it was seen in,
            // walking the tree).
            int32_t rank = INT32_MAX;
            const float box2[4] = {box[0], box[1], box[3], box[4]};
            const size_t end = i + 1 < total ? static_cast<size_t>(mDrawing.mItemSectorStarts[i + 1]) : sectorsEnd;
            const bool placed = seen.mHasTree && seen.mListsPlaced && seen.mListPlaced[i];
            if(placed && seen.IsListCalled(i)) rank = seen.mListRank[i];
            for(size_t k = static_cast<size_t>(mDrawing.mItemSectorStarts[i]); k < end && !placed; k++)
            {
                const int sector = mDrawing.mItemSectors[k];
                if(seen.IsSeenNear(sector, box2)) rank = std::min(rank, seen.mRank[sector]);
            }
            // Walls alone: one of their lines must have shown in the walk.
            if(rank != INT32_MAX && (mDrawing.mItemFlags[i] & WadDrawing::cxItemWallsOnly) && seen.mHasTree)
            {
                const size_t linesEnd =
                    i + 1 < total ? static_cast<size_t>(mDrawing.mItemLineStarts[i + 1]) : mDrawing.mItemLines.size();
                bool shown = false;
                for(size_t k = static_cast<size_t>(mDrawing.mItemLineStarts[i]); k < linesEnd && !shown; k++)
                    shown = seen.IsLineSeen(mDrawing.mItemLines[k]);
                if(!shown) rank = INT32_MAX;
            }
            if(rank == INT32_MAX && !(mDrawing.mItemFlags[i] & WadDrawing::cxItemAnywhere) && !IsSeenInLeak(box))
                continue;
            seeThrough |= mDrawing.mItemFlags[i] & (WadDrawing::cxItemSeeThrough | WadDrawing::cxItemPartlyClear);
            order.push_back({rank, mDrawing.mItemLists[i]});
        }
        // Nearest first lets the depth test turn away what lies behind. Under
        // blending a partly clear texel blended over what was drawn before it
        // would change with the order, and so would a clear one the alpha
        // test keeps (it hides what is drawn behind it later): then the
        // drawing's own order stays. An opaque texel blends to itself.
        const bool ordered = (seeThrough & WadDrawing::cxItemPartlyClear) ||
                             ((seeThrough & WadDrawing::cxItemSeeThrough) && !gfx::AlphaTestDropsClear());
        mDrawing.mCalledSeeThrough = seeThrough != 0;
        mDrawing.mNearestFirst = !ordered || !glIsEnabled(GL_BLEND);
        if(mDrawing.mNearestFirst)
            std::stable_sort(order.begin(), order.end(),
                             [](const std::pair<int32_t, uint32_t>& a, const std::pair<int32_t, uint32_t>& b) {
                                 return a.first < b.first;
                             });
        for(const auto& [rank, list] : order) visible.push_back(list);
    }
}

void WADFile::DrawVisibleItems(const float planes[6][4])
{
    const std::vector<uint32_t>& visible = mDrawing.mVisible;
    mDrawing.mBufferDraws = 0;
    if(mDrawing.mPrologueList) glCallList(mDrawing.mPrologueList);
    if(mDrawing.mCaptured) DrawCapturedItems(visible, xDrawEveryItem ? nullptr : planes);
    else if(!visible.empty())
    {
        glListBase(0);
        glCallLists(static_cast<GLsizei>(visible.size()), GL_UNSIGNED_INT, visible.data());
    }
    if(mDrawing.mEpilogueList) glCallList(mDrawing.mEpilogueList);
}

namespace
{
// The box of a world polygon's points, and of the end of its normal marker
// when that is drawn.
void PolygonBox(const WorldPolygon* polygon, bool withMarker, float* box)
{
    box[0] = box[1] = box[2] = 1e30f;
    box[3] = box[4] = box[5] = -1e30f;
    auto grow = [box](float x, float y, float z) {
        box[0] = fminf(box[0], x), box[1] = fminf(box[1], y), box[2] = fminf(box[2], z);
        box[3] = fmaxf(box[3], x), box[4] = fmaxf(box[4], y), box[5] = fmaxf(box[5], z);
    };
    for(int k = 0; k < polygon->pointsTotal; k++)
        grow(polygon->points[k].mX, polygon->points[k].mY, polygon->points[k].mZ);
    if(withMarker)
    {
        grow(polygon->center.mX, polygon->center.mY, polygon->center.mZ);
        grow(polygon->center.mX + polygon->normal.mX * 12.0f, polygon->center.mY + polygon->normal.mY * 12.0f,
             polygon->center.mZ + polygon->normal.mZ * 12.0f);
    }
}
}

void WADFile::RenderBackground() { Render(); }

void WADFile::UploadShaderData(bool setSamplers)
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display || !display->mActiveProgram || !mCache.mTextureAtlas || !mCache.mCompressedTextureList) return;
    int program = static_cast<int>(display->mActiveProgram);
    int total = mCache.mCompressedTextureList->GetListSize();
    ShaderUniform1i(program, total, "uTotalTextures");
    float W = static_cast<float>(mCache.mTextureAtlas->GetWidthSafe()),
          H = static_cast<float>(mCache.mTextureAtlas->GetHeightSafe());
    int i = 0;
    for(AmberBitmap* image = static_cast<AmberBitmap*>(mCache.mCompressedTextureList->PushIterator()); image;
        image = static_cast<AmberBitmap*>(mCache.mCompressedTextureList->AutoIterate()), i++)
    {
        if(!mCache.mAtlasPositions) continue;
        float px = mCache.mAtlasPositions[i].mX, py = mCache.mAtlasPositions[i].mY;
        float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
        ShaderUniform4fArg(program, px / W, px / W + w / W, py / H, py / H + h / H, "uClamps[%i]", i);
    }
    if(setSamplers)
    {
        ShaderUniform1i(program, 0, "xTexSampler");
        ShaderUniform1i(program, 1, "xLghSampler");
    }
}

void WADFile::CompileVertexData()
{
    mDrawing.mTrianglesTotal = 0;
    if(!mWorld.mWorldPolygonList) return;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
        mDrawing.mTrianglesTotal += polygon->GetTriangleCount();
    size_t floats = static_cast<size_t>(mDrawing.mTrianglesTotal) * 3 * 8;
    float* data = static_cast<float*>(malloc(floats ? floats * sizeof(float) : sizeof(float)));
    if(!data) return;
    int cursor = 0;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
        polygon->PopulateTriangleData(cursor, data);

    GLuint array = 0, buffer = 0;
    aglGenVertexArrays(1, &array);
    aglBindVertexArray(array);
    aglGenBuffers(1, &buffer);
    aglBindBuffer(GL_ARRAY_BUFFER, buffer);
    aglBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), data, GL_STATIC_DRAW);
    const GLsizei stride = 32;
    aglClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(0));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(12));
    if(xRenderLightmaps)
    {
        aglClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(24));
        aglClientActiveTexture(GL_TEXTURE0);
    }
    aglBindVertexArray(0);
    aglBindBuffer(GL_ARRAY_BUFFER, 0);
    mDrawing.mVertexArray = array;
    mDrawing.mVertexBuffer = buffer;
    free(data);
}

void WADFile::RenderEverything()
{
    UploadShaderData(true);
    aglActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
    if(mCache.mTextureAtlas) mCache.mTextureAtlas->Bind();
    aglActiveTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    if(mCache.mLightmapAtlas) mCache.mLightmapAtlas->Bind();
    if(mWorld.mWorldPolygonList)
    {
        for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
            polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
        {
            if(mTextures.rSkyTexture && polygon->rTexture == mTextures.rSkyTexture) continue;
            if((!polygon->rTexture || !polygon->lightmap) && !mCache.mTextureAtlas && !mCache.mLightmapAtlas) continue;
            float box[6];
            PolygonBox(polygon, true, box);
            BeginDrawItem(box);
            if(!mCache.mTextureAtlas && polygon->rTexture)
            {
                aglActiveTexture(GL_TEXTURE0);
                polygon->rTexture->Bind();
            }
            if(!mCache.mLightmapAtlas && polygon->lightmap)
            {
                aglActiveTexture(GL_TEXTURE1);
                polygon->lightmap->Bind();
            }
            float third = mCache.mTextureAtlas ? polygon->textureSlot + 0.1f : 0.0f;
            glBegin(GL_POLYGON);
            for(int k = 0; k < polygon->pointsTotal; k++)
            {
                aglMultiTexCoord3f(GL_TEXTURE0, polygon->texCoords[k].mX, polygon->texCoords[k].mY, third);
                aglMultiTexCoord2f(GL_TEXTURE1, polygon->lightmapCoords[k].mX, polygon->lightmapCoords[k].mY);
                glVertex3f(polygon->points[k].mX, polygon->points[k].mY, polygon->points[k].mZ);
            }
            glEnd();
            aglActiveTexture(GL_TEXTURE0);
            glDisable(GL_TEXTURE_2D);
            glBegin(GL_LINES);
            glVertex3f(polygon->center.mX, polygon->center.mY, polygon->center.mZ);
            glVertex3f(polygon->center.mX + polygon->normal.mX * 12.0f, polygon->center.mY + polygon->normal.mY * 12.0f,
                       polygon->center.mZ + polygon->normal.mZ * 12.0f);
            glEnd();
            glEnable(GL_TEXTURE_2D);
        }
        EndDrawItems();
    }
    aglActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    aglActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void WADFile::RenderFullbright()
{
    UploadShaderData(false);
    if(mCache.mTextureAtlas) mCache.mTextureAtlas->Bind();
    if(!mWorld.mWorldPolygonList) return;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
    {
        if(!polygon->rTexture && !mCache.mTextureAtlas) continue;
        if(mTextures.rSkyTexture && polygon->rTexture == mTextures.rSkyTexture) continue;
        float box[6];
        PolygonBox(polygon, false, box);
        BeginDrawItem(box);
        if(!mCache.mTextureAtlas) polygon->rTexture->Bind();
        if(polygon->pointsTotal < 3) continue;
        float third = mCache.mTextureAtlas ? polygon->textureSlot + 0.1f : 0.0f;
        glBegin(polygon->pointsTotal == 3 ? GL_TRIANGLES : (polygon->pointsTotal == 4 ? GL_QUADS : GL_POLYGON));
        for(int k = 0; k < polygon->pointsTotal; k++)
        {
            glTexCoord3f(polygon->texCoords[k].mX, polygon->texCoords[k].mY, third);
            glVertex3f(polygon->points[k].mX, polygon->points[k].mY, polygon->points[k].mZ);
        }
        glEnd();
    }
    EndDrawItems();
}

void WADFile::RenderLightmaps()
{
    if(mCache.mLightmapAtlas) mCache.mLightmapAtlas->Bind();
    if(!mWorld.mWorldPolygonList) return;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
    {
        if(!polygon->lightmap && !mCache.mLightmapAtlas) continue;
        float box[6];
        PolygonBox(polygon, false, box);
        BeginDrawItem(box);
        if(!mCache.mLightmapAtlas) polygon->lightmap->Bind();
        if(polygon->pointsTotal < 3) continue;
        glBegin(polygon->pointsTotal == 3 ? GL_TRIANGLES : (polygon->pointsTotal == 4 ? GL_QUADS : GL_POLYGON));
        for(int k = 0; k < polygon->pointsTotal; k++)
        {
            glTexCoord2f(polygon->lightmapCoords[k].mX, polygon->lightmapCoords[k].mY);
            glVertex3f(polygon->points[k].mX, polygon->points[k].mY, polygon->points[k].mZ);
        }
        glEnd();
    }
    EndDrawItems();
}

void WADFile::RenderWireframes()
{
    glColor3f(0.0f, 1.0f, 0.0f);
    glDisable(GL_TEXTURE_2D);
    if(mWorld.mWorldPolygonList)
    {
        for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
            polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
        {
            glBegin(GL_LINE_LOOP);
            for(int k = 0; k < polygon->pointsTotal; k++)
                glVertex3f(polygon->points[k].mX, polygon->points[k].mY, polygon->points[k].mZ);
            glEnd();
        }
    }
    glEnable(GL_TEXTURE_2D);
}

void WADFile::DrawFlatFace(WAD_FloorPoly* polygon, AmberBitmap* image, const QuillmossColor* colours, bool floor)
{
    const bool sectorValid = polygon->sector >= 0 && polygon->sector < mMap.mSectorsTotal;
    const float b = sectorValid ? mMap.mSectors[polygon->sector].lightlevel / 255.0f : 1.0f;
    SetSkyboxStencilState(image == mTextures.rSkyTexture);
    if(sectorValid) SetDrawColour(b * b, b * b, b * b);
    DrawBind(image);
    float panX = 0.0f, panY = 0.0f;
    if(sectorValid)
    {
        const UDMFSector& s = mMap.mSectors[polygon->sector];
        panX = static_cast<float>(floor ? s.xpanningfloor : s.xpanningceiling);
        panY = static_cast<float>(floor ? s.ypanningfloor : s.ypanningceiling);
    }
    ReassertDrawColour();
    DrawBegin(GL_POLYGON);
    for(int j = 0; j < polygon->verticesTotal; j++)
    {
        int k = floor ? j : polygon->verticesTotal - 1 - j;
        const UDMFVertex& v = polygon->vertices[k];
        if(colours) SetDrawColour(colours[k].r, colours[k].g, colours[k].b);
        DrawTexCoord((v.x + panX) / 64.0f, (v.y + panY) / 64.0f);
        float z = floor ? (v.hasZFloor ? v.zfloor : polygon->heightFloor)
                        : (v.hasZCeiling ? v.zceiling : polygon->heightCeiling);
        DrawVertex(v.x, v.y, z);
    }
    DrawEnd();
}

namespace
{
// A floor polygon whose faces may be drawn apart from each other: each face
// sets its own colour (its sector's light, or a colour a vertex) whatever
// came before; level flats (a slope may rise past the eye); no 3D floors
// (drawn between its faces and the next polygon's).
bool IsPlainFlat(const WAD_FloorPoly* polygon, int sectorsTotal)
{
    const bool lit = polygon->sector >= 0 && polygon->sector < sectorsTotal;
    if(!lit && (!polygon->floorColors || !polygon->ceilingColors)) return false;
    if(polygon->floors3DTotal > 0 && polygon->floors3DSectors) return false;
    for(int j = 0; j < polygon->verticesTotal; j++)
        if(polygon->vertices[j].hasZFloor || polygon->vertices[j].hasZCeiling) return false;
    return true;
}
}

void WADFile::RenderPrimitive()
{
    glEnable(GL_TEXTURE_2D);
    SetDrawColour(1.0f, 1.0f, 1.0f);
    if(!mFloors.mIsPrecached) return;
    if(mSkybox) SetupSkyboxStencil();
    RenderPrimitiveFloors();
    SetDrawColour(1.0f, 1.0f, 1.0f);
    DrawTexturing(true);
    for(int w = 0; w < mWalls.mWallPolysTotal && mWalls.mWallPolys; w++) RenderPrimitiveWall(w);
    EndDrawItems();
    if(mSkybox) DeactivateSkyboxStencil();
}

// The floor polygons, each a draw item. Plain floor polygons wait until
// their run's list closes, then draw floors first and ceilings after (see
// xGroupFlatsByFace).
void WADFile::RenderPrimitiveFloors()
{
    const bool apart = xGroupFlatsByFace && glIsEnabled(GL_CULL_FACE);
    std::vector<WAD_FloorPoly*> waiting;
    for(int f = 0; f < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; f++)
    {
        WAD_FloorPoly* polygon = &mFloors.mFloorPolys[f];
        if(!polygon->vertices) continue;
        float box[6];
        FloorPolygonBox(polygon, box);
        // A new run opens a new list: what waits belongs to the one before.
        const int sector = polygon->sector >= 0 && polygon->sector < mMap.mSectorsTotal ? polygon->sector : -1;
        if(NextItemOpensRun(sector)) DrawWaitingFlats(waiting);
        BeginDrawItem(box, sector, mDrawing.mRecording ? FloorPolygonCover(polygon) : WadSight::cxTexelsPartlyClear);
        if(apart && IsPlainFlat(polygon, mMap.mSectorsTotal))
        {
            waiting.push_back(polygon);
            continue;
        }
        DrawWaitingFlats(waiting);
        if(polygon->rFloorImage) DrawFlatFace(polygon, polygon->rFloorImage, polygon->floorColors, true);
        if(polygon->rCeilingImage) DrawFlatFace(polygon, polygon->rCeilingImage, polygon->ceilingColors, false);
        Render3DFloor(polygon);
    }
    DrawWaitingFlats(waiting);
}

// The box round a floor polygon: its floor and ceiling at each vertex, and
// its 3D floors' flats.
void WADFile::FloorPolygonBox(const WAD_FloorPoly* polygon, float box[6]) const
{
    const float start[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    std::copy(start, start + 6, box);
    auto grow = [box](float x, float y, float z) {
        box[0] = fminf(box[0], x), box[1] = fminf(box[1], y), box[2] = fminf(box[2], z);
        box[3] = fmaxf(box[3], x), box[4] = fmaxf(box[4], y), box[5] = fmaxf(box[5], z);
    };
    for(int j = 0; j < polygon->verticesTotal; j++)
    {
        const UDMFVertex& v = polygon->vertices[j];
        grow(v.x, v.y, v.hasZFloor ? v.zfloor : polygon->heightFloor);
        grow(v.x, v.y, v.hasZCeiling ? v.zceiling : polygon->heightCeiling);
        for(int k = 0; k < polygon->floors3DTotal && polygon->floors3DSectors && mMap.mSectors; k++)
        {
            const int c = polygon->floors3DSectors[k];
            if(c < 0 || c >= mMap.mSectorsTotal) continue;
            grow(v.x, v.y, static_cast<float>(mMap.mSectors[c].heightceiling));
            grow(v.x, v.y, static_cast<float>(mMap.mSectors[c].heightfloor));
        }
    }
}

// How clear the texels of a floor polygon's flats are, its 3D floors' among them.
uint8_t WADFile::FloorPolygonCover(const WAD_FloorPoly* polygon)
{
    uint8_t cover = std::max(KnownTexelCover(polygon->rFloorImage), KnownTexelCover(polygon->rCeilingImage));
    for(int k = 0; k < polygon->floors3DTotal && polygon->floors3DSectors && mMap.mSectors; k++)
    {
        const int c = polygon->floors3DSectors[k];
        if(c < 0 || c >= mMap.mSectorsTotal) continue;
        cover = std::max({cover, KnownTexelCover(GetFlatTexture(mMap.mSectors[c].textureceiling)),
                          KnownTexelCover(GetFlatTexture(mMap.mSectors[c].texturefloor))});
    }
    return cover;
}

// The plain floor polygons waiting: all their floors, then all their
// ceilings, leaving the colour the faces drawn in turn would leave.
void WADFile::DrawWaitingFlats(std::vector<WAD_FloorPoly*>& waiting)
{
    if(waiting.empty()) return;
    for(WAD_FloorPoly* polygon : waiting)
        if(polygon->rFloorImage) DrawFlatFace(polygon, polygon->rFloorImage, polygon->floorColors, true);
    for(WAD_FloorPoly* polygon : waiting)
        if(polygon->rCeilingImage) DrawFlatFace(polygon, polygon->rCeilingImage, polygon->ceilingColors, false);
    // The colour the faces drawn in turn would leave: that of the last
    // polygon's last face, its last vertex's or its sector's light.
    for(auto it = waiting.rbegin(); it != waiting.rend(); ++it)
    {
        const WAD_FloorPoly* last = *it;
        const bool ceiling = last->rCeilingImage != nullptr;
        if(!ceiling && !last->rFloorImage) continue;
        const QuillmossColor* colours = ceiling ? last->ceilingColors : last->floorColors;
        float c[3];
        if(colours)
        {
            const QuillmossColor& v = colours[ceiling ? 0 : last->verticesTotal - 1];
            c[0] = v.r, c[1] = v.g, c[2] = v.b;
        }
        else
            c[0] = c[1] = c[2] =
                mMap.mSectors[last->sector].lightlevel / 255.0f * (mMap.mSectors[last->sector].lightlevel / 255.0f);
        if(mDrawing.mColour[0] != c[0] || mDrawing.mColour[1] != c[1] || mDrawing.mColour[2] != c[2])
            SetDrawColour(c[0], c[1], c[2]);
        break;
    }
    waiting.clear();
}

// One wall polygon, a draw item: textured in its sector's light (the sky
// through the stencil), or magenta without a texture.
void WADFile::RenderPrimitiveWall(int w)
{
    const WAD_WallPoly& wall = mWalls.mWallPolys[w];
    const float box[6] = {fminf(wall.x1, wall.x2), fminf(wall.y1, wall.y2), fminf(wall.top, wall.bottom),
                          fmaxf(wall.x1, wall.x2), fmaxf(wall.y1, wall.y2), fmaxf(wall.top, wall.bottom)};
    const bool walled = !wall.is3DFloorWall && wall.sector >= 0 && wall.sector < mMap.mSectorsTotal;
    BeginDrawItem(box, walled ? wall.sector : -1,
                  mDrawing.mRecording ? KnownTexelCover(wall.rImage) : WadSight::cxTexelsPartlyClear, w);
    if(!wall.rImage)
    {
        DrawTexturing(false);
        SetDrawColour(1.0f, 0.0f, 1.0f);
        ReassertDrawColour();
        DrawBegin(GL_QUADS);
        DrawVertex(wall.x1, wall.y1, wall.top);
        DrawVertex(wall.x2, wall.y2, wall.top);
        DrawVertex(wall.x2, wall.y2, wall.bottom);
        DrawVertex(wall.x1, wall.y1, wall.bottom);
        DrawEnd();
        DrawTexturing(true);
        SetDrawColour(1.0f, 1.0f, 1.0f);
        return;
    }
    DrawBind(wall.rImage);
    float W = wall.trueWidth, H = wall.trueHeight;
    float L = sqrtf((wall.x2 - wall.x1) * (wall.x2 - wall.x1) + (wall.y2 - wall.y1) * (wall.y2 - wall.y1));
    float u1 = W > 0.0f ? wall.offsetX / W : 0.0f, u2 = W > 0.0f ? L / W + wall.offsetX / W : 1.0f;
    float vt = 1.0f, vb = 0.0f;
    if(H > 0.0f && wall.isBottomPegged)
    {
        vt = wall.offsetY / H + (wall.top - wall.bottom) / H + 1.0f;
        vb = wall.offsetY / H + 1.0f;
    }
    else if(H > 0.0f)
    {
        vt = wall.offsetY / H;
        vb = wall.offsetY / H - (wall.top - wall.bottom) / H;
    }
    SetSkyboxStencilState(wall.rImage == mTextures.rSkyTexture);
    if(wall.sector >= 0 && wall.sector < mMap.mSectorsTotal)
    {
        float b = mMap.mSectors[wall.sector].lightlevel / 255.0f;
        SetDrawColour(b * b, b * b, b * b);
    }
    ReassertDrawColour();
    DrawBegin(GL_QUADS);
    DrawTexCoord(u1, vt);
    DrawVertex(wall.x1, wall.y1, wall.top);
    DrawTexCoord(u2, vt);
    DrawVertex(wall.x2, wall.y2, wall.top);
    DrawTexCoord(u2, vb);
    DrawVertex(wall.x2, wall.y2, wall.bottom);
    DrawTexCoord(u1, vb);
    DrawVertex(wall.x1, wall.y1, wall.bottom);
    DrawEnd();
    DrawStencilAlways();
    mDrawing.mStencilAlways = true;
}

// The top face runs through the vertices in order and faces up like a floor;
// the bottom face runs backwards and faces down like a ceiling, so with front
// faces culled each is seen from its own side.
void WADFile::Render3DFloor(WAD_FloorPoly* polygon)
{
    if(!polygon || !polygon->vertices || polygon->verticesTotal < 3 || !polygon->floors3DSectors) return;
    for(int k = 0; k < polygon->floors3DTotal; k++)
    {
        int c = polygon->floors3DSectors[k];
        if(c < 0 || c >= mMap.mSectorsTotal || !mMap.mSectors) continue;
        const UDMFSector& control = mMap.mSectors[c];
        for(int side = 0; side < 2; side++)
        {
            bool top = side == 0;
            AmberBitmap* image = GetFlatTexture(top ? control.textureceiling : control.texturefloor);
            SetSkyboxStencilState(image && image == mTextures.rSkyTexture);
            if(!image) continue;
            DrawBind(image);
            float z = static_cast<float>(top ? control.heightceiling : control.heightfloor);
            ReassertDrawColour();
            DrawBegin(GL_POLYGON);
            for(int j = 0; j < polygon->verticesTotal; j++)
            {
                const UDMFVertex& v = polygon->vertices[top ? j : polygon->verticesTotal - 1 - j];
                DrawTexCoord(v.x / 64.0f, v.y / 64.0f);
                DrawVertex(v.x, v.y, z);
            }
            DrawEnd();
        }
    }
}

// ---- The floor and wall drawing, to the GL or captured ----------------------------------------
void WADFile::DrawBegin(uint32_t mode)
{
    if(!IsCapturingItem())
    {
        glBegin(mode);
        return;
    }
    mDrawing.mCaptureMode = mode;
    mDrawing.mCaptureOpen = true;
    mDrawing.mCaptureColourInside = false;
    mDrawing.mCaptureFirst = static_cast<int32_t>(mDrawing.mCapturedVertices.size() / WadDrawing::cxCapturedFloats);
}

void WADFile::DrawTexCoord(float u, float v)
{
    if(!IsCapturingItem())
    {
        glTexCoord2f(u, v);
        return;
    }
    mDrawing.mCaptureTexCoord[0] = u;
    mDrawing.mCaptureTexCoord[1] = v;
}

void WADFile::DrawVertex(float x, float y, float z)
{
    if(!IsCapturingItem())
    {
        glVertex3f(x, y, z);
        return;
    }
    const float* c = mDrawing.mColour;
    const float vertex[WadDrawing::cxCapturedFloats] = {
        x, y, z, mDrawing.mCaptureTexCoord[0], mDrawing.mCaptureTexCoord[1], c[0], c[1], c[2]};
    mDrawing.mCapturedVertices.insert(mDrawing.mCapturedVertices.end(), vertex, vertex + WadDrawing::cxCapturedFloats);
}

void WADFile::DrawEnd()
{
    if(!IsCapturingItem())
    {
        glEnd();
        return;
    }
    mDrawing.mCaptureOpen = false;
    const int32_t count =
        static_cast<int32_t>(mDrawing.mCapturedVertices.size() / WadDrawing::cxCapturedFloats) - mDrawing.mCaptureFirst;
    if(count <= 0) return;
    uint8_t flags = mDrawing.mCaptureTexturing ? WadDrawing::cxRangeTextured : 0;
    if(!mDrawing.mCaptureColourInside) flags |= WadDrawing::cxRangeOneColour;
    const float* first =
        &mDrawing.mCapturedVertices[static_cast<size_t>(mDrawing.mCaptureFirst) * WadDrawing::cxCapturedFloats];
    float box[6] = {first[0], first[1], first[2], first[0], first[1], first[2]};
    for(int32_t k = 1; k < count; k++)
        for(int c = 0; c < 3; c++)
        {
            const float v = first[k * WadDrawing::cxCapturedFloats + c];
            box[c] = fminf(box[c], v), box[c + 3] = fmaxf(box[c + 3], v);
        }
    mDrawing.mRangeBoxes.insert(mDrawing.mRangeBoxes.end(), box, box + 6);
    mDrawing.mRanges.push_back({mDrawing.mCaptureFirst, count, mDrawing.mCaptureMode, mDrawing.mCaptureTexture, flags});
}

void WADFile::DrawBind(AmberBitmap* image)
{
    if(!IsCapturingItem()) image->Bind();
    else mDrawing.mCaptureTexture = image->GetGLTextureHandle();
}

void WADFile::DrawTexturing(bool on)
{
    if(IsCapturingItem()) mDrawing.mCaptureTexturing = on;
    else if(on) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
}

void WADFile::DrawStencilAlways()
{
    if(!IsCapturingItem())
    {
        glStencilFunc(GL_ALWAYS, 1, 255);
        return;
    }
    // On the item's last range when it is the primitive just drawn.
    const size_t first = static_cast<size_t>(mDrawing.mItemRangeStarts.back());
    if(mDrawing.mRanges.size() > first &&
       mDrawing.mRanges.back().first + mDrawing.mRanges.back().count ==
           static_cast<int32_t>(mDrawing.mCapturedVertices.size() / WadDrawing::cxCapturedFloats))
        mDrawing.mRanges.back().flags |= WadDrawing::cxRangeStencilAfter;
    else mDrawing.PushStencilRange();
}

namespace
{
// The primitives drawn as lists of triangles.
bool IsCutIntoTriangles(uint32_t mode)
{
    return mode == GL_POLYGON || mode == GL_QUADS || mode == GL_TRIANGLE_FAN || mode == GL_TRIANGLES;
}

// How many indices a primitive of n vertices is cut into.
size_t CutIndexCount(uint32_t mode, uint32_t n)
{
    if(mode == GL_QUADS) return static_cast<size_t>(n / 4) * 6;
    if(mode == GL_TRIANGLES) return static_cast<size_t>(n / 3) * 3;
    return n >= 3 ? static_cast<size_t>(n - 2) * 3 : 0;
}

// A primitive's vertices first to first + n - 1 as triangles, in the order
// the software GL cuts it: a polygon (i + 1, i + 2, 0), quads (0, 1, 3) and
// (1, 2, 3), a fan (0, i + 1, i + 2).
void CutIntoTriangles(uint32_t mode, uint32_t f, uint32_t n, uint32_t* out)
{
    if(mode == GL_POLYGON)
        for(uint32_t i = 0; i + 2 < n; i++) *out++ = f + i + 1, *out++ = f + i + 2, *out++ = f;
    else if(mode == GL_QUADS)
        for(uint32_t i = 0; i + 3 < n; i += 4)
            *out++ = f + i, *out++ = f + i + 1, *out++ = f + i + 3, *out++ = f + i + 1, *out++ = f + i + 2,
            *out++ = f + i + 3;
    else if(mode == GL_TRIANGLE_FAN)
        for(uint32_t i = 0; i + 2 < n; i++) *out++ = f, *out++ = f + i + 1, *out++ = f + i + 2;
    else
        for(uint32_t i = 0; i + 2 < n; i += 3) *out++ = f + i, *out++ = f + i + 1, *out++ = f + i + 2;
}
}

void WADFile::DrawCapturedItems(const std::vector<uint32_t>& items, const float (*planes)[4])
{
    WadDrawing& d = mDrawing;
    if(items.empty() || d.mRanges.empty()) return;
    if(!d.mSameView || !d.mCutKnown)
    {
        d.mAnyCalled = false;
        d.mLastCalled = 0;
        CollectCalledRanges(items, planes, d.mAnyCalled, d.mLastCalled);
        if(xGroupRangesByTexture && d.mNearestFirst) GroupCalledRangesByTexture();
        CutCalledRangesIntoTriangles();
        d.mCutKnown = true;
        d.mIndicesSent = false;
    }
    DrawCutRanges(d.mAnyCalled, d.mLastCalled);
}

// The ranges of the items called that the view holds, in the items' order,
// and the texture the last item called binds (anyCalled: one does).
void WADFile::CollectCalledRanges(const std::vector<uint32_t>& items, const float (*planes)[4], bool& anyCalled,
                                  uint32_t& lastCalled)
{
    WadDrawing& d = mDrawing;
    // With the stencil test off the function set after each wall changes no
    // pixel: the list after the items leaves it as the last wall would.
    const bool stencil = glIsEnabled(GL_STENCIL_TEST);
    // The ranges called, in the items' order; cxStencilMark where the
    // stencil function is set to always pass.
    std::vector<uint32_t>& called = d.mCalledRanges;
    called.clear();
    anyCalled = false;
    lastCalled = 0;
    const size_t itemsTotal = d.mItemRangeStarts.size();
    if(planes && d.mItemRangeBoxes.size() != itemsTotal * 6) BoxItemsRanges();
    for(uint32_t id : items)
    {
        const size_t item = static_cast<size_t>(id) - 1;
        if(item >= itemsTotal) continue;
        const size_t end = item + 1 < itemsTotal ? static_cast<size_t>(d.mItemRangeStarts[item + 1]) : d.mRanges.size();
        // An item whose ranges lie wholly inside the view keeps them all.
        const bool inside = !planes || IsBoxWhollyInView(planes, &d.mItemRangeBoxes[item * 6]);
        for(size_t r = static_cast<size_t>(d.mItemRangeStarts[item]); r < end; r++)
        {
            const WadDrawing::Range& range = d.mRanges[r];
            if(range.count > 0 && (range.flags & WadDrawing::cxRangeTextured))
                lastCalled = range.texture, anyCalled = true;
            // A primitive wholly outside the view leaves no fragment: left out,
            // the rest keep their order.
            if(range.count > 0 && (inside || IsBoxInView(planes, &d.mRangeBoxes[r * 6])))
                called.push_back(static_cast<uint32_t>(r));
            if(stencil && (range.flags & WadDrawing::cxRangeStencilAfter)) called.push_back(WadDrawing::cxStencilMark);
        }
    }
}

void WADFile::CutCalledRangesIntoTriangles()
{
    WadDrawing& d = mDrawing;
    const std::vector<uint32_t>& called = d.mCalledRanges;
    // Each batch of one texture and one kind of colour becomes one list of
    // triangles, each primitive's triangles in the order the software GL
    // cuts it into (so the same triangles, the same pixels); a primitive of
    // another kind is drawn alone as it was sent.
    std::vector<WadDrawing::Op>& ops = d.mOps;
    std::vector<uint32_t>& indices = d.mIndices;
    ops.clear();
    indices.clear();
    for(uint32_t r : called)
    {
        if(r == WadDrawing::cxStencilMark)
        {
            ops.push_back({WadDrawing::Op::cxStencil, 0, 0, 0, false, false});
            continue;
        }
        const WadDrawing::Range& range = d.mRanges[r];
        const bool withTexture = range.flags & WadDrawing::cxRangeTextured;
        const bool oneColour = range.flags & WadDrawing::cxRangeOneColour;
        const uint32_t texture = withTexture ? range.texture : 0;
        const uint32_t f = static_cast<uint32_t>(range.first), n = static_cast<uint32_t>(range.count);
        if(!IsCutIntoTriangles(range.mode))
        {
            ops.push_back({range.mode, static_cast<uint32_t>(range.first), n, texture, withTexture, oneColour});
            continue;
        }
        if(ops.empty() || ops.back().mode != GL_TRIANGLES || ops.back().texture != texture ||
           ops.back().textured != withTexture || ops.back().oneColour != oneColour)
            ops.push_back({GL_TRIANGLES, static_cast<uint32_t>(indices.size()), 0, texture, withTexture, oneColour});
        const size_t before = indices.size();
        indices.resize(before + CutIndexCount(range.mode, n));
        CutIntoTriangles(range.mode, f, n, indices.data() + before);
        ops.back().count += static_cast<uint32_t>(indices.size() - before);
    }
}

// The cut ranges drawn, the GL left as the items' lists leave it.
void WADFile::DrawCutRanges(bool anyCalled, uint32_t lastCalled)
{
    WadDrawing& d = mDrawing;
    std::vector<WadDrawing::Op>& ops = d.mOps;
    std::vector<uint32_t>& indices = d.mIndices;
    int32_t arrayBuffer = 0, clientUnit = GL_TEXTURE0;
    PointArraysAtCapture(arrayBuffer, clientUnit);
    GLint elementBuffer = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
    const char* indexBase = reinterpret_cast<const char*>(indices.data());
    if(d.mItemBuffer && !indices.empty())
    {
        if(!d.mIndexBuffer)
        {
            GLuint buffer = 0;
            aglGenBuffers(1, &buffer);
            d.mIndexBuffer = buffer;
        }
        if(d.mIndexBuffer)
        {
            aglBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.mIndexBuffer);
            if(!d.mIndicesSent)
                aglBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                              indices.data(), GL_STREAM_DRAW);
            d.mIndicesSent = true;
            indexBase = nullptr;
        }
    }
    if(indexBase && elementBuffer) aglBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // A range whose colour was set for the whole primitive takes it from a
    // vertex unblended (flat shading), as the GL takes such a colour:
    // interpolated, the software GL can round it a step apart. A colour set
    // at each vertex is interpolated, as it was sent.
    GLint shadeModel = GL_SMOOTH;
    glGetIntegerv(GL_SHADE_MODEL, &shadeModel);
    const bool smooth = shadeModel == GL_SMOOTH;
    bool flat = false, texturing = true, bound = false;
    uint32_t texture = 0;
    for(const WadDrawing::Op& op : ops)
    {
        if(op.mode == WadDrawing::Op::cxStencil)
        {
            glStencilFunc(GL_ALWAYS, 1, 255);
            continue;
        }
        if(op.textured != texturing)
        {
            if(op.textured) glEnable(GL_TEXTURE_2D);
            else glDisable(GL_TEXTURE_2D);
            texturing = op.textured;
        }
        if(smooth && op.oneColour != flat)
        {
            glShadeModel(op.oneColour ? GL_FLAT : GL_SMOOTH);
            flat = op.oneColour;
        }
        if(op.textured && (!bound || op.texture != texture))
        {
            glBindTexture(GL_TEXTURE_2D, op.texture);
            texture = op.texture;
            bound = true;
        }
        if(op.mode == GL_TRIANGLES)
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.count), GL_UNSIGNED_INT,
                           indexBase + static_cast<size_t>(op.first) * sizeof(uint32_t));
        else glDrawArrays(op.mode, static_cast<GLint>(op.first), static_cast<GLsizei>(op.count));
        d.mBufferDraws++;
    }
    // What follows finds bound the texture the last item called would have left.
    if(anyCalled && (!bound || texture != lastCalled)) glBindTexture(GL_TEXTURE_2D, lastCalled);
    if(!texturing) glEnable(GL_TEXTURE_2D);
    if(flat) glShadeModel(GL_SMOOTH);
    if(static_cast<GLuint>(elementBuffer) != (indexBase ? 0u : d.mIndexBuffer))
        aglBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
    RestoreArraysAfterCapture(arrayBuffer, clientUnit);
}

// Drawn nearest first, every fragment that stays is the nearest one at its
// pixel, whatever the order, but for two at one depth: there the later one
// wins. Two fragments at one pixel lie on one ray, so at one depth they lie
// within the depth buffer's step at that distance of each other, and the
// boxes of their primitives, each widened by that step (and a unit), meet.
// So a range may move ahead of ranges whose widened boxes it does not meet,
// to join the last batch of its texture and kind: fewer texture changes,
// the same pixels. Runs between stencil settings stay apart.
void WADFile::GroupCalledRangesByTexture()
{
    WadDrawing& d = mDrawing;
    std::vector<uint32_t>& called = d.mCalledRanges;
    // This frame's view and depth state, as read for it.
    const WadDrawing::ViewKey& key = d.mLastView;
    const uint32_t depthFunc = key.state >> WadDrawing::ViewKey::cxDepthFuncShift;
    if(called.size() < 3 || !(key.state & WadDrawing::ViewKey::cxDepthTest) ||
       !(key.state & WadDrawing::ViewKey::cxDepthWrites) || (depthFunc != GL_LEQUAL && depthFunc != GL_LESS))
        return;
    const float* view = key.modelview;
    const float* projection = key.projection;
    // A perspective projection: window depth goes as c / z, and one step of
    // the 24-bit buffer spans z * z * 2 / (|c| * 2^24) at eye depth z.
    if(projection[11] == 0.0f || projection[15] != 0.0f || projection[14] == 0.0f) return;
    const float stepPerSquare = 2.0f / (std::fabs(projection[14]) * 16777216.0f);
    std::vector<float>& wide = d.mWideBoxes;
    wide.resize(called.size() * 6);
    for(size_t i = 0; i < called.size(); i++)
    {
        if(called[i] == WadDrawing::cxStencilMark) continue;
        const float* box = &d.mRangeBoxes[static_cast<size_t>(called[i]) * 6];
        float centre[3], half[3];
        for(int c = 0; c < 3; c++) centre[c] = (box[c] + box[c + 3]) * 0.5f, half[c] = (box[c + 3] - box[c]) * 0.5f;
        const float z = std::fabs(view[2] * centre[0] + view[6] * centre[1] + view[10] * centre[2] + view[14]) +
                        std::fabs(view[2]) * half[0] + std::fabs(view[6]) * half[1] + std::fabs(view[10]) * half[2];
        // Four steps for the rounding of depths across a triangle.
        const float margin = 1.0f + 4.0f * z * z * stepPerSquare;
        for(int c = 0; c < 3; c++) wide[i * 6 + c] = box[c] - margin, wide[i * 6 + c + 3] = box[c + 3] + margin;
    }
    auto meet = [](const float* a, const float* b) {
        return a[0] <= b[3] && b[0] <= a[3] && a[1] <= b[4] && b[1] <= a[4] && a[2] <= b[5] && b[2] <= a[5];
    };
    // Batches: their kind, the union of their members' widened boxes, and
    // their members (positions in called) as a chain.
    using Batch = WadDrawing::GroupBatch;
    std::vector<Batch>& batches = d.mGroupBatches;
    std::vector<int32_t>& next = d.mGroupNext;
    std::vector<uint32_t>& grouped = d.mGroupedRanges;
    grouped.clear();
    next.assign(called.size(), -1);
    // Looking back over at most this many batches, and into at most this
    // many members of a batch whose box it meets, bounds the cost.
    constexpr size_t cxLookBack = 48;
    constexpr int cxMembersLooked = 16;
    size_t begin = 0;
    while(begin < called.size())
    {
        size_t end = begin;
        while(end < called.size() && called[end] != WadDrawing::cxStencilMark) end++;
        batches.clear();
        for(size_t i = begin; i < end; i++)
        {
            const WadDrawing::Range& range = d.mRanges[called[i]];
            const bool withTexture = range.flags & WadDrawing::cxRangeTextured;
            const uint64_t key = (static_cast<uint64_t>(withTexture ? range.texture : 0) << 32) |
                                 (static_cast<uint64_t>(IsCutIntoTriangles(range.mode) ? 0 : range.mode) << 8) |
                                 (range.flags & (WadDrawing::cxRangeTextured | WadDrawing::cxRangeOneColour));
            const float* box = &wide[i * 6];
            size_t join = batches.size();
            const size_t stop = batches.size() > cxLookBack ? batches.size() - cxLookBack : 0;
            for(size_t b = batches.size(); b-- > stop;)
            {
                if(batches[b].key == key)
                {
                    join = b;
                    break;
                }
                if(!meet(box, batches[b].box)) continue;
                // A long batch met is taken as met.
                bool clear = true;
                int looked = 0;
                for(int32_t m = batches[b].head; m >= 0 && clear; m = next[static_cast<size_t>(m)])
                    clear = ++looked <= cxMembersLooked && !meet(box, &wide[static_cast<size_t>(m) * 6]);
                if(!clear) break;
            }
            if(join == batches.size())
            {
                Batch batch{key, {}, static_cast<int32_t>(i), static_cast<int32_t>(i)};
                std::copy(box, box + 6, batch.box);
                batches.push_back(batch);
                continue;
            }
            Batch& batch = batches[join];
            next[static_cast<size_t>(batch.tail)] = static_cast<int32_t>(i);
            batch.tail = static_cast<int32_t>(i);
            for(int c = 0; c < 3; c++)
                batch.box[c] = std::min(batch.box[c], box[c]),
                batch.box[c + 3] = std::max(batch.box[c + 3], box[c + 3]);
        }
        for(const Batch& batch : batches)
            for(int32_t m = batch.head; m >= 0; m = next[static_cast<size_t>(m)])
                grouped.push_back(called[static_cast<size_t>(m)]);
        if(end < called.size()) grouped.push_back(WadDrawing::cxStencilMark);
        begin = end + 1;
    }
    called.swap(grouped);
}

// The vertex, texture and colour arrays pointed at the captured vertices (in
// the GL's buffer, or ours without one), the bindings they replace kept.
void WADFile::PointArraysAtCapture(int32_t& arrayBuffer, int32_t& clientUnit)
{
    WadDrawing& d = mDrawing;
    GLint buffer = 0, unit = GL_TEXTURE0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &unit);
    arrayBuffer = buffer, clientUnit = unit;
    if(static_cast<GLuint>(arrayBuffer) != d.mItemBuffer) aglBindBuffer(GL_ARRAY_BUFFER, d.mItemBuffer);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if(clientUnit != GL_TEXTURE0) aglClientActiveTexture(GL_TEXTURE0);
    const GLsizei stride = WadDrawing::cxCapturedFloats * sizeof(float);
    auto at = [&](size_t floats) -> const void* {
        if(d.mItemBuffer) return reinterpret_cast<const void*>(floats * sizeof(float));
        return d.mCapturedVertices.data() + floats;
    };
    glDisableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, at(0));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, at(3));
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, stride, at(5));
}

void WADFile::RestoreArraysAfterCapture(int32_t arrayBuffer, int32_t clientUnit)
{
    glPopClientAttrib();
    if(clientUnit != GL_TEXTURE0) aglClientActiveTexture(static_cast<GLenum>(clientUnit));
    if(static_cast<GLuint>(arrayBuffer) != mDrawing.mItemBuffer)
        aglBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
}

void WADFile::SetupSkyboxStencil() {}
void WADFile::SetSkyboxStencilState(bool) {}
void WADFile::DeactivateSkyboxStencil() {}

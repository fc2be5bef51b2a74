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
#include "Managers/System/GLEntryPoints.h"

#include <GL/gl.h>
#include <cmath>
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

void WadDrawing::Release()
{
    if(mDisplayList) glDeleteLists(mDisplayList, 1);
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
    else if(mDrawing.mDisplayList)
    {
        glCallList(mDrawing.mDisplayList);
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
    else
    {
        mDrawing.mDisplayList = glGenLists(1);
        if(mDrawing.mDisplayList) glNewList(mDrawing.mDisplayList, GL_COMPILE_AND_EXECUTE);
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
            else if(xRenderLightmaps)
                RenderLightmaps();
            DeactivateProgram();
            if(mSkybox) DeactivateSkyboxStencil();
            if(xAlwaysRenderWireframes || (!xRenderTextures && !xRenderLightmaps))
            {
                glLineWidth(3.0f);
                RenderWireframes();
            }
        }
        else
            RenderPrimitive();
        if(mDrawing.mDisplayList) glEndList();
    }

    glDisable(GL_CULL_FACE);
    RenderWorldSprites();
}

void WADFile::RenderBackground() { Render(); }

void WADFile::UploadShaderData(bool setSamplers)
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display || !display->mActiveProgram || !mCache.mTextureAtlas || !mCache.mCompressedTextureList) return;
    int program = static_cast<int>(display->mActiveProgram);
    int total = mCache.mCompressedTextureList->GetListSize();
    ShaderUniform1i(program, total, "uTotalTextures");
    float W = static_cast<float>(mCache.mTextureAtlas->GetWidthSafe()), H = static_cast<float>(mCache.mTextureAtlas->GetHeightSafe());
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
}

void WADFile::RenderLightmaps()
{
    if(mCache.mLightmapAtlas) mCache.mLightmapAtlas->Bind();
    if(!mWorld.mWorldPolygonList) return;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(mWorld.mWorldPolygonList->AutoIterate()))
    {
        if(!polygon->lightmap && !mCache.mLightmapAtlas) continue;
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

void WADFile::RenderPrimitive()
{
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    if(!mFloors.mIsPrecached) return;
    if(mSkybox) SetupSkyboxStencil();
    for(int f = 0; f < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; f++)
    {
        WAD_FloorPoly* polygon = &mFloors.mFloorPolys[f];
        if(!polygon->vertices) continue;
        bool sectorValid = polygon->sector >= 0 && polygon->sector < mMap.mSectorsTotal;
        float b = sectorValid ? mMap.mSectors[polygon->sector].lightlevel / 255.0f : 1.0f;
        auto face = [&](AmberBitmap* image, const QuillmossColor* colours, bool floor)
        {
            SetSkyboxStencilState(image == mTextures.rSkyTexture);
            if(sectorValid) glColor3f(b * b, b * b, b * b);
            image->Bind();
            float panX = 0.0f, panY = 0.0f;
            if(sectorValid)
            {
                const UDMFSector& s = mMap.mSectors[polygon->sector];
                panX = static_cast<float>(floor ? s.xpanningfloor : s.xpanningceiling);
                panY = static_cast<float>(floor ? s.ypanningfloor : s.ypanningceiling);
            }
            glBegin(GL_POLYGON);
            for(int j = 0; j < polygon->verticesTotal; j++)
            {
                int k = floor ? j : polygon->verticesTotal - 1 - j;
                const UDMFVertex& v = polygon->vertices[k];
                if(colours) glColor3f(colours[k].r, colours[k].g, colours[k].b);
                glTexCoord2f((v.x + panX) / 64.0f, (v.y + panY) / 64.0f);
                float z = floor ? (v.hasZFloor ? v.zfloor : polygon->heightFloor)
                                : (v.hasZCeiling ? v.zceiling : polygon->heightCeiling);
                glVertex3f(v.x, v.y, z);
            }
            glEnd();
        };
        if(polygon->rFloorImage) face(polygon->rFloorImage, polygon->floorColors, true);
        if(polygon->rCeilingImage) face(polygon->rCeilingImage, polygon->ceilingColors, false);
        Render3DFloor(polygon);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    for(int w = 0; w < mWalls.mWallPolysTotal && mWalls.mWallPolys; w++)
    {
        const WAD_WallPoly& wall = mWalls.mWallPolys[w];
        if(wall.rImage)
        {
            wall.rImage->Bind();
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
                glColor3f(b * b, b * b, b * b);
            }
            glBegin(GL_QUADS);
            glTexCoord2f(u1, vt);
            glVertex3f(wall.x1, wall.y1, wall.top);
            glTexCoord2f(u2, vt);
            glVertex3f(wall.x2, wall.y2, wall.top);
            glTexCoord2f(u2, vb);
            glVertex3f(wall.x2, wall.y2, wall.bottom);
            glTexCoord2f(u1, vb);
            glVertex3f(wall.x1, wall.y1, wall.bottom);
            glEnd();
            glStencilFunc(GL_ALWAYS, 1, 255);
        }
        else
        {
            glDisable(GL_TEXTURE_2D);
            glColor3f(1.0f, 0.0f, 1.0f);
            glBegin(GL_QUADS);
            glVertex3f(wall.x1, wall.y1, wall.top);
            glVertex3f(wall.x2, wall.y2, wall.top);
            glVertex3f(wall.x2, wall.y2, wall.bottom);
            glVertex3f(wall.x1, wall.y1, wall.bottom);
            glEnd();
            glEnable(GL_TEXTURE_2D);
            glColor3f(1.0f, 1.0f, 1.0f);
        }
    }
    if(mSkybox) DeactivateSkyboxStencil();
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
            image->Bind();
            float z = static_cast<float>(top ? control.heightceiling : control.heightfloor);
            glBegin(GL_POLYGON);
            for(int j = 0; j < polygon->verticesTotal; j++)
            {
                const UDMFVertex& v = polygon->vertices[top ? j : polygon->verticesTotal - 1 - j];
                glTexCoord2f(v.x / 64.0f, v.y / 64.0f);
                glVertex3f(v.x, v.y, z);
            }
            glEnd();
        }
    }
}

void WADFile::SetupSkyboxStencil() {}
void WADFile::SetSkyboxStencilState(bool) {}
void WADFile::DeactivateSkyboxStencil() {}

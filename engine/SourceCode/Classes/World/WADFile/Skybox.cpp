/*
 * Keeps up to six face images, draws them as the sides of a cube, and gives the level its methods
 * for making, handing over and replacing that cube. An image comes either from a caller, who says
 * whether the skybox is to delete it, or by path from the DataLibrary, in which case it is only
 * borrowed. Render skips faces without an image and writes no depth, so what is drawn later can
 * cover the sky; RenderWithStencil wraps it in stencil state.
 */
#include "Classes/World/WADFile/Skybox.h"

#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace
{
const char* const cxSuffixes[Skybox::cxFacesTotal] = {"N", "E", "S", "W", "U", "D"};
constexpr float H = 2000.0f;
// One quad for each face, in the order of cxSuffixes: N at y = -H, E at x = H, S at y = H, W at x
// = -H, U at z = H and D at z = -H. Corner c takes texture coordinate c.
const float cxCorners[Skybox::cxFacesTotal][4][3] = {
    {{-H, -H, -H}, {H, -H, -H}, {H, -H, H}, {-H, -H, H}}, {{H, -H, -H}, {H, H, -H}, {H, H, H}, {H, -H, H}},
    {{H, H, -H}, {-H, H, -H}, {-H, H, H}, {H, H, H}},     {{-H, H, -H}, {-H, -H, -H}, {-H, -H, H}, {-H, H, H}},
    {{-H, -H, H}, {H, -H, H}, {H, H, H}, {-H, H, H}},     {{-H, H, -H}, {H, H, -H}, {H, -H, -H}, {-H, -H, -H}},
};
const float cxTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
constexpr int cxPathBuffer = 256;
}

Skybox::Skybox()
{
    mType = kTypeSkybox;
    memset(mOwnsImage, 0, sizeof(mOwnsImage));
    for(AmberBitmap*& image : mImages) image = nullptr;
}

Skybox::~Skybox()
{
    for(int i = 0; i < cxFacesTotal; i++)
        if(mOwnsImage[i]) delete mImages[i];
}

void Skybox::SetImage(int index, bool owns, AmberBitmap* image)
{
    if(index < 0 || index >= cxFacesTotal) return;
    if(mOwnsImage[index]) delete mImages[index];
    mImages[index] = nullptr;
    mOwnsImage[index] = 0;
    if(!image) return;
    mImages[index] = image;
    mOwnsImage[index] = owns ? 1 : 0;
}

void Skybox::SetImage(int index, const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* image = (library && path) ? library->GetBitmap(path) : nullptr;
    // Borrowed, so the destructor leaves it alone; a null image empties the face.
    SetImage(index, false, image);
}

void Skybox::SetImagesFromPattern(const char* pattern)
{
    if(!pattern) return;
    // One suffix letter and the terminator must still fit: 254 + 1 + 1 fills the 256 bytes
    // exactly.
    if(strlen(pattern) > cxPathBuffer - 2)
    {
        fprintf(stderr, "Skybox:SetImagesFromPattern - Error, the pattern is longer than %i characters.\n",
                cxPathBuffer - 2);
        return;
    }
    char path[cxPathBuffer];
    for(int i = 0; i < cxFacesTotal; i++)
    {
        snprintf(path, sizeof(path), "%s%s", pattern, cxSuffixes[i]);
        SetImage(i, path);
    }
}

AmberBitmap* Skybox::GetImage(int index) const
{
    return (index >= 0 && index < cxFacesTotal) ? mImages[index] : nullptr;
}

bool Skybox::OwnsImage(int index) const { return index >= 0 && index < cxFacesTotal && mOwnsImage[index]; }

void Skybox::Render()
{
    glDepthMask(GL_FALSE);
    for(int i = 0; i < cxFacesTotal; i++)
    {
        if(!mImages[i]) continue;
        mImages[i]->Bind();
        glBegin(GL_QUADS);
        for(int c = 0; c < 4; c++)
        {
            glTexCoord2f(cxTexCoords[c][0], cxTexCoords[c][1]);
            glVertex3f(cxCorners[i][c][0], cxCorners[i][c][1], cxCorners[i][c][2]);
        }
        glEnd();
    }
    glDepthMask(GL_TRUE);
}

void Skybox::RenderWithStencil(unsigned)
{
    glEnable(GL_STENCIL_TEST);
    // Draws only where the stencil buffer holds 0; the KEEP operations and the zero stencil mask
    // leave that buffer unchanged.
    glStencilFunc(GL_EQUAL, 0, 255);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0);
    Render();
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
}

// ---- The level's skybox ------------------------------------------------------------------------
Skybox* WADFile::LiberateSkybox()
{
    Skybox* skybox = mSkybox;
    mSkybox = nullptr;
    return skybox;
}

void WADFile::ReceiveSkybox(Skybox* skybox)
{
    // Receiving the skybox already held must not delete it. Null leaves the level without one.
    if(mSkybox && mSkybox != skybox) delete mSkybox;
    mSkybox = skybox;
}

void WADFile::BuildSkyboxPattern(const char* pattern)
{
    delete mSkybox;
    mSkybox = new Skybox();
    mSkybox->SetImagesFromPattern(pattern);
}

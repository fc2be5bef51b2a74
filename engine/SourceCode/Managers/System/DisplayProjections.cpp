// The canvas's orthographic projection, the 3D frustum, matrix pushes and
// point projection between 3D space and the canvas.
#include "Global/Global.h"
#include "Global/Canvas.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>
#include <utility>

// Sets the depth, blend and alpha rules both projections start from. GL_LEQUAL lets a later shape
// at the same depth paint over an earlier one, which flat 2D drawing relies on. The alpha test
// drops pixels of alpha 0, so clear parts of an image leave no mark in the depth buffer either.
void DisplayManager::ApplyStandardState()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
}

void DisplayManager::StdOrtho(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is given as height and top as 0, so y grows downwards and (0, 0) is the top left
    // corner.
    glOrtho(0.0, width, height, 0.0, 0.0, 1.0);
    // The matrix is pushed after it is loaded, so the stack holds a copy of this same projection.
    // CleanOrtho's pop therefore returns to the plain projection, not to whatever was loaded
    // before the call. The modelview below is treated the same way with the identity.
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    ApplyStandardState();
    // Saved after ApplyStandardState, so the matching pop brings the standard state back however
    // the drawing in between changed it.
    glPushAttrib(0xFFFFF);
}

// Sets the projection for the window and works out where the canvas lies in it. With the hard
// letterbox the viewport itself is cut down to the canvas area and the scales stay 1. Otherwise
// the viewport is the whole window, and the modelview matrix centres and scales the canvas.
// Drawing code such as DimScreen reads the resulting offsets.
void DisplayManager::StdOrtho()
{
    Global* global = Global::Shared();
    xViewportScaleX = 1.0f;
    xViewportScaleY = 1.0f;
    if(xViewportW != 0 && xViewportH != 0)
    {
        if(xUseHardLetterbox)
        {
            StdOrtho(global->mCanvasWidth, global->mCanvasHeight);
            glViewport(xHorizontalOffset, xVerticalOffset, xViewportW, xViewportH);
        }
        else
        {
            int W = global->mWindowWidth;
            int H = global->mWindowHeight;
            StdOrtho(W, H);
            glViewport(0, 0, W, H);
            float scaleX = static_cast<float>(W) / cxCanvasWidth;
            float scaleY = static_cast<float>(H) / cxCanvasHeight;
            // The smaller scale wins, so the whole canvas fits without being stretched. With an
            // 800 by 600 canvas in a 1600 by 900 window the scales are 2 and 1.5; 1.5 is used, the
            // canvas is 1200 wide and the horizontal offset is (1600 - 1200) / 2 = 200.
            if(scaleX > scaleY)
            {
                scaleX = scaleY;
                xHorizontalOffset = static_cast<int32_t>((static_cast<float>(W) - scaleY * cxCanvasWidth) / 2.0f);
                xVerticalOffset = 0;
            }
            else
            {
                scaleY = scaleX;
                xVerticalOffset = static_cast<int32_t>((static_cast<float>(H) - scaleX * cxCanvasHeight) / 2.0f);
                xHorizontalOffset = 0;
            }
            // Translation comes before scaling so that the offset counts in window pixels and is
            // not scaled itself.
            glTranslatef(static_cast<float>(xHorizontalOffset), static_cast<float>(xVerticalOffset), 0.0f);
            glScalef(scaleX, scaleY, 1.0f);
            xViewportScaleX = scaleX;
            xViewportScaleY = scaleY;
        }
    }
    // Guards the divisions below; a window of zero width or height gives a scale of 0.
    if(xViewportScaleX == 0.0f || xViewportScaleY == 0.0f)
    {
        xScaledOffsetX = 0.0f;
        xScaledOffsetY = 0.0f;
        return;
    }
    // Turns the offset from window pixels into canvas units: 200 pixels at scale 1.5 become about
    // 133.3 units.
    xScaledOffsetX = static_cast<float>(xHorizontalOffset) / xViewportScaleX;
    xScaledOffsetY = static_cast<float>(xVerticalOffset) / xViewportScaleY;
}

void DisplayManager::StartCanvasFrame()
{
    // Comes before StdOrtho, which reads the shared viewport size and offsets.
    LetterboxOffsets();
    StdOrtho();
    glDrawBuffer(GL_BACK);
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearStencil(0);
    // glClear takes no notice of the viewport, so letterbox margins are blackened along with the
    // canvas.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Undoes one StdOrtho or StdFrustum: one pop from each matrix stack and one from the attribute
// stack. Calls have to be paired, or the stacks run over or under. It ends in modelview mode,
// which the transform calls elsewhere expect.
void DisplayManager::CleanOrtho()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
}

void DisplayManager::CleanFrustum() { CleanOrtho(); }

void DisplayManager::StdFrustum()
{
    Global* global = Global::Shared();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glPushMatrix();
    // The canvas's shape stands in when the window has no height, which would otherwise divide by
    // zero.
    float aspect = static_cast<float>(cxCanvasWidth) / static_cast<float>(cxCanvasHeight);
    if(global->mWindowHeight != 0)
    {
        aspect = static_cast<float>(global->mWindowWidth) / static_cast<float>(global->mWindowHeight);
        glViewport(0, 0, global->mWindowWidth, global->mWindowHeight);
    }
    // At the near plane of 0.1 the half height is 0.075 and the half width is 0.075 times the
    // aspect, so a 4:3 window gives 0.1. Bottom is positive and top negative, which turns y
    // downwards as in the 2D projection.
    glFrustum(-0.1 * 0.75 * aspect, 0.1 * 0.75 * aspect, 0.075, -0.075, 0.1, 4000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    ApplyStandardState();
    glPushAttrib(0xFFFFF);
}

// Saves the modelview matrix and the attributes for a local change. StdModelPop must follow once
// for each call.
void DisplayManager::StdModelPush()
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(0xFFFFF);
}

void DisplayManager::StdModelPop()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void DisplayManager::StdAttribPush() { glPushAttrib(0xFFFFF); }
void DisplayManager::StdAttribPop() { glPopAttrib(); }

namespace
{
using Transform = int (*)(float, float, float, const float*, const float*, const int*, float*);

// A point taken through the current matrices and viewport one way or the
// other, its y flipped between the window's rows and the canvas's.
void TransformWithCurrentMatrices(Transform transform, float x, float y, float z, float* out)
{
    // Needs a current GL context, since both matrices and the viewport are read back from it. The
    // caller's matrices must still be in place, so Project and Unproject belong between the setup
    // call and its clean-up.
    if(!out) return;
    float modelview[16], projection[16];
    int viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    transform(x, y, z, modelview, projection, viewport, out);
    out[1] = cxCanvasHeight - out[1];
}
}

void DisplayManager::Project(float x, float y, float z, float* out)
{
    TransformWithCurrentMatrices(glhProjectf, x, y, z, out);
}

void DisplayManager::Unproject(float x, float y, float z, float* out)
{
    TransformWithCurrentMatrices(glhUnProjectf, x, y, z, out);
}

// ---- Matrix helpers (column-major) ----------------------------------------------------------
void MultiplyMatrices4by4OpenGL_FLOAT(float* result, const float* a, const float* b)
{
    float r[16];
    for(int col = 0; col < 4; col++)
        for(int row = 0; row < 4; row++)
        {
            float sum = 0.0f;
            for(int k = 0; k < 4; k++) sum += a[k * 4 + row] * b[col * 4 + k];
            r[col * 4 + row] = sum;
        }
    // The product is built in a local array and copied last, so result may be the same array as a
    // or b.
    memcpy(result, r, sizeof(r));
}

void MultiplyMatrixByVector4by4OpenGL_FLOAT(float* result, const float* m, const float* v)
{
    float r[4];
    for(int row = 0; row < 4; row++)
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    memcpy(result, r, sizeof(r));
}

// Takes a point through modelview and projection, divides by w and maps the -1 to 1 range onto the
// viewport. An x of 0 in an 800 wide viewport at 0 lands on 400; depth comes out from 0 to 1.
// Returns 0 and leaves the output untouched for a point at eye depth 0.
int glhProjectf(float objx, float objy, float objz, const float* modelview, const float* projection,
                const int* viewport, float* windowCoordinate)
{
    float object[4] = {objx, objy, objz, 1.0f};
    float eye[4], clip[4];
    MultiplyMatrixByVector4by4OpenGL_FLOAT(eye, modelview, object);
    MultiplyMatrixByVector4by4OpenGL_FLOAT(clip, projection, eye);
    // The clip w of a perspective projection is minus the eye-space z.
    float w = -eye[2];
    if(w == 0.0f) return 0;
    float ndc[3] = {clip[0] / w, clip[1] / w, clip[2] / w};
    windowCoordinate[0] = static_cast<float>(viewport[0]) + static_cast<float>(viewport[2]) * (ndc[0] * 0.5f + 0.5f);
    windowCoordinate[1] = static_cast<float>(viewport[1]) + static_cast<float>(viewport[3]) * (ndc[1] * 0.5f + 0.5f);
    windowCoordinate[2] = (ndc[2] + 1.0f) * 0.5f;
    return 1;
}

// Runs glhProjectf's path backwards through the inverse of projection times modelview. In an 800
// wide viewport at 0, a winx of 600 becomes 600 / 800 * 2 - 1 = 0.5. The viewport's width and
// height must not be 0. Returns 0, with the output unwritten, when the matrix has no inverse or
// the resulting w is 0.
int glhUnProjectf(float winx, float winy, float winz, const float* modelview, const float* projection,
                  const int* viewport, float* objectCoordinate)
{
    float combined[16], inverse[16];
    MultiplyMatrices4by4OpenGL_FLOAT(combined, projection, modelview);
    if(!glhInvertMatrixf2(combined, inverse)) return 0;
    float in[4] = {(winx - static_cast<float>(viewport[0])) / static_cast<float>(viewport[2]) * 2.0f - 1.0f,
                   (winy - static_cast<float>(viewport[1])) / static_cast<float>(viewport[3]) * 2.0f - 1.0f,
                   2.0f * winz - 1.0f, 1.0f};
    float out[4];
    MultiplyMatrixByVector4by4OpenGL_FLOAT(out, inverse, in);
    if(out[3] == 0.0f) return 0;
    objectCoordinate[0] = out[0] / out[3];
    objectCoordinate[1] = out[1] / out[3];
    objectCoordinate[2] = out[2] / out[3];
    return 1;
}

int glhInvertMatrixf2(const float* m, float* out)
{
    // Gauss-Jordan elimination with partial pivoting on rows; row r, column c
    // of the column-major matrix is m[c * 4 + r].
    float work[4][8];
    for(int r = 0; r < 4; r++)
        for(int c = 0; c < 4; c++)
        {
            work[r][c] = m[c * 4 + r];
            // The right half starts as the identity; the row steps that turn the left half into
            // the identity turn this half into the inverse.
            work[r][c + 4] = (r == c) ? 1.0f : 0.0f;
        }
    for(int col = 0; col < 4; col++)
    {
        // Taking the largest remaining value in the column as pivot keeps the division below from
        // magnifying rounding errors. If even the largest is 0 the matrix has no inverse.
        int pivot = col;
        for(int r = col + 1; r < 4; r++)
            if(std::fabs(work[r][col]) > std::fabs(work[pivot][col])) pivot = r;
        if(work[pivot][col] == 0.0f) return 0;
        if(pivot != col)
            for(int c = 0; c < 8; c++) std::swap(work[pivot][c], work[col][c]);
        float scale = 1.0f / work[col][col];
        for(int c = 0; c < 8; c++) work[col][c] *= scale;
        for(int r = 0; r < 4; r++)
        {
            if(r == col) continue;
            float factor = work[r][col];
            if(factor == 0.0f) continue;
            for(int c = 0; c < 8; c++) work[r][c] -= factor * work[col][c];
        }
    }
    // The output is written only after every column has succeeded, so a failed call leaves it
    // alone, and out may be the same array as m.
    for(int r = 0; r < 4; r++)
        for(int c = 0; c < 4; c++) out[c * 4 + r] = work[r][c + 4];
    return 1;
}

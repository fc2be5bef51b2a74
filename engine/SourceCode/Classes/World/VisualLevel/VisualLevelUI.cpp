#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/System/GLEntryPoints.h"

TwoDimensionReal VisualLevel::mBorderSizes[9] = {};
QuillmossColor VisualLevel::xTextColor(1.0f, 1.0f, 1.0f, 1.0f);
VisualLevel::FontDrawHook VisualLevel::xFontDrawHook = nullptr;
VisualLevel::FontWidthHook VisualLevel::xFontWidthHook = nullptr;

namespace
{
// A quad with its corners' texture coordinates: (uL, vT) at the top-left,
// (uR, vB) at the bottom-right.
void Quad(float left, float top, float right, float bottom, float uL, float vT, float uR, float vB)
{
    glTexCoord2f(uL, vT);
    glVertex2f(left, top);
    glTexCoord2f(uR, vT);
    glVertex2f(right, top);
    glTexCoord2f(uR, vB);
    glVertex2f(right, bottom);
    glTexCoord2f(uL, vB);
    glVertex2f(left, bottom);
}

void SliceQuad(const TwoDimensionReal& slice, float left, float top, float right, float bottom)
{
    Quad(left, top, right, bottom, slice.mLft, slice.mTop, slice.mRgt, slice.mBot);
}
}

// ---- Border cards -------------------------------------------------------------------------
void VisualLevel::ClearBorderSizes()
{
    for(TwoDimensionReal& slice : mBorderSizes) slice.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

void VisualLevel::BuildBorderSizes(AmberBitmap* image)
{
    if(!image) return;
    float w = static_cast<float>(image->GetWidthSafe());
    float h = static_cast<float>(image->GetHeightSafe());
    const float pixels[9][4] = {
        {0, 0, 8, 8},         {8, 0, 16, 8},         {w - 8, 0, w, 8},
        {0, 8, 8, 16},        {8, 8, 16, 16},        {w - 8, 8, w, 16},
        {0, h - 8, 8, h},     {8, h - 8, 16, h},     {w - 8, h - 8, w, h},
    };
    float atlasLft = image->GetAtlasLft();
    float atlasBot = image->GetAtlasBot();
    for(int i = 0; i < 9; i++)
    {
        mBorderSizes[i].Set(pixels[i][0] / w + atlasLft, atlasBot - pixels[i][1] / h, pixels[i][2] / w + atlasLft,
                            atlasBot - pixels[i][3] / h);
    }
}

void VisualLevel::RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                       unsigned short pieces, QuillmossColor centre)
{
    if(pieces == 0 || !image) return;
    if(mBorderSizes[0].GetWidth() == 0.0f) BuildBorderSizes(image);
    if(right - left < 24.0f || bottom - top < 24.0f) return;

    image->Bind();
    glBegin(GL_QUADS);
    if(pieces & CARD_TOP_LEFT) SliceQuad(mBorderSizes[0], left, top, left + 8, top + 8);
    if(pieces & CARD_TOP) SliceQuad(mBorderSizes[1], left + 8, top, right - 8, top + 8);
    if(pieces & CARD_TOP_RIGHT) SliceQuad(mBorderSizes[2], right - 8, top, right, top + 8);
    if(pieces & CARD_LEFT) SliceQuad(mBorderSizes[3], left, top + 8, left + 8, bottom - 8);
    if(pieces & CARD_RIGHT) SliceQuad(mBorderSizes[5], right - 8, top + 8, right, bottom - 8);
    if(pieces & CARD_BOTTOM_LEFT) SliceQuad(mBorderSizes[6], left, bottom - 8, left + 8, bottom);
    if(pieces & CARD_BOTTOM) SliceQuad(mBorderSizes[7], left + 8, bottom - 8, right - 8, bottom);
    if(pieces & CARD_BOTTOM_RIGHT) SliceQuad(mBorderSizes[8], right - 8, bottom - 8, right, bottom);
    glEnd();

    if(pieces & CARD_CENTRE)
    {
        centre.SetAsMixer();
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex2f(left + 6, top + 6);
        glVertex2f(right - 6, top + 6);
        glVertex2f(right - 6, bottom - 6);
        glVertex2f(left + 6, bottom - 6);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        QuillmossColor::ClearMixer();
    }
}

void VisualLevel::RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                       unsigned short pieces)
{
    RenderBorderCardOver(image, left, top, right, bottom, pieces, QuillmossColor(0.0f, 0.0f, 0.0f, 0.85f));
}

void VisualLevel::RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces)
{
    RenderBorderCardOver(image, box.mLft, box.mTop, box.mRgt, box.mBot, pieces);
}

void VisualLevel::RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces,
                                       QuillmossColor centre)
{
    RenderBorderCardOver(image, box.mLft, box.mTop, box.mRgt, box.mBot, pieces, centre);
}

void VisualLevel::RenderBorderCardOver(float left, float top, float right, float bottom, unsigned short pieces)
{
    RenderBorderCardOver(rCardBorderImg, left, top, right, bottom, pieces);
}

void VisualLevel::RenderTextButton(AmberBitmap* image, AmberFont* font, TwoDimensionReal box, float inset,
                                   const char* text)
{
    RenderBorderCardOver(image, box, CARD_FRAME);
    if(!font || !text || !xFontDrawHook) return;
    xTextColor.SetAsMixer();
    xFontDrawHook(font, box.mLft + inset, box.mTop + inset, text);
    QuillmossColor::ClearMixer();
}

float VisualLevel::ResolveLargestScale(AmberFont* font, float width, const char* text)
{
    if(!font || !text || width < 1.0f) return 1.0f;
    float w = xFontWidthHook ? xFontWidthHook(font, text) : 0.0f;
    if(width >= w || w <= 1.0f) return 1.0f;
    return width / w;
}

// ---- Free routines ------------------------------------------------------------------------
void RenderExpandableHighlight(float left, float top, float right, float bottom, float corner, AmberBitmap* image)
{
    if(!image || corner < 1.0f) return;
    image->Bind();
    float c = corner;
    float w = static_cast<float>(image->GetWidthSafe());
    float h = static_cast<float>(image->GetHeightSafe());
    if(c * 2.0f > right - left) right = left + c * 2.0f;
    if(c * 2.0f > bottom - top) bottom = top + c * 2.0f;
    const float xs[4] = {left, left + c, right - c, right};
    const float us[4] = {0.0f, c / w, 1.0f - c / w, 1.0f};
    const float ys[4] = {top, top + c, bottom - c, bottom};
    const float vs[4] = {1.0f, 1.0f - c / h, c / h, 0.0f};
    glBegin(GL_QUADS);
    for(int row = 0; row < 3; row++)
        for(int col = 0; col < 3; col++)
            Quad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1]);
    glEnd();
}

void RenderScrollbarFront(float x, float trackTop, float trackBottom, float first, float last, float total,
                          float capSize, AmberBitmap* image)
{
    if(!image || total <= 0.0f) return;
    float span = trackBottom - trackTop;
    float top = trackTop + span * first / total;
    float bottom = trackTop + span * last / total;
    float w = static_cast<float>(image->GetWidth());
    float h = static_cast<float>(image->GetHeightSafe());
    if(static_cast<float>(image->GetHeight()) > bottom - top)
    {
        image->Draw(x, top);
        return;
    }
    image->Bind();
    float cap = capSize / h;
    glBegin(GL_QUADS);
    Quad(x, top, x + w, top + capSize, 0.0f, 1.0f, 1.0f, 1.0f - cap);
    Quad(x, bottom - capSize, x + w, bottom, 0.0f, cap, 1.0f, 0.0f);
    Quad(x, top + capSize, x + w, bottom - capSize, 0.0f, 1.0f - cap, 1.0f, cap);
    glEnd();
}

void RenderPercent(float xFraction, float yFraction, AmberBitmap* image)
{
    if(!image || xFraction <= 0.0f || yFraction <= 0.0f) return;
    image->Bind();
    float left = static_cast<float>(image->GetXOffset());
    float top = static_cast<float>(image->GetYOffset());
    float right = left + xFraction * image->GetWidth();
    float bottom = top + yFraction * image->GetHeight();
    glBegin(GL_QUADS);
    Quad(left, top, right, bottom, 0.0f, 1.0f, xFraction, 1.0f - yFraction);
    glEnd();
}

// Small drawing steps the combat screen's files share. Every one of them
// skips a missing image, font or text, so that a piece the game did not
// provide is left out and the rest is drawn.
#pragma once

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>

namespace advcombat
{
namespace draw
{
// An image at a point (its stored offset applies).
inline void Image(AmberBitmap* image, float x = 0.0f, float y = 0.0f)
{
    if(image) image->Draw(x, y);
}

// A text drawn as it stands: never read as a format.
inline void Text(AmberFont* font, float x, float y, int flags, const char* text, float scale = 1.0f)
{
    if(font && text && text[0]) font->DrawText(x, y, flags, scale, text);
}

// A number or two printed by the engine's own format (the values are ours).
template <typename... Args>
inline void Number(AmberFont* font, float x, float y, int flags, const char* format, Args... args)
{
    if(!font) return;
    char buffer[64];
    snprintf(buffer, sizeof(buffer), format, args...);
    font->DrawText(x, y, flags, 1.0f, buffer);
}

inline void Line(QuillmossString* line, AmberFont* font, float x, float y, int flags)
{
    if(line && font) line->DrawText(x, y, flags, 1.0f, font);
}

inline float TextWidth(AmberFont* font, const char* text)
{
    return font && text ? static_cast<float>(font->GetTextWidth(text)) : 0.0f;
}

// A part of an image over a rectangle: u0..u1 of its width, all its height.
inline void ImagePart(AmberBitmap* image, float left, float top, float right, float bottom, float u0, float u1)
{
    if(!image || !image->GetGLTextureHandle()) return;
    const AmberBitmap::QuadPlan plan = image->PlanQuad(0.0f, 0.0f, 0);
    const float uL = plan.mLft + (plan.mRgt - plan.mLft) * u0;
    const float uR = plan.mLft + (plan.mRgt - plan.mLft) * u1;
    AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), left, top, right, bottom, uL, plan.mTop, uR, plan.mBot);
}

// The image's quad at a point without its texture, in the current colour.
inline void Silhouette(AmberBitmap* image, float x, float y)
{
    if(!image) return;
    const AmberBitmap::QuadPlan plan = image->PlanQuad(x, y, 0);
    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    gfx::FillRect(plan.mX, plan.mY, plan.mX + w, plan.mY + h);
}

// Moves the drawing by (x, y) for the life of the object.
class Shift
{
public:
    Shift(float x, float y) : mX(x), mY(y) { gfx::Translate(x, y); }
    ~Shift() { gfx::Translate(-mX, -mY); }
    Shift(const Shift&) = delete;
    Shift& operator=(const Shift&) = delete;

private:
    float mX;
    float mY;
};
}
}

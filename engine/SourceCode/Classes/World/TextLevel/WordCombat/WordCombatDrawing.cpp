/*
 * Helpers that turn the caller's coordinates into textured quads or plain triangles; the image
 * helpers draw nothing for a null image, and the pie switches texturing off for its triangles and
 * on again afterwards.
 */
#include "Classes/World/TextLevel/WordCombat/WordCombatDrawing.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/System/Draw2D.h"

#include <cmath>

namespace wordcombatdraw
{
void DrawStretched(AmberBitmap* image, float left, float top, float right, float bottom, float u0, float u1, float v0,
                   float v1)
{
    if(!image || !image->GetGLTextureHandle()) return;
    // The fractions apply within the image's planned span: over a span of 0.25 to 0.75, a u1 of
    // 0.5 samples at 0.5.
    const AmberBitmap::QuadPlan plan = image->PlanQuad(0.0f, 0.0f, 0);
    const float s0 = plan.mLft + (plan.mRgt - plan.mLft) * u0;
    const float s1 = plan.mLft + (plan.mRgt - plan.mLft) * u1;
    const float t0 = plan.mTop + (plan.mBot - plan.mTop) * v0;
    const float t1 = plan.mTop + (plan.mBot - plan.mTop) * v1;
    AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), left, top, right, bottom, s0, t0, s1, t1);
}

void DrawCentred(AmberBitmap* image, float x, float y)
{
    if(!image) return;
    image->Draw(x - image->GetWidth() / 2.0f, y - image->GetHeight() / 2.0f);
}

void DrawPie(float x, float y, float radius, float fraction)
{
    const float end = fraction * 6.2831853f;
    const float step = 0.052359f;
    gfx::SetTexturing(false);
    gfx::Begin(gfx::Primitive::Triangles);
    for(float angle = 0.0f; angle < end; angle += step)
    {
        // The last slice is cut at end, so the pie never overshoots; a fraction of 0 draws
        // nothing.
        const float next = std::fmin(angle + step, end);
        gfx::Vertex(x, y);
        gfx::Vertex(x + std::cos(angle) * radius, y + std::sin(angle) * radius);
        gfx::Vertex(x + std::cos(next) * radius, y + std::sin(next) * radius);
    }
    gfx::End();
    gfx::SetTexturing(true);
}
}

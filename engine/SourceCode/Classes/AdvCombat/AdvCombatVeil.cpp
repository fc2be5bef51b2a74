// The battle's veil over the adventure level: black at alpha 0.75 over the
// whole canvas, drawn as the rectangles that the opaque interface panels
// drawn after it (the ally frames, the ability frames of the main panel and
// the description window) leave uncovered. Whatever lands on a panel's
// opaque pixels before the panel is drawn is replaced by the panel's own
// colour, so the frame is the same either way.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Canvas.h"
#include "Managers/System/DisplayManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

bool AdvCombat::xDrawWholeVeil = false;

using namespace advcombat::layout;

namespace
{
struct Hole
{
    float mL, mT, mR, mB;
};

int TexelEdge(float coordinate, int size)
{
    const long edge = std::lround(static_cast<double>(coordinate) * size);
    return static_cast<int>(std::clamp<long>(edge, 0, size));
}

// The rectangle of texels with alpha 255 in the cell [cA, cB) x [rA, rB),
// when those texels fill it; false otherwise.
bool OpaqueTexels(const uint8_t* pixels, int tw, int cA, int cB, int rA, int rB, int box[4])
{
    int c0 = cB, c1 = cA, r0 = rB, r1 = rA;
    for(int r = rA; r < rB; r++)
        for(int c = cA; c < cB; c++)
            if(pixels[(static_cast<size_t>(r) * tw + c) * 4 + 3] == 255)
            {
                c0 = std::min(c0, c), c1 = std::max(c1, c + 1);
                r0 = std::min(r0, r), r1 = std::max(r1, r + 1);
            }
    for(int r = r0; r < r1; r++)
        for(int c = c0; c < c1; c++)
            if(pixels[(static_cast<size_t>(r) * tw + c) * 4 + 3] != 255) return false;
    box[0] = c0, box[1] = c1, box[2] = r0, box[3] = r1;
    return c0 < c1 && r0 < r1;
}

// Reads the image's texels back and finds its opaque part.
CombatOpaquePart FindOpaquePart(AmberBitmap* image)
{
    CombatOpaquePart part;
    part.mHandle = image->GetGLTextureHandle();
    int tw = 0, th = 0;
    uint8_t* pixels = image->ReadBackPixels(tw, th);
    if(!pixels) return part;
    const AmberBitmap::QuadPlan plan = image->PlanQuad(0.0f, 0.0f, 0);
    const int cA = TexelEdge(std::min(plan.mLft, plan.mRgt), tw), cB = TexelEdge(std::max(plan.mLft, plan.mRgt), tw);
    const int rA = TexelEdge(std::min(plan.mTop, plan.mBot), th), rB = TexelEdge(std::max(plan.mTop, plan.mBot), th);
    int box[4];
    const bool oneToOne = image->GetWidth() == cB - cA && image->GetHeight() == rB - rA;
    const bool found = oneToOne && OpaqueTexels(pixels, tw, cA, cB, rA, rB, box);
    free(pixels);
    // One texel in from each side.
    if(!found || box[1] - box[0] <= 2 || box[3] - box[2] <= 2) return part;
    // Texel columns and rows in quad units, either way round.
    auto along = [](int texel, int size, float a, float b, int extent) {
        return b == a ? 0.0f : (static_cast<float>(texel) / size - a) / (b - a) * extent;
    };
    const float xa = along(box[0] + 1, tw, plan.mLft, plan.mRgt, image->GetWidth());
    const float xb = along(box[1] - 1, tw, plan.mLft, plan.mRgt, image->GetWidth());
    const float ya = along(box[2] + 1, th, plan.mTop, plan.mBot, image->GetHeight());
    const float yb = along(box[3] - 1, th, plan.mTop, plan.mBot, image->GetHeight());
    part.mAny = true;
    part.mX0 = std::min(xa, xb), part.mX1 = std::max(xa, xb);
    part.mY0 = std::min(ya, yb), part.mY1 = std::max(ya, yb);
    return part;
}

// Adds the opaque part of an image drawn at (x, y) with the colour mixer
// white and opaque, in whole canvas units inside it.
void AddHole(CombatResources& resources, std::vector<Hole>& holes, AmberBitmap* image, float x, float y)
{
    if(!image || !image->GetGLTextureHandle()) return;
    CombatOpaquePart& part = resources.mOpaqueParts[image];
    if(part.mHandle != image->GetGLTextureHandle()) part = FindOpaquePart(image);
    if(!part.mAny) return;
    const AmberBitmap::QuadPlan plan = image->PlanQuad(x, y, 0);
    Hole hole{std::ceil(plan.mX + part.mX0), std::ceil(plan.mY + part.mY0), std::floor(plan.mX + part.mX1),
              std::floor(plan.mY + part.mY1)};
    hole.mL = std::max(hole.mL, 0.0f), hole.mT = std::max(hole.mT, 0.0f);
    hole.mR = std::min(hole.mR, cxCanvasWidthF), hole.mB = std::min(hole.mB, cxCanvasHeightF);
    if(hole.mL < hole.mR && hole.mT < hole.mB) holes.push_back(hole);
}

// Fills the canvas but the holes, band by band between the holes' top and
// bottom edges; pieces meet on shared edges, so each pixel is filled once.
void FillAround(const std::vector<Hole>& holes, const QuillmossColor& colour)
{
    std::vector<float> edges = {0.0f, cxCanvasHeightF};
    for(const Hole& hole : holes) edges.push_back(hole.mT), edges.push_back(hole.mB);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for(size_t i = 0; i + 1 < edges.size(); i++)
    {
        const float top = edges[i], bottom = edges[i + 1];
        std::vector<std::pair<float, float>> spans;
        for(const Hole& hole : holes)
            if(hole.mT <= top && hole.mB >= bottom) spans.emplace_back(hole.mL, hole.mR);
        std::sort(spans.begin(), spans.end());
        float x = 0.0f;
        for(const auto& span : spans)
        {
            if(span.first > x) AmberBitmap::DrawRectFill(x, top, span.first, bottom, colour);
            x = std::max(x, span.second);
        }
        if(x < cxCanvasWidthF) AmberBitmap::DrawRectFill(x, top, cxCanvasWidthF, bottom, colour);
    }
}
}

void AdvCombat::RenderVeil()
{
    // The holes hold only where a canvas unit is a window pixel: then a
    // pixel in a hole samples the panel's opaque texels alone.
    const bool pixelForUnit =
        DisplayManager::xViewportW == cxCanvasWidth && DisplayManager::xViewportH == cxCanvasHeight;
    if(xDrawWholeVeil || !pixelForUnit)
    {
        AmberBitmap::DrawFullBlack(0.75f);
        return;
    }
    std::vector<Hole> holes;
    AmberBitmap** images = mResources.rImages;
    // The ally frames, drawn with the mixer white after the portraits.
    for(int k = 0; k < mParty.mrCombatParty.GetListSize(); k++)
        AddHole(mResources, holes, images[ACI_ALLY_FRAME], 0.0f, cxAllyRowPitch * k);
    // The player bar: the main panel's frames when it shows opaque and in
    // place, and the description window, drawn with the mixer white.
    if(mFlow.mPlayerInterfaceTimer > 0 && GetActingEntity())
    {
        const float drop = PlayerBarDrop(mFlow.mPlayerInterfaceTimer);
        const PanelState main = MainPanel(mInterface.mSecondaryGridFade);
        if(main.show && main.alpha >= 1.0f && main.drop == 0.0f)
            for(int image : {ACI_ABILITY_FRAME_CATALYST, ACI_ABILITY_FRAME_CUSTOM, ACI_ABILITY_FRAME_MAIN})
                AddHole(mResources, holes, images[image], 0.0f, drop);
        AddHole(mResources, holes, images[ACI_DESCRIPTION_WINDOW], 0.0f, drop);
    }
    FillAround(holes, QuillmossColor::MapRGBAF(0.0f, 0.0f, 0.0f, 0.75f));
}

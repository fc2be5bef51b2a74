// Drawing the automap inside its window: a schematic from the skin's parts
// image when no tileset is set, else the tiled map with the authored tile
// layers, animated tiles, doors, entity indicators and fade borders; the
// overlays over it and a black fade on top. The window is cut out with the
// stencil buffer (reference 11).
#include "Classes/World/TextLevel/TextLevelMapBuilder.h"
#include "Classes/World/TextLevel/TextLevelMasks.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
constexpr int kStencilAutomap = 11;
constexpr float kBlankCell = 24.0f;
// Makes fade quads 63.995 across, so those of rooms 64 apart leave a tiny gap rather than overlap
// and blend twice along the seam.
constexpr float kFadeHalf = 31.9975f;
constexpr float kFadeDepth = -0.000004f;

// Texture coordinates of a quad's corners: top-left, top-right,
// bottom-right, bottom-left.
struct Corners
{
    float u[4];
    float v[4];
};

Corners FromRect(float l, float t, float r, float b) { return Corners{{l, r, r, l}, {t, t, b, b}}; }

Corners FromRect(const TwoDimensionReal& rect) { return FromRect(rect.mLft, rect.mTop, rect.mRgt, rect.mBot); }

void Swap(Corners& c, int i, int j)
{
    std::swap(c.u[i], c.u[j]);
    std::swap(c.v[i], c.v[j]);
}

// Flip bits: 1 exchanges left and right, 2 top and bottom; then 4 turns the
// image a quarter clockwise, else 8 a half turn, else 16 a quarter
// anticlockwise.
Corners Turned(Corners c, int flips)
{
    // Mirroring comes first and turning second, and the order matters when both are set. Bits 1
    // and 2 together move every corner to the opposite one, which equals the half turn of bit 8.
    if(flips & 1)
    {
        Swap(c, 0, 1);
        Swap(c, 2, 3);
    }
    if(flips & 2)
    {
        Swap(c, 0, 3);
        Swap(c, 1, 2);
    }
    int shift = 0;
    // Only one turn is applied, the lowest bit winning. With shift 3 the top-left corner takes the
    // coordinates of corner 3, the image's bottom-left, which is a quarter turn clockwise.
    if(flips & 4) shift = 3;
    else if(flips & 8) shift = 2;
    else if(flips & 16) shift = 1;
    if(shift)
    {
        // The result goes into a copy because rotating in place would overwrite corners that are
        // still to be read.
        Corners t = c;
        for(int i = 0; i < 4; i++)
        {
            t.u[i] = c.u[(i + shift) % 4];
            t.v[i] = c.v[(i + shift) % 4];
        }
        c = t;
    }
    return c;
}

// Emits four vertices and nothing else, so the caller must have a Quads batch open and the right
// texture bound. Each texture coordinate is set before its vertex because it applies to the
// vertices issued after it.
void Quad(float l, float t, float r, float b, float z, const Corners& c)
{
    gfx::TexCoord(c.u[0], c.v[0]);
    gfx::Vertex(l, t, z);
    gfx::TexCoord(c.u[1], c.v[1]);
    gfx::Vertex(r, t, z);
    gfx::TexCoord(c.u[2], c.v[2]);
    gfx::Vertex(r, b, z);
    gfx::TexCoord(c.u[3], c.v[3]);
    gfx::Vertex(l, b, z);
}

// Refuses NaN, infinities and magnitudes above 1e9, since converting a float beyond int's range is
// undefined; the limit also leaves room for neighbour steps such as ry + 1. The fraction is cut
// towards zero, so 2.9 gives 2 and -0.5 gives 0. On failure out keeps its old value.
bool CellOf(float value, int& out)
{
    if(!std::isfinite(value) || std::fabs(value) > 1.0e9f) return false;
    out = static_cast<int>(value);
    return true;
}

// The schematic's strip of 16 cells across the parts image, built again only
// when another image width comes.
struct BlankLookup
{
    // Holds the width the rectangles were built for, negated when the image is flipped, so one
    // number covers both things they depend on.
    int mWidth = -1;
    TwoDimensionReal mRects[16];
};
BlankLookup xBlank;

const TwoDimensionReal& BlankCell(AmberBitmap* parts, int i)
{
    const int width = parts->GetTrueWidthSafe();
    const bool flipped = parts->GetInternalFlip();
    // Another image with the same width and flip can reuse the rectangles, because nothing else
    // enters them. At a width of 384, cell 1 spans 24/384 to 48/384, that is 0.0625 to 0.125.
    if(xBlank.mWidth != width * (flipped ? -1 : 1))
    {
        xBlank.mWidth = width * (flipped ? -1 : 1);
        for(int k = 0; k < 16; k++)
        {
            TwoDimensionReal& r = xBlank.mRects[k];
            r.mLft = k * kBlankCell / width;
            r.mRgt = (k + 1) * kBlankCell / width;
            r.mTop = flipped ? 1.0f : 0.0f;
            r.mBot = flipped ? 0.0f : 1.0f;
        }
    }
    return xBlank.mRects[i & 15];
}
} // namespace

void TextLevelWorld::RenderAutomap(const AutomapView& view)
{
    // A full fade would cover the whole window in black, so drawing stops before any render state
    // is touched.
    if(view.mFade >= 1.0f) return;

    // Without overlays only the stencil test reads the mask's values, and a
    // solid mask's rectangle holds the draws as well: no stencil pass then.
    const bool overlaid = mOverlays && mOverlays->GetTimer() > 0;
    // BeginScissor is reached only when no overlay is active and both the mask and its helper
    // exist. When it succeeds, the matching EndScissor at the bottom must run.
    const bool scissored = !overlaid && view.rWorldMask && view.rMasks && view.rMasks->BeginScissor(view.rWorldMask);
    if(scissored)
    {
        // The state the stencil pass leaves for the draws, without the test.
        DisplayManager::DeactivateStencilling();
        gfx::SetColourWrite(true);
        gfx::SetDepthWrite(true);
    }
    else
    {
        DisplayManager::ActivateMaskRender(kStencilAutomap);
        if(view.rWorldMask && view.rMasks) view.rMasks->DrawMask(view.rWorldMask);
        else if(view.rWorldMask) view.rWorldMask->Draw();
        DisplayManager::ActivateStencilRender(kStencilAutomap);
    }
    // The schematic issues its quads without binding anything, so it depends on this bind. The
    // tiled map binds its tileset itself.
    if(view.rMapParts) view.rMapParts->Bind();

    if(!HasTileset()) RenderBlankAutomap(view, view.mWindow);
    else RenderTiledAutomap(view, view.mWindow);
    QuillmossColor::ClearMixer();

    // Overlays.
    if(mOverlays && mOverlays->GetTimer() > 0)
    {
        const TwoDimensionReal& w = view.mWindow;
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, mOverlays->GetAlpha());
        for(int i = 0; i < mOverlays->GetOverlaysTotal(); i++)
        {
            HarshOverlayPack* overlay = mOverlays->GetOverlay(i);
            if(!overlay || !overlay->rImage) continue;
            AmberBitmap* image = overlay->rImage;
            // Mode 0 centres the image in the window and follows the zoom, drawing with
            // UseMaskRaising; the other modes fill the window and do not zoom. Because the modes
            // treat the stencil values differently, the order of the list can affect what shows.
            if(overlay->mMode == 0)
            {
                gfx::UseMaskRaising(kStencilAutomap);
                gfx::Translate(w.mXCenter, w.mYCenter, 0.0f);
                gfx::Scale(view.mZoom, view.mZoom, 1.0f);
                image->Draw(-image->GetTrueWidth() / 2.0f, -image->GetTrueHeight() / 2.0f);
                // There is no saved matrix to return to, so the scale and the shift are undone by
                // their inverses in reverse order.
                gfx::Scale(1.0f / view.mZoom, 1.0f / view.mZoom, 1.0f);
                gfx::Translate(-w.mXCenter, -w.mYCenter, 0.0f);
                continue;
            }
            if(overlay->mMode == 1) gfx::UseMask(kStencilAutomap);
            else gfx::UseMaskFrom(kStencilAutomap);
            // The scroll position and the window size are both measured in wrap sizes. With mX 64,
            // a wrap of 256 and a window 512 wide, u runs from 0.25 to 2.25, two full widths of
            // the image.
            const float u0 = overlay->mX / overlay->mWrapW, v0 = overlay->mY / overlay->mWrapH;
            const float u1 = u0 + w.GetWidth() / overlay->mWrapW, v1 = v0 + w.GetHeight() / overlay->mWrapH;
            image->Bind();
            gfx::TexturedQuad(w.mLft, w.mTop, w.mRgt, w.mBot, u0, v1, u1, v0, 0.0f);
        }
        // The last overlay may have left another mask mode active; the fade below has to be held
        // to the plain window again.
        gfx::UseMask(kStencilAutomap);
        QuillmossColor::ClearMixer();
    }

    // Drawn while the clipping is still on, so the black stays within the window.
    if(view.mFade > 0.0f) AmberBitmap::DrawFullBlack(view.mFade);
    DisplayManager::DeactivateStencilling();
    if(scissored) view.rMasks->EndScissor();
    QuillmossColor::ClearMixer();
}

void TextLevelWorld::RenderBlankAutomap(const AutomapView& view, TwoDimensionReal window)
{
    AmberBitmap* parts = view.rMapParts;
    if(!parts) return;
    const float cx = window.mXCenter, cy = window.mYCenter;
    // Doubles the scale about the window's centre: move the centre to the origin, scale, move
    // back. Cells of 24 come out 48 across.
    gfx::Translate(cx, cy, 0.0f);
    gfx::Scale(2.0f, 2.0f, 1.0f);
    gfx::Translate(-cx, -cy, 0.0f);

    // The focus is added to the room's coordinates, so it holds them negated: a focus of -3 puts
    // the room at x 3 in the centre.
    const float ox = cx + view.mFocusX * kBlankCell, oy = cy + view.mFocusY * kBlankCell;
    const float half = kBlankCell / 2.0f;
    auto cell = [&](float x, float y, int lookup) {
        Quad(x - half, y - half, x + half, y + half, 0.0f, FromRect(BlankCell(parts, lookup)));
    };
    gfx::Begin(gfx::Primitive::Quads);
    for(auto& roomPtr : mRooms)
    {
        // The room's floor is not consulted, so explored rooms of all floors land on the same
        // plane.
        const AutomapPack& room = *roomPtr;
        if(!room.mIsExplored) continue;
        if(room.mIsVisible) QuillmossColor::ClearMixer();
        else QuillmossColor::cxGrey.SetAsMixer();
        const float x = ox + room.mX * kBlankCell, y = oy + room.mY * kBlankCell;
        // Cell 0 is the base, connection bits 0 to 7 pick cells 8 to 15, and the next two bits
        // pick cells 1 and 2. A value of 0x105 draws cells 0, 8, 10 and 1. Flags use cells 4 to 7
        // and show only while the room is visible.
        cell(x, y, 0);
        for(int bit = 0; bit < 8; bit++)
            if(room.mConnectivity & (1 << bit)) cell(x, y, 8 + bit);
        if(room.mConnectivity & 0x100) cell(x, y, 1);
        if(room.mConnectivity & 0x200) cell(x, y, 2);
        if(room.mIsVisible)
            for(int f = 0; f < 4; f++)
                if(room.mFlags[f]) cell(x, y, 4 + f);
    }
    // The last room may have left the grey mixer set, which would tint the centre marker drawn
    // next.
    QuillmossColor::ClearMixer();
    cell(cx, cy, 3);
    gfx::End();

    gfx::Translate(cx, cy, 0.0f);
    gfx::Scale(0.5f, 0.5f, 1.0f);
    gfx::Translate(-cx, -cy, 0.0f);
}

void TextLevelWorld::RenderTiledAutomap(const AutomapView& view, TwoDimensionReal window)
{
    rTileset->Bind();
    // The displacement shrinks to nothing as the ease reaches 1: with an offset of 64 and an ease
    // of 0.75, 16 is still left.
    mScrollEase = EasingFunction::QuadraticOut(static_cast<float>(mScrollTimer), static_cast<float>(mScrollDuration));
    mScrollDisplaceX = mScrollOffsetX * (1.0f - mScrollEase);
    mScrollDisplaceY = mScrollOffsetY * (1.0f - mScrollEase);

    const float cx = window.mXCenter, cy = window.mYCenter;
    const float zoom = view.mZoom;
    // The scale is undone at the end by dividing by the zoom, so a zero or non-finite value is
    // left out both times and the map is drawn unscaled.
    const bool zoomable = std::isfinite(zoom) && zoom != 0.0f;
    if(zoomable)
    {
        gfx::Translate(cx, cy, 0.0f);
        gfx::Scale(zoom, zoom, 1.0f);
        gfx::Translate(-cx, -cy, 0.0f);
    }

    // Kept in members because RenderAutomapTile places moving indicators from this origin. It
    // already includes the scroll displacement, so the centres computed from it move along with
    // the map.
    mDrawOriginX = cx + view.mFocusX * mCellW - mScrollDisplaceX;
    mDrawOriginY = cy + view.mFocusY * mCellH - mScrollDisplaceY;
    auto centreX = [this](const AutomapPack& r) { return mDrawOriginX + r.mX * mCellW; };
    auto centreY = [this](const AutomapPack& r) { return mDrawOriginY + r.mY * mCellH; };
    auto floorOf = [](const AutomapPack& r, int& z) { return CellOf(r.mZ, z); };

    gfx::Begin(gfx::Primitive::Quads);
    // A low bound of -1000 switches off the floors beneath; otherwise both bounds are included.
    // These go first, dimmed and without indicators or fades.
    if(mUnderLow != -1000)
    {
        for(auto& room : mRooms)
        {
            int z = 0;
            // The parts argument is a set of bits: 1 dims, 2 draws tile layers, 4 indicators, 8
            // animated tiles, 16 fade borders and the reveal cover.
            if(floorOf(*room, z) && z >= mUnderLow && z <= mUnderHigh)
                RenderAutomapTile(room.get(), centreX(*room), centreY(*room), 1 | 2 | 8);
        }
        for(auto& room : mRooms)
        {
            int z = 0;
            if(floorOf(*room, z) && z >= mUnderLow && z <= mUnderHigh)
                RenderAutomapTileDoors(room.get(), centreX(*room), centreY(*room), true);
        }
    }
    AutomapPack* highlighted = nullptr;
    for(auto& room : mRooms)
    {
        int z = 0;
        if(!floorOf(*room, z) || z != mRenderingZ) continue;
        // Indicators are left for a pass of their own, since one that is moving can reach over a
        // neighbouring cell whose tiles would otherwise be drawn after it. Doors follow last for
        // the same reason, as their quads stick out past the room.
        RenderAutomapTile(room.get(), centreX(*room), centreY(*room), 2 | 8 | 16);
        // Only rooms on the rendered floor get here, and if several are highlighted the last in
        // the list receives the icon.
        if(room->mIsHighlighted) highlighted = room.get();
    }
    for(auto& room : mRooms)
    {
        int z = 0;
        if(floorOf(*room, z) && z == mRenderingZ) RenderAutomapTile(room.get(), centreX(*room), centreY(*room), 4);
    }
    for(auto& room : mRooms)
    {
        int z = 0;
        if(floorOf(*room, z) && z == mRenderingZ)
            RenderAutomapTileDoors(room.get(), centreX(*room), centreY(*room), false);
    }
    gfx::End();

    // The hover icon over the highlighted room or door.
    if(highlighted)
    {
        const float lx = centreX(*highlighted) - mHalfCellW, ly = centreY(*highlighted) - mHalfCellH;
        auto at = [&](AmberBitmap* image, int rect, float dx, float dy) {
            if(!image) return;
            image->Draw(lx + mDoorRects[rect].mLft * mCellW + dx, ly + mDoorRects[rect].mTop * mCellH + dy);
        };
        // Part 0 is the room itself; 1, 2, 4 and 8 are door sides that use door rectangles 0 to 3.
        // Those rectangles are fractions of a cell, hence the multiplication by the cell size in
        // the lambda.
        switch(highlighted->mHighlightPart)
        {
        case 0:
            if(view.rMoveIcon) view.rMoveIcon->Draw(lx, ly);
            break;
        case 1: at(view.rDoorH, 0, -1.0f, -6.0f); break;
        case 2: at(view.rDoorV, 1, -2.0f, -2.0f); break;
        case 4: at(view.rDoorH, 2, -1.0f, -2.0f); break;
        case 8: at(view.rDoorV, 3, -6.0f, -2.0f); break;
        default: break;
        }
    }

    if(zoomable)
    {
        gfx::Translate(cx, cy, 0.0f);
        gfx::Scale(1.0f / zoom, 1.0f / zoom, 1.0f);
        gfx::Translate(-cx, -cy, 0.0f);
    }
}

// Expects an open Quads batch with the tileset bound, and leaves both that way even though the
// tile layers interrupt the batch.
void TextLevelWorld::RenderAutomapTile(AutomapPack* room, float x, float y, int parts)
{
    if(!room) return;
    const bool dimmed = parts & 1;
    const float c = dimmed ? 0.25f : 1.0f;
    // Besides the quarter brightness, a dimmed tile is shifted by -0.1 in depth, which keeps lower
    // floors apart from the current one.
    const float d = dimmed ? -0.1f : 0.0f;
    QuillmossColor::SetMixer(c, c, c, 1.0f);

    // The authored tile layers of the room's floor.
    if(room->mIsExplored && (parts & 2) && mBuilder)
    {
        // The batch must be closed first: the translation below is not allowed between Begin and
        // End, and the layers do their own drawing. The tileset is bound again afterwards because
        // a layer may leave another texture active.
        gfx::End();
        int rx = 0, ry = 0, rz = 0;
        if(CellOf(room->mX, rx) && CellOf(room->mY, ry) && CellOf(room->mZ, rz))
        {
            for(int i = 0; i < mBuilder->GetZLevelsTotal(); i++)
            {
                TextLevZLevel* level = mBuilder->GetZLevelAt(i);
                if(!level || level->mZ != rz || !level->mTileLayers) continue;
                gfx::Translate(x - 32.0f, y - 32.0f, d);
                // Records where the room was last drawn, in coordinates from before the zoom.
                // Rooms with no matching floor, or with no tile layers on it, keep their old
                // values.
                room->mDrawnLft = x - 32.0f;
                room->mDrawnTop = y - 32.0f;
                // Converts the room's coordinate to a tile column counted from the map's left
                // extent, with a margin of 2 and less the floor's pixel offset in tiles of 64. For
                // x 5, an extent of -3 and an offset of 128 this is 5 + 2 + 3 - 2 = 8.
                const int tx = rx + 2 - mBuilder->GetLftExtent() - level->mTileOffX / 64;
                const int ty = ry + 2 - mBuilder->GetTopExtent() - level->mTileOffY / 64;
                AmberLinkedList* layers = level->mTileLayers;
                for(int k = 0; k < layers->GetListSize(); k++)
                {
                    auto* layer = static_cast<TileLayer*>(layers->GetElementBySlot(k));
                    if(layer) layer->RenderTile(tx, ty);
                }
                gfx::Translate(-(x - 32.0f), -(y - 32.0f), -d);
            }
        }
        rTileset->Bind();
        gfx::Begin(gfx::Primitive::Quads);
    }

    const float hw = mHalfCellW, hh = mHalfCellH;
    // Animated tiles.
    if(room->mIsExplored && (parts & 8))
    {
        for(const AutomapAnimationLink& link : room->mAnimations)
        {
            if(!link.rAnimation) continue;
            int column = 0, row = 0;
            // The room's phase lets rooms sharing one animation run out of step. The sum is made
            // in 64 bits and capped, because a long-running counter plus the phase could overflow
            // an int.
            const int64_t frame = static_cast<int64_t>(link.rAnimation->mFrameCounter) + room->mAnimationPhase;
            link.rAnimation->CellOfFrame(static_cast<int>(std::min<int64_t>(frame, INT32_MAX)), column, row);
            Quad(x - hw, y - hh, x + hw, y + hh, cxDepthTiles + d, FromRect(CellRect(column, row)));
        }
    }

    // Fade borders: the previous state fading out, the current one in.
    if(room->mIsExplored && (parts & 16))
    {
        RenderFadeBorder(x, y, room->mPrevEdgeCase, room->mPrevCornerBits, room->mPrevEdgeTimer / 15.0f,
                         room->mPrevCornerTimer / 15.0f);
        // A room that is explored but not visible fades in the flat fill of case 17 instead of its
        // own borders. Timers run to 15, so 6 gives an alpha of 0.4.
        if(room->mIsVisible)
            RenderFadeBorder(x, y, room->mEdgeCase, room->mCornerBits, room->mEdgeTimer / 15.0f,
                             room->mCornerTimer / 15.0f);
        else RenderFadeBorder(x, y, 17, 0, room->mEdgeTimer / 15.0f, room->mCornerTimer / 15.0f);
    }

    // Entity indicators.
    if(parts & 4)
    {
        for(auto& indicator : room->mIndicators)
        {
            const AutomapPackTilemapLayer& i = *indicator;
            QuillmossColor::SetMixer(c, c, c, i.mAlpha);
            float ix = mDrawOriginX + i.mX, iy = mDrawOriginY + i.mY;
            // Kind 0 adds back the scroll displacement already contained in x and y, which cancels
            // it: the indicator stays put while the map slides beneath. Other kinds use their own
            // offset from the map origin, in pixels rather than cells.
            if(i.mKind == 0)
            {
                ix = x + mScrollDisplaceX;
                iy = y + mScrollDisplaceY;
            }
            Quad(ix - hw, iy - hh, ix + hw, iy + hh, i.mDepth + d, FromRect(i.mIconRect));
            // The hostility mark gets a slightly smaller depth than the icon so the two do not lie
            // on the same plane.
            if(i.mIsHostile)
                Quad(ix - hw, iy - hh, ix + hw, iy + hh, i.mDepth + d - 0.000002f, FromRect(i.mHostilityRect));
        }
        QuillmossColor::ClearMixer();
    }

    // The reveal cover of a room just explored.
    if(room->mRevealTimer < 15 && (parts & 16)) RenderFadeBorder(x, y, 18, 0, 1.0f - room->mRevealTimer / 15.0f, 0.0f);
    QuillmossColor::ClearMixer();
}

void TextLevelWorld::RenderAutomapTileDoors(AutomapPack* room, float x, float y, bool dimmed)
{
    if(!room) return;
    float nearC = 1.0f, farC = 1.0f, offset = 0.0f;
    if(dimmed)
    {
        nearC = 0.25f;
        farC = 0.125f;
        offset = -0.1f;
    }
    // A room draws only the doors on its south and east edges, so just those two neighbours
    // matter. A door shows once either side is explored. If the coordinates cannot be converted,
    // both neighbours stay null and the room alone decides.
    int rx = 0, ry = 0, rz = 0;
    AutomapPack* south = nullptr;
    AutomapPack* east = nullptr;
    if(CellOf(room->mX, rx) && CellOf(room->mY, ry) && CellOf(room->mZ, rz))
    {
        south = GetGridRoom(rx, ry + 1, rz);
        east = GetGridRoom(rx + 1, ry, rz);
    }
    const bool southExplored = room->mIsExplored || (south && south->mIsExplored);
    const bool eastExplored = room->mIsExplored || (east && east->mIsExplored);
    const bool southSeen = room->mIsVisible || (south && south->mIsVisible);
    const bool eastSeen = room->mIsVisible || (east && east->mIsVisible);

    const float lx = x - mHalfCellW, ly = y - mHalfCellH;
    const float depth = cxDepthTiles + 0.000001f + offset;
    // dx and dy place the door from the cell's top-left corner, ix and iy its indicator; extraFlip
    // turns the tile where the table's placement needs it.
    struct DoorPlace
    {
        float dx, dy;
        int extraFlip;
        float ix, iy;
    };
    // Indexed by slot type minus 4, so the order of the rows is tied to the type numbers.
    static const DoorPlace kPlaces[4] = {
        {22.0f, 60.0f, 0, 42.0f, 60.0f},  // 4, south closed
        {-20.0f, 44.0f, 4, 0.0f, 44.0f},  // 5, south open
        {4.0f, 21.0f, 4, 56.0f, 42.0f},   // 6, east closed
        {64.0f, 37.0f, 0, 116.0f, 58.0f}, // 7, east open
    };
    for(int s = 0; s < room->mSlotsTotal; s++)
    {
        const AutomapTileSlot& slot = room->mSlots[s];
        if(slot.mType < 4 || slot.mType > 7) continue;
        const bool isSouth = slot.mType <= 5;
        if(!(isSouth ? southExplored : eastExplored)) continue;
        // Doors seen from neither side are darker only in the dimmed pass, 0.125 against 0.25; on
        // the current floor both values are 1.
        const float colour = (isSouth ? southSeen : eastSeen) ? nearC : farC;
        QuillmossColor::SetMixer(colour, colour, colour, 1.0f);
        const DoorPlace& place = kPlaces[slot.mType - 4];
        const float l = lx + place.dx, t = ly + place.dy;
        // The flips are combined with OR, so a slot that already carries bit 4 gets no second turn
        // from the table.
        Quad(l, t, l + mCellW, t + mCellH, depth,
             Turned(FromRect(CellRect(slot.mColumn, slot.mRow)), slot.mFlipBits | place.extraFlip));
        const int column = isSouth ? room->mSouthDoorColumn : room->mEastDoorColumn;
        const int row = isSouth ? room->mSouthDoorRow : room->mEastDoorRow;
        // A value of -1 in either field means the door has no indicator.
        if(column != -1 && row != -1)
        {
            const float il = lx + place.ix, it = ly + place.iy;
            Quad(il, it, il + mCellW, it + mCellH, depth, FromRect(CellRect(column, row)));
        }
    }
    QuillmossColor::ClearMixer();
}

// Draws into the caller's open Quads batch from the bound tileset. Edges and corners have separate
// alphas because their timers run separately.
void TextLevelWorld::RenderFadeBorder(float x, float y, int edgeCase, int cornerBits, float edgeAlpha,
                                      float cornerAlpha)
{
    if(edgeCase == 0 && cornerBits == 0) return;
    const bool fromBottom = !rTileset || rTileset->GetInternalFlip();
    auto cell = [&](int which) {
        // Fade cells are stored measured from the top, so v is mirrored for a flipped image. With
        // v 0.25 and a tile height of 0.125, the top becomes 0.75 and the bottom 0.625.
        const float u = mFadeCells[which][0], v = mFadeCells[which][1];
        return FromRect(u, fromBottom ? 1.0f - v : v, u + mTileU, fromBottom ? 1.0f - (v + mTileV) : v + mTileV);
    };
    const float l = x - kFadeHalf, t = y - kFadeHalf, r = x + kFadeHalf, b = y + kFadeHalf;
    auto draw = [&](int which, int flips) { Quad(l, t, r, b, kFadeDepth, Turned(cell(which), flips)); };

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, edgeAlpha);
    enum
    {
        kSingle = 0,
        kTwo = 1,
        kThree = 2,
        kFour = 3,
        kCorner = 4,
        kReveal = 5
    };
    // One image serves several directions by flips and turns: 1 to 4 have a single edge, 5 to 8
    // the two-edge cell, 9 and 10 two opposite single edges, 11 to 14 three edges. Numbers not
    // listed draw no edge, yet their corners are still drawn below.
    switch(edgeCase)
    {
    case 1: draw(kSingle, 0); break;
    case 2: draw(kSingle, 4); break;
    case 3: draw(kSingle, 2); break;
    case 4: draw(kSingle, 16); break;
    case 5: draw(kTwo, 0); break;
    case 6: draw(kTwo, 1); break;
    case 7: draw(kTwo, 8); break;
    case 8: draw(kTwo, 2); break;
    case 9:
        draw(kSingle, 4);
        draw(kSingle, 16);
        break;
    case 10:
        draw(kSingle, 0);
        draw(kSingle, 2);
        break;
    case 11: draw(kThree, 0); break;
    case 12: draw(kThree, 4); break;
    case 13: draw(kThree, 2); break;
    case 14: draw(kThree, 16); break;
    case 16: draw(kFour, 0); break;
    case 17:
    {
        // One texel of the single-edge cell, as a flat fill.
        const float u = mFadeCells[kSingle][0] + 11.0f / mTilesetW;
        const float v = mFadeCells[kSingle][1] + 2.0f / mTilesetH;
        const float gv = fromBottom ? 1.0f - v : v;
        // All four corners receive the same texture point, so the quad takes one colour whatever
        // its size.
        Quad(l, t, r, b, kFadeDepth, FromRect(u, gv, u, gv));
        break;
    }
    case 18: draw(kReveal, 0); break;
    default: break;
    }
    if(cornerBits)
    {
        // The corner bits are independent and each draws the same cell mirrored or turned. A value
        // of 5 draws it unturned and by a half turn, which marks two diagonally opposite corners.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, cornerAlpha);
        if(cornerBits & 1) draw(kCorner, 0);
        if(cornerBits & 2) draw(kCorner, 1);
        if(cornerBits & 4) draw(kCorner, 8);
        if(cornerBits & 8) draw(kCorner, 2);
    }
}

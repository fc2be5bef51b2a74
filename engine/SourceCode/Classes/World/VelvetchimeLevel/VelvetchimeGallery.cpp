// The title's disclaimer page, shown once a run before the title, and its
// gallery: a paged 3 x 3 grid of the pictures the gallery script declares,
// a click on one enlarging it.
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"

#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>

namespace
{
void PlaySelect()
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("UI|Select");
}

// A picture filling a rectangle the right way up.
void DrawPicture(AmberBitmap* picture, float left, float top, float right, float bottom)
{
    // The size test also guards the division in the next line: a picture of zero width or height
    // would give an endless scale.
    if(!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return;
    picture->DrawScaled(left, top, (right - left) / picture->GetWidth(), (bottom - top) / picture->GetHeight());
}

// Lays black over the whole canvas at the given strength. Callers draw the background first and
// their own pictures afterwards, so the cover dims just what is already there.
void BlackCover(float alpha)
{
    QuillmossColor black;
    black.SetRGBAF(0.0f, 0.0f, 0.0f, alpha);
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, black);
}
}

// ---- Disclaimer ------------------------------------------------------------------------------

void VelvetchimeMenu::UpdateDisclaimer()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float wheel = 0.0f;
    controls->GetMouseCoordsF(mMouseX, mMouseY, wheel);
    // Worked out afresh on each call: -1 for neither choice, 0 for proceed, 1 for quit. Quit is
    // tested first and so wins where the two rectangles overlap. RenderDisclaimer picks its
    // highlights from the same value.
    mDisclaimerHover = -1;
    if(mDisclaimerQuit.IsPointWithin(mMouseX, mMouseY)) mDisclaimerHover = 1;
    else if(mDisclaimerProceed.IsPointWithin(mMouseX, mMouseY)) mDisclaimerHover = 0;
    if(!controls->IsFirstPress("MouseLft")) return;
    if(mDisclaimerHover == 1)
    {
        if(Global* global = Global::Shared()) global->mQuit = 1;
    }
    else if(mDisclaimerHover == 0) mMode = cxModeTitle;
}

void VelvetchimeMenu::RenderDisclaimer()
{
    // The pictures and fonts in mResources are used below without null checks, so nothing may be
    // drawn before this flag is set. The overlay background is not covered by that rule and has
    // its own test.
    if(!mImagesReady) return;
    const Resources& r = mResources;
    if(rOverlayBackground) rOverlayBackground->DrawScaled(0.0f, 0.0f, 0.5f, 0.5f);
    BlackCover(0.5f);
    r.rDisclaimer->Draw(0.0f, 0.0f);

    const bool quitHovered = mDisclaimerHover == 1;
    (quitHovered ? r.rDisclaimerNotReadySelected : r.rDisclaimerNotReadyUnselected)->Draw(0.0f, 0.0f);
    // The mixer tints whatever is drawn next, so the text turns black on the highlighted button.
    // It has to be cleared after the text, or the tint would carry over to the second choice.
    if(quitHovered) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
    r.rSwagger40->DrawText(668.0f, 525.0f, 8, 1.0f, "I'm not quite ready.");
    QuillmossColor::ClearMixer();

    const bool proceedHovered = mDisclaimerHover == 0;
    (proceedHovered ? r.rDisclaimerReadySelected : r.rDisclaimerReadyUnselected)->Draw(0.0f, 0.0f);
    if(proceedHovered) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
    r.rSwagger40->DrawText(668.0f, 630.0f, 8, 0.9f, "Yeah yeah, let me date my");
    r.rSwagger40->DrawText(668.0f, 670.0f, 8, 0.9f, "favourite Youtube celebrity already!");
    QuillmossColor::ClearMixer();
}

// ---- Gallery list ----------------------------------------------------------------------------

void VelvetchimeMenu::AllocateGallerySpace(int count)
{
    // The old list goes before the count is judged, so a count of zero, a negative one or one
    // above the cap leaves an empty gallery. The tiles in rPageImages are not touched here; they
    // change when RefreshImagesByPage runs.
    mGalleryPaths.clear();
    mGalleryPage = 0;
    // A script's count is bounded by what a gallery could show.
    const int cap = 100000;
    if(count > cap)
    {
        fprintf(stderr,
                "VelvetchimeMenu::AllocateGallerySpace:  Error, %i pictures asked for, at most %i. None kept.\n", count,
                cap);
        return;
    }
    // Makes the slots with empty paths. SetGalleryImage fills them but does not grow the list, so
    // the space has to be allocated before any path is set.
    if(count >= 1) mGalleryPaths.assign(static_cast<size_t>(count), std::string());
}

void VelvetchimeMenu::SetGalleryImage(int index, const char* path)
{
    if(index < 0 || index >= GetGalleryCount() || !path) return;
    mGalleryPaths[static_cast<size_t>(index)] = path;
}

void VelvetchimeMenu::RefreshImagesByPage(int page)
{
    // The product is taken in 64 bits so that a huge page number cannot overflow. With 20 pictures
    // and nine tiles a page, page 2 starts at 18 and is accepted, while page 3 starts at 27 and is
    // refused, leaving the current page and its tiles as they were.
    if(page < 0 || static_cast<long long>(page) * cxGalleryTiles > GetGalleryCount()) return;
    mGalleryPage = page;
    DataLibrary* library = DataLibrary::Fetch();
    for(int tile = 0; tile < cxGalleryTiles; tile++)
    {
        // Emptied before any test, so a slot past the end, without a path or without an image
        // shows nothing instead of the picture from the page before.
        rPageImages[tile] = nullptr;
        const int index = page * cxGalleryTiles + tile;
        if(index >= GetGalleryCount() || mGalleryPaths[static_cast<size_t>(index)].empty() || !library) continue;
        // Only an image may stand in a tile: the script names any path.
        void* entry = library->GetEntry(mGalleryPaths[static_cast<size_t>(index)].c_str());
        if(KindOfObject(entry) == ObjectKind::Bitmap) rPageImages[tile] = static_cast<AmberBitmap*>(entry);
    }
}

// ---- Gallery screen --------------------------------------------------------------------------

void VelvetchimeMenu::UpdateGallery()
{
    // Counts up to 15 and stops there. RenderGallery divides it by 15 for the fade-in, and the
    // count goes on even when there is no control manager.
    if(mGalleryTimer <= 14) mGalleryTimer++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float wheel = 0.0f;
    controls->GetMouseCoordsF(mMouseX, mMouseY, wheel);
    if(!controls->IsFirstPress("MouseLft")) return;
    auto hit = [&](int rect) { return mGalleryRects[rect].IsPointWithin(mMouseX, mMouseY); };

    // While a picture is enlarged the close box is the one thing that answers a click. This also
    // keeps the page from changing under mGalleryZoom, which is a tile number on the current page
    // and not an index into the whole gallery.
    if(mGalleryZoom != -1)
    {
        if(hit(cxGalleryZoomClose))
        {
            mGalleryZoom = -1;
            PlaySelect();
        }
        return;
    }
    if(hit(cxGalleryBack))
    {
        mMode = cxModeTitle;
        PlaySelect();
        return;
    }
    // A click here is swallowed without a sound. The test stands before the arrows and tiles so
    // that none of them reacts where they share this area.
    if(hit(cxGalleryCorner)) return;
    if(hit(cxGalleryLeft))
    {
        if(mGalleryPage > 0) RefreshImagesByPage(mGalleryPage - 1);
        PlaySelect();
        return;
    }
    if(hit(cxGalleryRight))
    {
        // No upper limit is tested here: RefreshImagesByPage turns down a page past the end and
        // keeps the present one. The sound plays either way.
        RefreshImagesByPage(mGalleryPage + 1);
        PlaySelect();
        return;
    }
    for(int tile = 0; tile < cxGalleryTiles; tile++)
    {
        if(!hit(cxGalleryTile0 + tile)) continue;
        if(rPageImages[tile]) mGalleryZoom = tile;
        PlaySelect();
        return;
    }
}

void VelvetchimeMenu::RenderGallery()
{
    if(!mImagesReady || mGalleryTimer <= 0) return;
    const Resources& r = mResources;
    // The fade strength, held at 1: a timer of 3 gives 0.2 and a timer of 15 gives 1.
    const float a = mGalleryTimer / 15.0f > 1.0f ? 1.0f : mGalleryTimer / 15.0f;

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    if(rOverlayBackground) rOverlayBackground->DrawScaled(0.0f, 0.0f, 0.5f, 0.5f);
    BlackCover(a * 0.5f);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    r.rGalleryBlackBack->Draw(0.0f, 0.0f);
    r.rBoxBlack->Draw(411.0f, 26.0f);
    r.rSwagger60->DrawText(683.0f, 40.0f, 8, 1.0f, "Gallery");

    for(int tile = 0; tile < cxGalleryTiles; tile++)
    {
        if(!rPageImages[tile]) continue;
        const TwoDimensionReal& t = mGalleryRects[cxGalleryTile0 + tile];
        // The frame starts 21 units up and left of the tile, and the picture is drawn after it so
        // that it lies on top.
        r.rGalleryBack->Draw(t.mLft - 21.0f, t.mTop - 21.0f);
        DrawPicture(rPageImages[tile], t.mLft, t.mTop, t.mRgt, t.mBot);
    }

    if(mGalleryZoom == -1)
    {
        r.rGalleryRgt->Draw(753.0f, 673.0f);
        r.rGalleryLft->Draw(666.0f, 673.0f);
        char line[48];
        // Pages are numbered from 0 and the division drops the remainder: 20 pictures give 20 / 9
        // = 2, so the last page reads "Page 2/2".
        snprintf(line, sizeof(line), "Page %i/%i", mGalleryPage, GetGalleryCount() / cxGalleryTiles);
        // The start is measured from a fixed sample text, not from the line itself, so the text
        // does not shift sideways as the numbers change.
        r.rSwagger60->DrawText(460.0f - r.rSwagger60->GetTextWidth("Page 77/77"), 677.0f, 0, 1.0f, line);
    }
    else
    {
        // The close box, black with a white tick.
        QuillmossColor black;
        black.SetRGBAF(0.0f, 0.0f, 0.0f, a);
        const TwoDimensionReal& c = mGalleryRects[cxGalleryZoomClose];
        AmberBitmap::DrawRectFill(c.mLft, c.mTop, c.mRgt, c.mBot, black);
        // Two four-cornered strokes as x, y pairs: the short left arm of the tick, then the long
        // right one.
        const float tick[2][8] = {{1052, 680, 1067, 697, 1062, 701, 1045, 686},
                                  {1080, 667, 1087, 673, 1067, 697, 1061, 692}};
        // The strokes are plain colour, so texturing is off while they are drawn. It must be back
        // on, and the colour reset, before the bitmaps that follow.
        gfx::SetTexturing(false);
        gfx::SetColour(1.0f, 1.0f, 1.0f, a);
        gfx::Begin(gfx::Primitive::Quads);
        for(const auto& quad : tick)
            for(int k = 0; k < 4; k++) gfx::Vertex(quad[2 * k], quad[2 * k + 1]);
        gfx::End();
        gfx::SetTexturing(true);
        gfx::ResetColour();
    }

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    r.rBack->Draw(0.0f, 0.0f);
    // Drawn last so that the enlarged picture covers the grid. It is stretched to 791 x 555 units
    // whatever its own proportions.
    if(mGalleryZoom >= 0 && rPageImages[mGalleryZoom])
        DrawPicture(rPageImages[mGalleryZoom], 106.0f, 118.0f, 897.0f, 673.0f);
    QuillmossColor::ClearMixer();
}

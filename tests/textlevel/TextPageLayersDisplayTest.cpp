// The text page drawn with its covered layers cut (the white under the
// paper, the masks' empty parts, the solid masks' stencil passes, the map's
// too while no overlay reads it) against the same frame drawn with every
// layer whole: the pixels are the same, on the page at rest, in the dark
// look, with the map gliding, with an overlay over the map, under the typing
// battle (its dim leaving the band of its opaque timer bar, whose yellow
// frames its red) and under matrices that do not land texel for pixel. And the masks
// helper on small images of its own: shapes that are not one rectangle, an
// empty mask, paper that is not opaque everywhere.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "SampleAdventure.h"

#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevelCombat.h"
#include "Classes/World/TextLevel/TextLevelMasks.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/System/DisplayManager.h"
#include "ZBoot/GameGear.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
// How many pixels of two frames differ, and where the first one is.
::testing::AssertionResult SamePixels(const Frame& a, const Frame& b)
{
    if(a.w != b.w || a.h != b.h || a.px.empty()) return ::testing::AssertionFailure() << "frames of different sizes";
    size_t differing = 0, first = 0;
    for(size_t i = 0; i < a.px.size(); i += 4)
        if(a.px[i] != b.px[i] || a.px[i + 1] != b.px[i + 1] || a.px[i + 2] != b.px[i + 2])
        {
            if(!differing) first = i / 4;
            differing++;
        }
    if(!differing) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at window (" << first % a.w << ", "
                                         << a.h - 1 - static_cast<int>(first / a.w) << ")";
}

// One frame as the program draws it, under an extra transform, read back;
// with whole, every layer drawn as before the cuts.
Frame DrawFrame(bool whole, const std::function<void()>& transform)
{
    TextLevelMasks::xDrawWholeLayers = whole;
    DisplayManager::StartCanvasFrame();
    if(transform) transform();
    GameGear::RenderWorld();
    DisplayManager::CleanOrtho();
    TextLevelMasks::xDrawWholeLayers = false;
    return quilltest::ReadBackBuffer();
}

class TextPageLayers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = std::make_unique<EngineHarness>("sample");
        ASSERT_NO_FATAL_FAILURE(quilltest::OpenSampleAdventure(*mEngine));
        mEngine->Tick(30);
    }
    void TearDown() override
    {
        TextLevelMasks::xDrawWholeLayers = false;
        quilltest::WriteFrameIfFailed(mCut, QUILL_TEXTLEVEL_OUTPUT_DIR, "textpage-cut");
        quilltest::WriteFrameIfFailed(mWhole, QUILL_TEXTLEVEL_OUTPUT_DIR, "textpage-whole");
    }
    void Compare(const std::function<void()>& transform)
    {
        mWhole = DrawFrame(true, transform);
        mCut = DrawFrame(false, transform);
    }

    static double Drawn(bool whole)
    {
        TextLevelMasks::xDrawWholeLayers = whole;
        const double canvases = quilltest::DrawnCanvases([] {
            DisplayManager::StartCanvasFrame();
            GameGear::RenderWorld();
            DisplayManager::CleanOrtho();
        });
        TextLevelMasks::xDrawWholeLayers = false;
        return canvases;
    }

    std::unique_ptr<EngineHarness> mEngine;
    Frame mWhole, mCut;
};

struct PageCase
{
    const char* name;
    std::function<void(EngineHarness&)> setup;
    std::function<void()> transform;
};

TEST_F(TextPageLayers, TheCutPageMatchesTheWholeOne)
{
    const std::vector<PageCase> cases = {
        {"the light page at rest", nullptr, nullptr},
        {"the map gliding north",
         [](EngineHarness& e) {
             TextLevel::Fetch()->RunCommand("north");
             e.Tick(6);
         },
         nullptr},
        {"the dark page", [](EngineHarness&) { TextLevel::Fetch()->SetDarkMode(true); }, nullptr},
        {"shifted by part of a pixel", nullptr, [] { glTranslatef(0.5f, 0.25f, 0.0f); }},
        {"shrunk", nullptr, [] { glScalef(0.8f, 0.7f, 1.0f); }},
        {"an overlay drifting over the map (the map's mask then marks the stencil)",
         [](EngineHarness& e) {
             TextLevelOverlays* overlays = TextLevel::Fetch()->GetWorld()->GetOverlays();
             overlays->RegisterOverlay("Mist", "Root/Images/AdventureUI/Dialogue/TextAdventureMapParts", 1, 0.0f, 0.0f,
                                       1.0f, 0.5f, 64.0f, 64.0f);
             overlays->ActivateOverlayMode();
             e.Tick(25);
         },
         nullptr},
        {"the typing battle over it",
         [](EngineHarness& e) {
             TextLevel::Fetch()->GetWorld()->GetOverlays()->DeactivateOverlayMode();
             TextLevel::Fetch()->SetDarkMode(false);
             TextLevel::Fetch()->RunCommand("south");
             e.Tick(40);
             TextLevel::Fetch()->RunCommand("east");
             e.Tick(40);
             TextLevel::Fetch()->RunCommand("fight gull");
             e.Tick(120);
         },
         nullptr},
        {"the typing battle's input phase, its timer bar running",
         [](EngineHarness& e) {
             TextLevel* level = TextLevel::Fetch();
             for(int i = 0; i < 2000 && level->IsCombatActive(); i++)
             {
                 TypingCombat* typing = TypingCombatLink<TextCombat>::Unwrap(level->GetTypingCombatHandler());
                 if(typing && typing->GetPhase() == 1 && typing->GetTurnLeadIn() > 89 && !typing->IsInResults()) break;
                 e.Tick(1);
             }
             // The bar is drawn (its red spans it until the first letter).
             TypingCombat* typing = TypingCombatLink<TextCombat>::Unwrap(level->GetTypingCombatHandler());
             ASSERT_NE(typing, nullptr);
             ASSERT_FALSE(typing->IsInResults());
         },
         nullptr},
    };
    for(const PageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if(c.setup) c.setup(*mEngine);
        Compare(c.transform);
        ASSERT_TRUE(SamePixels(mWhole, mCut));
        if(c.transform) continue;
        // Texel for pixel the white under the paper, the masks' empty parts
        // and the solid masks' passes are gone: more than three canvases.
        const double whole = Drawn(true), cut = Drawn(false);
        EXPECT_GT(whole - cut, 3.0) << whole << " canvases drawn whole, " << cut << " cut";
    }
    EXPECT_TRUE(TextLevel::Fetch()->IsCombatActive()) << "the last case drew the battle";
}

// The helper on images of its own, drawn as stencil masks at the canvas's
// top left: what each marks, cut and whole, read back from the stencil.
class PageMasks : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }

    // An image w x h whose alpha is 255 where inside(x, y) holds.
    static std::unique_ptr<AmberBitmap> Image(int w, int h, const std::function<bool(int, int)>& inside,
                                              uint8_t alpha = 255)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 200);
        for(int y = 0; y < h; y++)
            for(int x = 0; x < w; x++) pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] = inside(x, y) ? alpha : 0;
        return std::make_unique<AmberBitmap>(pixels.data(), w, h);
    }

    // The canvas's pixels read back, one byte each: the stencil, or with
    // colour the red channel.
    static std::vector<uint8_t> ReadCanvas(bool colour)
    {
        glFinish();
        const int w = DisplayManager::xViewportW, h = DisplayManager::xViewportH;
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * (colour ? 4 : 1));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(DisplayManager::xHorizontalOffset, DisplayManager::xVerticalOffset, w, h,
                     colour ? GL_RGBA : GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, out.data());
        if(!colour) return out;
        std::vector<uint8_t> red(static_cast<size_t>(w) * h);
        for(size_t i = 0; i < red.size(); i++) red[i] = out[i * 4];
        return red;
    }

    // The stencil after marking with the mask under a transform.
    std::vector<uint8_t> Marked(TextLevelMasks& masks, AmberBitmap* mask, bool whole,
                                const std::function<void()>& transform)
    {
        TextLevelMasks::xDrawWholeLayers = whole;
        DisplayManager::StartCanvasFrame();
        if(transform) transform();
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 7, 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        masks.DrawMask(mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        DisplayManager::CleanOrtho();
        TextLevelMasks::xDrawWholeLayers = false;
        return ReadCanvas(false);
    }

    // What a white quad over everything leaves on the canvas inside the
    // mask's clip (stencil or scissor box).
    std::vector<uint8_t> LetThrough(TextLevelMasks& masks, AmberBitmap* mask, const std::function<void()>& transform)
    {
        DisplayManager::StartCanvasFrame();
        if(transform) transform();
        masks.BeginClip(mask, 7);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-2000.0f, -2000.0f);
        glVertex2f(4000.0f, -2000.0f);
        glVertex2f(4000.0f, 4000.0f);
        glVertex2f(-2000.0f, 4000.0f);
        glEnd();
        glEnable(GL_TEXTURE_2D);
        masks.EndClip();
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the clip's scissor box is lifted";
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
        DisplayManager::CleanOrtho();
        return ReadCanvas(true);
    }
    static int Count(const std::vector<uint8_t>& stencil)
    {
        int n = 0;
        for(uint8_t s : stencil) n += s != 0;
        return n;
    }

    EngineHarness mEngine{"sample"};
};

struct MaskCase
{
    const char* name;
    int w, h;
    std::function<bool(int, int)> inside;
    uint8_t alpha;
    std::function<void()> transform;
    int nothing = 0; // 1 for the empty mask
};

TEST_F(PageMasks, EachMaskMarksWhatItMarksWhole)
{
    auto ring = [](int x, int y) {
        return (x >= 100 && x < 300 && y >= 50 && y < 60) || (x >= 100 && x < 110 && y >= 50 && y < 250);
    };
    auto box = [](int x, int y) { return x >= 40 && x < 140 && y >= 30 && y < 90; };
    auto lone = [](int x, int y) { return x == 333 && y == 222; };
    const std::vector<MaskCase> cases = {
        {"an L shape", 400, 300, ring, 255, nullptr},
        {"an L shape, shrunk", 400, 300, ring, 255, [] { glScalef(0.73f, 0.61f, 1.0f); }},
        {"a box, half transparent", 200, 120, box, 90, nullptr},
        {"a box, moved by part of a pixel", 200, 120, box, 255, [] { glTranslatef(10.3f, 4.6f, 0.0f); }},
        {"a box, enlarged", 200, 120, box, 255, [] { glScalef(2.5f, 1.5f, 1.0f); }},
        {"one pixel", 400, 300, lone, 255, nullptr},
        {"nothing", 64, 64, [](int, int) { return false; }, 255, nullptr, 1},
    };
    for(const MaskCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AmberBitmap> mask = Image(c.w, c.h, c.inside, c.alpha);
        TextLevelMasks masks;
        const std::vector<uint8_t> whole = Marked(masks, mask.get(), true, c.transform);
        const std::vector<uint8_t> cut = Marked(masks, mask.get(), false, c.transform);
        EXPECT_TRUE(whole == cut) << Count(whole) << " marked whole, " << Count(cut) << " cut";
        EXPECT_GT(Count(whole) + c.nothing, 0) << "the case marks something";
        if(!c.transform)
        {
            // Texel for pixel, the cut draws less than the whole image.
            auto drawn = [&](bool all) {
                TextLevelMasks::xDrawWholeLayers = all;
                const double canvases = quilltest::DrawnCanvases([&] { Marked(masks, mask.get(), all, nullptr); });
                TextLevelMasks::xDrawWholeLayers = false;
                return canvases;
            };
            EXPECT_LT(drawn(false), drawn(true));
        }
        // Through the clip: the pixels let through are those the whole mask marks.
        const std::vector<uint8_t> clipped = LetThrough(masks, mask.get(), c.transform);
        int mismatched = 0;
        for(size_t i = 0; i < whole.size(); i++) mismatched += (whole[i] != 0) != (clipped[i] != 0);
        EXPECT_EQ(mismatched, 0) << Count(whole) << " marked whole, " << Count(clipped) << " let through the clip";
    }
}

TEST_F(PageMasks, OnlyPaperOpaqueOverTheWholeCanvasCoversIt)
{
    struct Paper
    {
        const char* name;
        int w, h;
        std::function<bool(int, int)> inside;
        bool covers;
    };
    const std::vector<Paper> papers = {
        {"opaque, the canvas's size", 1366, 768, [](int, int) { return true; }, true},
        {"one clear pixel", 1366, 768, [](int x, int y) { return x != 700 || y != 400; }, false},
        {"opaque, one row short", 1366, 767, [](int, int) { return true; }, false},
    };
    for(const Paper& p : papers)
    {
        SCOPED_TRACE(p.name);
        std::unique_ptr<AmberBitmap> image = Image(p.w, p.h, p.inside);
        TextLevelMasks masks;
        EXPECT_EQ(masks.CoversCanvas(image.get()), p.covers);
        TextLevelMasks::xDrawWholeLayers = true;
        EXPECT_FALSE(masks.CoversCanvas(image.get())) << "the whole-layers switch draws the white too";
        TextLevelMasks::xDrawWholeLayers = false;
    }
    TextLevelMasks masks;
    EXPECT_FALSE(masks.CoversCanvas(nullptr));
}
}

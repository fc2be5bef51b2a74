// One frame of the booted sample game drawn by hand between StdOrtho and
// CleanOrtho: every image kind, mirrored and tinted bitmaps, TrueType text
// with its effects and alignments, both bitmap fonts, a wrapped string with
// inline images, a nine-slice card and a scrollbar. The back buffer is read
// once and each test checks what a player would see in its part of the
// canvas. A failing test writes the captured frame as a PNG beside the test
// binary and prints its path.
#include "Managers.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpEncode.h"
#include "ArchiveBuilder.h"

#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/System/DisplayManager.h"
#include "ZBoot/Platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
struct Rgb
{
    int r, g, b;
};

// What a region of the canvas shows, in canvas pixels (y down).
struct Box
{
    float left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
    float CentreX() const { return (left + right) / 2.0f; }
    float CentreY() const { return (top + bottom) / 2.0f; }
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};

// The canvas layout every test shares.
constexpr float kCell = 64.0f;     // an 8x8 image drawn at scale 8
constexpr float kStep = 74.0f;     // from one cell to the next
constexpr float kImagesY = 10.0f;  // row of image kinds, mirrors and tints
constexpr float kMirrorX = 620.0f; // flags 0, 1, 2, 3
constexpr float kTintX = 920.0f;   // red tint, half grey
constexpr float kAnchorX = 683.0f; // alignment anchor of the text lines
constexpr float kTextY = 100.0f;
constexpr float kBitmapX = 1150.0f, kBitmapTextY = 420.0f;
constexpr float kEffectsY = 400.0f;
constexpr float kWrapX = 20.0f, kWrapY = 480.0f, kWrapWidth = 300.0f;
constexpr float kCardL = 500.0f, kCardT = 480.0f, kCardR = 800.0f, kCardB = 640.0f;
constexpr float kBarX = 900.0f, kBarTop = 480.0f, kBarBottom = 740.0f;
constexpr float kBarFirst = 2.0f, kBarLast = 6.0f, kBarTotal = 10.0f;

const std::vector<int> kKinds = {ALB_KIND_RAW,  ALB_KIND_DXT1_RGB,  ALB_KIND_DXT1_RGBA,       ALB_KIND_DXT3,
                                 ALB_KIND_DXT5, ALB_KIND_MONOCOLOR, ALB_KIND_HORIZONTAL_RUNS, ALB_KIND_VERTICAL_RUNS};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kMagenta{255, 0, 255};
const char* const kWrapText = "Press [IMG|Key] to open the heavy door, then press [IMG|Key] again to close it.";

// 8x8, row 0 at the top: red top left, green top right, blue bottom left,
// white bottom right. 4x4 quadrants keep every S3TC block one colour.
lumpbuild::Image Quadrants()
{
    lumpbuild::Image image;
    image.mWidth = image.mHeight = 8;
    for(int y = 0; y < 8; y++)
        for(int x = 0; x < 8; x++)
        {
            const Rgb& c = y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
            image.mPixels.insert(image.mPixels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                                       static_cast<uint8_t>(c.b), 255});
        }
    return image;
}

lumpbuild::Image Solid(int w, int h, Rgb c)
{
    lumpbuild::Image image;
    image.mWidth = w;
    image.mHeight = h;
    for(int i = 0; i < w * h; i++)
        image.mPixels.insert(image.mPixels.end(),
                             {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
    return image;
}

// 24x24 card border: an 8-pixel red frame, a white top-left corner piece and
// a blue middle.
lumpbuild::Image CardImage()
{
    lumpbuild::Image image = Solid(24, 24, kRed);
    for(int y = 0; y < 24; y++)
        for(int x = 0; x < 24; x++)
        {
            uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * 24 + x) * 4];
            if(x < 8 && y < 8) p[0] = p[1] = p[2] = 255;
            else if(x >= 8 && x < 16 && y >= 8 && y < 16) p[0] = 0, p[2] = 255;
        }
    return image;
}

std::string ImageLump(const lumpbuild::Image& image, int kind)
{
    std::vector<uint8_t> payload = lumpbuild::EncodeImage(image, kind, false);
    return quilltest::TypeField("IMAGE") + std::string(payload.begin(), payload.end());
}

class Scene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        // One window pixel per canvas pixel, so small glyphs are not minified.
        Platform().SetWindowSize(1366, 768);
        Global::Shared()->mWindowWidth = 1366;
        Global::Shared()->mWindowHeight = 768;
        mEngine.DrainEvents();
        glViewport(0, 0, 1366, 768);
        LoadResources();
        DrawScene();
    }

    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(quilltest::Frame{mW, mH, mFrame}, QUILL_SCENE_OUTPUT_DIR, "scene");
        for(AmberBitmap* b : mKindImages) delete b;
        delete mQuadrants;
        delete mCard;
        delete mThumb;
        delete mEdgeFont;
        delete mFadeFont;
        delete mWrapFont;
        AmberFont::SetDownfade(-1.0f, -1.0f);
    }

    void LoadResources()
    {
        std::vector<quilltest::LumpSpec> lumps;
        const lumpbuild::Image quadrants = Quadrants();
        for(int kind : kKinds)
            lumps.push_back({"Kind" + std::to_string(kind),
                             ImageLump(kind == ALB_KIND_MONOCOLOR ? Solid(8, 8, kMagenta) : quadrants, kind)});
        lumps.push_back({"Quadrants", ImageLump(quadrants, ALB_KIND_RAW)});
        lumps.push_back({"Card", ImageLump(CardImage(), ALB_KIND_RAW)});
        lumps.push_back({"Thumb", ImageLump(Solid(24, 24, kRed), ALB_KIND_RAW)});
        lumps.push_back({"Key", ImageLump(Solid(20, 10, kGreen), ALB_KIND_RAW)});
        std::sort(lumps.begin(), lumps.end(), [](auto& a, auto& b) { return a.name < b.name; });
        const std::string path = mEngine.Dir() + "/Scene.alf";
        ASSERT_TRUE(quilltest::WriteArchiveWithEngine(path, lumps));
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        for(int kind : kKinds)
        {
            mKindImages.push_back(mLumps.GetImage(("Kind" + std::to_string(kind)).c_str()));
            ASSERT_NE(mKindImages.back(), nullptr) << "kind " << kind;
        }
        mQuadrants = mLumps.GetImage("Quadrants");
        mCard = mLumps.GetImage("Card");
        mThumb = mLumps.GetImage("Thumb");
        ASSERT_TRUE(mQuadrants && mCard && mThumb);
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/Test/Scene/");
        library->RegisterPointer("Root/Images/Test/Scene/Key", mLumps.GetImage("Key"), &AmberBitmap::DeleteThis);
        ASSERT_NE(library->GetEntry("Root/Images/Test/Scene/Key"), nullptr);

        mSystem = Global::Shared()->mSystemFont;
        mSmall = Global::Shared()->mSmallUIFont;
        mVerySmall = library->GetFont("Bitmap Very Small");
        ASSERT_TRUE(mSystem && mSmall && mVerySmall);
        ASSERT_TRUE(mSystem->IsReady() && mSmall->IsReady() && mVerySmall->IsReady());
        mEdgeFont = new AmberFont();
        mEdgeFont->ConstructWith("Data/UIFont.ttf", 40, AMFONT_EDGE);
        AmberFont::SetDownfade(1.0f, 0.2f);
        mFadeFont = new AmberFont();
        mFadeFont->ConstructWith("Data/UIFont.ttf", 40, AMFONT_DOWNFADE);
        mWrapFont = new AmberFont();
        mWrapFont->ConstructWith("Data/UIFont.ttf", 20, AMFONT_NEAREST);
        ASSERT_TRUE(mEdgeFont->IsReady() && mFadeFont->IsReady() && mWrapFont->IsReady());
    }

    float LineStep(AmberFont* font) { return font->GetTextHeight() + 12.0f; }

    void DrawScene()
    {
        DisplayManager::LetterboxOffsets();
        DisplayManager::StdOrtho();
        glDrawBuffer(GL_BACK);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        auto white = [] { QuillmossColor::SetMixer(1, 1, 1, 1); };

        // Image kinds, then the mirrors and the tints.
        white();
        for(size_t i = 0; i < mKindImages.size(); i++) mKindImages[i]->DrawScaled(10.0f + kStep * i, kImagesY, 8, 8);
        for(int flags = 0; flags < 4; flags++) mQuadrants->DrawScaled(kMirrorX + kStep * flags, kImagesY, 8, 8, flags);
        QuillmossColor::SetMixer(1, 0, 0, 1);
        mQuadrants->DrawScaled(kTintX, kImagesY, 8, 8);
        QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, 1);
        mQuadrants->DrawScaled(kTintX + kStep, kImagesY, 8, 8);

        // TrueType lines on one anchor: left, centred, right; then a plain
        // and a vertically centred line side by side.
        white();
        glEnable(GL_TEXTURE_2D);
        const float step = LineStep(mSystem);
        mSystem->DrawText(kAnchorX, kTextY, 0, "HIH");
        mSystem->DrawText(kAnchorX, kTextY + step, AMFONT_CENTER_X, "HIH");
        mSystem->DrawText(kAnchorX, kTextY + 2 * step, AMFONT_RIGHT, "HIH");
        mSystem->DrawText(1000.0f, kTextY + 3 * step, 0, "HIH");
        mSystem->DrawText(1180.0f, kTextY + 3 * step, AMFONT_CENTER_Y, "HIH");

        // Both bitmap fonts: left and right of the anchor, and an upright T.
        float y = kBitmapTextY;
        for(AmberFont* font : {mSmall, mVerySmall})
        {
            font->DrawText(kBitmapX, y, 0, "HIT");
            font->DrawText(kBitmapX, y + LineStep(font), AMFONT_RIGHT, "HIT");
            font->DrawText(1310.0f, y, 0, "T");
            y += 2 * LineStep(font);
        }

        // Effects: the outlined font over a grey panel, the downfaded font
        // beside it.
        AmberBitmap::DrawRectFill(20.0f, kEffectsY - 10.0f, 320.0f, kEffectsY + 60.0f,
                                  QuillmossColor(0.5f, 0.5f, 0.5f, 1.0f));
        white();
        glEnable(GL_TEXTURE_2D);
        mEdgeFont->DrawText(40.0f, kEffectsY, 0, "HIH");
        mFadeFont->DrawText(400.0f, kEffectsY, 0, "HIH");

        // The wrapped string, one line per cut, with its images in place.
        const char* names[] = {"Key"};
        const char* paths[] = {"Root/Images/Test/Scene/Key"};
        const char* rest = kWrapText;
        mWrapLines = 0;
        while(*rest && mWrapLines < 10)
        {
            int consumed = 0;
            char* line = Subdivide::SubdivideString(consumed, rest, 500, static_cast<int>(kWrapWidth), mWrapFont, 1.0f);
            if(!line || consumed <= 0)
            {
                free(line);
                break;
            }
            mWrapFont->DrawTextImg(kWrapX, kWrapY + LineStep(mWrapFont) * mWrapLines, 0, 1.0f, line, 1, names, paths);
            free(line);
            rest += consumed;
            mWrapLines++;
        }

        // The nine-slice card with a flat green centre, and the scrollbar.
        white();
        VisualLevel::ClearBorderSizes();
        VisualLevel::RenderBorderCardOver(mCard, kCardL, kCardT, kCardR, kCardB, 0x1FF,
                                          QuillmossColor(0.0f, 1.0f, 0.0f, 1.0f));
        white();
        glEnable(GL_TEXTURE_2D);
        RenderScrollbarFront(kBarX, kBarTop, kBarBottom, kBarFirst, kBarLast, kBarTotal, 4.0f, mThumb);

        DisplayManager::CleanOrtho();
        quilltest::Frame frame = quilltest::ReadBackBuffer();
        mW = frame.w;
        mH = frame.h;
        mFrame = std::move(frame.px);
    }

    // The colour at a canvas point, through the letterbox.
    Rgb At(float x, float y) const
    {
        const int wx = DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f);
        const int wy =
            DisplayManager::xVerticalOffset + static_cast<int>((768.0f - y) * DisplayManager::xViewportH / 768.0f);
        if(wx < 0 || wy < 0 || wx >= mW || wy >= mH) return {-1, -1, -1};
        const uint8_t* p = &mFrame[(static_cast<size_t>(wy) * mW + wx) * 4];
        return {p[0], p[1], p[2]};
    }

    // The canvas pixels of a region that pass a test, as a box.
    Box Extent(float left, float top, float right, float bottom, const std::function<bool(const Rgb&)>& lit,
               int* count = nullptr) const
    {
        Box box;
        box.left = right;
        box.top = bottom;
        box.right = left - 1;
        box.bottom = top - 1;
        int n = 0;
        for(float y = top; y < bottom; y += 1.0f)
            for(float x = left; x < right; x += 1.0f)
                if(lit(At(x + 0.5f, y + 0.5f)))
                {
                    n++;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        if(count) *count = n;
        return box;
    }

    static bool Bright(const Rgb& c) { return c.r > 100 || c.g > 100 || c.b > 100; }

    EngineHarness mEngine{"sample"};
    AmberLumpManager mLumps;
    std::vector<AmberBitmap*> mKindImages;
    AmberBitmap* mQuadrants = nullptr;
    AmberBitmap* mCard = nullptr;
    AmberBitmap* mThumb = nullptr;
    AmberFont* mSystem = nullptr;
    AmberFont* mSmall = nullptr;
    AmberFont* mVerySmall = nullptr;
    AmberFont* mEdgeFont = nullptr;
    AmberFont* mFadeFont = nullptr;
    AmberFont* mWrapFont = nullptr;
    int mWrapLines = 0;
    quilltest::Managers mManagers;
    int mW = 0, mH = 0;
    std::vector<uint8_t> mFrame;
};

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance)
{
    if(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
       std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// The four quadrant colours a cell shows, top left first.
std::vector<Rgb> QuadrantsOf(const std::function<Rgb(float, float)>& at, float x, float y)
{
    const float q = kCell / 4.0f;
    return {at(x + q, y + q), at(x + 3 * q, y + q), at(x + q, y + 3 * q), at(x + 3 * q, y + 3 * q)};
}
}

TEST_F(Scene, EveryImageKindShowsItsPixelsTopRowFirst)
{
    auto at = [&](float x, float y) { return At(x, y); };
    for(size_t i = 0; i < kKinds.size(); i++)
    {
        SCOPED_TRACE("kind " + std::to_string(kKinds[i]));
        const float x = 10.0f + kStep * i;
        const bool mono = kKinds[i] == ALB_KIND_MONOCOLOR;
        const std::vector<Rgb> want = mono ? std::vector<Rgb>{kMagenta, kMagenta, kMagenta, kMagenta}
                                           : std::vector<Rgb>{kRed, kGreen, kBlue, kWhite};
        const std::vector<Rgb> got = QuadrantsOf(at, x, kImagesY);
        for(size_t q = 0; q < 4; q++) EXPECT_TRUE(Near(got[q], want[q], 10)) << "quadrant " << q;
        // The image covers its whole cell and nothing more.
        const Box box = Extent(x - 5, kImagesY - 5, x + kCell + 5, kImagesY + kCell + 5, &Scene::Bright);
        ASSERT_FALSE(box.Empty());
        EXPECT_NEAR(box.left, x, 1.5);
        EXPECT_NEAR(box.top, kImagesY, 1.5);
        EXPECT_NEAR(box.right, x + kCell, 1.5);
        EXPECT_NEAR(box.bottom, kImagesY + kCell, 1.5);
    }
}

TEST_F(Scene, MirrorFlagsFlipTheImageAboutItsCentre)
{
    auto at = [&](float x, float y) { return At(x, y); };
    struct Case
    {
        int flags;
        std::vector<Rgb> quadrants;
        bool flipX, flipY;
    };
    const std::vector<Case> cases = {
        {0, {kRed, kGreen, kBlue, kWhite}, false, false},
        {1, {kGreen, kRed, kWhite, kBlue}, true, false},
        {2, {kBlue, kWhite, kRed, kGreen}, false, true},
        {3, {kWhite, kBlue, kGreen, kRed}, true, true},
    };
    const float plainX = kMirrorX;
    for(const Case& c : cases)
    {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        const float x = kMirrorX + kStep * c.flags;
        const std::vector<Rgb> got = QuadrantsOf(at, x, kImagesY);
        for(size_t q = 0; q < 4; q++) EXPECT_TRUE(Near(got[q], c.quadrants[q], 3)) << "quadrant " << q;
        // Pixel for pixel, the mirror of the plain draw about the cell's middle.
        int mismatches = 0;
        for(float dy = 0.5f; dy < kCell; dy += 3.0f)
            for(float dx = 0.5f; dx < kCell; dx += 3.0f)
            {
                const float sx = c.flipX ? kCell - dx : dx;
                const float sy = c.flipY ? kCell - dy : dy;
                if(!Near(At(x + dx, kImagesY + dy), At(plainX + sx, kImagesY + sy), 3)) mismatches++;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(Scene, TintsMultiplyEveryChannel)
{
    auto at = [&](float x, float y) { return At(x, y); };
    const std::vector<Rgb> red = QuadrantsOf(at, kTintX, kImagesY);
    const std::vector<Rgb> wantRed = {kRed, {0, 0, 0}, {0, 0, 0}, kRed};
    for(size_t q = 0; q < 4; q++) EXPECT_TRUE(Near(red[q], wantRed[q], 3)) << "red tint, quadrant " << q;
    const std::vector<Rgb> half = QuadrantsOf(at, kTintX + kStep, kImagesY);
    const std::vector<Rgb> wantHalf = {{128, 0, 0}, {0, 128, 0}, {0, 0, 128}, {128, 128, 128}};
    for(size_t q = 0; q < 4; q++) EXPECT_TRUE(Near(half[q], wantHalf[q], 3)) << "grey tint, quadrant " << q;
}

TEST_F(Scene, TrueTypeAlignmentsMoveTheTextByItsMeasuredSize)
{
    const float step = LineStep(mSystem);
    const float width = static_cast<float>(mSystem->GetTextWidth("HIH"));
    const float height = static_cast<float>(mSystem->GetTextHeight());
    auto line = [&](float left, float right, float y) {
        return Extent(left, y - 6.0f, right, y + step - 6.0f, &Scene::Bright);
    };
    const Box plain = line(300, 980, kTextY);
    const Box centred = line(300, 980, kTextY + step);
    const Box right = line(300, 980, kTextY + 2 * step);
    ASSERT_FALSE(plain.Empty());
    ASSERT_FALSE(centred.Empty());
    ASSERT_FALSE(right.Empty());
    // Left-aligned text starts at the anchor; centred text sits on it; right-
    // aligned text ends at it. Glyph bearings allow a few pixels.
    EXPECT_GE(plain.left, kAnchorX - 1.0f);
    EXPECT_LE(plain.left, kAnchorX + 6.0f);
    EXPECT_NEAR(centred.CentreX(), kAnchorX, 4.0);
    EXPECT_LE(right.right, kAnchorX + 3.0f);
    EXPECT_GE(right.right, kAnchorX - 8.0f);
    EXPECT_NEAR(centred.left - plain.left, -width / 2.0f, 1.5);
    EXPECT_NEAR(right.left - plain.left, -width, 1.5);
    EXPECT_NEAR(right.Width(), plain.Width(), 1.5);

    // Centred on y, the text rises by half its height.
    const float y = kTextY + 3 * step;
    const Box top = Extent(990, y - height, 1170, y + height + 6, &Scene::Bright);
    const Box middle = Extent(1170, y - height, 1366, y + height + 6, &Scene::Bright);
    ASSERT_FALSE(top.Empty());
    ASSERT_FALSE(middle.Empty());
    EXPECT_NEAR(middle.top - top.top, -height / 2.0f, 1.5);
    EXPECT_NEAR(middle.Width(), top.Width(), 1.0);
}

TEST_F(Scene, TrueTypeOutlineAndDownfade)
{
    // The outlined glyphs are white with a black rim over the grey panel.
    int white = 0, black = 0;
    const float h = static_cast<float>(mEdgeFont->GetTextHeight());
    Extent(
        25, kEffectsY - 8, 315, kEffectsY + 58, [](const Rgb& c) { return c.r > 220 && c.g > 220; }, &white);
    Extent(
        25, kEffectsY - 8, 315, kEffectsY + 58, [](const Rgb& c) { return c.r < 40 && c.g < 40; }, &black);
    EXPECT_GT(white, 100);
    EXPECT_GT(black, white / 4) << "no outline around the glyphs";
    // The rim hugs the letters: nothing dark far from the text.
    const Box rim = Extent(25, kEffectsY - 8, 315, kEffectsY + 58, [](const Rgb& c) { return c.r < 40; });
    const Box letters = Extent(25, kEffectsY - 8, 315, kEffectsY + 58, [](const Rgb& c) { return c.r > 220; });
    EXPECT_LE(letters.left - rim.left, 5.0f);
    EXPECT_GE(letters.left - rim.left, 0.0f);
    EXPECT_LE(rim.right - letters.right, 5.0f);

    // Downfade: the strokes go from full white at the top to a fifth at the
    // bottom.
    const Box fade = Extent(390, kEffectsY - 8, 700, kEffectsY + h + 20, [](const Rgb& c) { return c.r > 20; });
    ASSERT_FALSE(fade.Empty());
    auto brightest = [&](float y) {
        int best = 0;
        for(float x = fade.left; x < fade.right; x += 1.0f) best = std::max(best, At(x + 0.5f, y + 0.5f).r);
        return best;
    };
    const int top = brightest(fade.top + 1);
    const int bottom = brightest(fade.bottom - 2);
    EXPECT_GT(top, 220);
    EXPECT_LT(bottom, 110);
    EXPECT_GT(bottom, 25);
}

TEST_F(Scene, BitmapFontsAlignAndStandUpright)
{
    float y = kBitmapTextY;
    for(AmberFont* font : {mSmall, mVerySmall})
    {
        SCOPED_TRACE(font == mSmall ? "small" : "very small");
        const float step = LineStep(font);
        const float width = static_cast<float>(font->GetTextWidth("HIT"));
        const Box plain = Extent(1000, y - 4, 1290, y + step - 4, &Scene::Bright);
        const Box right = Extent(1000, y + step - 4, 1290, y + 2 * step - 4, &Scene::Bright);
        ASSERT_FALSE(plain.Empty());
        ASSERT_FALSE(right.Empty());
        EXPECT_GE(plain.left, kBitmapX - 1.0f);
        EXPECT_LE(plain.left, kBitmapX + 4.0f);
        EXPECT_LE(right.right, kBitmapX + 2.0f);
        EXPECT_NEAR(right.left - plain.left, -width, 1.5);
        EXPECT_GT(plain.Height(), 4.0f);

        // The sheet is the right way up: a T is wider at its top.
        const Box t = Extent(1300, y - 4, 1366, y + step - 4, &Scene::Bright);
        ASSERT_FALSE(t.Empty());
        int topRow = 0, bottomRow = 0;
        for(float x = t.left; x < t.right; x += 1.0f)
        {
            topRow += Bright(At(x + 0.5f, t.top + 0.5f));
            bottomRow += Bright(At(x + 0.5f, t.bottom - 0.5f));
        }
        EXPECT_GT(topRow, 2 * bottomRow);
        y += 2 * step;
    }
    EXPECT_GT(mSmall->GetTextHeight(), mVerySmall->GetTextHeight());
}

TEST_F(Scene, WrappedStringKeepsItsWidthAndShowsItsImages)
{
    const float step = LineStep(mWrapFont);
    EXPECT_GE(mWrapLines, 2);
    const float bottom = kWrapY + step * mWrapLines;
    // Every line starts at the left edge and stays inside the wrap width.
    for(int i = 0; i < mWrapLines; i++)
    {
        SCOPED_TRACE("line " + std::to_string(i));
        const Box line = Extent(0, kWrapY + step * i - 6, 480, kWrapY + step * (i + 1) - 6, &Scene::Bright);
        ASSERT_FALSE(line.Empty());
        EXPECT_NEAR(line.left, kWrapX, 6.0);
        EXPECT_LE(line.right, kWrapX + kWrapWidth + 2.0f);
    }
    EXPECT_TRUE(Extent(0, bottom, 480, bottom + step, &Scene::Bright).Empty()) << "text below the last line";
    // Both images drawn whole: pure green, 20 by 10 each.
    int green = 0;
    Extent(
        0, kWrapY - 10, 480, bottom, [](const Rgb& c) { return c.g > 200 && c.r < 60 && c.b < 60; }, &green);
    EXPECT_NEAR(green, 2 * 20 * 10, 40);
}

TEST_F(Scene, NineSliceCardFillsItsBoxWithCornersInPlace)
{
    const Box box = Extent(kCardL - 10, kCardT - 10, kCardR + 10, kCardB + 10, &Scene::Bright);
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(box.left, kCardL, 1.5);
    EXPECT_NEAR(box.top, kCardT, 1.5);
    EXPECT_NEAR(box.right, kCardR, 1.5);
    EXPECT_NEAR(box.bottom, kCardB, 1.5);
    // The white corner piece only at the top left; red elsewhere on the frame.
    EXPECT_TRUE(Near(At(kCardL + 3, kCardT + 3), kWhite, 3));
    EXPECT_TRUE(Near(At(kCardR - 3, kCardT + 3), kRed, 3));
    EXPECT_TRUE(Near(At(kCardL + 3, kCardB - 3), kRed, 3));
    EXPECT_TRUE(Near(At(kCardR - 3, kCardB - 3), kRed, 3));
    // Edges stretch the frame's red, never its blue middle.
    EXPECT_TRUE(Near(At((kCardL + kCardR) / 2, kCardT + 3), kRed, 3));
    EXPECT_TRUE(Near(At(kCardL + 3, (kCardT + kCardB) / 2), kRed, 3));
    // The centre is the flat colour asked for.
    EXPECT_TRUE(Near(At((kCardL + kCardR) / 2, (kCardT + kCardB) / 2), kGreen, 3));
    int blue = 0;
    Extent(
        kCardL, kCardT, kCardR, kCardB, [](const Rgb& c) { return c.b > 100 && c.r < 100; }, &blue);
    EXPECT_EQ(blue, 0);
}

TEST_F(Scene, ScrollbarThumbCoversItsShareOfTheTrack)
{
    const Box thumb = Extent(kBarX - 10, kBarTop - 10, kBarX + 40, kBarBottom + 10, &Scene::Bright);
    ASSERT_FALSE(thumb.Empty());
    const float span = kBarBottom - kBarTop;
    EXPECT_NEAR(thumb.left, kBarX, 1.5);
    EXPECT_NEAR(thumb.right, kBarX + mThumb->GetTrueWidth(), 1.5);
    EXPECT_NEAR(thumb.top, kBarTop + span * kBarFirst / kBarTotal, 1.5);
    EXPECT_NEAR(thumb.bottom, kBarTop + span * kBarLast / kBarTotal, 1.5);
}

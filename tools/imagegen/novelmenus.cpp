// novelmenusgen: draws the short visual novel's load menu (slot backing,
// header, play and delete buttons, the selected card and the pencil), its
// settings panel (backing, header, the three lower buttons, slider grooves
// and the two choice boxes), its gallery (backing, tile frame, page arrows)
// and its disclaimer page with its two buttons, and packs them into one
// archive. The disclaimer's words are written into its card with the font.
//
//   novelmenusgen FONT.ttf OUT.alf
//
// Pieces the engine draws from the canvas origin are painted on a
// canvas-sized sheet and trimmed; the rest are images of their own size.
// Lumps are named "NovelMenus|<Name>".
#include "FreeTypeGlyph.h"
#include "LumpEncode.h"
#include "PackArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Colour
{
    uint8_t r, g, b, a;
};
const Colour kNight{30, 26, 44, 255};
const Colour kCream{240, 234, 222, 255};
const Colour kBerry{200, 70, 110, 255};
const Colour kAmber{240, 190, 80, 255};
const Colour kMint{110, 200, 160, 255};
const Colour kGroove{255, 255, 255, 70};
// The groove's white laid over the night face, for the windows of an image
// that has nothing under it to lay a see-through groove on.
const Colour kWindow{92, 88, 100, 255};

class Sheet
{
public:
    Sheet(int w, int h) : mImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
    void Dot(int x, int y, Colour c)
    {
        if(x < 0 || y < 0 || x >= mImage.mWidth || y >= mImage.mHeight) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // A filled box from (x, y), w by h, with a rim of the given width.
    void Box(int x, int y, int w, int h, Colour fill, Colour rim, int rimWidth = 3)
    {
        for(int j = 0; j < h; j++)
            for(int i = 0; i < w; i++)
            {
                const bool edge = i < rimWidth || j < rimWidth || i >= w - rimWidth || j >= h - rimWidth;
                Dot(x + i, y + j, edge ? rim : fill);
            }
    }
    void Ring(int cx, int cy, int radius, int width, Colour c)
    {
        for(int y = cy - radius; y <= cy + radius; y++)
            for(int x = cx - radius; x <= cx + radius; x++)
            {
                const float d = std::sqrt(static_cast<float>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
                if(d <= radius && d >= radius - width) Dot(x, y, c);
            }
    }
    // A triangle inside the box, pointing right (or left).
    void Arrow(int x, int y, int w, int h, Colour c, bool left = false)
    {
        for(int j = 0; j < h; j++)
        {
            const int reach = static_cast<int>(w * (1.0f - std::fabs(2.0f * j / h - 1.0f)));
            for(int i = 0; i < reach; i++) Dot(left ? x + w - 1 - i : x + i, y + j, c);
        }
    }
    // Two diagonal strokes inside the box.
    void Cross(int x, int y, int w, int h, Colour c)
    {
        for(int j = 0; j < h; j++)
            for(int i = 0; i < w; i++)
            {
                const float u = (i + 0.5f) / w, v = (j + 0.5f) / h;
                if(std::fabs(u - v) < 0.1f || std::fabs(u + v - 1.0f) < 0.1f) Dot(x + i, y + j, c);
            }
    }
    // A line of text centred on x with its top at y, mixed over what is there.
    void Text(FT_Face face, const std::string& text, int size, int cx, int top, Colour c)
    {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
        std::vector<quilltools::Glyph> glyphs;
        int width = 0;
        for(char ch : text)
        {
            glyphs.push_back(quilltools::RenderGlyph(face, static_cast<unsigned char>(ch), ascender));
            width += glyphs.back().mAdvance;
        }
        int pen = cx - width / 2;
        for(const quilltools::Glyph& g : glyphs)
        {
            for(int y = 0; g.mPresent && y < g.mRows; y++)
                for(int x = 0; x < g.mWidth; x++) Mix(pen + g.mLeft + x, top + g.mTop + y, c, g.At(x, y));
            pen += g.mAdvance;
        }
    }
    lumpbuild::Image& Image() { return mImage; }

private:
    void Mix(int x, int y, Colour c, int coverage)
    {
        if(coverage == 0 || x < 0 || y < 0 || x >= mImage.mWidth || y >= mImage.mHeight) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
        auto mix = [coverage](int from, int to) { return static_cast<uint8_t>(from + (to - from) * coverage / 255); };
        p[0] = mix(p[0], c.r), p[1] = mix(p[1], c.g), p[2] = mix(p[2], c.b);
        p[3] = std::max<uint8_t>(p[3], static_cast<uint8_t>(coverage));
    }
    lumpbuild::Image mImage;
};

struct Lump
{
    std::string name;
    bool onCanvas;
    Sheet sheet;
};

std::vector<Lump> Draw(FT_Face face)
{
    std::vector<Lump> out;
    auto canvas = [&](const char* name) -> Sheet& {
        out.push_back({name, true, Sheet(1366, 768)});
        return out.back().sheet;
    };
    auto own = [&](const char* name, int w, int h) -> Sheet& {
        out.push_back({name, false, Sheet(w, h)});
        return out.back().sheet;
    };

    // Load menu. The three cards sit at x = 321 + 270 i, from y 193 to 460.
    {
        Sheet& s = canvas("LoadBacking");
        s.Box(281, 150, 822, 350, kNight, kAmber);
        for(int i = 0; i < 3; i++) s.Box(316 + 270 * i, 188, 237, 180, kWindow, kWindow, 1);
    }
    canvas("LoadHeader").Box(483, 40, 400, 80, kBerry, kCream);
    {
        Sheet& s = canvas("LoadPlayBtn");
        s.Box(417, 549, 393, 91, kAmber, kCream);
        s.Arrow(592, 566, 44, 57, kNight);
    }
    {
        Sheet& s = canvas("LoadDeleteBtn");
        s.Box(860, 557, 71, 71, kBerry, kCream);
        s.Cross(878, 575, 35, 35, kCream);
    }
    own("LoadSelectedBacking", 297, 330).Box(0, 0, 297, 330, kCream, kBerry, 5);
    {
        Sheet& s = own("LoadPencil", 20, 20);
        for(int j = 0; j < 20; j++)
            for(int i = 0; i < 20; i++)
                if(std::abs(i + j - 19) <= 3) s.Dot(i, j, kBerry);
    }

    // Settings panel. The right-hand column's headings ("Investigation
    // Hints", "Flashing Images") begin at x 771 and run some 380 pixels in the
    // 40-pixel font: the backing reaches past them, centred on the canvas.
    canvas("SettingsBacking").Box(180, 40, 1006, 680, kNight, kAmber);
    canvas("SettingsHeaderBox").Box(470, 50, 240, 62, kBerry, kCream);
    {
        Sheet& s = canvas("SettingsDefaults");
        s.Box(830, 635, 71, 73, kCream, kAmber);
        s.Ring(865, 671, 22, 5, kNight);
    }
    {
        Sheet& s = canvas("SettingsClose");
        s.Box(909, 635, 69, 73, kBerry, kCream);
        s.Cross(925, 653, 37, 37, kCream);
    }
    {
        Sheet& s = canvas("SettingsAccept");
        s.Box(986, 635, 69, 73, kMint, kCream);
        s.Arrow(1006, 652, 32, 40, kNight);
    }
    {
        Sheet& s = canvas("SettingsSliders");
        for(int top : {141, 201, 261}) s.Box(654, top + 13, 274, 5, kGroove, kGroove, 1);
    }
    own("SettingsBoxUnchecked", 37, 37).Box(0, 0, 37, 37, kNight, kCream);
    {
        Sheet& s = own("SettingsBoxChecked", 63, 63);
        s.Box(13, 19, 37, 37, kCream, kCream);
        s.Box(19, 25, 25, 25, kBerry, kBerry);
    }
    // Gallery: a backing behind the 3 x 3 grid, a frame drawn 21 up and left
    // of each tile, and the two page arrows.
    canvas("GalleryBlackBack").Box(280, 100, 806, 560, kNight, kAmber);
    own("GalleryBack", 270, 200).Box(0, 0, 270, 200, kCream, kBerry, 4);
    // The arrows are drawn at a point 15 left and 10 up of their rectangles.
    for(bool left : {false, true})
    {
        Sheet& s = own(left ? "GalleryLft" : "GalleryRgt", 71, 71);
        s.Box(0, 0, 71, 71, kBerry, kCream);
        s.Arrow(left ? 21 : 23, 17, 28, 37, kCream, left);
    }
    // Disclaimer: a card with its words, and the quit and proceed buttons
    // plain and lit. The engine writes the proceed button's two lines centred
    // on x 668 at nine tenths of the 40-pixel font, wider than the 520 pixels
    // it takes clicks in: the button is drawn as wide as its words, centred
    // on them, around the whole of that rectangle.
    {
        Sheet& s = canvas("Disclaimer");
        s.Box(283, 80, 800, 400, kNight, kAmber);
        s.Text(face, "Before you begin", 40, 683, 112, kAmber);
        const char* const lines[] = {
            "This short story is a work of fiction.",      "Its people, places and events are made up,",
            "and any likeness to real persons is chance.", "",
            "Some of its scenes flicker and flash.",       "Flashing images can be turned off under",
            "Settings, the gear at the top of the title."};
        int top = 186;
        for(const char* line : lines)
        {
            s.Text(face, line, 26, 683, top, kCream);
            top += 38;
        }
    }
    canvas("DisclaimerNotReadyUnselected").Box(421, 504, 520, 93, kNight, kBerry);
    canvas("DisclaimerNotReadySelected").Box(421, 504, 520, 93, kCream, kBerry);
    canvas("DisclaimerReadyUnselected").Box(300, 597, 736, 136, kNight, kMint);
    canvas("DisclaimerReadySelected").Box(300, 597, 736, 136, kCream, kMint);
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 3)
    {
        fprintf(stderr, "usage: novelmenusgen FONT.ttf OUT.alf\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if(FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face))
    {
        fprintf(stderr, "novelmenusgen: cannot read the font %s\n", argv[1]);
        return 1;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    for(Lump& lump : Draw(face))
        lumps.emplace_back("NovelMenus|" + lump.name, lumpbuild::EncodeImage(lump.sheet.Image(), raw, lump.onCanvas));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return imagegen::PackArchive("novelmenusgen", argv[2], lumps);
}

// textworldgen: draws the text adventure's world pieces: the floors' tileset
// (a PNG that mapgen packs into each floor archive), the automap's own
// tileset (the player's mark and the soft edges between explored and
// unexplored space), the automap window's mask, and the options screen's
// backing, buttons and confirmation box, and packs the latter into one
// archive.
//
//   textworldgen FONT.ttf TILESET.png OUT.alf
//
// Lumps are named "TextWorld|<Name>". The floors' tileset holds 100 tiles of
// 64 pixels, ten a row; a tile layer counts an archive image's rows from its
// foot.
// Tiles: 0 stone, 1 boards, 2 wet grass, 3 cellar flags; 49 steps down and 50
// steps up (drawn over the floor); 60 to 63 a wall on the west, north, east or
// south edge; 80 to 83 the same walls with a door in them. The tiles are
// drawn with tile n in row n / 10 from the top and the whole picture is then
// turned upside down, as the tile layers read it.
#include "FreeTypeGlyph.h"
#include "LumpEncode.h"
#include "PackArchive.h"
#include "ShapeSheet.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace imagegen;

constexpr int kTile = 64;
constexpr Rgba kPaper{250, 244, 230, 255};
constexpr Rgba kWall{96, 74, 52, 255};
constexpr Rgba kDoor{176, 120, 60, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// The floors' tileset.
Sheet FloorTiles()
{
    Sheet s(10 * kTile, 10 * kTile);
    auto cell = [](int n, int& l, int& t) {
        l = (n % 10) * kTile;
        t = (n / 10) * kTile;
    };
    auto floor = [&](int n, Rgba base, Rgba line, int step) {
        int l, t;
        cell(n, l, t);
        s.Rect(l, t, l + kTile, t + kTile, base);
        for(int y = step; y < kTile; y += step) s.Rect(l, t + y, l + kTile, t + y + 1, line);
    };
    floor(0, {206, 198, 184, 255}, {186, 178, 164, 255}, 16);
    floor(1, {196, 150, 100, 255}, {160, 118, 76, 255}, 8);
    floor(2, {134, 170, 110, 255}, {118, 152, 96, 255}, 21);
    floor(3, {120, 112, 104, 255}, {100, 92, 86, 255}, 32);
    // The steps: three bars getting narrower downward or upward.
    for(int n : {49, 50})
    {
        int l, t;
        cell(n, l, t);
        for(int i = 0; i < 3; i++)
        {
            const int w = n == 49 ? 30 - 8 * i : 14 + 8 * i;
            s.Rect(l + 32 - w / 2, t + 18 + 10 * i, l + 32 + w / 2, t + 24 + 10 * i, {60, 46, 34, 255});
        }
    }
    // Walls and walls with doors, west, north, east, south.
    for(int side = 0; side < 4; side++)
        for(int door = 0; door < 2; door++)
        {
            int l, t;
            cell((door ? 80 : 60) + side, l, t);
            const bool across = side == 1 || side == 3; // a north or south wall runs across the tile
            const int a = side == 0 || side == 1 ? 0 : kTile - 6;
            if(across) s.Rect(l, t + a, l + kTile, t + a + 6, kWall);
            else s.Rect(l + a, t, l + a + 6, t + kTile, kWall);
            if(!door) continue;
            if(across) s.Rect(l + 21, t + a, l + 43, t + a + 6, kDoor);
            else s.Rect(l + a, t + 21, l + a + 6, t + 43, kDoor);
        }
    // Stored upside down: the tile layers read the picture from its foot.
    const lumpbuild::Image& upright = s.Image();
    Sheet flipped(upright.mWidth, upright.mHeight);
    for(int y = 0; y < upright.mHeight; y++)
        for(int x = 0; x < upright.mWidth; x++)
        {
            const uint8_t* p =
                &upright.mPixels[(static_cast<size_t>(upright.mHeight - 1 - y) * upright.mWidth + x) * 4];
            flipped.Rect(x, y, x + 1, y + 1, {p[0], p[1], p[2], p[3]});
        }
    return flipped;
}

// The automap's tileset, one row of 64-pixel cells: 0 the player's mark,
// 1 to 6 the fade cells (one edge, two edges, three, four, a corner, the
// reveal cover), all in the page's colour (light or dark) so explored rooms
// melt into the page where unexplored space begins.
Sheet AutomapTiles(Rgba kPaper)
{
    Sheet s(8 * kTile, kTile);
    s.Fill(Circle(32, 32, 13), {200, 40, 40, 255});
    s.Fill(Circle(32, 32, 7), {255, 226, 120, 255});
    auto strip = [&](int n, bool north, bool east, bool west, bool south) {
        const int l = n * kTile;
        for(int d = 0; d < 10; d++)
        {
            const Rgba c{kPaper.r, kPaper.g, kPaper.b, static_cast<uint8_t>(180 - d * 18)};
            if(north) s.Rect(l + d, d, l + kTile - d, d + 1, c);
            if(south) s.Rect(l + d, kTile - 1 - d, l + kTile - d, kTile - d, c);
            if(west) s.Rect(l + d, d, l + d + 1, kTile - d, c);
            if(east) s.Rect(l + kTile - 1 - d, d, l + kTile - d, kTile - d, c);
        }
    };
    strip(1, true, false, false, false);
    strip(2, true, false, true, false);
    strip(3, true, true, true, false);
    strip(4, true, true, true, true);
    // The corner: the same fade, spread from the top left corner.
    for(int y = 0; y < 10; y++)
        for(int x = 0; x < 10; x++)
            s.Rect(5 * kTile + x, y, 5 * kTile + x + 1, y + 1,
                   {kPaper.r, kPaper.g, kPaper.b, static_cast<uint8_t>(180 - 18 * std::max(x, y))});
    s.Rect(6 * kTile, 0, 7 * kTile, kTile, kPaper); // the reveal cover
    return s;
}

// A 1366x768 picture that is clear but for what draw() paints; packed
// trimmed, so it keeps its place on the canvas.
Sheet Canvas() { return Sheet(1366, 768, kClear); }

class Writer
{
public:
    explicit Writer(FT_Face face) : mFace(face) {}
    // Text centred on (cx, cy), at the face's pixel size.
    void Text(Sheet& s, const std::string& text, int size, float cx, float cy, Rgba c)
    {
        FT_Set_Pixel_Sizes(mFace, 0, static_cast<FT_UInt>(size));
        const int ascender = static_cast<int>(mFace->size->metrics.ascender >> 6);
        const int height = static_cast<int>((mFace->size->metrics.ascender - mFace->size->metrics.descender) >> 6);
        std::vector<quilltools::Glyph> glyphs;
        int width = 0;
        for(char ch : text)
        {
            glyphs.push_back(quilltools::RenderGlyph(mFace, static_cast<unsigned char>(ch), ascender));
            width += glyphs.back().mAdvance;
        }
        int pen = static_cast<int>(cx) - width / 2;
        const int top = static_cast<int>(cy) - height / 2;
        for(const quilltools::Glyph& g : glyphs)
        {
            for(int y = 0; g.mPresent && y < g.mRows; y++)
                for(int x = 0; x < g.mWidth; x++)
                {
                    const int a = g.At(x, y) * c.a / 255;
                    const int px = pen + g.mLeft + x, py = top + g.mTop + y;
                    const lumpbuild::Image& under = s.Image();
                    if(a == 0 || px < 0 || py < 0 || px >= under.mWidth || py >= under.mHeight) continue;
                    // The glyph's coverage mixes its colour over the button.
                    const uint8_t* p = &under.mPixels[(static_cast<size_t>(py) * under.mWidth + px) * 4];
                    auto mix = [a](int from, int to) { return static_cast<uint8_t>(from + (to - from) * a / 255); };
                    s.Rect(px, py, px + 1, py + 1,
                           {mix(p[0], c.r), mix(p[1], c.g), mix(p[2], c.b), std::max(p[3], static_cast<uint8_t>(a))});
                }
            pen += g.mAdvance;
        }
    }

private:
    FT_Face mFace;
};

// A button on the canvas at (l, t, w, h) with its label.
Sheet Button(Writer& writer, int l, int t, int w, int h, const char* label)
{
    Sheet s = Canvas();
    s.Fill(RoundBox(l, t, l + w, t + h, 10), {137, 110, 83, 255});
    s.Fill(RoundBox(l + 3, t + 3, l + w - 3, t + h - 3, 8), {60, 46, 40, 255});
    writer.Text(s, label, 26, l + w / 2.0f, t + h / 2.0f, {250, 244, 230, 255});
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 4)
    {
        fprintf(stderr, "usage: textworldgen FONT.ttf TILESET.png OUT.alf\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if(FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face))
    {
        fprintf(stderr, "textworldgen: cannot read the font %s\n", argv[1]);
        return 1;
    }
    Writer writer(face);

    const Sheet tiles = FloorTiles();
    const lumpbuild::Image& image = tiles.Image();
    if(!stbi_write_png(argv[2], image.mWidth, image.mHeight, 4, image.mPixels.data(), image.mWidth * 4))
    {
        fprintf(stderr, "textworldgen: cannot write %s\n", argv[2]);
        return 1;
    }

    const int raw = lumpbuild::KindFromName("raw");
    const int runs = lumpbuild::KindFromName("hruns");
    std::vector<imagegen::EncodedLump> lumps;
    auto add = [&](const char* name, const Sheet& sheet, int kind, bool trim) {
        lumps.emplace_back(std::string("TextWorld|") + name, lumpbuild::EncodeImage(sheet.Image(), kind, trim));
    };
    {
        Sheet mask = Canvas();
        mask.Rect(2, 3, 970, 400, {255, 255, 255, 255});
        add("Mask_WorldRender", mask, runs, false);
    }
    add("AutomapTiles", AutomapTiles(kPaper), raw, false);
    add("AutomapTilesDark", AutomapTiles({38, 34, 46, 255}), raw, false);

    // The options screen: a dark card behind the rows, the four buttons at
    // their click boxes, and the confirmation box with its No and Yes.
    {
        Sheet backing = Canvas();
        backing.Fill(RoundBox(110, 40, 1290, 740, 24), {137, 110, 83, 255});
        backing.Fill(RoundBox(116, 46, 1284, 734, 20), {38, 34, 46, 255});
        backing.Rect(190, 130, 1180, 132, {137, 110, 83, 255});
        backing.Rect(190, 505, 1180, 507, {137, 110, 83, 255});
        add("Backing", backing, lumpbuild::KindFromName("dxt5"), true);
    }
    add("BtnSave", Button(writer, 1067, 639, 205, 73, "Save"), raw, true);
    add("BtnCancel", Button(writer, 886, 657, 168, 56, "Cancel"), raw, true);
    add("BtnEndings", Button(writer, 130, 657, 172, 56, "Endings"), raw, true);
    add("BtnBack", Button(writer, 130, 657, 172, 56, "Back"), raw, true);
    {
        Sheet confirm = Canvas();
        confirm.Fill(RoundBox(430, 170, 936, 440, 20), {137, 110, 83, 255});
        confirm.Fill(RoundBox(435, 175, 931, 435, 17), {60, 46, 40, 255});
        Sheet no = Button(writer, 470, 354, 159, 56, "No"), yes = Button(writer, 737, 354, 159, 56, "Yes");
        for(const Sheet* b : {&no, &yes})
        {
            const lumpbuild::Image& from = b->Image();
            for(int y = 354; y < 410; y++)
                for(int x = 0; x < from.mWidth; x++)
                {
                    const uint8_t* p = &from.mPixels[(static_cast<size_t>(y) * from.mWidth + x) * 4];
                    if(p[3]) confirm.Rect(x, y, x + 1, y + 1, {p[0], p[1], p[2], p[3]});
                }
        }
        add("Confirm", confirm, lumpbuild::KindFromName("dxt5"), true);
    }

    // The adventure's own title: night sky, the sea with the lighthouse, and
    // five layers the title flickers between (the lamp, its beam both ways,
    // the stars and the lit windows).
    {
        Sheet sky(1366, 768);
        for(int y = 0; y < 768; y++)
        {
            const uint8_t k = static_cast<uint8_t>(20 + y * 40 / 768);
            sky.Rect(0, y, 1366, y + 1, {k, static_cast<uint8_t>(k + 6), static_cast<uint8_t>(k + 30), 255});
        }
        add("TitleLayer0", sky, lumpbuild::KindFromName("dxt5"), false);
        Sheet sea = Canvas();
        sea.Rect(0, 560, 1366, 768, {18, 40, 62, 255});
        for(int y = 580; y < 768; y += 22) sea.Rect(0, y, 1366, y + 2, {40, 70, 96, 255});
        sea.Fill(Triangle(1000, 560, 1060, 250, 1120, 560), {214, 206, 190, 255});
        sea.Rect(1030, 340, 1090, 360, {160, 40, 40, 255});
        sea.Rect(1040, 230, 1080, 260, {60, 60, 70, 255});
        add("TitleLayer1", sea, raw, true);
        Sheet lamp = Canvas();
        lamp.Fill(Circle(1060, 245, 16), {255, 236, 150, 255});
        add("TitleLayer2", lamp, raw, true);
        Sheet beamLeft = Canvas();
        beamLeft.Fill(Triangle(1060, 245, 640, 180, 640, 300), {255, 236, 150, 90});
        add("TitleLayer3", beamLeft, raw, true);
        Sheet beamRight = Canvas();
        beamRight.Fill(Triangle(1060, 245, 1366, 200, 1366, 290), {255, 236, 150, 90});
        add("TitleLayer4", beamRight, raw, true);
        Sheet stars = Canvas();
        for(int i = 0; i < 40; i++)
            stars.Rect(37 * i % 1366, 23 + 97 * i % 400, 37 * i % 1366 + 2, 25 + 97 * i % 400, {240, 240, 255, 255});
        add("TitleLayer5", stars, raw, true);
        Sheet windows = Canvas();
        for(int y : {420, 480}) windows.Rect(1052, y, 1068, y + 20, {255, 220, 120, 255});
        add("TitleLayer6", windows, raw, true);
    }

    // The deck editor: its backing with the ten hands' panels, the help
    // inlay, the three big buttons at their boxes and the small buttons.
    {
        Sheet backing(1366, 768, {38, 34, 46, 255});
        const int hands[10][2] = {{144, 386}, {455, 386}, {180, 518}, {491, 518}, {268, 649},
                                  {579, 649}, {268, 121}, {579, 121}, {180, 255}, {491, 255}};
        for(const auto& h : hands)
        {
            backing.Fill(RoundBox(h[0] - 20, h[1] - 32, h[0] + 291, h[1] + 96, 10), {137, 110, 83, 255});
            backing.Fill(RoundBox(h[0] - 17, h[1] - 29, h[0] + 288, h[1] + 93, 8), {60, 46, 40, 255});
        }
        backing.Fill(RoundBox(890, 100, 1330, 640, 14), {60, 46, 40, 255});
        add("DeckBacking", backing, lumpbuild::KindFromName("dxt5"), false);
        Sheet inlay(1206, 690);
        inlay.Fill(RoundBox(0, 0, 1206, 690, 24), {137, 110, 83, 255});
        inlay.Fill(RoundBox(6, 6, 1200, 684, 20), {38, 34, 46, 255});
        add("DeckHelpInlay", inlay, lumpbuild::KindFromName("dxt5"), false);
        add("DeckButtonSave", Button(writer, 1104, 653, 205, 74, "Accept"), raw, true);
        add("DeckButtonCancel", Button(writer, 923, 675, 168, 56, "Cancel"), raw, true);
        add("DeckButtonReset", Button(writer, 52, 672, 168, 56, "Defaults"), raw, true);
        auto small = [&](const char* label) {
            Sheet s(24, 24);
            s.Fill(RoundBox(0, 0, 24, 24, 5), {137, 110, 83, 255});
            s.Fill(RoundBox(2, 2, 22, 22, 4), {60, 46, 40, 255});
            writer.Text(s, label, 18, 12.0f, 12.0f, {250, 244, 230, 255});
            return s;
        };
        add("DeckButtonSmallAdd", small("+"), raw, false);
        add("DeckButtonSmallSub", small("-"), raw, false);
        add("DeckButtonQuestion", small("?"), raw, false);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return imagegen::PackArchive("textworldgen", argv[3], lumps);
}

// keyboardgen: draws the text-entry widget's two keyboard images from the
// widget's own key table, so the pictures always match its hit boxes.
//
//   keyboardgen FONT.ttf BASE.png PRESSED.png [KEYCAPS_DIR]
//
// BASE.png is the keyboard the widget draws at its base position: a panel, the
// box the typed text sits in and every key as a bordered, rounded box with
// its label. PRESSED.png is the same picture with the keys lit; the widget
// draws a key's part of it over a key that is pressed or held.
//
// With KEYCAPS_DIR it also writes there the key caps the menus and battles
// show beside a hint ("Accept", "Cancel", "Change Job"): KeyZ.png, KeyX.png,
// KeyQ.png, KeyE.png and KeySpace.png, in the keyboard's plain colours.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "FreeTypeGlyph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Where the widget draws the image, its size, and where it writes its text.
constexpr int cxBaseX = 278, cxBaseY = 61;
constexpr int cxWidth = 810, cxHeight = 600;
constexpr int cxTextLeft = 401, cxTextTop = 152;

struct Rgba
{
    uint8_t r, g, b, a;
};

// The colours of the two pictures.
struct Palette
{
    Rgba mKeyBorder, mKeyFill, mLabel;
};
constexpr Rgba cxPanel{34, 40, 58, 255};
constexpr Rgba cxPanelEdge{120, 132, 170, 255};
constexpr Rgba cxTextBox{12, 14, 22, 255};
constexpr Rgba cxTextBoxEdge{90, 100, 136, 255};
constexpr Palette cxPlain{{150, 160, 196, 255}, {70, 80, 112, 255}, {236, 238, 244, 255}};
constexpr Palette cxPressed{{255, 226, 150, 255}, {232, 168, 52, 255}, {40, 26, 8, 255}};

class Canvas
{
public:
    Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height * 4, 0)
    {
    }

    void Set(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    // Mixes a colour over a pixel by a coverage of 0 to 255.
    void Blend(int x, int y, Rgba c, int coverage)
    {
        if(x < 0 || y < 0 || x >= mWidth || y >= mHeight || coverage <= 0) return;
        uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        const uint8_t in[4] = {c.r, c.g, c.b, c.a};
        for(int i = 0; i < 4; i++)
            p[i] = static_cast<uint8_t>((in[i] * coverage + p[i] * (255 - coverage) + 127) / 255);
    }
    // A filled box whose corners are rounded by radius.
    void RoundBox(int left, int top, int right, int bottom, int radius, Rgba c)
    {
        for(int y = top; y < bottom; y++)
            for(int x = left; x < right; x++)
            {
                const int dx = std::max({left + radius - x - 1, x - (right - radius), 0});
                const int dy = std::max({top + radius - y - 1, y - (bottom - radius), 0});
                if(dx * dx + dy * dy <= radius * radius) Set(x, y, c);
            }
    }
    // A rounded box with a border of the given width.
    void BorderedBox(int left, int top, int right, int bottom, int radius, int border, Rgba edge, Rgba fill)
    {
        RoundBox(left, top, right, bottom, radius, edge);
        RoundBox(left + border, top + border, right - border, bottom - border, std::max(0, radius - border), fill);
    }
    bool Save(const char* path) const
    {
        return stbi_write_png(path, mWidth, mHeight, 4, mPixels.data(), mWidth * 4) != 0;
    }

private:
    int mWidth, mHeight;
    std::vector<uint8_t> mPixels;
};

// A face at one pixel size and the line metrics labels are placed with.
struct Face
{
    FT_Face mFace = nullptr;
    int mAscender = 0, mLineHeight = 0;
};

bool OpenFace(FT_Library library, const char* path, int pixels, Face& face)
{
    if(FT_New_Face(library, path, 0, &face.mFace)) return false;
    FT_Set_Pixel_Sizes(face.mFace, 0, pixels);
    face.mAscender = static_cast<int>(face.mFace->size->metrics.ascender >> 6);
    face.mLineHeight = face.mAscender - static_cast<int>(face.mFace->size->metrics.descender >> 6);
    return true;
}

// Writes text centred on a point in one colour.
void DrawCentred(Canvas& canvas, const Face& face, const char* text, int cx, int cy, Rgba colour)
{
    std::vector<quilltools::Glyph> glyphs;
    int width = 0;
    for(const char* c = text; *c; c++)
    {
        glyphs.push_back(quilltools::RenderGlyph(face.mFace, static_cast<unsigned char>(*c), face.mAscender));
        width += glyphs.back().mAdvance;
    }
    int pen = cx - width / 2;
    const int top = cy - face.mLineHeight / 2;
    for(const quilltools::Glyph& g : glyphs)
    {
        for(int y = 0; y < g.mRows; y++)
            for(int x = 0; x < g.mWidth; x++) canvas.Blend(pen + g.mLeft + x, top + g.mTop + y, colour, g.At(x, y));
        pen += g.mAdvance;
    }
}

// The whole picture in one palette.
Canvas DrawKeyboard(const StringEntry& entry, const Face& letters, const Face& words, const Palette& palette)
{
    Canvas canvas(cxWidth, cxHeight);
    canvas.BorderedBox(0, 0, cxWidth, cxHeight, 14, 3, cxPanelEdge, cxPanel);
    // The text box: the typed text starts at its left and the caret follows.
    const int boxLeft = cxTextLeft - 12 - cxBaseX, boxTop = cxTextTop - 10 - cxBaseY;
    canvas.BorderedBox(boxLeft, boxTop, cxWidth - boxLeft, boxTop + 52, 8, 2, cxTextBoxEdge, cxTextBox);

    for(int key = 0; key < cxStringEntryKeys; key++)
    {
        const TwoDimensionReal* r = entry.GetKeyRect(key);
        const char* label = entry.GetKeyLabel(key);
        if(!r || !label) continue;
        const int left = static_cast<int>(std::lround(r->mLft)) - cxBaseX;
        const int top = static_cast<int>(std::lround(r->mTop)) - cxBaseY;
        const int right = static_cast<int>(std::lround(r->mRgt)) - cxBaseX;
        const int bottom = static_cast<int>(std::lround(r->mBot)) - cxBaseY;
        canvas.BorderedBox(left, top, right, bottom, 7, 2, palette.mKeyBorder, palette.mKeyFill);
        // Letters show as capitals, as on a keyboard; words in the smaller face.
        std::string text = label;
        if(text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        const Face& face = text.size() == 1 ? letters : words;
        DrawCentred(canvas, face, text.c_str(), (left + right) / 2, (top + bottom) / 2, palette.mLabel);
    }
    return canvas;
}

// One key cap: a bordered, rounded box about a line of text high, its label
// centred. A one-letter cap is square; a word makes it wider.
Canvas DrawKeyCap(const Face& face, const char* label)
{
    const int height = 22;
    const int width = std::strlen(label) == 1 ? height : height + 8 * static_cast<int>(std::strlen(label));
    Canvas canvas(width, height);
    canvas.BorderedBox(0, 0, width, height, 5, 2, cxPlain.mKeyBorder, cxPlain.mKeyFill);
    DrawCentred(canvas, face, label, width / 2, height / 2, cxPlain.mLabel);
    return canvas;
}
}

int main(int argc, char** argv)
{
    if(argc != 4 && argc != 5)
    {
        fprintf(stderr, "usage: keyboardgen FONT.ttf BASE.png PRESSED.png [KEYCAPS_DIR]\n");
        return 2;
    }
    FT_Library library;
    Face letters, words, caps, capWords;
    if(FT_Init_FreeType(&library) || !OpenFace(library, argv[1], 22, letters) ||
       !OpenFace(library, argv[1], 17, words) || !OpenFace(library, argv[1], 15, caps) ||
       !OpenFace(library, argv[1], 12, capWords))
    {
        fprintf(stderr, "keyboardgen: cannot open %s\n", argv[1]);
        return 1;
    }

    // The widget lays out its keys on construction; without a data library it
    // finds none of its resources, which the rectangles do not need.
    StringEntry entry;
    const Canvas base = DrawKeyboard(entry, letters, words, cxPlain);
    const Canvas pressed = DrawKeyboard(entry, letters, words, cxPressed);
    int status = 0;
    if(!base.Save(argv[2]) || !pressed.Save(argv[3]))
    {
        fprintf(stderr, "keyboardgen: cannot write the images\n");
        status = 1;
    }
    if(argc == 5)
    {
        const char* const labels[][2] = {
            {"Z", "KeyZ"}, {"X", "KeyX"}, {"Q", "KeyQ"}, {"E", "KeyE"}, {"Space", "KeySpace"}};
        for(const auto& label : labels)
        {
            const std::string path = std::string(argv[4]) + "/" + label[1] + ".png";
            if(!DrawKeyCap(label[0][1] ? capWords : caps, label[0]).Save(path.c_str()))
            {
                fprintf(stderr, "keyboardgen: cannot write %s\n", path.c_str());
                status = 1;
            }
        }
    }
    FT_Done_Face(caps.mFace);
    FT_Done_Face(capWords.mFace);
    FT_Done_Face(letters.mFace);
    FT_Done_Face(words.mFace);
    FT_Done_FreeType(library);
    return status;
}

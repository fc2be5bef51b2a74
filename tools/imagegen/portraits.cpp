// portraitgen: draws the sample game's dialogue portraits and packs them into
// one archive.
//
//   portraitgen OUT.alf
//
// Each portrait is a narrow frame (694 x 900) with the figure standing on its
// bottom edge: the box draws it at half size with its bottom centre on the
// slot's point above the dialogue box. One lump an emotion, named
// "Portrait|<Character><Emotion>"; transparent margins are trimmed.
#include "LumpEncode.h"
#include "PackArchive.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 694, kHeight = 900;

struct Rgba
{
    uint8_t r, g, b, a;
};

class Canvas
{
public:
    Canvas() : mImage{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4, 0)} {}
    void Put(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // An axis-aligned ellipse, filled.
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c)
    {
        for(int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); y++)
            for(int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); x++)
            {
                const float dx = (x - cx) / rx, dy = (y - cy) / ry;
                if(dx * dx + dy * dy <= 1.0f) Put(x, y, c);
            }
    }
    // A trapezoid from a top width to a bottom width, centred on cx.
    void Trapezoid(float cx, int top, int bottom, float topHalf, float bottomHalf, Rgba c)
    {
        for(int y = top; y < bottom; y++)
        {
            const float t = static_cast<float>(y - top) / static_cast<float>(bottom - top);
            const float half = topHalf + (bottomHalf - topHalf) * t;
            for(int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); x++) Put(x, y, c);
        }
    }
    // A mouth: a flat line, or a smile curving down by `curve` pixels at its middle.
    void Mouth(float cx, float cy, float half, float curve, Rgba c)
    {
        for(int x = static_cast<int>(cx - half); x <= static_cast<int>(cx + half); x++)
        {
            const float u = (x - cx) / half;
            const int y = static_cast<int>(cy + curve * (1.0f - u * u));
            for(int k = -3; k <= 3; k++) Put(x, y + k, c);
        }
    }
    lumpbuild::Image mImage;
};

// The villager of the meadow: its blue cloak and straw hat are those of its map sprite.
const Rgba kCoat{50, 100, 190, 255}, kShirt{230, 220, 190, 255}, kSkin{236, 196, 160, 255}, kHair{110, 70, 40, 255},
    kHat{200, 170, 90, 255}, kInk{40, 30, 30, 255}, kBlush{236, 140, 140, 255};

lumpbuild::Image Villager(bool happy)
{
    Canvas c;
    const float cx = kWidth / 2.0f;
    c.Trapezoid(cx, 560, kHeight, 150.0f, 260.0f, kCoat);
    c.Trapezoid(cx, 560, 760, 40.0f, 70.0f, kShirt);
    c.Trapezoid(cx, 500, 570, 45.0f, 55.0f, kSkin); // neck
    c.Ellipse(cx, 380, 150, 175, kHair);
    c.Ellipse(cx, 400, 130, 160, kSkin);
    c.Ellipse(cx, 250, 230, 40, kHat); // brim
    c.Trapezoid(cx, 130, 250, 110.0f, 140.0f, kHat);
    c.Ellipse(cx - 50, 390, 14, happy ? 8 : 16, kInk);
    c.Ellipse(cx + 50, 390, 14, happy ? 8 : 16, kInk);
    if(happy)
    {
        c.Ellipse(cx - 85, 450, 24, 14, kBlush);
        c.Ellipse(cx + 85, 450, 24, 14, kBlush);
    }
    c.Mouth(cx, 480, 45.0f, happy ? 22.0f : 0.0f, kInk);
    return c.mImage;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: portraitgen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    lumps.emplace_back("Portrait|VillagerNeutral", lumpbuild::EncodeImage(Villager(false), raw, true));
    lumps.emplace_back("Portrait|VillagerHappy", lumpbuild::EncodeImage(Villager(true), raw, true));
    return imagegen::PackArchive("portraitgen", argv[1], lumps);
}

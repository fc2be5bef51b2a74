// novelinvestigationgen: draws the short visual novel's investigation strip:
// the magnifying lens and house icons where the engine tests for their
// clicks, and the backing of one strip slot, and packs them into one archive.
//
//   novelinvestigationgen OUT.alf
//
// The lens and the house are drawn on a canvas-sized sheet at their places
// (the engine draws them from the canvas origin) and trimmed; the slot
// backing is an image of its own size, drawn 21 pixels above and left of its
// slot. Lumps are named "Novel|<Name>".
#include "LumpEncode.h"
#include "PackArchive.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};
const Rgba kInk{24, 22, 34, 255};
const Rgba kGold{236, 196, 92, 255};
const Rgba kRose{214, 96, 128, 255};

struct Sheet
{
    lumpbuild::Image image;
    Sheet(int w, int h) : image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
    void Put(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= image.mWidth || y >= image.mHeight) return;
        uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * image.mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void Fill(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++) Put(x, y, c);
    }
    // A 3-pixel rim inside the rectangle.
    void Frame(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++)
                if(x < l + 3 || x >= r - 3 || y < t + 3 || y >= b - 3) Put(x, y, c);
    }
    // A ring between two radii about a centre.
    void Ring(float cx, float cy, float inner, float outer, Rgba c)
    {
        for(int y = static_cast<int>(cy - outer); y <= static_cast<int>(cy + outer); y++)
            for(int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); x++)
            {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if(d >= inner && d <= outer) Put(x, y, c);
            }
    }
    // A roof: a triangle pointing up over the rectangle.
    void Roof(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
        {
            const float half = (r - l) / 2.0f * (y + 0.5f - t) / (b - t);
            for(int x = l; x < r; x++)
                if(std::fabs(x + 0.5f - (l + r) / 2.0f) <= half) Put(x, y, c);
        }
    }
};

// The lens over its click box (24, 622, 49 by 52).
lumpbuild::Image Lens()
{
    Sheet s(1366, 768);
    s.Fill(24, 622, 73, 674, kInk);
    s.Frame(24, 622, 73, 674, kGold);
    s.Ring(44.0f, 642.0f, 8.0f, 13.0f, kGold);
    for(int i = 0; i < 12; i++) s.Fill(52 + i, 650 + i, 56 + i, 654 + i, kGold);
    return s.image;
}
// The house over its click box (940, 629, 57 by 45): a gold roof and walls,
// a rose door.
lumpbuild::Image House()
{
    Sheet s(1366, 768);
    s.Fill(940, 629, 997, 674, kInk);
    s.Frame(940, 629, 997, 674, kGold);
    s.Roof(950, 635, 987, 651, kGold);
    s.Fill(955, 651, 982, 668, kGold);
    s.Fill(964, 656, 973, 668, kRose);
    return s.image;
}
// One slot's backing: the slot (84 by 73) framed, 21 pixels in from its corner.
lumpbuild::Image IconBacking()
{
    Sheet s(126, 115);
    s.Fill(21, 21, 105, 94, kInk);
    s.Frame(21, 21, 105, 94, kGold);
    return s.image;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: novelinvestigationgen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    lumps.emplace_back("Novel|MagnifyingLens", lumpbuild::EncodeImage(Lens(), raw, true));
    lumps.emplace_back("Novel|House", lumpbuild::EncodeImage(House(), raw, true));
    lumps.emplace_back("Novel|IconBacking", lumpbuild::EncodeImage(IconBacking(), raw, false));
    return imagegen::PackArchive("novelinvestigationgen", argv[1], lumps);
}

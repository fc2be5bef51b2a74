// formsuigen: draws the sample game's transform screen pictures and packs
// them into one archive.
//
//   formsuigen OUT.alf
//
// "Forms|Comparison" is the statistics panel, drawn on a canvas-sized sheet
// where the screen shows it and trimmed; "Forms|Companion" is the party
// member's picture and "Forms|Wanderer" and "Forms|Fox" are its two forms,
// each a small picture drawn inside the screen's 26x26 icon frame. The
// panel's 12x12 indicators: "Forms|Downx1" to "Forms|Downx3" and "Forms|Upx1"
// to "Forms|Upx3" (one to three chevrons), "Forms|Neutral" (a bar) and
// "Forms|Rarrow" (the arrow between the current and the new indicator).
#include "LumpEncode.h"
#include "PackArchive.h"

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
const Colour kPanel{30, 26, 30, 255};
const Colour kBand{62, 48, 44, 255};
const Colour kRim{236, 150, 60, 255};
const Colour kSkin{236, 196, 160, 255};
const Colour kHair{92, 60, 40, 255};
const Colour kCloak{70, 120, 90, 255};
const Colour kHat{150, 110, 60, 255};
const Colour kFur{226, 120, 40, 255};
const Colour kCream{250, 240, 220, 255};
const Colour kDark{30, 24, 20, 255};
const Colour kDown{226, 70, 60, 255};
const Colour kUp{90, 210, 100, 255};
const Colour kLevel{200, 200, 170, 255};
const Colour kArrow{245, 245, 245, 255};

class Sheet
{
public:
    Sheet(int w, int h) { mImage = {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)}; }

    void Dot(int x, int y, Colour c)
    {
        if(x < 0 || y < 0 || x >= mImage.mWidth || y >= mImage.mHeight) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void Box(int l, int t, int r, int b, Colour c)
    {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++) Dot(x, y, c);
    }
    // A rim two pixels wide just inside the box.
    void Rim(int l, int t, int r, int b, Colour c)
    {
        Box(l, t, r, t + 2, c), Box(l, b - 2, r, b, c), Box(l, t, l + 2, b, c), Box(r - 2, t, r, b, c);
    }
    // An ellipse in the box.
    void Oval(int l, int t, int r, int b, Colour c)
    {
        const float cx = (l + r) / 2.0f, cy = (t + b) / 2.0f, rx = (r - l) / 2.0f, ry = (b - t) / 2.0f;
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++)
            {
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if(dx * dx + dy * dy <= 1.0f) Dot(x, y, c);
            }
    }
    // A triangle pointing up, its tip at (x, top), its base width w at row bottom.
    void Peak(int x, int top, int bottom, int w, Colour c)
    {
        for(int y = top; y < bottom; y++)
        {
            const int half = (w * (y - top)) / (2 * (bottom - top));
            Box(x - half, y, x + half + 1, y + 1, c);
        }
    }
    const lumpbuild::Image& Image() const { return mImage; }

private:
    lumpbuild::Image mImage;
};

// The panel behind the statistic rows: "Stats" at y 100 with six rows from
// 138, "Resistances" at 291 with thirteen rows from 329, 21 pixels apart;
// each row's icons run from x 1188 to about 1250.
Sheet Comparison()
{
    Sheet s(1366, 768);
    s.Box(1164, 84, 1294, 608, kPanel);
    s.Rim(1164, 84, 1294, 608, kRim);
    s.Box(1170, 94, 1288, 124, kBand);
    s.Box(1170, 285, 1288, 315, kBand);
    return s;
}

// A head and shoulders: the party member as the player knows them.
Sheet Companion()
{
    Sheet s(26, 26);
    s.Oval(4, 16, 22, 30, kCloak);
    s.Oval(7, 4, 19, 18, kSkin);
    s.Box(7, 4, 19, 8, kHair);
    s.Dot(10, 11, kDark), s.Dot(15, 11, kDark);
    return s;
}

// The wanderer's form: the same figure under a broad hat.
Sheet Wanderer()
{
    Sheet s = Companion();
    s.Box(3, 5, 23, 7, kHat);
    s.Peak(13, 0, 6, 12, kHat);
    return s;
}

// The fox's form: a fox's head with pointed ears and a pale muzzle.
Sheet Fox()
{
    Sheet s(26, 26);
    s.Peak(7, 1, 11, 8, kFur), s.Peak(19, 1, 11, 8, kFur);
    s.Peak(7, 4, 10, 4, kDark), s.Peak(19, 4, 10, 4, kDark);
    s.Oval(3, 7, 23, 24, kFur);
    s.Oval(8, 15, 18, 25, kCream);
    s.Dot(9, 13, kDark), s.Dot(16, 13, kDark);
    s.Box(12, 17, 14, 19, kDark);
    return s;
}
// One to three chevrons, pointing down or up, stacked in the middle of the icon.
Sheet Chevrons(int count, bool up)
{
    Sheet s(12, 12);
    const Colour c = up ? kUp : kDown;
    const int top = 6 - (4 * count - 1) / 2;
    for(int n = 0; n < count; n++)
        for(int k = 0; k < 3; k++)
        {
            const int y = top + 4 * n + (up ? 2 - k : k);
            s.Box(1 + k, y, 3 + k, y + 1, c);
            s.Box(9 - k, y, 11 - k, y + 1, c);
        }
    return s;
}

Sheet Neutral()
{
    Sheet s(12, 12);
    s.Box(2, 5, 10, 8, kLevel);
    return s;
}

// A small arrow pointing right.
Sheet Arrow()
{
    Sheet s(12, 12);
    for(int x = 2; x < 9; x++)
    {
        const int half = (9 - x) * 5 / 7;
        s.Box(x, 6 - half, x + 1, 6 + half, kArrow);
    }
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: formsuigen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    lumps.emplace_back("Forms|Comparison", lumpbuild::EncodeImage(Comparison().Image(), raw, true));
    lumps.emplace_back("Forms|Companion", lumpbuild::EncodeImage(Companion().Image(), raw, false));
    lumps.emplace_back("Forms|Wanderer", lumpbuild::EncodeImage(Wanderer().Image(), raw, false));
    lumps.emplace_back("Forms|Fox", lumpbuild::EncodeImage(Fox().Image(), raw, false));
    for(int count = 1; count <= 3; count++)
    {
        const std::string n = std::to_string(count);
        lumps.emplace_back("Forms|Downx" + n, lumpbuild::EncodeImage(Chevrons(count, false).Image(), raw, false));
        lumps.emplace_back("Forms|Upx" + n, lumpbuild::EncodeImage(Chevrons(count, true).Image(), raw, false));
    }
    lumps.emplace_back("Forms|Neutral", lumpbuild::EncodeImage(Neutral().Image(), raw, false));
    lumps.emplace_back("Forms|Rarrow", lumpbuild::EncodeImage(Arrow().Image(), raw, false));
    return imagegen::PackArchive("formsuigen", argv[1], lumps);
}

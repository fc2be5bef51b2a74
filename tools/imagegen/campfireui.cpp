// campfireuigen: draws the sample game's campfire menu and save-file
// selection pieces and packs them into one archive.
//
//   campfireuigen OUT.alf
//
// Pieces drawn "at their offsets" are drawn on a canvas-sized sheet where they
// belong and trimmed; the rest are small images drawn at a point. Lumps are
// named "Campfire|<Name>".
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
const Rgba kPanel{34, 28, 26, 255};
const Rgba kEmber{236, 150, 60, 255};
const Rgba kAsh{120, 110, 104, 255};

enum class Shape
{
    Fill,
    Frame,
    Disc,
};
struct Step
{
    Shape shape;
    int l, t, r, b;
    Rgba colour;
};
struct Piece
{
    std::string name;
    int w, h; // 0 x 0: the whole canvas, trimmed
    std::vector<Step> steps;
};

std::vector<Step> Panel(int l, int t, int r, int b)
{
    return {{Shape::Fill, l, t, r, b, kPanel}, {Shape::Frame, l, t, r, b, kEmber}};
}

std::vector<Piece> Pieces()
{
    std::vector<Piece> out = {
        {"Header", 512, 40, Panel(0, 0, 512, 40)},
        {"IconFrame", 26, 26, {{Shape::Frame, 0, 0, 26, 26, kAsh}}},
        {"NewFileButton", 0, 0, Panel(483, 88, 883, 126)},
        {"GridBacking", 236, 108, Panel(0, 0, 236, 108)},
        {"ArrowLft", 0, 0, {{Shape::Fill, 12, 360, 30, 420, kEmber}}},
        {"ArrowRgt", 0, 0, {{Shape::Fill, 1336, 360, 1354, 420, kEmber}}},
    };
    // The eight service icons: coloured discs in entry order.
    const Rgba colours[8] = {{236, 150, 60, 255},  {120, 190, 230, 255}, {240, 220, 110, 255}, {220, 120, 200, 255},
                             {150, 110, 220, 255}, {90, 200, 120, 255},  {110, 140, 250, 255}, {200, 200, 200, 255}};
    const char* const names[8] = {"Rest", "Chat", "Save", "Costume", "Skills", "Transform", "Warp", "Relive"};
    for(int i = 0; i < 8; i++)
        out.push_back({std::string("Icon") + names[i], 26, 26, {{Shape::Disc, 5, 5, 21, 21, colours[i]}}});
    return out;
}

lumpbuild::Image Draw(const Piece& piece)
{
    const int w = piece.w ? piece.w : 1366, h = piece.h ? piece.h : 768;
    lumpbuild::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    for(const Step& s : piece.steps)
        for(int y = s.t; y < s.b; y++)
            for(int x = s.l; x < s.r; x++)
            {
                if(x < 0 || y < 0 || x >= w || y >= h) continue;
                const bool rim = x < s.l + 2 || x >= s.r - 2 || y < s.t + 2 || y >= s.b - 2;
                const float dx = x + 0.5f - (s.l + s.r) / 2.0f, dy = y + 0.5f - (s.t + s.b) / 2.0f;
                const bool inDisc = std::sqrt(dx * dx + dy * dy) <= (s.r - s.l) / 2.0f;
                if(s.shape == Shape::Fill || (s.shape == Shape::Frame && rim) || (s.shape == Shape::Disc && inDisc))
                {
                    uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * w + x) * 4];
                    p[0] = s.colour.r, p[1] = s.colour.g, p[2] = s.colour.b, p[3] = s.colour.a;
                }
            }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: campfireuigen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    for(const Piece& piece : Pieces())
        lumps.emplace_back("Campfire|" + piece.name, lumpbuild::EncodeImage(Draw(piece), raw, piece.w == 0));
    return imagegen::PackArchive("campfireuigen", argv[1], lumps);
}

// dialogueuigen: draws the sample game's world dialogue box pieces and packs
// them into one archive.
//
//   dialogueuigen OUT.alf
//
// The box and the name panel are drawn on a canvas-sized sheet where they
// belong and trimmed (the box draws them at their offsets); the border card of
// the decision list is a small image cut in thirds for a nine-slice frame.
// Lumps are named "Dialogue|<Name>".
#include "LumpEncode.h"
#include "PackArchive.h"

#include <algorithm>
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
const Rgba kInk{24, 30, 44, 255};
const Rgba kRim{214, 196, 140, 255};
const Rgba kRimShade{120, 104, 70, 255};

struct Piece
{
    std::string name;
    int w, h; // 0 x 0: the whole canvas, trimmed
    int l, t, r, b;
};

// A dark panel with a light rim two pixels wide and a shaded line inside it.
lumpbuild::Image Draw(const Piece& piece)
{
    const int w = piece.w ? piece.w : 1366, h = piece.h ? piece.h : 768;
    lumpbuild::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    for(int y = piece.t; y < piece.b; y++)
        for(int x = piece.l; x < piece.r; x++)
        {
            const int edge = std::min(std::min(x - piece.l, piece.r - 1 - x), std::min(y - piece.t, piece.b - 1 - y));
            const Rgba c = edge < 2 ? kRim : (edge < 4 ? kRimShade : kInk);
            uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: dialogueuigen OUT.alf\n");
        return 2;
    }
    // The page's text starts at (42, 600); the speaker's name is centred on (264, 563).
    const std::vector<Piece> pieces = {
        {"NamelessBox", 0, 0, 16, 584, 1350, 762},
        {"NamePanel", 0, 0, 150, 544, 378, 582},
        {"BorderCard", 90, 90, 0, 0, 90, 90},
    };
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    for(const Piece& piece : pieces)
        lumps.emplace_back("Dialogue|" + piece.name, lumpbuild::EncodeImage(Draw(piece), raw, piece.w == 0));
    return imagegen::PackArchive("dialogueuigen", argv[1], lumps);
}

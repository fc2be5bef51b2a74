// corruptergen: draws the room adventure's summonable imp, its list icon and
// its portrait for the corrupter menu, and the picture of the shade form the
// Transform page shows, and packs them into one archive.
//
//   corruptergen OUT.alf
//
// Each picture is a colour function of the pixel's position, averaged over
// three by three samples. Lumps are named "Corrupter|<Name>"; the room
// adventure's corrupter script registers them.
#include "ColourPicture.h"
#include "LumpEncode.h"
#include "PackArchive.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using imagegen::Colour;

// The imp in a unit square (0..1 both ways, y down): horns, a round head
// with yellow eyes, a pointed grin, a body and a tail.
Colour Imp(float x, float y)
{
    auto in = [&](float cx, float cy, float rx, float ry) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
    const Colour skin{0.72f, 0.16f, 0.22f, 1.0f}, dark{0.35f, 0.05f, 0.10f, 1.0f}, eye{1.0f, 0.85f, 0.2f, 1.0f};
    const Colour none{0.0f, 0.0f, 0.0f, 0.0f};
    if(in(0.40f, 0.33f, 0.035f, 0.035f) || in(0.60f, 0.33f, 0.035f, 0.035f)) return eye;
    if(y > 0.42f && y < 0.46f && std::fabs(x - 0.5f) < 0.12f - (y - 0.42f)) return dark;
    if(in(0.5f, 0.35f, 0.22f, 0.2f)) return skin;
    // Horns: narrowing wedges above the head.
    for(float side : {-1.0f, 1.0f})
    {
        const float hx = 0.5f + side * 0.16f, t = (0.2f - y) / 0.14f;
        if(t >= 0.0f && t <= 1.0f && std::fabs(x - (hx + side * 0.06f * t)) < 0.05f * (1.0f - t)) return dark;
    }
    if(in(0.5f, 0.72f, 0.2f, 0.22f)) return skin;
    // The tail curls out to the right.
    const float tx = x - 0.74f, ty = y - 0.8f;
    const float ring = std::sqrt(tx * tx + ty * ty);
    if(ring > 0.07f && ring < 0.11f && tx > -0.02f) return dark;
    return none;
}

// The shade form in a unit square: a hooded violet figure with two pale
// eyes, fading to nothing at its hem, over a dim round glow.
Colour Shade(float x, float y)
{
    const float dx = x - 0.5f;
    const Colour eye{0.85f, 0.95f, 1.0f, 1.0f};
    for(float side : {-1.0f, 1.0f})
    {
        const float ex = (x - (0.5f + side * 0.06f)) / 0.025f, ey = (y - 0.3f) / 0.018f;
        if(ex * ex + ey * ey <= 1.0f) return eye;
    }
    // The hood's opening: a dark oval under the hood's rim.
    const float fx = dx / 0.11f, fy = (y - 0.31f) / 0.08f;
    if(fx * fx + fy * fy <= 1.0f) return Colour{0.05f, 0.02f, 0.08f, 1.0f};
    // The hood, a round cap, and the robe widening downwards.
    const float hx = dx / 0.17f, hy = (y - 0.3f) / 0.16f;
    const bool hood = hx * hx + hy * hy <= 1.0f;
    const bool robe = y > 0.3f && y < 0.92f && std::fabs(dx) < 0.14f + 0.22f * (y - 0.3f);
    if(hood || robe)
    {
        const float fade = y > 0.75f ? 1.0f - (y - 0.75f) / 0.17f : 1.0f;
        const float shade = 0.55f + 0.45f * (1.0f - std::fabs(dx) / 0.3f);
        return Colour{0.36f * shade, 0.16f * shade, 0.52f * shade, std::fmax(fade, 0.0f)};
    }
    const float glow = std::sqrt(dx * dx + (y - 0.5f) * (y - 0.5f));
    if(glow < 0.46f) return Colour{0.18f, 0.1f, 0.26f, 0.6f * (1.0f - glow / 0.46f)};
    return Colour{0.0f, 0.0f, 0.0f, 0.0f};
}

// A square picture of the shape (drawn in a unit square), the background
// where the shape is clear.
lumpbuild::Image Draw(int size, Colour background, Colour (*shape)(float, float) = &Imp)
{
    return imagegen::DrawPicture(size, size, [&](float x, float y) {
        const Colour c = shape(x / size, y / size);
        return c.a == 0.0f ? background : c;
    });
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: corruptergen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    lumps.emplace_back("Corrupter|ImpIcon", lumpbuild::EncodeImage(Draw(24, Colour{0, 0, 0, 0}), raw, false));
    lumps.emplace_back("Corrupter|ImpPortrait",
                       lumpbuild::EncodeImage(Draw(192, Colour{0.12f, 0.08f, 0.16f, 1.0f}), raw, false));
    lumps.emplace_back("Corrupter|ShadeForm",
                       lumpbuild::EncodeImage(Draw(256, Colour{0, 0, 0, 0}, &Shade), raw, false));
    return imagegen::PackArchive("corruptergen", argv[1], lumps);
}

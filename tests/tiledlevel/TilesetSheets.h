// Tileset images for display tests of tile maps: sheets of 16x16 tiles
// whose halves take chosen colours, encoded as IMAGE lumps by our own
// encoder. Needs the lumpbuild_encode library.
#pragma once

#include "LumpEncode.h"
#include "MapLumps.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tilesheets
{
struct Rgb
{
    uint8_t r, g, b;
};
inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A sheet of 16x16 tiles side by side; each tile's left and right halves
// take the given colours.
inline lumpbuild::Image Sheet(const std::vector<std::pair<Rgb, Rgb>>& tiles)
{
    lumpbuild::Image image;
    image.mWidth = 16 * static_cast<int>(tiles.size());
    image.mHeight = 16;
    for(int y = 0; y < 16; y++)
        for(int x = 0; x < image.mWidth; x++)
        {
            const auto& tile = tiles[x / 16];
            const Rgb& c = (x % 16) < 8 ? tile.first : tile.second;
            image.mPixels.insert(image.mPixels.end(), {c.r, c.g, c.b, 255});
        }
    return image;
}

// The image as the body of an IMAGE lump (raw pixels).
inline std::string ImageLump(const lumpbuild::Image& image)
{
    std::vector<uint8_t> payload = lumpbuild::EncodeImage(image, ALB_KIND_RAW, false);
    return quilltest::TypeField("IMAGE") + std::string(payload.begin(), payload.end());
}
}

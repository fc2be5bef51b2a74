// The test image the batch's display tests draw.
#pragma once

#include <cstdint>
#include <vector>

namespace rendertest
{
// A 32x32 image whose every pixel differs, with see-through and half-lit parts.
inline std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for(int i = 0; i < 32 * 32; i++)
    {
        pixels[i * 4] = static_cast<uint8_t>(i * 7 + seed);
        pixels[i * 4 + 1] = static_cast<uint8_t>(i / 32 * 8);
        pixels[i * 4 + 2] = static_cast<uint8_t>(255 - i % 32 * 8);
        pixels[i * 4 + 3] = (i % 5 == 0) ? 0 : (i % 3 == 0 ? 128 : 255);
    }
    return pixels;
}
}

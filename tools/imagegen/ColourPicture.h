// Pictures painted from a colour function of the pixel position, each pixel
// averaged over three by three samples for smooth edges: what the generators
// that draw figures as colour functions share.
#pragma once

#include "LumpEncode.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace imagegen
{
struct Colour
{
    float r, g, b, a;
};

// shape(x, y) gives the colour at a point in pixels (y down); the samples'
// colours are weighted by their alpha.
template <typename Shape>
lumpbuild::Image DrawPicture(int width, int height, Shape shape)
{
    lumpbuild::Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    for(int py = 0; py < height; py++)
        for(int px = 0; px < width; px++)
        {
            float r = 0, g = 0, b = 0, a = 0;
            for(int s = 0; s < 9; s++)
            {
                const Colour c = shape(px + (s % 3 + 0.5f) / 3.0f, py + (s / 3 + 0.5f) / 3.0f);
                r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
            }
            uint8_t* p = &image.mPixels[(static_cast<size_t>(py) * width + px) * 4];
            p[0] = static_cast<uint8_t>(std::lround(a > 0 ? r / a * 255.0f : 0.0f));
            p[1] = static_cast<uint8_t>(std::lround(a > 0 ? g / a * 255.0f : 0.0f));
            p[2] = static_cast<uint8_t>(std::lround(a > 0 ? b / a * 255.0f : 0.0f));
            p[3] = static_cast<uint8_t>(std::lround(a / 9.0f * 255.0f));
        }
    return image;
}
}
